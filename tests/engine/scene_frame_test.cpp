// The frame: phase order, clocks, the time scale, the store's frame commit, the engine's random stream.
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

void mark(const std::string& what) { Engine::current().emit("probe", {{"at", what}}); }

// Sits in the phases that only modules reach.
class PhaseModule : public EngineModule {
 public:
  void pointerPhase() override { mark("pointer"); }
  void reportPhase() override { mark("reports"); }
  void physicsPhase(int64_t dS) override { mark("physics " + std::to_string(dS)); }
  void animationPhase(float dt) override { mark("animation " + toText(dt)); }
};

// "P" sets up in frame 2 what frame 3 will show, and acts in frame 3 itself.
class Phases : public Component {
 public:
  void start() override {
    if (Time::frame() > 1) mark("start");
  }
  void update() override {
    if (name() != "P") return;
    if (Time::frame() == 2) {
      createObject("Late")->addComponent<Phases>();
      startRoutine(nextOne());
      startRoutine(scaledOne());
      startRoutine(realOne());
    } else if (Time::frame() == 3) {
      mark("update");
      destroy(find("Victim"));
      loadScene("Main");
    }
  }
  void lateUpdate() override {
    if (name() == "P" && Time::frame() == 3) {
      mark("late update");
      Engine::current().store().set("k", 1);
    }
  }
  Routine nextOne() {
    co_await nextFrame();
    mark("routine");
  }
  Routine scaledOne() {
    co_await wait(0.01f);
    mark("scaled routine");
  }
  Routine realOne() {
    co_await waitReal(0.01f);
    mark("real routine");
  }
};

// Writes the store from its attach hook, which a scene load runs after the frame's commit.
class AttachWriter : public Component {
 public:
  void onAttach() override { Engine::current().store().set("attach", 9); }
  void update() override { Engine::current().store().set("frame", int(Time::frame())); }
};

void registerAll(Registry& r) {
  r.component<Phases>("Phases");
  r.component<AttachWriter>("AttachWriter");
}

testing::World::Options phaseWorld() {
  return testing::World::oneScene(R"([
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Btn", "rect": {"sizeDelta": [200, 200]}, "components": [{"type": "Image"}, {"type": "Button"}]}]},
      {"name": "P", "components": [{"type": "Phases"}]},
      {"name": "Victim"}])",
                                  registerAll);
}

// The events of one frame: "ev" of each trace line, with the probe's "at" in place of "probe".
std::vector<std::string> eventsOf(testing::World& w, uint64_t frame) {
  std::vector<std::string> out;
  for (const std::string& line : w.trace().lines()) {
    nlohmann::json j = nlohmann::json::parse(line);
    if (j["frame"] != frame) continue;
    out.push_back(j["ev"] == "probe" ? j["at"].get<std::string>() : j["ev"].get<std::string>());
  }
  return out;
}

TEST(CoreFrame, PhaseOrder) {
  struct Case {
    float scale;
    std::vector<std::string> frame3;
  } cases[] = {
      {1,
       {"click", "pointer", "reports", "start", "physics 16667", "update", "late update", "save", "routine",
        "scaled routine", "real routine", "animation 0.016666668", "destroy", "scene"}},
      // Paused: clicks and updates still run; no scaled time reaches physics, routines or animation.
      {0,
       {"click", "pointer", "reports", "start", "physics 0", "update", "late update", "save", "routine", "real routine",
        "animation 0", "destroy", "scene"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("time scale " + toText(c.scale));
    testing::World w(phaseWorld());
    w.engine().addModule(std::make_unique<PhaseModule>());
    w.frame();
    Time::setScale(c.scale);
    ASSERT_TRUE(w.tap("Btn"));  // press in frame 2, release (the click) in frame 3
    EXPECT_EQ(eventsOf(w, 3), c.frame3);
    EXPECT_FALSE(w.engine().store().hasPending());  // committed at the end of frame 3
    EXPECT_EQ(w.engine().store().get("k"), 1);
  }
}

TEST(CoreFrame, Clocks) {
  struct Case {
    float scale;
    int frames;
    int64_t real, scaled;
    float dt, unscaledDt;  // of the last frame
  } cases[] = {
      {1, 1, 16666, 16666, 1 / 60.0f, 1 / 60.0f},
      {1, 3, 50000, 50000, 1 / 60.0f, 1 / 60.0f},  // 0.05 s is exactly 3 frames
      {3, 1, 16666, 50000, 0.05f, 1 / 60.0f},      // and exactly 1 frame at x3
      {1, 60, 1000000, 1000000, 1 / 60.0f, 1 / 60.0f},
      {2, 60, 1000000, 2000000, 1 / 30.0f, 1 / 60.0f},
      {0.5f, 60, 1000000, 500000, 1 / 120.0f, 1 / 60.0f},
      {0, 60, 1000000, 0, 0, 1 / 60.0f},
      {100, 600, 10000000, 1000000000, 100 / 60.0f, 1 / 60.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(toText(c.scale) + " times for " + std::to_string(c.frames) + " frames");
    testing::World w(phaseWorld());
    Time::setScale(c.scale);
    w.frames(c.frames);
    Engine& e = w.engine();
    EXPECT_EQ(e.realMicros(), c.real);
    EXPECT_EQ(e.scaledMicros(), c.scaled);
    EXPECT_EQ(Time::frame(), uint64_t(c.frames));
    EXPECT_DOUBLE_EQ(Time::realTime(), double(c.real) / 1e6);
    EXPECT_DOUBLE_EQ(Time::time(), double(c.scaled) / 1e6);
    EXPECT_FLOAT_EQ(Time::deltaTime(), c.dt);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), c.unscaledDt);
  }
}

// Out-of-range scales clamp; each change of value is traced once; scene loads keep it.
TEST(CoreFrame, TimeScale) {
  testing::World w(phaseWorld());
  EXPECT_EQ(Time::scale(), 1.0f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Step {
    float set, now;
  } steps[] = {{2, 2}, {2, 2}, {nan, 0}, {-1, 0}, {1000, 100}, {100, 100}, {0.25f, 0.25f}, {3, 3}};
  for (const Step& s : steps) {
    Time::setScale(s.set);
    EXPECT_EQ(Time::scale(), s.now) << "setScale(" << s.set << ")";
  }
  std::vector<std::string> traced;
  for (auto& l : w.traceEvents("timescale")) traced.push_back(nlohmann::json::parse(l)["value"].dump());
  EXPECT_EQ(traced, (std::vector<std::string>{"2", "0", "100", "0.25", "3"}));
  loadScene("Main");
  w.frames(2);
  EXPECT_EQ(Time::scale(), 3.0f);
}

// The writes of a frame reach the file at its end; writes made after the commit (a scene's
// attach hooks) land with the next frame's.
TEST(CoreFrame, StoreCommitsAtTheEndOfEachFrame) {
  std::string dir = testing::World::writeContent({});
  std::string path = dir + "/save.db";
  {
    testing::World::Options o = phaseWorld();
    o.files["Resources/Scenes/Second.json"] =
        R"({"kind": "scene", "roots": [{"name": "W", "components": [{"type": "AttachWriter"}]}]})";
    o.files["build.json"] = R"({"scenes": ["Main", "Second"]})";
    o.storePath = path;
    testing::World w(o);
    auto onDisk = [&](const std::string& key) { return Store::open(path)->get(key); };
    w.frame();
    loadScene("Second");
    w.frame();
    EXPECT_TRUE(w.engine().store().hasPending());
    EXPECT_EQ(w.engine().store().get("attach"), 9);  // reads see pending writes
    EXPECT_EQ(onDisk("attach"), 0);
    w.frame();
    EXPECT_FALSE(w.engine().store().hasPending());
    EXPECT_EQ(onDisk("attach"), 9);
    EXPECT_EQ(onDisk("frame"), 3);
  }
  std::filesystem::remove_all(dir);
}

// Per-frame hooks run in hierarchy order (kept roots, then scene roots, pre-order, components in
// order), whatever order the objects were made or moved in; a class without the hooks is skipped.
class Ticker : public Component {
 public:
  static std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
  }
  std::string label = "";
  void update() override { log().push_back(name() + label); }
  void lateUpdate() override { log().push_back("late " + name() + label); }
};
class Quiet : public Component {};

TEST(CoreFrame, UpdatesFollowHierarchyOrder) {
  testing::World::Options o;
  o.registerGame = [](Registry& r) {
    r.component<Ticker>("Ticker").field("label", &Ticker::label);
    r.component<Quiet>("Quiet");
  };
  testing::World w(o);
  Engine& e = w.engine();
  auto tick = [](ObjectRef obj, const std::string& label = "") { obj->addComponent<Ticker>().label = label; };
  ObjectRef r1 = e.createObject("R1");
  ObjectRef r2 = e.createObject("R2");
  ObjectRef c1 = e.createObject("C1", r1);
  ObjectRef c2 = e.createObject("C2", r1);
  ObjectRef g = e.createObject("G", c2);
  tick(r2);
  tick(g);
  tick(c2);
  r1->addComponent<Quiet>();
  tick(r1, ".a");
  tick(r1, ".b");
  tick(c1);
  ObjectRef off = e.createObject("Off", c1);
  tick(off);
  off->setActive(false);
  ObjectRef kept = e.createObject("Kept");
  tick(kept);
  e.keepAcrossLoads(kept);
  w.frame();  // starts
  Ticker::log().clear();
  w.frame();
  EXPECT_EQ(Ticker::log(),
            (std::vector<std::string>{"Kept", "R1.a", "R1.b", "C1", "C2", "G", "R2", "late Kept", "late R1.a",
                                      "late R1.b", "late C1", "late C2", "late G", "late R2"}));
  // Moves and new objects take their new places.
  r2->transform().setParent(c1->ref(), false);
  ObjectRef r3 = e.createObject("R3");
  tick(r3);
  g->transform().setSiblingIndex(0);
  c2->transform().setSiblingIndex(0);
  w.frame();
  Ticker::log().clear();
  w.frame();
  EXPECT_EQ(Ticker::log(),
            (std::vector<std::string>{"Kept", "R1.a", "R1.b", "C2", "G", "C1", "R2", "R3", "late Kept", "late R1.a",
                                      "late R1.b", "late C2", "late G", "late C1", "late R2", "late R3"}));
}

// ------------------------------------------------------------------------------------ services

// The engine's stream is the seeded generator's: replays depend on it.
TEST(CoreServices, EngineRandomIsSeededAndRanged) {
  testing::World::Options o = phaseWorld();
  o.seed = 42;
  testing::World w(o);
  Random& r = w.engine().random();
  std::vector<int32_t> first;
  for (int i = 0; i < 5; ++i) first.push_back(r.rangeInt(0, 100));
  EXPECT_EQ(first, (std::vector<int32_t>{38, 68, 71, 56, 41}));

  std::set<int32_t> seen;
  for (int i = 0; i < 3000; ++i) {
    int32_t v = r.rangeInt(10, 30);
    ASSERT_GE(v, 10);
    ASSERT_LE(v, 29);
    seen.insert(v);
    float f = r.rangeFloat(0.5f, 4);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 4.0f);
  }
  EXPECT_EQ(seen.size(), 20u);
  EXPECT_EQ(r.rangeInt(5, 5), 5);
  EXPECT_EQ(r.rangeInt(6, 5), 6);
}

}  // namespace
}  // namespace engine
