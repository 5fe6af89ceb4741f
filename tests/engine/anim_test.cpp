/*
 * Exercises clip and animator playback by building small worlds from JSON held in strings, running
 * whole frames, and reading back states, transforms, colours and received events. The numbers
 * assume sixty frames a second, so a clip's time is the frames run divided by 60, times the speeds
 * in force. Clip events reach a component on the animated object, which appends to a global list;
 * the fixture clears that list before each test, and a test drains it just before the stretch it
 * measures. Tests that need other content build their own world, and the last ones expect building
 * the world itself to throw.
 */
#include "engine/anim/anim.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/render.h"
#include "engine/routine/routine.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

namespace engine {
namespace {

using nlohmann::json;
using testing::World;

// Receives animation events; "spin" returns a routine.
std::vector<std::string> g_events;
// Counted before and after the routine's one wait, so a test can tell a routine that has started
// from one that has also been resumed. Both are globals because the engine creates the listeners.
int g_spinStarted = 0;
int g_spinResumed = 0;

// Sits next to the Animator or ClipPlayer on the same object and takes the events its clips name.
class Listener : public Component {
 public:
  // The object's name goes in front, as in "U:0.1", so one list can hold events from several
  // objects and still show who sent each.
  void hit(const Value& v) { g_events.push_back(name() + ":" + toText(v)); }
  Routine spin() {
    ++g_spinStarted;
    // Parks the routine until the following frame. Stopping the host's routines in between keeps
    // the second counter from rising.
    co_await nextFrame();
    ++g_spinResumed;
  }
};

// The strings given to handler() are the ones clips use in their "function" entries, so renaming
// one means changing the JSON too.
void registerTest(Registry& r) {
  r.component<Listener>("Listener").handler("hit", &Listener::hit).handler("spin", &Listener::spin);
}

// Loop: events at its start, inside and at its end, so a wrap shows all four boundaries.
const char* kLoop = R"({"kind": "clip", "length": 1, "loop": true,
  "events": [{"time": 0.9, "function": "hit", "arg": "0.9"}, {"time": 0, "function": "hit", "arg": "0"},
             {"time": 0.1, "function": "hit", "arg": "0.1"}, {"time": 1, "function": "hit", "arg": "1"}]})";
// Does not loop, and its one event is at 0: each entry into a state using it gives exactly one
// "died", which makes entries countable.
const char* kDie = R"({"kind": "clip", "length": 0.5, "events": [{"time": 0, "function": "hit", "arg": "died"}]})";
// At sixty frames a second 0.04 lies between frame 2 (0.033) and frame 3 (0.05), so the event
// fires in the third frame.
const char* kSpin = R"({"kind": "clip", "length": 1, "events": [{"time": 0.04, "function": "spin"}]})";
// Idle, Walk and Run share one clip, so tests tell them apart by state name and not by events.
// With Walk and Fast both set, reaching Run from Idle takes two transitions, because there is no
// direct one. "Open" appears in no transition; it is there to check a default of true.
const char* kUnit = R"({"kind": "animator",
  "parameters": [{"name": "Walk", "type": "bool"}, {"name": "Fast", "type": "bool"}, {"name": "Dead", "type": "bool"},
                 {"name": "Open", "type": "bool", "default": true}, {"name": "pace", "type": "float", "default": 1}],
  "entry": "Idle",
  "states": [{"name": "Idle", "clip": "Anim/Loop"}, {"name": "Walk", "clip": "Anim/Loop", "speedParam": "pace"},
             {"name": "Run", "clip": "Anim/Loop"}, {"name": "Death", "clip": "Anim/Die"}],
  "transitions": [{"from": "*", "to": "Death", "when": {"Dead": true}},
                  {"from": "Idle", "to": "Walk", "when": {"Walk": true}},
                  {"from": "Walk", "to": "Run", "when": {"Walk": true, "Fast": true}},
                  {"from": "Walk", "to": "Idle", "when": {"Walk": false}},
                  {"from": "Run", "to": "Idle", "when": {"Walk": false}}]})";
// Moves x by 10 in half a second, which is 20 a second or a third of a unit per frame. Its event
// sits exactly at the clip's end, the boundary a non-looping clip must still fire.
const char* kA = R"({"kind": "clip", "length": 0.5,
  "tracks": [{"object": "", "property": "position", "keys": [[0, [0, 0]], [0.5, [10, 0]]]}],
  "events": [{"time": 0.5, "function": "hit", "arg": "endA"}]})";
// Drives scale alone, so after switching from the other clip a change in position can only mean
// that the old clip is still writing.
const char* kB = R"({"kind": "clip", "length": 1, "loop": true,
  "tracks": [{"property": "scale", "keys": [[0, [1, 1]], [1, [3, 3]]]}],
  "events": [{"time": 0, "function": "hit", "arg": "B0"}]})";
// One state and no parameters: the clip starts with the object and nothing can interrupt it.
const char* kSpinCtl = R"({"kind": "animator", "entry": "S", "states": [{"name": "S", "clip": "Anim/Spin"}]})";

// Keys are full file paths, while components and states refer to the same files as "Anim/Loop",
// without the leading folder and the extension.
std::map<std::string, std::string> content() {
  return {{"Resources/Anim/Loop.json", kLoop},
          {"Resources/Anim/Die.json", kDie},
          {"Resources/Anim/Spin.json", kSpin},
          {"Resources/Anim/Unit.json", kUnit},
          {"Resources/Anim/SpinCtl.json", kSpinCtl},
          {"Resources/Anim/A.json", kA},
          {"Resources/Anim/B.json", kB}};
}

// Gives each test a fresh world with the same clips and controllers, plus helpers to make an
// animated object and to drain the event list.
class AnimFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    // The counters outlive a world, so what an earlier test left in them must be wiped before the
    // new world is made.
    g_spinStarted = g_spinResumed = 0;
    World::Options o;
    o.files = content();
    o.registerGame = registerTest;
    world = std::make_unique<World>(o);
  }
  Engine& eng() { return world->engine(); }
  ObjectRef make(const json& tree) { return eng().createFromJson(tree); }
  // Makes an object with an Animator and a listener. The speed is the animator's own factor and
  // multiplies with the engine's time scale. The reference points into the engine's object, so it
  // must not be used after that object is destroyed.
  Animator& unit(const std::string& name, float speed = 1) {
    ObjectRef o =
        make({{"name", name},
              {"components",
               {{{"type", "Animator"}, {"controller", "Anim/Unit"}, {"speed", speed}}, {{"type", "Listener"}}}}});
    return o->require<Animator>();
  }
  // Returns what has arrived since the last call and empties the list. Called as a bare statement
  // it just throws earlier events away.
  std::vector<std::string> events() {
    auto out = g_events;
    g_events.clear();
    return out;
  }
  std::unique_ptr<World> world;
};

// ---------------------------------------------------------------- Animator

using AnimAnimator = AnimFixture;

TEST_F(AnimAnimator, UndeclaredParametersReadFalseAndIgnoreWritesSilently) {
  Animator& a = unit("U");
  EXPECT_TRUE(a.getBool("Open"));  // default from data
  EXPECT_FLOAT_EQ(a.getFloat("pace"), 1);
  a.setBool("Blue", true);
  a.setFloat("Blue", 3);
  a.setBool("pace", true);  // wrong type: ignored as well
  // Had this number been taken as true, the next frame would have moved Idle to Walk; the state
  // check below would show it.
  a.setFloat("Walk", 1);
  world->frame();
  EXPECT_FALSE(a.getBool("Blue"));
  EXPECT_EQ(a.getFloat("Blue"), 0);
  EXPECT_FLOAT_EQ(a.getFloat("pace"), 1);
  EXPECT_FALSE(a.getBool("Walk"));
  EXPECT_EQ(a.stateName(), "Idle");
  // Ignored writes must not leave a line in the log either.
  EXPECT_TRUE(eng().logLines().empty());
}

// One row of the crossing test. The label also serves as the object's name, so it turns up as the
// prefix of each event.
struct CrossingCase {
  const char* label;
  float speed;
  int warmFrames;  // at x1, before the measured frame
  float scale;     // of the measured frame
  std::vector<std::string> expected;
};

// Each case runs warm-up frames, then looks at the events of a single frame. At speed 7 the first
// frame covers 0 to 0.117, so it takes in the events at 0 and at 0.1. The clip lists 0.9 first,
// yet the order expected is by time.
TEST_F(AnimAnimator, EventCrossingInOneFrame) {
  const CrossingCase cases[] = {
      // Speed 8: six frames reach t 0.8; one frame at x3 adds 0.4 and wraps.
      {"wrap at x3 fires end, start and beyond, in time order", 8, 6, 3, {"0.9", "1", "0", "0.1"}},
      {"first advance includes events at 0", 7, 0, 1, {"0", "0.1"}},
      {"speed 0 fires nothing", 0, 30, 1, {}},
      {"time scale 0 fires nothing", 8, 3, 0, {}},
  };
  for (const CrossingCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The world is shared by the cases and the one before may have left the scale at 3 or 0; the
    // warm-up frames need 1.
    eng().setTimeScale(1);
    Animator& a = unit(c.label, c.speed);
    world->frames(c.warmFrames);
    // Drops the warm-up's events, so that the comparison sees just the measured frame.
    events();
    eng().setTimeScale(c.scale);
    world->frame();
    std::vector<std::string> want;
    for (auto& e : c.expected) want.push_back(std::string(c.label) + ":" + e);
    EXPECT_EQ(events(), want);
    if (c.speed == 0) {
      // Exact zero is right here: after 31 frames at speed 0 nothing may have been added.
      EXPECT_EQ(a.stateTime(), 0);
    }
    // The extra frame lets the destruction take effect, so that the next case has no second sender
    // in its list.
    eng().destroy(a.object());
    world->frame();
  }
}

// A crowd destroyed in one frame outnumbers what a frame gives back to memory; every animator of
// it must still stop at its sweep, not when its memory goes.
TEST_F(AnimAnimator, ACrowdSweptInOneFrameFallsSilentAtOnce) {
  // At speed 8 each animator moves 8/60, about 0.133 s of clip time, per frame.
  for (int i = 0; i < 60; ++i) unit("U" + std::to_string(i), 8);
  world->frames(2);
  for (int i = 0; i < 50; ++i) eng().destroy(eng().find("U" + std::to_string(i)));
  world->frame();
  // Events sent during the sweeping frame itself are not judged; the silence has to hold from the
  // next frame on.
  events();
  // Survivors stand at 0.4 after three frames and reach 0.933 after four more, so each of them
  // passes the event at 0.9 and must show up among the senders.
  world->frames(4);
  std::set<std::string> senders;
  // Cuts "U57:0.9" at the colon, leaving the sender; the set then ignores how many events each one
  // sent.
  for (const std::string& e : events()) senders.insert(e.substr(0, e.find(':')));
  std::set<std::string> want;
  for (int i = 50; i < 60; ++i) want.insert("U" + std::to_string(i));
  EXPECT_EQ(senders, want);
}

// A speed of 100000 asks for 100000 / 60 cycles in a single frame. The animator has to give up
// after a bounded number of wraps instead of replaying them all, and the event at 0.1 counts the
// cycles because it fires once in each.
TEST_F(AnimAnimator, HugeDeltaStopsAfterAHundredWraps) {
  unit("U", 1e5f);
  world->frame();  // about 1667 cycles asked for
  auto ev = events();
  EXPECT_EQ(std::count(ev.begin(), ev.end(), "U:0.1"), 101);  // first cycle plus 100 wraps
}

// Two objects run the same clip and each gets its own routine. Stopping one object's routines must
// leave the other's alone, which shows that the routine is hosted by the component that received
// the event.
TEST_F(AnimAnimator, EventHandlerReturningRoutineStartsItOnTheReceiver) {
  make({{"name", "A"},
        {"components", {{{"type", "Animator"}, {"controller", "Anim/SpinCtl"}}, {{"type", "Listener"}}}}});
  ObjectRef stopped =
      make({{"name", "B"},
            {"components", {{{"type", "Animator"}, {"controller", "Anim/SpinCtl"}}, {{"type", "Listener"}}}}});
  world->frames(3);  // the event at 0.04 falls in frame 3
  EXPECT_EQ(g_spinStarted, 2);
  // Both routines are still waiting for the next frame, so neither has got past its wait.
  EXPECT_EQ(g_spinResumed, 0);
  stopped->require<Listener>().stopAllRoutines();  // only a routine hosted there stops
  world->frame();
  // Of the two that started, the one on "A" resumes and the one on "B" was stopped first.
  EXPECT_EQ(g_spinResumed, 1);
  EXPECT_TRUE(world->failures().empty());
}

// Walks the controller through its states by setting parameters, with a frame between steps, since
// a setter alone changes no state until the next update.
TEST_F(AnimAnimator, TransitionsFollowParameters) {
  Animator& a = unit("U");
  world->frame();
  EXPECT_EQ(a.stateName(), "Idle");

  // Evaluated at time scale 0 too; at most one per update, each new state from 0.
  eng().setTimeScale(0);
  a.setBool("Walk", true);
  // Both conditions for Run hold from here on, but the first frame may go no further than Walk;
  // Run comes with the second.
  a.setBool("Fast", true);
  world->frame();
  EXPECT_EQ(a.stateName(), "Walk");
  EXPECT_EQ(a.stateTime(), 0);
  world->frame();
  EXPECT_EQ(a.stateName(), "Run");

  // The speed parameter scales Walk's time.
  eng().setTimeScale(1);
  // Clearing Fast alone would leave the unit in Run, whose one own way out asks for Walk to be
  // false.
  a.setBool("Fast", false);
  a.setBool("Walk", false);
  world->frame();
  ASSERT_EQ(a.stateName(), "Idle");
  a.setBool("Walk", true);
  a.setFloat("pace", 2);
  world->frame();
  ASSERT_EQ(a.stateName(), "Walk");
  // With the switching frame this makes 16 frames at double pace, 16 * 2 / 60 = 0.533, still short
  // of the clip's 1 s, so no wrap disturbs the comparison.
  world->frames(15);
  EXPECT_NEAR(a.stateTime(), 16 * 2.0f / 60, 1e-4);  // the switching frame advances too

  // "*" -> Death is taken once: the death clip's start event fires once while Dead stays set.
  events();
  a.setBool("Dead", true);
  // A full second is twice the death clip's length. The time must stop at 0.5, and the "*"
  // transition must not enter Death again from Death itself.
  world->frames(60);
  EXPECT_EQ(a.stateName(), "Death");
  EXPECT_EQ(events(), std::vector<std::string>{"U:died"});
  EXPECT_FLOAT_EQ(a.stateTime(), 0.5f);
}

// Hiding and showing an object puts its animator back at the entry state with time 0, while the
// values set by the game stay.
TEST_F(AnimAnimator, ReactivationRestartsAtEntryKeepingParameters) {
  Animator& a = unit("U");
  a.setBool("Walk", true);
  world->frames(10);
  ASSERT_EQ(a.stateName(), "Walk");
  a.gameObject().setActive(false);
  EXPECT_TRUE(a.getBool("Walk"));  // readable while hidden
  a.gameObject().setActive(true);
  // No frame has run since the object was switched back on, so the reset belongs to the switching
  // and not to the next update.
  EXPECT_EQ(a.stateName(), "Idle");
  EXPECT_EQ(a.stateTime(), 0);
  EXPECT_TRUE(a.getBool("Walk"));
  // Nothing was set since Walk was taken, yet the entry state's transitions are looked at again.
  world->frame();
  EXPECT_EQ(a.stateName(), "Walk");
}

// ---------------------------------------------------------------- ClipPlayer

class AnimClipPlayer : public AnimFixture {
 protected:
  // Makes a player that knows both clips under short names, with "A" as its default. The flag
  // decides whether that default starts by itself.
  ClipPlayer& player(bool automatic = false) {
    ObjectRef o = make({{"name", "P"},
                        {"components",
                         {{{"type", "ClipPlayer"},
                           {"clips", {{"A", "Anim/A"}, {"B", "Anim/B"}}},
                           {"defaultClip", "A"},
                           {"playAutomatically", automatic}},
                          {{"type", "Listener"}}}}});
    return o->require<ClipPlayer>();
  }
  // The value the first clip drives, so reading it shows how far that clip has written.
  float x(ClipPlayer& p) { return p.transform().localPosition().x; }
};

TEST_F(AnimClipPlayer, PlayRestartsAndReplaces) {
  ClipPlayer& p = player();
  EXPECT_FALSE(p.isPlaying());
  p.play("A");
  // Twelve frames are 0.2 s, and at 20 units a second x is 4.
  world->frames(12);
  EXPECT_NEAR(x(p), 4, 1e-3);
  p.play("A");
  EXPECT_EQ(p.time(), 0);
  // One frame after the restart x is back at a third of a unit. Had play() merely gone on, it
  // would be above 4.
  world->frame();
  EXPECT_NEAR(x(p), 10.0f / 30, 1e-3);

  p.play("B");
  const float held = x(p);
  // Half a second into the second clip, its scale is half way from 1 to 3.
  world->frames(30);
  EXPECT_EQ(p.clipName(), "B");
  EXPECT_EQ(x(p), held);  // A no longer writes
  EXPECT_NEAR(p.transform().localScale().x, 2, 1e-3);
  // The list covers the whole test. "endA" is absent because neither run of the first clip got to
  // 0.5 s, and "B0" is there once because the second clip has not wrapped.
  EXPECT_EQ(events(), std::vector<std::string>{"P:B0"});
}

TEST_F(AnimClipPlayer, NonLoopingEndHoldsLastValuesAndFiresOnce) {
  ClipPlayer& p = player();
  p.play("A");
  // 40 frames are 0.667 s, past the clip's end at 0.5, so the last step overshoots and must be
  // held to the final key: exactly 10, not an extrapolated value.
  world->frames(40);
  EXPECT_FALSE(p.isPlaying());
  EXPECT_EQ(x(p), 10);
  EXPECT_EQ(events(), std::vector<std::string>{"P:endA"});
  // Moves the object by hand after the end. If the player still held its last value, x would jump
  // back to 10.
  p.transform().setLocalPosition({3, 0, 0});
  world->frames(5);
  EXPECT_EQ(x(p), 3);  // nothing writes once it has ended
  EXPECT_TRUE(events().empty());
}

// A misspelt clip name must not disturb what is playing. The two stretches of six frames add up to
// 0.2 s of the first clip, so x has to be 4, as if the failed call had not happened.
TEST_F(AnimClipPlayer, UnknownNameIsOnlyAWarning) {
  ClipPlayer& p = player();
  p.play("A");
  world->frames(6);
  p.play("Nope");
  world->frames(6);
  EXPECT_TRUE(p.isPlaying());
  EXPECT_EQ(p.clipName(), "A");
  EXPECT_NEAR(x(p), 4, 1e-3);
  auto warnings = world->logs(LogLevel::warning);
  // One bad call gives one warning, and that warning quotes the name so the mistake can be found.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("\"Nope\""), std::string::npos);
  EXPECT_TRUE(world->failures().empty());
}

TEST_F(AnimClipPlayer, TimeScaleZeroFreezes) {
  ClipPlayer& p = player();
  p.play("B");
  world->frames(6);
  // Takes out the start event that fired in the first frames, so the check at the end sees just
  // the frozen stretch.
  events();
  const float t = p.time(), s = p.transform().localScale().x;
  eng().setTimeScale(0);
  world->frames(120);
  // Compared for equality, not nearness: 120 frames at scale 0 may not add even a rounding error.
  EXPECT_EQ(p.time(), t);
  EXPECT_EQ(p.transform().localScale().x, s);
  EXPECT_TRUE(p.isPlaying());
  EXPECT_TRUE(events().empty());
}

// Compares two players that differ in one flag. The state is read right after creation, before any
// frame, so starting may not wait for an update.
TEST_F(AnimClipPlayer, PlayAutomaticallyStartsAndRestartsTheDefault) {
  ClipPlayer& manual = player(false);
  ClipPlayer& automatic = player(true);
  EXPECT_FALSE(manual.isPlaying());
  ASSERT_TRUE(automatic.isPlaying());
  automatic.play("B");
  world->frames(3);
  automatic.gameObject().setActive(false);
  automatic.gameObject().setActive(true);
  // The other clip was playing when the object was hidden, yet showing it starts the default, not
  // the clip that was interrupted.
  EXPECT_EQ(automatic.clipName(), "A");
  EXPECT_EQ(automatic.time(), 0);
  manual.gameObject().setActive(false);
  manual.gameObject().setActive(true);
  EXPECT_FALSE(manual.isPlaying());
}

// ---------------------------------------------------------------- tracks

TEST(AnimTracks, EachPropertyReachesItsTarget) {
  // Read at 0.5, these keys give position (1, 2), child scale (2, 3, 0.5), green 0.25 and fill
  // 0.5. The label's alpha starts exactly at its first key, 0.2. The "active" track switches on,
  // off and on again, so a lookup that stopped at too early a key would be seen. The last track
  // names an object that is not in the tree.
  const char* clip = R"({"kind": "clip", "length": 1, "tracks": [
    {"object": "", "property": "position", "keys": [[0, [0, 0]], [1, [2, 4]]]},
    {"object": "Child", "property": "scale", "keys": [[0, [1, 1, 1]], [1, [3, 5, 0]]]},
    {"object": "Child/Img", "property": "color", "keys": [[0, [0, 0, 0]], [1, [1, 0.5, 0.25]]]},
    {"object": "Child/Img", "property": "fill", "keys": [[0, 0], [1, 1]]},
    {"object": "Label", "property": "alpha", "keys": [[0.5, 0.2], [1, 1]]},
    {"object": "Hidden", "property": "active", "keys": [[0, false], [0.4, true], [0.45, false], [0.49, true]]},
    {"object": "Missing", "property": "position", "keys": [[0, [1, 1]]]}]})";
  World::Options o;
  o.files = {{"Resources/Anim/T.json", clip}};
  World w(o);
  // Starting values are picked to differ from what the tracks write: depth 7, child depth scale 9,
  // alpha 0.6, a tinted label. A channel wrongly overwritten, or wrongly left alone, then shows.
  ObjectRef root = w.engine().createFromJson(
      {{"name", "R"},
       {"position", {0, 0, 7}},
       {"components", {{{"type", "ClipPlayer"}, {"clips", {{"T", "Anim/T"}}}, {"defaultClip", "T"}}}},
       {"children",
        {{{"name", "Child"},
          {"scale", {1, 1, 9}},
          {"children", {{{"name", "Img"}, {"components", {{{"type", "Image"}, {"color", {0, 0, 0, 0.6}}}}}}}}},
         {{"name", "Label"}, {"components", {{{"type", "Text"}, {"color", {0.1, 0.2, 0.3, 1}}}}}},
         {{"name", "Hidden"}, {"active", false}}}}});
  w.frames(30);  // t = 0.5
  GameObject& r = *root;
  Transform& child = r.transform().find("Child")->transform();
  Vec3 pos = r.transform().localPosition();
  EXPECT_NEAR(pos.x, 1, 1e-4);
  EXPECT_NEAR(pos.y, 2, 1e-4);
  EXPECT_EQ(pos.z, 7);  // two-number keys keep z
  EXPECT_NEAR(child.localScale().x, 2, 1e-4);
  // Three-number keys do drive the depth: from 1 to 0 gives 0.5, in place of the 9 the object had.
  EXPECT_NEAR(child.localScale().z, 0.5, 1e-4);
  Image& img = r.transform().find("Child/Img")->require<Image>();
  EXPECT_NEAR(img.color.g, 0.25, 1e-4);
  EXPECT_FLOAT_EQ(img.color.a, 0.6f);  // three-number colours keep alpha
  EXPECT_NEAR(img.fillAmount(), 0.5, 1e-4);
  Text& label = r.transform().find("Label")->require<Text>();
  EXPECT_NEAR(label.color.a, 0.2, 1e-4);
  EXPECT_FLOAT_EQ(label.color.r, 0.1f);
  EXPECT_TRUE(r.transform().find("Hidden")->activeSelf());  // stepped: the key at 0.49 holds
  // The track whose object does not exist is passed over without a word in the log.
  EXPECT_TRUE(w.engine().logLines().empty());
}

// Sampling starts from the key found last time; whichever way time moves, it must give what a
// fresh lookup gives, equal key times (a step) included.
TEST(AnimTracks, SamplingFromTheLastKeyMatchesAFreshLookup) {
  AnimTrack t;
  t.property = AnimProperty::scale;
  // Two keys share the time 0.5, one with 3 and the next with -3, which makes a jump. Each value
  // also goes doubled into a second channel, so mixed-up channels would differ.
  for (auto [time, v] : std::vector<std::pair<float, float>>{{0, 0}, {0.25f, 1}, {0.5f, 3}, {0.5f, -3}, {1, 5}})
    t.keys.push_back({time, {v, 2 * v, 0, 0}});
  // Carried from one sample to the next and never reset, so each lookup starts where the last one
  // ended.
  std::size_t at = 0;
  // The order matters: it steps forward, lands exactly on keys, goes back by a little and by a
  // lot, and runs out past both ends of the track.
  for (float time : {0.1f, 0.2f, 0.3f, 0.5f, 0.6f, 0.25f, 0.24f, 0.9f, 1.0f, 0.0f, 0.75f, -1.0f, 0.4f, 2.0f, 0.7f}) {
    SCOPED_TRACE(time);
    float hinted[4], fresh[4];
    t.sample(time, hinted, at);
    // Called without the remembered position, this overload gives the reference answer.
    t.sample(time, fresh);
    EXPECT_EQ(std::vector<float>(hinted, hinted + 4), std::vector<float>(fresh, fresh + 4));
  }
  float v[4];
  t.sample(0.75f, v, at);
  EXPECT_FLOAT_EQ(v[0], 1);  // after the step: from -3 at 0.5 to 5 at 1
}

// A track's target looked for and missing is not looked for again until the tree below the
// animated object changes: each way a target can appear (made, renamed, moved in, a namesake
// freed) must still be picked up.
TEST(AnimTracks, MissingTargetIsPickedUpWhenTheTreeBelowChanges) {
  const char* clip = R"({"kind": "clip", "length": 1, "loop": true,
    "tracks": [{"object": "Arm/Hand", "property": "position", "keys": [[0, [5, 5]], [1, [5, 5]]]}]})";
  World::Options o;
  o.files = {{"Resources/Anim/T.json", clip}};
  World w(o);
  Engine& e = w.engine();
  // The root starts with no children, and three frames run like that, so the lookup has already
  // failed before any object appears.
  ObjectRef root = e.createFromJson(
      {{"name", "R"}, {"components", {{{"type", "ClipPlayer"}, {"clips", {{"T", "Anim/T"}}}, {"defaultClip", "T"}}}}});
  // Both keys hold 5, so x is 5 at any time in the loop as soon as an object is driven; the others
  // still have their x at 0.
  auto driven = [](ObjectRef h) { return h->transform().localPosition().x == 5; };
  w.frames(3);
  ObjectRef arm = e.createObject("Arm", root);  // made: the path's first step
  // The first step of the path now exists but its second does not, so the target is still missing.
  ObjectRef hand = e.createObject("Palm", arm);
  w.frames(3);
  EXPECT_FALSE(driven(hand));
  hand->setName("Hand");  // renamed
  w.frames(1);
  EXPECT_TRUE(driven(hand));

  ObjectRef other = e.createObject("Other");
  // It has the right name but hangs under another parent, so the path must not match it yet.
  ObjectRef moved = e.createObject("Hand", other);
  e.destroy(hand);  // the target goes; the next one comes in from elsewhere
  w.frames(3);
  EXPECT_FALSE(driven(moved));
  moved->transform().setParent(arm, false);
  w.frames(1);
  EXPECT_TRUE(driven(moved));

  // Two of a name: the first is driven; when it goes, the second, there all along, is.
  ObjectRef second = e.createObject("Hand", arm);
  // The new object shares name and parent with the driven one, and being later it stays untouched.
  w.frames(1);
  EXPECT_FALSE(driven(second));
  e.destroy(moved);
  // Two frames pass here, where the other changes were given one, since the destroyed target has
  // to go before its namesake can take over.
  w.frames(2);
  EXPECT_TRUE(driven(second));
}

// Animators on inactive objects are set aside, and come back in their place when their object
// (or one above it) turns active again, or go with it if it is destroyed meanwhile.
TEST_F(AnimAnimator, HiddenAnimatorsSleepAndWakeInHierarchyOrder) {
  // All three animators hang under one parent, so a single switch hides or shows the whole group.
  ObjectRef holder = make({{"name", "Holder"}});
  std::vector<Animator*> units;
  for (const char* n : {"U0", "U1", "U2"}) {
    units.push_back(&unit(n));
    units.back()->transform().setParent(holder, false);
  }
  // Set with no frame in between, so none of the units has reached Death when the group is hidden,
  // and an event during the hidden frames would mean that one still ran.
  units[0]->setBool("Dead", true);
  units[1]->setBool("Dead", true);
  units[2]->setBool("Dead", true);
  holder->setActive(false);
  world->frames(5);
  EXPECT_TRUE(events().empty());
  ObjectRef gone = units[1]->object();
  // From here on the raw pointer stored for the middle unit is not used again.
  eng().destroy(gone);
  world->frames(1);
  holder->setActive(true);  // entry state again, then "Dead" takes them to Death, whose event fires at 0
  world->frames(1);
  EXPECT_EQ(events(), (std::vector<std::string>{"U0:died", "U2:died"}));
  // The first unit stays in Death and has nothing more to send. The third is reset by hiding,
  // passes through the entry state and sends its start event a second time.
  units[2]->gameObject().setActive(false);
  world->frames(2);
  units[2]->gameObject().setActive(true);
  world->frames(1);
  EXPECT_EQ(events(), (std::vector<std::string>{"U2:died"}));
}

// A track may drive one channel of a colour, on world sprites as on images; the other
// channels keep their values.
TEST(AnimTracks, ChannelTracksTintOneChannelOfSpritesAndImages) {
  // At 0.25 the falling tracks (1 to 0) give 0.75 and the rising ones (0 to 1) give 0.25. Two
  // tracks aim at the same image, so the second must not undo the first.
  const char* clip = R"({"kind": "clip", "length": 1, "tracks": [
    {"object": "Sprite", "property": "alpha", "keys": [[0, 1], [1, 0]]},
    {"object": "Skin", "property": "color.g", "keys": [[0, 0], [1, 1]]},
    {"object": "Img", "property": "color.r", "keys": [[0, 1], [1, 0]]},
    {"object": "Img", "property": "color.a", "keys": [[0, 0], [1, 1]]}]})";
  World::Options o;
  o.files = {{"Resources/Anim/T.json", clip}};
  World w(o);
  ObjectRef root = w.engine().createFromJson(
      {{"name", "R"},
       {"components", {{{"type", "ClipPlayer"}, {"clips", {{"T", "Anim/T"}}}, {"defaultClip", "T"}}}},
       {"children",
        {{{"name", "Sprite"}, {"components", {{{"type", "SpriteRenderer"}, {"color", {0.2, 0.4, 0.6, 1}}}}}},
         {{"name", "Skin"}, {"components", {{{"type", "SkinSprite"}, {"color", {0.2, 0.4, 0.6, 0.5}}}}}},
         {{"name", "Img"}, {"components", {{{"type", "Image"}, {"color", {0.2, 0.4, 0.6, 1}}}}}}}}});
  w.frames(15);  // t = 0.25
  const Color sprite = root->transform().find("Sprite")->require<SpriteRenderer>().color;
  const Color skin = root->transform().find("Skin")->require<SkinSprite>().color;
  const Color img = root->transform().find("Img")->require<Image>().color;
  EXPECT_NEAR(sprite.a, 0.75, 1e-4);
  // Channels without a track are compared exactly, since a colour that is read and written back
  // must not drift.
  EXPECT_EQ(sprite.r, 0.2f);
  EXPECT_NEAR(skin.g, 0.25, 1e-4);
  EXPECT_EQ(skin.a, 0.5f);
  EXPECT_NEAR(img.r, 0.75, 1e-4);
  EXPECT_NEAR(img.a, 0.25, 1e-4);
  EXPECT_EQ(img.b, 0.6f);
  EXPECT_TRUE(w.engine().logLines().empty());
}

// A class with a "color" field that no module described to the animation (as world sprites are
// until their module registers a colour target).
class Tinted : public Component {
 public:
  // Opaque black is the value the "Faded" object must still have at the end.
  Color color{0, 0, 0, 1};
};

TEST(AnimTracks, UndescribedColorFieldTakesWholeColoursAndWarnsOnceOnAlpha) {
  const char* clip = R"({"kind": "clip", "length": 1, "loop": true, "tracks": [
    {"object": "Whole", "property": "color", "keys": [[0, [0.5, 0.5, 0.5, 0.5]]]},
    {"object": "Faded", "property": "alpha", "keys": [[0, 0.3]]}]})";
  World::Options o;
  o.files = {{"Resources/Anim/T.json", clip}};
  // Registers nothing but the field, with no colour target, so the animation can reach this colour
  // only through the field's name.
  o.registerGame = [](Registry& r) { r.component<Tinted>("Tinted").field("color", &Tinted::color); };
  World w(o);
  ObjectRef root = w.engine().createFromJson(
      {{"name", "R"},
       {"components", {{{"type", "ClipPlayer"}, {"clips", {{"T", "Anim/T"}}}, {"defaultClip", "T"}}}},
       {"children",
        {{{"name", "Whole"}, {"components", {{{"type", "Tinted"}}}}},
         {{"name", "Faded"}, {"components", {{{"type", "Tinted"}}}}}}}});
  w.frames(5);
  EXPECT_EQ(root->transform().find("Whole")->require<Tinted>().color, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(root->transform().find("Faded")->require<Tinted>().color, (Color{0, 0, 0, 1}));
  // The alpha track fails on each of the five frames but may be reported once; repeating it would
  // fill the log of a looping clip.
  EXPECT_EQ(w.logs(LogLevel::warning).size(), 1u);
  EXPECT_TRUE(w.failures().empty());
}

// ---------------------------------------------------------------- content

struct BadCase {
  const char* label;
  // Path as components write it; the test adds the folder and the extension.
  const char* file;
  const char* text;
  // A piece of the message that tells this mistake from the others, so a case cannot pass by
  // failing for a different reason.
  const char* says;
};

TEST(AnimContent, BadFilesFailLoadingNamingTheFile) {
  // Some values sit just outside a type: 1e300 is a valid double but too big for a float, and
  // 4294967296 is 2^32, which an int32 cannot hold. The "Anim/Ctl" rows refer to "Anim/Ok", a
  // sound clip loaded beside them, unless the clip or the state is the very thing being tested.
  const BadCase cases[] = {
      {"event after the end", "Anim/Bad",
       R"({"kind": "clip", "length": 0.5, "events": [{"time": 0.75, "function": "hit"}]})", "outside the clip"},
      {"negative event time", "Anim/Bad",
       R"({"kind": "clip", "length": 0.5, "events": [{"time": -0.1, "function": "hit"}]})", "outside the clip"},
      {"zero length", "Anim/Bad", R"({"kind": "clip", "length": 0})", "length must be > 0"},
      {"length beyond float", "Anim/Bad", R"({"kind": "clip", "length": 1e300})", "out of range"},
      {"event arg beyond int32", "Anim/Bad",
       R"({"kind": "clip", "length": 1, "events": [{"time": 0, "function": "hit", "arg": 4294967296}]})",
       "not an int32"},
      {"unknown property", "Anim/Bad",
       R"({"kind": "clip", "length": 1, "tracks": [{"property": "rotation", "keys": [[0, 1]]}]})",
       "unknown property \"rotation\""},
      {"key of the wrong shape", "Anim/Bad",
       R"({"kind": "clip", "length": 1, "tracks": [{"property": "position", "keys": [[0, 1]]}]})",
       "[x, y] or [x, y, z]"},
      {"undeclared parameter in a transition", "Anim/Ctl",
       R"({"kind": "animator", "entry": "S", "states": [{"name": "S", "clip": "Anim/Ok"}],
           "transitions": [{"from": "*", "to": "S", "when": {"Ghost": true}}]})",
       "parameter \"Ghost\" is not declared"},
      {"speedParam naming a bool", "Anim/Ctl",
       R"({"kind": "animator", "parameters": [{"name": "b", "type": "bool"}], "entry": "S",
           "states": [{"name": "S", "clip": "Anim/Ok", "speedParam": "b"}]})",
       "not a float parameter"},
      {"state without its clip", "Anim/Ctl",
       R"({"kind": "animator", "entry": "S", "states": [{"name": "S", "clip": "Anim/Gone"}]})",
       "no clip at \"Anim/Gone\""},
      {"entry not a state", "Anim/Ctl", R"({"kind": "animator", "entry": "X", "states": [{"name": "S"}]})",
       "entry \"X\" is not a declared state"},
  };
  // Each case gets its own world, because loading happens in the constructor and the first bad
  // file ends it.
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.label);
    World::Options o;
    o.files = {{"Resources/Anim/Ok.json", R"({"kind": "clip", "length": 1})"},
               {std::string("Resources/") + c.file + ".json", c.text}};
    // Stays blank if nothing is thrown, and then both searches below fail, so a bad file that
    // loads is caught too.
    std::string error;
    try {
      World w(o);
    } catch (const ContentError& e) {
      error = e.what();
    }
    EXPECT_NE(error.find(std::string("Resources/") + c.file + ".json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// The mistake is found when the template is loaded, before anything is created from it. The
// message names the template and the clip's short name, "Show", which is where an author would
// have to look.
TEST(AnimContent, ClipPlayerNamingAMissingClipFailsItsTemplate) {
  World::Options o;
  o.files = {
      {"Resources/Things/P.json",
       R"({"kind": "template", "root": {"name": "P", "components": [{"type": "ClipPlayer", "clips": {"Show": "Anim/None"}}]}})"}};
  std::string error;
  try {
    World w(o);
  } catch (const ContentError& e) {
    error = e.what();
  }
  EXPECT_NE(error.find("Resources/Things/P.json"), std::string::npos) << error;
  EXPECT_NE(error.find("clip \"Show\""), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
