// Objects, the start queue, copies, deferred destroy, finding, transforms and scene loads.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/routine/scheduler.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

using Reg = std::function<void(Registry&)>;

// The argument is pasted in unchecked, so it has to be the text of a whole JSON array, brackets
// included. An empty scene is "[]".
std::string scene(const std::string& roots) { return R"({"kind": "scene", "roots": )" + roots + "}"; }
// Unlike a scene, a template has one root, so the argument here is a single JSON object and not an
// array.
std::string templ(const std::string& root) { return R"({"kind": "template", "root": )" + root + "}"; }

// Resources by path ("Scenes/Main" is Resources/Scenes/Main.json); every scene is in the build list.
testing::World::Options worldOf(const std::map<std::string, std::string>& resources, Reg reg,
                                std::string first = "Main") {
  // Scenes get their build index from the map's key order, not from the order a test lists them.
  // "Scenes/Main" sorts before "Scenes/Other", so Main is 0 and Other is 1, which the scene load
  // tests rely on.
  testing::World::Options o;
  std::string build;
  for (auto& [path, text] : resources) {
    o.files["Resources/" + path + ".json"] = text;
    // Searching backwards from position 0 makes this a prefix test. The prefix "Scenes/" is 7
    // characters, so substr(7) turns "Scenes/Main" into "Main". The separator is written only once
    // the list has an entry, which keeps the JSON array valid.
    if (path.rfind("Scenes/", 0) == 0) build += (build.empty() ? "\"" : ", \"") + path.substr(7) + "\"";
  }
  o.files["build.json"] = R"({"scenes": [)" + build + "]}";
  o.registerGame = std::move(reg);
  o.scene = std::move(first);
  return o;
}

// A component whose hooks are set per test, keyed by its "key" field.
class Probe;
// A hook left unset is an empty function, which Probe::run skips, so a test fills in just the
// moments it cares about.
struct Hooks {
  std::function<void(Probe&)> attach, start, update, late;
};
// Probes, hooks and test bodies all append here, so the vector shows how their actions interleave.
// The fixture empties it once per test; a test that loops over cases has to clear it again for
// each case.
std::vector<std::string> g_log;
// Many hooks capture locals of the test body by reference, so an entry must not be called once
// that body has returned.
std::map<std::string, Hooks> g_hooks;
std::map<std::string, int> g_ticks;  // routine steps by object name, readable after the object is gone

class Probe : public Component {
 public:
  std::string key;
  TemplateRef pref;
  ObjectRef target;
  int value = 0;
  // updatesBeforeStart counts updates that arrive while starts is still 0. The start queue tests
  // require it to stay 0.
  int starts = 0, updates = 0, updatesBeforeStart = 0;
  // Frames count from 1, so 0 here means that start has not run.
  uint64_t startFrame = 0;

  void onAttach() override { run(&Hooks::attach); }
  // The counters and the log line come before the hook, so whatever the hook logs follows "start
  // <name>". The name is read at this moment, so a rename made while the object was still queued
  // shows up in the log.
  void start() override {
    ++starts;
    startFrame = Time::frame();
    g_log.push_back("start " + name());
    run(&Hooks::start);
  }
  void update() override {
    if (!starts) ++updatesBeforeStart;
    ++updates;
    run(&Hooks::update);
  }
  void lateUpdate() override { run(&Hooks::late); }
  void ping() { g_log.push_back("ping " + name() + (started() ? " started" : " unstarted")); }
  // Each step is counted before the wait, so starting the routine already gives one tick. The loop
  // has no exit of its own: it runs until the engine ends it, for example when its object is
  // destroyed or deactivated.
  Routine loop() {
    for (;;) {
      ++g_ticks[name()];
      co_await nextFrame();
    }
  }

 private:
  // The member pointer picks which of the four hooks to call, so one lookup serves every callback.
  // Using find instead of operator[] avoids adding empty entries for probes whose key has no
  // hooks.
  void run(std::function<void(Probe&)> Hooks::*h) {
    auto it = g_hooks.find(key);
    if (it != g_hooks.end() && it->second.*h) (it->second.*h)(*this);
  }
};

// A run-wide single instance, as a localisation manager would keep.
ObjectRef g_instance;
// The first instance to attach claims g_instance and is kept across loads. Any later one finds a
// live handle to a different object and requests its own destruction.
class Single : public Component {
 public:
  void onAttach() override {
    // The handle is tested first because it reads false once its object is gone, which lets a new
    // instance take over. The early return matters: without it the duplicate would overwrite
    // g_instance and be kept as well.
    if (g_instance && !(g_instance == object())) {
      destroy(object());
      return;
    }
    g_instance = object();
    keepAcrossLoads(object());
  }
};

// Destroys the next object of a chain while it is swept, as a contact end can.
class Chain : public Component {
 public:
  // Filled from the scene by object name. Left empty, it ends the chain.
  ObjectRef next;
  void onSweep() override {
    if (next) destroy(next);
  }
};

// These strings are what the scene JSON, send and startRoutine refer to. A field missing here
// could not be set from a scene, and "ping" and "loop" could not be reached by name.
void registerAll(Registry& r) {
  r.component<Probe>("Probe")
      .field("key", &Probe::key)
      .field("pref", &Probe::pref)
      .field("target", &Probe::target)
      .field("value", &Probe::value)
      .handler("ping", &Probe::ping)
      .handler("loop", &Probe::loop);
  r.component<Single>("Single");
  r.component<Chain>("Chain").field("next", &Chain::next);
}

// Goes through require, so an object without a Probe raises MissingReference instead of giving a
// null pointer to dereference.
Probe& probe(ObjectRef o) { return o->require<Probe>(); }
// Uses the global find, so it reaches active objects only and takes the first match. For an
// inactive or ambiguous object, keep a handle and use the other overload.
Probe& probe(const std::string& name) { return probe(find(name)); }

// Reduces the log to the names of started objects in the order they started, dropping pings and
// test remarks. The prefix is 6 characters, so "start C0" gives "C0".
std::vector<std::string> starting(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (auto& l : log)
    if (l.rfind("start ", 0) == 0) out.push_back(l.substr(6));
  return out;
}

// The probes' state is global, so it is cleared before each test to keep one test's log and hooks
// out of the next, and the hooks and instance handle are dropped again afterwards.
class ProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    g_hooks.clear();
    g_ticks.clear();
    g_instance = {};
  }
  void TearDown() override {
    g_hooks.clear();
    g_instance = {};
  }
};

// ------------------------------------------------------------------------------------ start queue

class CoreStart : public ProbeTest {};

// L has startOrder -1; A copies C in its Start and renames it before C's own Start.
TEST_F(CoreStart, SceneOrderThenStartOrderAndCopiesLast) {
  // A's hook adds to the queue while it is being drained. The copy goes behind B, which was
  // already waiting, and by the time its turn comes it is called C0.
  g_hooks["A"].start = [](Probe& a) {
    ObjectRef c = create(a.pref);
    g_log.push_back("A made " + c->name());
    c->setName("C0");
    g_log.push_back("A renamed");
  };
  testing::World w(worldOf({{"Scenes/Main", scene(R"([
      {"name": "A", "components": [{"type": "Probe", "key": "A", "pref": "T/C"}]},
      {"name": "B", "components": [{"type": "Probe"}]},
      {"name": "L", "startOrder": -1, "components": [{"type": "Probe"}]}])")},
                            {"T/C", templ(R"({"name": "C", "components": [{"type": "Probe"}]})")}},
                           registerAll));
  w.frame();
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"start L", "start A", "A made C(Clone)", "A renamed", "start B", "start C0"}));
  // The copy still starts in frame 1: the drain goes on until entries added along the way have run
  // too.
  EXPECT_EQ(probe("C0").startFrame, 1u);
  // Only the explicit setName is traced. Giving the copy its "(Clone)" name during create counts
  // as part of creation, not as a rename.
  ASSERT_EQ(w.traceEvents("rename").size(), 1u);
  EXPECT_NE(w.traceEvents("rename")[0].find("\"name\":\"C0\""), std::string::npos);
  EXPECT_TRUE(w.failures().empty());
}

// P is parked by its attach hook; D brings it back at a chosen moment.
TEST_F(CoreStart, ParkedEntriesStartOnceBothHold) {
  // The drain comes before the updates of a frame, so a trigger in frame 5's updates is seen by
  // the drain of frame 6. A trigger from a Start in frame 1 is still seen by that same drain.
  struct Case {
    const char* what;
    bool deactivate;     // else disable
    int triggerFrame;    // 0: from D's Start in the first drain; -1: never
    uint64_t startedIn;  // 0: never
  } cases[] = {
      {"disabled, enabled during frame 5's updates", false, 5, 6},
      {"disabled, never enabled", false, -1, 0},
      {"deactivated, reactivated during frame 3's updates", true, 3, 4},
      {"disabled, enabled by a later Start of the same drain", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_log.clear();
    ObjectRef p;
    // Attach runs before the first drain, so P's entry is already ineligible when the queue
    // reaches it. The handle is saved here because find would not return P while it is inactive.
    g_hooks["P"].attach = [&](Probe& self) {
      p = self.object();
      if (c.deactivate) {
        self.gameObject().setActive(false);
      } else {
        self.setEnabled(false);
      }
    };
    auto trigger = [&] {
      if (c.deactivate) {
        p->setActive(true);
      } else {
        probe(p).setEnabled(true);
      }
    };
    // D follows P in the scene, so P's entry has already been passed over when this runs. The
    // drain has to come back to it in the same frame.
    g_hooks["D"].start = [&](Probe&) {
      if (c.triggerFrame == 0) trigger();
    };
    g_hooks["D"].update = [&](Probe&) {
      if (int(Time::frame()) == c.triggerFrame) trigger();
    };
    testing::World w(worldOf({{"Scenes/Main", scene(R"([
        {"name": "P", "components": [{"type": "Probe", "key": "P"}]},
        {"name": "D", "components": [{"type": "Probe", "key": "D"}]}])")}},
                             registerAll));
    w.frames(10);
    Probe& pp = probe(p);
    EXPECT_EQ(pp.starts, c.startedIn ? 1 : 0);
    EXPECT_EQ(pp.startFrame, c.startedIn);
    EXPECT_EQ(pp.updatesBeforeStart, 0);
    // The start frame counts as an update frame too. With a start in frame 6 of 10 there are 10 -
    // 6 + 1 = 5 updates, and with a start in frame 1 there are 10.
    EXPECT_EQ(pp.updates, c.startedIn ? int(10 - c.startedIn + 1) : 0);
  }
}

// Every way a parked entry becomes eligible brings it back: P's Start runs in the drain after D's
// update of frame 2 changed its situation, and not before.
TEST_F(CoreStart, EveryPathBackFromParking) {
  // Each case builds a world where P cannot start, changes one thing in frame 2's updates and
  // expects the start in frame 3. The case index also decides how the scene is built below.
  struct Case {
    const char* what;
    std::function<void()> trigger;
  } cases[] = {
      {"its inactive parent activated", [] { find("Box")->transform().find("Off")->setActive(true); }},
      {"moved from under an inactive parent to an active one",
       [] { find("Box")->transform().find("Off/P")->transform().setParent(find("Box")); }},
      {"made under an inactive parent in frame 1, which is activated",
       [] { find("Box")->transform().find("Off")->setActive(true); }},
      {"enabled under a dying parent, then moved out",
       [] {
         // P itself is not requested for destruction, only its parent is. Moving it to Box before
         // the end of the frame takes it out of the dying tree, which both saves it and makes its
         // entry eligible.
         GameObject& p = *find("Box")->transform().find("Dying/P");
         destroy(find("Dying"));
         p.require<Probe>().setEnabled(true);  // still under the dying parent: stays parked
         p.transform().setParent(find("Box"));
       }},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    g_log.clear();
    // Only case 2 makes P at run time, during frame 1's drain. Off is reached through Box's
    // transform because the global find skips inactive objects.
    g_hooks["D"].start = [&](Probe& d) {
      if (i == 2) create(d.pref, find("Box")->transform().find("Off"));
    };
    g_hooks["D"].update = [&](Probe&) {
      if (Time::frame() == 2) cases[i].trigger();
    };
    // Case 2 leaves Off empty so that the copy is the only P in the world. The other cases put P
    // under Off from the beginning.
    const char* off =
        i == 2 ? R"({"name": "Off", "active": false})"
               : R"({"name": "Off", "active": false, "children": [{"name": "P", "components": [{"type": "Probe"}]}]})";
    // This second P carries the key "Q", whose attach hook disables it. Being disabled is what
    // parks it, since its parent is still active when the scene loads.
    std::string dying =
        R"({"name": "Dying", "children": [{"name": "P", "components": [{"type": "Probe", "key": "Q"}]}]})";
    g_hooks["Q"].attach = [](Probe& q) { q.setEnabled(false); };
    std::string roots = std::string(R"([{"name": "D", "components": [{"type": "Probe", "key": "D", "pref": "T/P"}]},
        {"name": "Box", "children": [)") +
                        off + (i == 3 ? ", " + dying : std::string()) + "]}]";
    testing::World w(
        worldOf({{"Scenes/Main", scene(roots)}, {"T/P", templ(R"({"name": "P", "components": [{"type": "Probe"}]})")}},
                registerAll));
    w.frames(2);
    // Both names are counted because case 2 makes a "P(Clone)". A start in frame 1 or 2 would mean
    // the entry ran before its situation changed.
    EXPECT_EQ(
        std::count(g_log.begin(), g_log.end(), "start P") + std::count(g_log.begin(), g_log.end(), "start P(Clone)"),
        0);
    w.frames(2);
    // In case 3 a second P still sits under the inactive Off. The lookup skips it and returns the
    // one that was moved out.
    ObjectRef p = find("P");
    if (!p) p = find("P(Clone)");
    ASSERT_TRUE(p);
    EXPECT_EQ(probe(p).starts, 1);
    EXPECT_EQ(probe(p).startFrame, 3u);
    EXPECT_TRUE(w.failures().empty());
  }
}

// One activation brings back the entries of a whole subtree in the order they were parked,
// whatever the order of the objects now.
TEST_F(CoreStart, ParkedEntriesReturnInParkingOrder) {
  g_hooks["D"].start = [](Probe& d) {
    create(d.pref, find("Box")->transform().find("Off"));
  };  // parks in frame 1's drain
  g_hooks["D"].update = [](Probe&) {
    GameObject& off = *find("Box")->transform().find("Off");
    // Puts the copy ahead of A among Off's children. If activation followed the object order,
    // C(Clone) would start before A, but it was parked last and must still start last.
    if (Time::frame() == 1) off.transform().find("C(Clone)")->transform().setSiblingIndex(0);
    if (Time::frame() == 2) off.setActive(true);
  };
  testing::World w(worldOf({{"Scenes/Main", scene(R"([
      {"name": "D", "components": [{"type": "Probe", "key": "D", "pref": "T/C"}]},
      {"name": "Box", "children": [{"name": "Off", "active": false, "children": [
          {"name": "A", "components": [{"type": "Probe"}]},
          {"name": "B", "components": [{"type": "Probe"}, {"type": "Probe"}]}]}]}])")},
                            {"T/C", templ(R"({"name": "C", "components": [{"type": "Probe"}]})")}},
                           registerAll));
  // Activation comes in frame 2's updates, so the starts run in frame 3. The extra frame would
  // reveal an entry that ran twice.
  w.frames(4);
  // B appears twice because each of its two Probe components has its own queue entry.
  EXPECT_EQ(starting(g_log), (std::vector<std::string>{"D", "A", "B", "B", "C(Clone)"}));
}

// Start runs from the queue, never inside the call that made the component.
TEST_F(CoreStart, NeverInsideTheMakingCall) {
  // Acting in an update of frame 2 puts the calls after that frame's drain, so neither new object
  // can start before frame 3.
  g_hooks["S"].update = [](Probe& s) {
    if (Time::frame() != 2) return;
    ObjectRef o = createObject("Fresh");
    Probe& added = o->addComponent<Probe>();
    send(o, "ping");  // a message reaches it before its creation code
    g_log.push_back(added.started() ? "started inside" : "made");
    ObjectRef copy = create(s.pref);
    send(copy, "ping");
    g_log.push_back("copied");
  };
  testing::World w(worldOf(
      {{"Scenes/Main", scene(R"([{"name": "S", "components": [{"type": "Probe", "key": "S", "pref": "T/C"}]}])")},
       {"T/C", templ(R"({"name": "C", "components": [{"type": "Probe"}]})")}},
      registerAll));
  w.frames(2);
  // Two frames have passed and the only start is S's. Both pings arrived, and both found their
  // component unstarted.
  EXPECT_EQ(g_log,
            (std::vector<std::string>{"start S", "ping Fresh unstarted", "made", "ping C(Clone) unstarted", "copied"}));
  w.frame();
  // Frame 3's drain starts the two in the order they were made.
  EXPECT_EQ(starting(g_log), (std::vector<std::string>{"S", "Fresh", "C(Clone)"}));
  EXPECT_EQ(probe("Fresh").startFrame, 3u);
}

// K keeps itself across loads; its scene's reload brings a duplicate that removes itself.
TEST_F(CoreStart, KeptSingleSurvivesItsSceneReload) {
  testing::World w(worldOf({{"Scenes/Main", scene(R"([
      {"name": "K", "components": [{"type": "Single"}, {"type": "Probe"}]},
      {"name": "Other", "components": [{"type": "Probe"}]}])")}},
                           registerAll));
  w.frames(2);
  ObjectRef k = find("K");
  ASSERT_TRUE(k);
  ASSERT_TRUE(g_instance == k);
  // The load takes effect in frame 3 and the new objects get their Start in frame 4. The reloaded
  // K has already asked for its own destruction while attaching, so its Probe does not start and
  // the log gains just a second "Other".
  loadScene("Main");
  w.frames(3);
  EXPECT_TRUE(k);
  EXPECT_TRUE(g_instance == k);
  EXPECT_EQ(probe(k).starts, 1);
  EXPECT_EQ(starting(g_log), (std::vector<std::string>{"K", "Other", "Other"}));
  // Counted over the whole hierarchy because find returns a single match and would hide a leftover
  // duplicate.
  int ks = 0;
  for (GameObject* o : w.engine().hierarchy(false)) ks += o->name() == "K";
  EXPECT_EQ(ks, 1);
  // The single event belongs to the duplicate K. Objects that go away because their scene is
  // unloaded are not traced as destroys.
  EXPECT_EQ(w.traceEvents("destroy").size(), 1u);
}

// ------------------------------------------------------------------------------------ copies

class CoreCreate : public ProbeTest {};

TEST_F(CoreCreate, PlacementNameTagAndImmediateUse) {
  // The checks run inside a Start callback to show that a copy is fully usable in the code that
  // made it. The last line logs "checked", since without that mark a hook that never ran would
  // pass unnoticed.
  g_hooks["S"].start = [](Probe&) {
    Engine& e = Engine::current();
    TemplateRef t = e.resources().loadTemplate("UI/Battle/Forest/ForestUI");
    ObjectRef a = create(t);
    EXPECT_EQ(a->name(), "ForestUI(Clone)");
    EXPECT_EQ(a->tag(), "Forest");
    EXPECT_TRUE(find("ForestUI(Clone)") == a);  // found in the same callback
    send(a, "ping");
    EXPECT_EQ(g_log.back(), "ping ForestUI(Clone) unstarted");
    EXPECT_EQ(a->transform().position(), (Vec3{3, 4, 0}));
    EXPECT_FLOAT_EQ(a->transform().rotation(), 30);
    EXPECT_EQ(a->transform().localScale(), (Vec3{2, 2, 1}));

    ObjectRef canvas = find("Canvas");
    // With a parent given, the template's position, rotation and scale become local values, and
    // the copy goes last. Canvas already holds Old, so the new sibling index is 1.
    ObjectRef b = create(t, canvas);
    EXPECT_EQ(b->parent(), canvas.tryGet());
    EXPECT_EQ(b->transform().siblingIndex(), canvas->transform().childCount() - 1);
    EXPECT_EQ(b->transform().localPosition(), (Vec3{3, 4, 0}));
    EXPECT_FLOAT_EQ(b->transform().localRotation(), 30);
    EXPECT_EQ(b->transform().localScale(), (Vec3{2, 2, 1}));
    EXPECT_EQ(b->transform().sizeDelta(), (Vec2{50, 60}));

    // The overload with a position replaces the template's rotation as well: it becomes 0, not 30.
    // The scale still comes from the template.
    ObjectRef c = create(t, Vec3{12, 0, 0});
    EXPECT_EQ(c->transform().position(), (Vec3{12, 0, 0}));
    EXPECT_FLOAT_EQ(c->transform().rotation(), 0);
    EXPECT_EQ(c->transform().localScale(), (Vec3{2, 2, 1}));

    // A create that throws must leave nothing behind, so the object count is compared across the
    // failing calls. An empty parent handle is an error here, whereas setParent takes one to mean
    // the scene root.
    std::size_t before = e.hierarchy(false).size();
    EXPECT_THROW(create(TemplateRef()), MissingReference);
    EXPECT_THROW(create(e.resources().loadTemplate("UI/Nope")), MissingReference);
    EXPECT_THROW(create(t, ObjectRef()), MissingReference);
    EXPECT_EQ(e.hierarchy(false).size(), before);
    g_log.push_back("checked");
  };
  testing::World w(worldOf({{"Scenes/Main", scene(R"([
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Old"}]},
      {"name": "S", "components": [{"type": "Probe", "key": "S"}]}])")},
                            {"UI/Battle/Forest/ForestUI",
                             templ(R"({"name": "ForestUI", "tag": "Forest", "position": [3, 4, 0], "rotation": 30,
                                       "scale": [2, 2, 1], "rect": {"sizeDelta": [50, 60]},
                                       "components": [{"type": "Probe"}], "children": [{"name": "Inner"}]})")}},
                           registerAll));
  w.frame();
  EXPECT_NE(std::find(g_log.begin(), g_log.end(), "checked"), g_log.end());
  auto creates = w.traceEvents("create");
  // One event each for a, b and c. The child Inner adds none, and neither do the calls that threw.
  ASSERT_EQ(creates.size(), 3u);  // roots only
  // The raw string needs its own delimiter because the text contains a closing bracket followed by
  // a quote, which would end a plain one.
  for (auto& l : creates) EXPECT_NE(l.find(R"x("name":"ForestUI(Clone)","tag":"Forest")x"), std::string::npos) << l;
  EXPECT_TRUE(w.failures().empty());
}

// ------------------------------------------------------------------------------------ destroy

class CoreDestroy : public ProbeTest {};

// X is destroyed in an update and its child C moved out of it first.
TEST_F(CoreDestroy, DeferredUntilTheSweep) {
  ObjectRef x, c;
  bool yChecked = false;
  g_hooks["X"].start = [&](Probe& self) {
    x = self.object();
    self.startRoutine("loop");
  };
  g_hooks["C"].start = [&](Probe& self) { c = self.object(); };
  // Removes X while moving C out of it, all from X's own update. C has to leave before the end of
  // the frame, because the sweep takes whatever is still under X.
  g_hooks["X"].update = [&](Probe&) {
    if (Time::frame() != 2) return;
    destroy(x);
    destroy(x);  // a second destroy does nothing
    destroy(ObjectRef());
    c->transform().setParent(ObjectRef());
  };
  g_hooks["Y"].update = [&](Probe&) {
    if (Time::frame() != 2) return;
    EXPECT_TRUE(x);  // pending, but alive until the end of the frame
    EXPECT_TRUE(find("X") == x);
    EXPECT_TRUE(x->pendingDestroy());
    send(x, "ping");
    yChecked = true;
  };
  testing::World w(worldOf({{"Scenes/Main", scene(R"([
      {"name": "X", "components": [{"type": "Probe", "key": "X"}],
       "children": [{"name": "C", "components": [{"type": "Probe", "key": "C"}]},
                    {"name": "D", "components": [{"type": "Probe"}]}]},
      {"name": "Y", "components": [{"type": "Probe", "key": "Y"}]}])")}},
                           registerAll));
  w.frame();
  // D is looked up while X is alive, so its handle can later show that the child went with its
  // parent.
  ObjectRef d = find("X/D");
  ASSERT_TRUE(d);
  EXPECT_EQ(g_ticks["X"], 1);  // the first step, inside its start
  w.frame();
  EXPECT_TRUE(yChecked);
  // The ping came from Y's update after the destroy request, so a pending object still receives
  // messages.
  EXPECT_EQ(g_log.back(), "ping X started");
  EXPECT_FALSE(x);
  EXPECT_TRUE(x == ObjectRef());
  EXPECT_THROW(x.get(), MissingReference);
  EXPECT_FALSE(find("X"));
  EXPECT_FALSE(d);  // children go too
  ASSERT_TRUE(c);   // the rescued child survives, as a root
  EXPECT_EQ(c->parent(), nullptr);
  // C was updated in both frames, so changing its parent in the middle of frame 2 cost it no
  // update.
  EXPECT_EQ(probe(c).updates, 2);
  ASSERT_EQ(w.traceEvents("destroy").size(), 1u);  // requested objects only
  EXPECT_NE(w.traceEvents("destroy")[0].find("\"name\":\"X\""), std::string::npos);
  EXPECT_EQ(g_ticks["X"], 2);  // a pending object still takes its routine step
  EXPECT_EQ(w.engine().routines().liveCount(), 0u);
  w.frame();
  EXPECT_EQ(probe(c).updates, 3);
}

// A child requested before its parent: both are traced, and both go without touching freed memory.
TEST_F(CoreDestroy, RequestsInsideAnotherRequestedTree) {
  // All three requests come from the Probe on P, whose own object is among them. This works
  // because nothing is freed until the sweep.
  g_hooks["P"].update = [](Probe&) {
    destroy(find("P/Q/R"));
    destroy(find("P/Q"));
    destroy(find("P"));
  };
  testing::World w(worldOf({{"Scenes/Main", scene(R"([
      {"name": "P", "components": [{"type": "Probe", "key": "P"}],
       "children": [{"name": "Q", "children": [{"name": "R"}, {"name": "R2"}]}, {"name": "Q2"}]},
      {"name": "Keep"}])")}},
                           registerAll));
  w.frame();
  auto destroys = w.traceEvents("destroy");
  // Events follow the order of the requests, innermost first. R2 and Q2 go along with their
  // parents but were not requested, so they leave no event.
  ASSERT_EQ(destroys.size(), 3u);
  EXPECT_NE(destroys[0].find("\"name\":\"R\""), std::string::npos);
  EXPECT_NE(destroys[1].find("\"name\":\"Q\""), std::string::npos);
  EXPECT_NE(destroys[2].find("\"name\":\"P\""), std::string::npos);
  ASSERT_EQ(w.engine().hierarchy(false).size(), 1u);
  EXPECT_EQ(w.engine().hierarchy(false)[0]->name(), "Keep");
}

// Destroys requested during the sweep run in further rounds, up to eight per frame.
TEST_F(CoreDestroy, SweepRoundsAreCapped) {
  // Builds ten roots, N1 to N10, each pointing to the next. The references run forward, to objects
  // further down the same scene. The last entry comes out as {"name": "N10", "components":
  // [{"type": "Chain"}]}.
  std::string roots = "[";
  for (int i = 1; i <= 10; ++i) {
    roots +=
        std::string(i > 1 ? "," : "") + R"({"name": "N)" + std::to_string(i) + R"(", "components": [{"type": "Chain")";
    if (i < 10) roots += R"(, "next": "N)" + std::to_string(i + 1) + "\"";
    roots += "}]}";
  }
  roots += "]";
  testing::World w(worldOf({{"Scenes/Main", scene(roots)}}, registerAll));
  // Round 1 sweeps N1, which requests N2 for round 2, and so on. Round 8 sweeps N8, whose request
  // for N9 comes after the last round of the frame, so N9 stays pending and N10 has not been asked
  // for yet.
  destroy(find("N1"));
  w.frame();
  std::vector<std::string> left;
  for (GameObject* o : w.engine().hierarchy(false)) left.push_back(o->name());
  EXPECT_EQ(left, (std::vector<std::string>{"N9", "N10"}));
  EXPECT_TRUE(find("N9")->pendingDestroy());
  EXPECT_EQ(w.logs(LogLevel::warning).size(), 1u);
  // The next frame begins a fresh count: N9 goes in its first round and N10 in its second.
  w.frame();
  EXPECT_TRUE(w.engine().hierarchy(false).empty());
}

// Copies made and destroyed during one drain: the pending ones never run their creation code.
TEST_F(CoreDestroy, PendingObjectsNeverStart) {
  // The copies' entries are already queued when the destroy calls are made. The drain has to check
  // each entry again when its turn comes, or the pending objects would start later in this same
  // frame.
  g_hooks["S"].start = [](Probe& s) {
    destroy(create(s.pref));
    ObjectRef kept = create(s.pref);
    kept->setName("Kept");
    destroy(kept->transform().find("Child"));  // only the child goes
  };
  testing::World w(worldOf(
      {{"Scenes/Main", scene(R"([{"name": "S", "components": [{"type": "Probe", "key": "S", "pref": "T/C"}]}])")},
       {"T/C", templ(R"({"name": "C", "components": [{"type": "Probe"}],
                                              "children": [{"name": "Child", "components": [{"type": "Probe"}]}]})")}},
      registerAll));
  w.frames(3);
  // Neither Child appears: one belongs to the destroyed copy, the other was destroyed by itself.
  // Kept is listed under its new name.
  EXPECT_EQ(starting(g_log), (std::vector<std::string>{"S", "Kept"}));
}

// ------------------------------------------------------------------------------------ finding

class CoreFind : public ProbeTest {};

TEST_F(CoreFind, NamesPathsAndTags) {
  testing::World w(worldOf({{"Scenes/Main", scene(R"([
      {"name": "Shop", "children": [{"name": "Cost", "tag": "Price"}, {"name": "X", "active": false}]},
      {"name": "Cost", "tag": "Price"},
      {"name": "A", "children": [{"name": "B", "tag": "T"}]},
      {"name": "Z", "children": [{"name": "B", "tag": "T"}]},
      {"name": "Unit", "children": [{"name": "Health", "children": [{"name": "barHealth", "active": false}]}]},
      {"name": "Hidden", "active": false, "children": [{"name": "Cost", "tag": "Price"}]}])")}},
                           registerAll));
  Engine& e = w.engine();
  // A global find sees active objects only and takes the first match in depth-first order, so
  // "Cost" gives Shop/Cost before the root called Cost. A leading slash ties the path to a root,
  // which is why "/B" finds nothing. One trailing slash is accepted, but an empty segment in the
  // middle is not.
  struct Case {
    const char* query;
    const char* found;  // path of the object found, "" for none
  } cases[] = {
      {"X", ""},
      {"Cost", "Shop/Cost"},
      {"B", "A/B"},
      {"A/B", "A/B"},
      {"Z/B", "Z/B"},
      {"/A/B", "A/B"},
      {"/B", ""},
      {"Shop/Cost", "Shop/Cost"},
      {"Q/A/B", ""},
      {"barHealth", ""},
      {"Hidden", ""},
      {"", ""},
      {"/", ""},
      {"Nope", ""},
      {"Health/barHealth", ""},
      {"A/B/", "A/B"},
      {"A//B", ""},
      {"//A/B", ""},
  };
  for (const Case& c : cases) {
    ObjectRef o = find(c.query);
    // Comparing full paths tells apart objects that share a name, such as A/B and Z/B.
    EXPECT_EQ(o ? e.objectPath(*o) : std::string(), c.found) << "find(\"" << c.query << "\")";
  }
  // Relative lookups walk children by sibling index and see inactive ones.
  Transform& unit = find("Unit")->transform();
  ASSERT_TRUE(unit.find("Health/barHealth"));
  EXPECT_FALSE(unit.find("Health/barHealth")->activeInHierarchy());
  EXPECT_FALSE(unit.find("Health/nope"));
  // An empty relative path means the object itself, while the global find returns nothing for it.
  EXPECT_TRUE(unit.find("") == find("Unit"));
  // Empty segments are skipped wherever they fall.
  for (const char* path : {"/Health/barHealth", "Health//barHealth", "Health/barHealth/"})
    EXPECT_TRUE(unit.find(path) == unit.find("Health/barHealth")) << path;
  // One character short and one character long: a segment must equal the whole name, so a prefix
  // match in either direction would fail here.
  EXPECT_FALSE(unit.find("Health/barHealt"));
  EXPECT_FALSE(unit.find("Health/barHealthy"));

  auto paths = [&](const std::vector<ObjectRef>& v) {
    std::vector<std::string> out;
    for (auto& r : v) out.push_back(e.objectPath(*r));
    return out;
  };
  EXPECT_EQ(e.objectPath(*findWithTag("Price")), "Shop/Cost");
  // Results follow hierarchy order. The Cost under Hidden is left out although it is not switched
  // off itself, because its parent is inactive.
  EXPECT_EQ(paths(findAllWithTag("Price")), (std::vector<std::string>{"Shop/Cost", "Cost"}));
  EXPECT_EQ(paths(findAllWithTag("T")), (std::vector<std::string>{"A/B", "Z/B"}));
  EXPECT_FALSE(findWithTag("Nope"));
  EXPECT_TRUE(findAllWithTag("Nope").empty());
}

// The name index follows creation, renames, reordering, keeping and the sweep.
TEST_F(CoreFind, FollowsChangesAtOnce) {
  testing::World w(worldOf({{"Scenes/Main", scene(R"([{"name": "Shop", "children": [{"name": "Cost"}]},
                                                      {"name": "Z", "children": [{"name": "Cost"}]}])")}},
                           registerAll));
  Engine& e = w.engine();
  ObjectRef fresh = createObject("Cost");  // the last root
  EXPECT_EQ(e.objectPath(*find("Cost")), "Shop/Cost");
  // Each step from here changes which Cost comes first. As the first root, fresh now beats the one
  // under Shop, which had won while fresh was last.
  fresh->transform().setSiblingIndex(0);
  EXPECT_TRUE(find("Cost") == fresh);
  keepAcrossLoads(find("Z"));  // kept roots come first
  EXPECT_EQ(e.objectPath(*find("Cost")), "Z/Cost");
  // Renaming the winner hands the name back to fresh, so the old entry must leave the index at
  // once.
  find("Z/Cost")->setName("Troll0");
  EXPECT_TRUE(find("Troll0"));
  EXPECT_TRUE(find("Cost") == fresh);
  destroy(fresh);
  EXPECT_TRUE(find("Cost") == fresh);  // pending destroy is still found
  w.frame();
  EXPECT_EQ(e.objectPath(*find("Cost")), "Shop/Cost");
  // Only Shop/Cost still has the name, and it becomes inactive together with its parent, so
  // nothing is left to find.
  find("Shop")->setActive(false);
  EXPECT_FALSE(find("Cost"));
}

// ------------------------------------------------------------------------------------ lookups and handles

class CoreObject : public ProbeTest {};

TEST_F(CoreObject, ComponentLookups) {
  testing::World w(worldOf(
      {{"Scenes/Main", scene(R"([{"name": "U", "components": [{"type": "Probe", "enabled": false}, {"type": "Chain"},
                                                      {"type": "Probe", "value": 2}],
                                                      "children": [{"name": "On", "components": [{"type": "Probe", "value": 3}]},
                                                                   {"name": "Off", "active": false, "components": [{"type": "Probe"}]}]}])")}},
      registerAll));
  GameObject& u = *find("U");
  ASSERT_NE(u.getComponent<Probe>(), nullptr);
  EXPECT_FALSE(u.getComponent<Probe>()->enabled());  // the first, disabled or not
  EXPECT_EQ(u.getComponents<Probe>().size(), 2u);
  // getComponent reports a missing component as null, while require throws and names both the
  // object and the component.
  EXPECT_EQ(u.getComponent<Single>(), nullptr);
  try {
    u.require<Single>();
    ADD_FAILURE() << "no throw";
  } catch (const MissingReference& e) {
    EXPECT_STREQ(e.what(), "object \"U\" has no component Single");
  }
  std::vector<int> values;
  // The values identify which probes came back: 0 is the first one with its default, included
  // although disabled, 2 is its neighbour and 3 belongs to On. The probe under the inactive Off is
  // skipped.
  for (Probe* p : u.getComponentsInChildren<Probe>()) values.push_back(p->value);
  EXPECT_EQ(values, (std::vector<int>{0, 2, 3}));  // the object and its active descendants
}

// A freed slot is reused, but no old handle ever reaches the newcomer; ids are never reused.
TEST_F(CoreObject, HandlesNeverReachALaterObject) {
  testing::World w(worldOf({{"Scenes/Main", scene("[]")}}, registerAll));
  ObjectRef a = createObject("A");
  // A component handle is made of the object's handle and the component's serial, so it goes dead
  // together with the object.
  Ref<Probe> pa(a, a->addComponent<Probe>().serial());
  uint64_t idA = a->id();
  destroy(a);
  w.frame();
  ObjectRef b = createObject("B");
  // The rest of the test depends on this reuse. Only when both handles name the same slot does
  // their inequality show that more than the slot is compared. The frame above is needed because
  // the slot is freed by the sweep.
  EXPECT_EQ(b.slot(), a.slot());
  EXPECT_FALSE(a);
  EXPECT_FALSE(pa);
  EXPECT_TRUE(pa == Ref<Probe>());
  EXPECT_FALSE(a == b);
  EXPECT_GT(b->id(), idA);
  EXPECT_THROW(pa.get(), MissingReference);
  // A dead handle as parent is an error. It is not quietly treated as no parent.
  EXPECT_THROW(createObject("C", a), MissingReference);
}

// Handles read the running engine's table of objects: one kept past its engine reads none.
TEST_F(CoreObject, HandlesDoNotOutliveTheirEngine) {
  // Declared outside the block so that it outlives the world, whose engine is gone at the closing
  // brace.
  ObjectRef kept;
  {
    testing::World w(worldOf({{"Scenes/Main", scene("[]")}}, registerAll));
    kept = createObject("A");
    ASSERT_TRUE(kept);
  }
  EXPECT_FALSE(kept);
  EXPECT_EQ(kept.tryGet(), nullptr);
  EXPECT_THROW(kept.get(), MissingReference);
}

// ------------------------------------------------------------------------------------ transforms

class CoreTransform : public ProbeTest {};

// Compares each axis with a tolerance, since values that went through a rotation carry rounding
// error.
void expectNear(Vec3 a, Vec3 b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
  EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
  EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(CoreTransform, SetParentKeepsWorldOrLocal) {
  // For keep world, the offset from the parent is (1,1) - (10,0) = (-9,1). Turning it back by 90
  // degrees gives (1,9), and dividing by the scale 2 gives (0.5,4.5). For keep local, (1,1) scales
  // to (2,2), turns to (-2,2) and lands at (8,2).
  struct Case {
    const char* what;
    Vec3 parentScale;
    bool keepWorld;
    // World z is the parent's z plus the local z, with no scaling: 5 + -4 = 1 holds even in the
    // row where the parent's z scale is 0.
    Vec3 localPos, world;
    // Rotations simply subtract or add: 10 - 90 = -80 keeps the world angle, and 90 + 10 = 100
    // keeps the local one.
    float localRot, worldRot;
    // Keeping the world scale divides by the parent's, so 1 / 2 = 0.5. An axis whose parent scale
    // is 0 gets 0 in place of the division.
    Vec3 localScale;
  } cases[] = {
      // Parent at (10,0,5), rotated 90, scaled: the child keeps its world placement ...
      {"keep world", {2, 2, 1}, true, {0.5f, 4.5f, -4}, {1, 1, 1}, -80, 10, {0.5f, 0.5f, 1}},
      // ... or its local values.
      {"keep local", {2, 2, 1}, false, {1, 1, 1}, {8, 2, 6}, 10, 100, {1, 1, 1}},
      // A flat parent (scale z 0): local z scale becomes 0, never NaN or infinity.
      {"zero z scale", {2, 2, 0}, true, {0.5f, 4.5f, -4}, {1, 1, 1}, -80, 10, {0.5f, 0.5f, 0}},
      // A zero x scale flattens the parent's x axis (world y here): that part of the place is lost.
      {"zero x scale", {0, 2, 1}, true, {0, 4.5f, -4}, {1, 0, 1}, -80, 10, {0, 0.5f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::World w(worldOf({{"Scenes/Main", scene(R"([{"name": "P", "position": [10, 0, 5], "rotation": 90},
                                                        {"name": "O", "position": [1, 1, 1], "rotation": 10}])")}},
                             registerAll));
    ObjectRef p = find("P"), o = find("O");
    // The scale has to be set before the move, because setParent works out the child's local
    // values from the parent as it is at that moment.
    p->transform().setLocalScale(c.parentScale);
    o->transform().setParent(p, c.keepWorld);
    Transform& t = o->transform();
    expectNear(t.localPosition(), c.localPos, "local position");
    expectNear(t.position(), c.world, "world position");
    EXPECT_NEAR(t.localRotation(), c.localRot, 1e-4f);
    EXPECT_NEAR(t.rotation(), c.worldRot, 1e-4f);
    expectNear(t.localScale(), c.localScale, "local scale");
    EXPECT_TRUE(std::isfinite(t.lossyScale().z));
  }
}

TEST_F(CoreTransform, SiblingOrderAndChildren) {
  testing::World w(
      worldOf({{"Scenes/Main", scene(R"([{"name": "P", "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]},
                                                      {"name": "R2"}, {"name": "R3"}])")}},
              registerAll));
  Transform& p = find("P")->transform();
  // Joins the child names in sibling order, so "bca" reads as b, c, a.
  auto names = [&] {
    std::string s;
    for (int i = 0; i < p.childCount(); ++i) s += p.child(i).name();
    return s;
  };
  find("P/a")->transform().setParent(find("P"));  // the same parent again: moved to last
  EXPECT_EQ(names(), "bca");
  // An index outside the range is clamped, not refused: 99 means last and -3 means first. Reading
  // a child out of range, further down, does throw.
  find("P/b")->transform().setSiblingIndex(99);
  EXPECT_EQ(names(), "cab");
  find("P/b")->transform().setSiblingIndex(-3);
  EXPECT_EQ(names(), "bca");
  EXPECT_EQ(find("P/a")->transform().siblingIndex(), 2);
  EXPECT_THROW(p.child(3), IndexOutOfRange);
  EXPECT_THROW(p.child(-1), IndexOutOfRange);
  find("R3")->transform().setSiblingIndex(0);  // roots are ordered too
  EXPECT_EQ(w.engine().sceneRoots()[0]->name(), "R3");
  // The refused move must leave the hierarchy as it was, so P is checked to be a root still.
  EXPECT_THROW(find("P")->transform().setParent(find("P/a")), Failure);  // under its own child
  EXPECT_EQ(find("P")->parent(), nullptr);
}

// Directions follow the world rotation only; a mirrored parent does not turn them.
TEST_F(CoreTransform, DirectionsIgnoreNegativeScale) {
  testing::World w(worldOf({{"Scenes/Main", scene(R"([{"name": "P", "rotation": 90, "scale": [-1, 1, 1],
                                                       "children": [{"name": "C", "position": [1, 0, 0]}]}])")}},
                           registerAll));
  Transform& c = find("P/C")->transform();
  // Turning (1,0) by 90 degrees gives (0,1) for right, and (0,1) gives (-1,0) for up. Position
  // does include the mirror: local (1,0) becomes (-1,0), which turns to (0,-1).
  EXPECT_NEAR(c.right().x, 0, 1e-6f);
  EXPECT_NEAR(c.right().y, 1, 1e-6f);
  EXPECT_NEAR(c.up().x, -1, 1e-6f);
  EXPECT_NEAR(c.up().y, 0, 1e-6f);
  expectNear(c.position(), {0, -1, 0}, "mirrored then rotated");
}

// Moving under an inactive parent deactivates: its hosted routines end.
TEST_F(CoreTransform, ReparentingChangesActivation) {
  testing::World w(worldOf({{"Scenes/Main", scene(R"([{"name": "Off", "active": false},
                                                      {"name": "O", "components": [{"type": "Probe"}]}])")}},
                           registerAll));
  Probe& o = probe("O");
  // No frame has run, so O has not started yet. A routine can be hosted all the same and is
  // running at once.
  RoutineRef r = o.startRoutine("loop");
  ASSERT_TRUE(r.running());
  // Taken from the list of roots because find does not return an inactive object.
  ObjectRef off = w.engine().sceneRoots()[0]->ref();
  find("O")->transform().setParent(off);
  EXPECT_FALSE(o.gameObject().activeInHierarchy());
  EXPECT_FALSE(r.running());
}

// ------------------------------------------------------------------------------------ scene loads

class CoreSceneLoad : public ProbeTest {};

// ProbeTest does not reset this one, so the test that uses it sets it to 0 itself.
int g_runStarts = 0;  // a game static: scene loads never touch it

TEST_F(CoreSceneLoad, RequestsRoutinesHandlesAndStatics) {
  g_runStarts = 0;
  g_hooks["M"].start = [](Probe& self) {
    ++g_runStarts;
    self.startRoutine("loop");
  };
  testing::World w(
      worldOf({{"Scenes/Main", scene(R"([{"name": "M", "components": [{"type": "Probe", "key": "M", "value": 5}]},
                                                      {"name": "K", "components": [{"type": "Probe"}]}])")},
               {"Scenes/Other", scene(R"([{"name": "O", "components": [{"type": "Probe"}]}])")}},
              registerAll));
  Engine& e = w.engine();
  EXPECT_EQ(e.activeSceneName(), "Main");
  EXPECT_EQ(e.activeSceneIndex(), 0);
  w.frame();
  ObjectRef m = find("M"), k = find("K");
  Probe& kp = probe(k);
  keepAcrossLoads(k);
  RoutineRef kept = kp.startRoutine("loop");
  // The coroutine runs code of M's Probe but is hosted by K. Its body uses M's component, so it
  // has to end when M goes, even though its host is kept.
  RoutineRef keptButDefinedByM = kp.startRoutine(probe(m).loop());
  // Changes the live object only. The reloaded M must read 5 from the scene again.
  probe(m).value = 99;

  loadScene("Nope");  // unknown: an error and no request
  EXPECT_EQ(w.logs(LogLevel::error).size(), 1u);
  loadScene("Main");
  loadScene("Other");  // the first request of the frame wins
  EXPECT_EQ(w.logs(LogLevel::info).size(), 1u);
  // The load happens late in the frame, after the drain. The new M therefore exists when this
  // returns, but its Start waits for the next frame.
  w.frame();
  EXPECT_EQ(e.activeSceneName(), "Main");
  EXPECT_FALSE(m);  // old handles read none
  EXPECT_TRUE(k);
  EXPECT_TRUE(kept.running());
  EXPECT_FALSE(keptButDefinedByM.running());
  EXPECT_EQ(probe("M").value, 5);  // fresh field values
  EXPECT_EQ(g_runStarts, 1);       // the static is untouched; the new M starts next frame
  w.frame();
  EXPECT_EQ(g_runStarts, 2);
  EXPECT_EQ(w.engine().routines().liveCount(), 2u);  // K's own and the new M's

  loadScene("Other");
  w.frame();
  EXPECT_EQ(e.activeSceneName(), "Other");
  EXPECT_EQ(e.activeSceneIndex(), 1);
  EXPECT_FALSE(find("M"));
  EXPECT_TRUE(find("O"));
  auto scenes = w.traceEvents("scene");
  // One event for the initial load, one for the reload of Main and one for Other. The unknown
  // scene and the request that lost leave none.
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_NE(scenes[2].find("\"name\":\"Other\""), std::string::npos);
}

// Keeping a child keeps its whole tree, with a warning.
TEST_F(CoreSceneLoad, KeepingAChildKeepsItsRoot) {
  testing::World w(
      worldOf({{"Scenes/Main", scene(R"([{"name": "Root", "children": [{"name": "Kid"}]}, {"name": "Other"}])")}},
              registerAll));
  keepAcrossLoads(find("Root/Kid"));
  ASSERT_EQ(w.logs(LogLevel::warning).size(), 1u);
  EXPECT_EQ(w.logs(LogLevel::warning)[0], "keepAcrossLoads on a child keeps its root \"Root\" (context: \"Kid\")");
  loadScene("Main");
  w.frame();
  // Kept roots come first in find, so this path leads to the kept Kid and not to the one just
  // loaded.
  EXPECT_TRUE(find("Root/Kid")->kept());
  int roots = 0;
  for (GameObject* o : w.engine().hierarchy(false)) roots += o->name() == "Root";
  EXPECT_EQ(roots, 2);  // the kept one and the reloaded scene's
  EXPECT_EQ(w.engine().keptRoots()[0]->name(), "Root");
}

// An unloaded scene's Start entries and pending destroys are dropped without running game code.
TEST_F(CoreSceneLoad, UnloadRunsNoGameCode) {
  // In frame 1's updates S queues a copy's Start, asks for its own destruction and requests a
  // load. The copy's entry would run in frame 2, but the load removes its scene before that.
  g_hooks["S"].update = [](Probe& s) {
    if (Time::frame() != 1) return;
    create(s.pref);
    destroy(s.object());
    loadScene("Other");
  };
  testing::World w(worldOf(
      {{"Scenes/Main", scene(R"([{"name": "S", "components": [{"type": "Probe", "key": "S", "pref": "T/C"}]}])")},
       {"Scenes/Other", scene(R"([{"name": "O", "components": [{"type": "Probe"}]}])")},
       {"T/C", templ(R"({"name": "C", "components": [{"type": "Probe"}]})")}},
      registerAll));
  w.frames(3);
  // C(Clone) is missing, so its queued entry went with the scene. O starts normally in the new
  // one.
  EXPECT_EQ(starting(g_log), (std::vector<std::string>{"S", "O"}));
  EXPECT_EQ(w.traceEvents("destroy").size(), 1u);
  EXPECT_TRUE(w.failures().empty());
}

// A quit requested in the same frame as a load ends the run; no scene loads.
TEST_F(CoreSceneLoad, QuitWinsOverLoad) {
  // The load is requested first, so the quit wins by its kind and not by coming earlier.
  g_hooks["S"].update = [](Probe&) {
    loadScene("Other");
    Engine::current().requestQuit();
  };
  testing::World w(worldOf({{"Scenes/Main", scene(R"([{"name": "S", "components": [{"type": "Probe", "key": "S"}]}])")},
                            {"Scenes/Other", scene("[]")}},
                           registerAll));
  w.frames(5);
  EXPECT_TRUE(w.engine().finished());
  // Five frames were asked for, but the run stops after the one in which the quit was requested.
  EXPECT_EQ(w.engine().frameNumber(), 1u);
  EXPECT_EQ(w.engine().activeSceneName(), "Main");
}

}  // namespace
}  // namespace engine
