// Status effects on units: the stacking counters, the speed ramps, freeze, stun, poison and
// regeneration, and walls, which only stun and poison reach.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "menu/SkillsMenu.h"
#include "progress/LevelState.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

// Shared by the unit templates and the expected values: each unit starts at this health, and
// ending anger or weakness returns it to this power.
constexpr float kHealth = 100, kPower = 10;
// Used to turn seconds into frames, so a wait of 0.05 s is 3 frames and a poison interval of 0.1 s
// is 6.
constexpr int kFramesPerSecond = 60;

// ---- a small arena: scene 1 holds the spell controller, units sit at "Units/<name>" ---------------

std::string dump(const json& j) { return j.dump(); }

// Adds the icon templates to the file map and returns the fields that refer to them. Each unit's
// component data starts as a copy of that result.
json iconPrefs(std::map<std::string, std::string>& files) { return test_arena::writeIconTemplates(files); }

// Writes one unit template. The child objects depend on the type: a wall gets a canvas with a
// health image, plus a sound source and a trigger collider, while other units get a sprite health
// bar.
void addUnit(std::map<std::string, std::string>& files, const json& prefs, const std::string& name,
             const std::string& tag, const std::string& type) {
  json ua = prefs;  // a wall is given icon templates too, and still gets no icons
  ua["type"] = "unitAttack";
  ua["Stats"] = {{"unitSide", "bad"}, {"unitType", type},  {"attackType", "melee"}, {"agility", "60"},
                 {"speed", "60"},     {"health", kHealth}, {"power", kPower},       {"giveMoney", 0}};
  json components = json::array({{{"type", "Animator"}}, ua});
  json children = json::array();
  if (type == "wall") {
    components.push_back({{"type", "AudioSource"}});
    components.push_back({{"type", "BoxCollider"}, {"isTrigger", true}});
    children.push_back(
        {{"name", "Canvas"},
         {"components", json::array({{{"type", "Canvas"}}})},
         {"children",
          json::array({{{"name", "Scroll"},
                        {"rect", json::object()},
                        {"children", json::array({{{"name", "HealthImg"}, {"rect", json::object()}}})}}})}});
  } else {
    children.push_back({{"name", "Health"},
                        {"children", json::array({{{"name", "barHealth"},
                                                   {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}});
  }
  // The file name has to match the path that make() builds, "Units/" followed by the name.
  files["Resources/Units/" + name + ".json"] =
      dump({{"kind", "template"},
            {"root", {{"name", name}, {"tag", tag}, {"components", components}, {"children", children}}}});
}

// The files are collected first and moved into the options at the end. All four units share one
// set of icon templates. Werewolf and Paladin are there because the regeneration tests need them.
World::Options arena() {
  std::map<std::string, std::string> files;
  test_arena::writeArenaScenes(files);
  files["Resources/manifest.json"] =
      R"({"sounds": {"Sounds/act1/wall1": {"length": 0.1}, "Sounds/act1/wall2": {"length": 0.1},
                     "Sounds/act1/wall3": {"length": 0.1}}})";
  const json prefs = iconPrefs(files);
  addUnit(files, prefs, "Grunt", "Grunt", "normal");
  addUnit(files, prefs, "Werewolf", "Werewolf", "normal");
  addUnit(files, prefs, "Paladin", "Paladin", "normal");
  addUnit(files, prefs, "Wall", "Wall", "wall");
  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  o.files = std::move(files);
  o.scene = "Arena";
  return o;
}

// Each test gets its own fixture and therefore a new World. Ramps are started on the spell
// controller, while stun, poison and regeneration run on the unit itself, and several tests depend
// on that split.
class Status : public ::testing::Test {
 protected:
  Status() : w(arena()) {}

  // Creates the unit and runs one frame, so that its components are set up before a test touches
  // them. `last` refers to the newest unit only.
  unitAttack& make(const std::string& name) {
    last = w.engine().create(w.engine().resources().loadTemplate("Units/" + name));
    w.frame();  // its creation
    return last->require<unitAttack>();
  }
  engine::Animator& anim(const unitAttack& u) { return u.gameObject().require<engine::Animator>(); }
  float speed(const unitAttack& u) { return anim(u).speed(); }
  // The spell controller runs the ramps it starts on itself.
  globalMagic& host() { return engine::find("MagicScript")->require<globalMagic>(); }
  // A missing icon counts as off instead of being dereferenced.
  static bool on(ObjectRef icon, const char* name) { return icon && icon->require<engine::Animator>().getBool(name); }

  // Runs a ramp on the controller to its end and counts its steps: each step writes the speed
  // and waits 0.05 s, which is 3 frames.
  struct Ramp {
    int steps = 0;
    float end = 0;
  };
  // A routine runs up to its first wait as soon as it is started, so a ramp with nothing to do
  // ends before a frame passes and reports 0 steps. Otherwise each step costs 3 frames: 66 frames
  // are 22 steps. The limit of 3000 frames turns an endless ramp into a failure instead of a hang.
  Ramp run(const unitAttack& u, engine::Routine r) {
    engine::RoutineRef ref = host().startRoutine(std::move(r));
    int frames = 0;
    for (; ref.running() && frames < 3000; ++frames) w.frame();
    EXPECT_FALSE(ref.running()) << "the ramp never ends";
    EXPECT_EQ(frames % 3, 0) << frames << " frames";
    return Ramp{frames / 3, speed(u)};
  }
  // Rounds to the nearest frame, so a product that falls just under a whole number does not lose
  // one: 0.95 s is 57 frames.
  void seconds(double s) { w.frames(int(std::lround(s * kFramesPerSecond))); }

  // Declared before `last`, because members are destroyed in reverse order and the object
  // reference has to go before the engine does.
  World w;
  ObjectRef last;
};

// ---- stacking counters -----------------------------------------------------------------------------

enum class Effect { anger, weak, fast, slow };

// The counter follows each change and may go below zero, while the icon turns on when a rise
// reaches 1 and off when a fall reaches 0. After one early "off", the first "on" only brings the
// count back to 0, so a second one is needed to switch the effect on.
TEST_F(Status, StackedEffectsSwitchOnlyAtCountsOneAndZero) {
  struct Step {
    int32_t change;
    int32_t count;
    bool on;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"two on, two off", {{+1, 1, true}, {+1, 2, true}, {-1, 1, true}, {-1, 0, false}}},
      {"an off first", {{-1, -1, false}, {+1, 0, false}, {+1, 1, true}, {-1, 0, false}}},
      {"off below zero, then on", {{-1, -1, false}, {-1, -2, false}, {+1, -1, false}, {+1, 0, false}, {+1, 1, true}}},
  };
  struct Kind {
    Effect effect;
    const char* icon;
    // Pointers to members let the same steps run over all four effects without a copy of the loop
    // for each.
    int32_t unitAttack::*counter;
    ObjectRef unitAttack::*iconField;
  };
  const std::array<Kind, 4> kinds = {{{Effect::anger, "Anger", &unitAttack::angerNum, &unitAttack::Anger},
                                      {Effect::weak, "Weak", &unitAttack::weakNum, &unitAttack::Weak},
                                      {Effect::fast, "Fast", &unitAttack::fastNum, &unitAttack::Fast},
                                      {Effect::slow, "Slow", &unitAttack::slowNum, &unitAttack::Slow}}};
  for (const Kind& k : kinds)
    for (const Case& c : cases) {
      // A new unit for each pairing of effect and case, so the counter begins at 0.
      unitAttack& u = make("Grunt");
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        switch (k.effect) {
          case Effect::anger: u.startAnger(2, s.change); break;
          case Effect::weak: u.startWeak(2, s.change); break;
          // Haste and slowness are routines and need a host to run on, while anger and weakness
          // act within the call. The counter is checked before any frame has run, so the routines
          // must count ahead of their first wait.
          case Effect::fast: host().startRoutine(u.startFast(1.2f, s.change)); break;
          case Effect::slow: host().startRoutine(u.startSlow(0.8f, s.change)); break;
        }
        SCOPED_TRACE(std::string(k.icon) + ", " + c.name + ", step " + std::to_string(i));
        EXPECT_EQ(u.*k.counter, s.count);
        EXPECT_EQ(on(u.*k.iconField, k.icon), s.on);
        w.frames(30);  // ramps and icon clips run out between calls
      }
    }
  // The message is built only if the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Anger multiplies the current power and weakness divides it, but ending either one does not undo
// the arithmetic: it sets the base power. That is why the test can write arbitrary values into
// CurPower and still expect 10 at the end.
TEST_F(Status, AngerAndWeaknessTakeTheWholePartAndEndOnTheBasePower) {
  unitAttack& u = make("Grunt");
  u.CurPower = 15;
  u.startAnger(2.0f, 1);
  EXPECT_EQ(u.CurPower, 30);
  u.CurPower = 31;
  u.startWeak(3.0f, 1);
  EXPECT_EQ(u.CurPower, 10);  // 10.33: the whole part
  u.startWeak(1.5f, 1);       // stacked: only counted
  EXPECT_EQ(u.CurPower, 10);
  // Two calls, because two weaknesses were stacked: the count goes from 2 to 1, which changes
  // nothing, and then to 0, which restores the power.
  u.startWeak(1, -1);
  u.startWeak(1, -1);
  EXPECT_EQ(u.CurPower, kPower) << "ending weakness restores the base power, anger or not";
  EXPECT_TRUE(on(u.Anger, "Anger"));
  u.CurPower = 7;
  u.startAnger(1, -1);
  EXPECT_EQ(u.CurPower, kPower);

  u.CurPower = 9;
  // A factor of 0 must not reach the division. The effect is still counted and shown, only the
  // power is left alone.
  u.startWeak(0, 1);  // no quotient: the power stays
  EXPECT_EQ(u.CurPower, 9);
  EXPECT_TRUE(on(u.Weak, "Weak"));
}

// ---- speed ramps -----------------------------------------------------------------------------------

TEST_F(Status, RampsStepByFloatSums) {
  // All rows run on this one unit and in this order: each "off" row needs the count, and often the
  // speed, left by a row before it. The last two rows also form a pair, which is why both counters
  // end at 0.
  unitAttack& u = make("Grunt");
  constexpr float kKeep = -1;  // the off-ramps start where their on-ramp ended
  struct Case {
    const char* name;
    float from;
    std::function<engine::Routine()> ramp;
    int steps;
    float low, high;  // where the speed ends: low <= end < high
  };
  // Steps are 0.05 apart and the first one writes the speed it finds. Haste from 1.0 thus takes 22
  // steps for 21 moves and ends just under 2.05, past its target of 2.0. From 0.25 the extra 0.75
  // adds 15 steps, which makes 37.
  const std::vector<Case> cases = {
      {"haste 2.0 from 1.0", 1.0f, [&] { return u.startFast(2.0f, 1); }, 22, 2.0499f, 2.05f},
      {"haste off", kKeep, [&] { return u.startFast(1, -1); }, 22, 0.9999f, 1.0f},
      {"slowness 0.25 from 1.0", 1.0f, [&] { return u.startSlow(0.25f, 1); }, 16, 0.2499f, 0.25f},
      {"slowness off", kKeep, [&] { return u.startSlow(1, -1); }, 16, 0.9999f, 1.0001f},
      {"freeze from 1.0", 1.0f, [&] { return u.startFreez(1); }, 20, 0.0f, 1e-9f},
      {"thaw", kKeep, [&] { return u.startFreez(-1); }, 21, 0.9999f, 1.0001f},
      // Haste cast on a slowed unit ramps up from the slowed speed.
      {"haste 2.0 from 0.25", 0.25f, [&] { return u.startFast(2.0f, 1); }, 37, 2.0499f, 2.05f},
      // From 1.5 the float sum stays just above 0.95 for one more step.
      {"haste off from 1.5", 1.5f, [&] { return u.startFast(1, -1); }, 12, 0.95f, 0.9501f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.from != kKeep) anim(u).setSpeed(c.from);
    Ramp r = run(u, c.ramp());
    EXPECT_EQ(r.steps, c.steps);
    // The narrow bounds fix on which side of a round number the float sum lands. A change in the
    // order or type of the additions can shift that and add or drop a step.
    EXPECT_GE(r.end, c.low);
    EXPECT_LT(r.end, c.high);
  }
  EXPECT_EQ(u.fastNum, 0);
  EXPECT_EQ(u.slowNum, 0);
}

// The up-ramp only raises the speed, so at 2.5 with a target of 2.0 it has nothing to write. The
// haste still counts as on.
TEST_F(Status, HasteOnAUnitAlreadyFasterKeepsItsSpeed) {
  unitAttack& u = make("Grunt");
  anim(u).setSpeed(2.5f);
  Ramp r = run(u, u.startFast(2.0f, 1));
  EXPECT_EQ(r.steps, 0);
  EXPECT_EQ(r.end, 2.5f);
  EXPECT_TRUE(on(u.Fast, "Fast"));
}

TEST_F(Status, DownRampOfHasteHaltsWhenHasteComesBack) {
  unitAttack& u = make("Grunt");
  anim(u).setSpeed(2.0f);
  // Brings the count to 1 first, so that the "off" below reaches 0 and really starts a down-ramp.
  host().startRoutine(u.startFast(2.0f, 1));
  w.frames(6);
  host().startRoutine(u.startFast(1, -1));  // downwards from 2.0
  w.frames(9);
  const float mid = speed(u);
  EXPECT_LT(mid, 2.0f);
  host().startRoutine(u.startFast(2.0f, 1));  // a new up-ramp from where it stands
  // Five seconds is far longer than either ramp needs. If the old one were still writing, the two
  // would pull against each other and the speed would not stay at 2.0 or above.
  w.frames(300);
  EXPECT_GE(speed(u), 2.0f) << "the old down-ramp stopped writing";
  EXPECT_TRUE(on(u.Fast, "Fast"));
}

// The freeze ramp survives stopping the unit's routines because it runs on the controller. Stun
// and poison lose their routines but keep their flags, and a set flag blocks a new start.
TEST_F(Status, FreezeStopsTheUnitsOwnRoutinesButLeavesTheirFlags) {
  unitAttack& u = make("Grunt");
  u.startPoison();
  u.startStun(30);
  const float poisoned = u.CurHealth;
  anim(u).setSpeed(1.0f);  // the stun holds it at 0; freeze ramps from the speed it finds
  Ramp r = run(u, u.startFreez(1));
  EXPECT_EQ(r.steps, 20);
  EXPECT_EQ(speed(u), 0.0f);
  EXPECT_TRUE(on(u.Freez, "Freez"));
  // The stun had stopped the poison already; the freeze ends the stun countdown as well.
  EXPECT_EQ(u.CurHealth, poisoned);
  EXPECT_TRUE(u.PoisonOnChek);
  EXPECT_TRUE(u.StunOnChek);
  // Longer than the 30 s stun, so a countdown that was still alive would have ended and cleared
  // the flag by now.
  seconds(35);
  EXPECT_TRUE(u.StunOnChek) << "its countdown is gone";
  EXPECT_EQ(speed(u), 0.0f);
  // With the flag still set this only stores the new time. No routine is left to count it down.
  u.startStun(2);
  EXPECT_EQ(u.stunTime, 2);
  u.startPoison();  // still flagged: nothing starts
  seconds(1);
  EXPECT_EQ(u.CurHealth, poisoned);

  // A change of 0 thaws just as -1 does in the ramp table. The thaw brings the speed back to 1
  // even though the stun flag is still set.
  Ramp thaw = run(u, u.startFreez(0));
  EXPECT_EQ(thaw.steps, 21);
  EXPECT_NEAR(speed(u), 1.0f, 1e-4f);
  EXPECT_FALSE(on(u.Freez, "Freez"));
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Status, FreezeRampEndsWhenItsUnitDies) {
  unitAttack& u = make("Grunt");
  engine::RoutineRef ramp = host().startRoutine(u.startFreez(1));
  // Twelve frames are four steps of twenty, so the unit dies in the middle of the ramp.
  w.frames(12);
  u.TakeDamage(kHealth, ObjectRef());
  EXPECT_EQ(speed(u), 1.0f);
  // One wait of the ramp. It has to wake once more to notice the death, and must then end without
  // writing its next, slower speed.
  w.frames(3);
  EXPECT_FALSE(ramp.running());
  EXPECT_EQ(speed(u), 1.0f);
  // A dead unit is not frozen afresh either.
  Ramp r = run(u, u.startFreez(1));
  EXPECT_EQ(r.steps, 0);
  EXPECT_EQ(speed(u), 1.0f);
}

// The freeze's icon goes off as the thaw begins, so a unit killed while it thaws is one that death
// finds unfrozen: the ramp must not leave it standing, dead, at the speed it had reached.
TEST_F(Status, AUnitKilledWhileItThawsPlaysItsDeathAtFullSpeed) {
  unitAttack& u = make("Grunt");
  run(u, u.startFreez(1));
  ASSERT_EQ(speed(u), 0.0f);
  engine::RoutineRef thaw = host().startRoutine(u.startFreez(0));
  // Two steps' worth of waiting, so the thaw has barely begun. The check below makes sure the unit
  // is still slow when it is killed; otherwise the final speed of 1 would prove nothing.
  w.frames(6);
  ASSERT_LT(speed(u), 0.2f);
  u.TakeDamage(kHealth, ObjectRef());
  EXPECT_EQ(u.CurHealth, 0.0f);
  w.frames(3);
  EXPECT_FALSE(thaw.running());
  EXPECT_EQ(speed(u), 1.0f);
}

// ---- stun ------------------------------------------------------------------------------------------

TEST_F(Status, StunRunsOutInRealSecondsAtAnyGameSpeed) {
  // Scale 3 is a sped-up game and scale 0 a paused one. The stun has to last 3 s of real time in
  // all of them.
  for (float scale : {1.0f, 3.0f, 0.0f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    // Back to normal time before the unit is created, since the previous round may have left
    // another scale.
    engine::Time::setScale(1);
    unitAttack& u = make("Grunt");
    engine::Time::setScale(scale);
    u.startStun(3);
    EXPECT_TRUE(u.StunOnChek);
    EXPECT_EQ(speed(u), 0.0f);
    EXPECT_TRUE(on(u.Stun, "Stun"));
    // Just short of the third second: two ticks have taken the time from 3 to 1. The next 0.2 s
    // crosses the last tick.
    seconds(2.9);
    EXPECT_TRUE(u.StunOnChek);
    EXPECT_EQ(u.stunTime, 1);
    seconds(0.2);
    EXPECT_FALSE(u.StunOnChek);
    EXPECT_EQ(u.stunTime, 0);
    EXPECT_EQ(speed(u), 1.0f);
    EXPECT_FALSE(on(u.Stun, "Stun"));
  }
  // The scale is static, so it is put back for whatever runs next.
  engine::Time::setScale(1);
}

// The running countdown keeps its rhythm and only the remaining time is replaced. With 3 then 2,
// its ticks fall 0.5 s and 1.5 s after the second stun, so the unit is still held at 1.4 s and
// free by 2.4 s. A second countdown would tick twice as often and release it before the first
// check.
TEST_F(Status, NewStunSetsTheTimeLeftWithoutASecondCountdown) {
  struct Case {
    int32_t first, second;
    double releasedAfterSecond;  // seconds after the second stun
  };
  for (const Case& c : {Case{3, 2, 2}, Case{2, 5, 5}, Case{4, 1, 1}}) {
    SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
    unitAttack& u = make("Grunt");
    u.startStun(c.first);
    seconds(0.5);
    u.startStun(c.second);
    EXPECT_EQ(u.stunTime, c.second);
    seconds(c.releasedAfterSecond - 0.6);
    EXPECT_TRUE(u.StunOnChek);
    seconds(1.0);  // the countdown ticks on its own second, so it ends within one more
    EXPECT_FALSE(u.StunOnChek);
    EXPECT_EQ(speed(u), 1.0f);
  }
}

TEST_F(Status, StunStopsPoisonTicksAndSparesTheDead) {
  unitAttack& u = make("Grunt");
  u.startPoison();
  u.startStun(1);
  // Taken after the first poison tick, which comes with the start itself, so any later loss would
  // be a tick that the stun failed to stop.
  const float h = u.CurHealth;
  seconds(2);
  EXPECT_EQ(u.CurHealth, h) << "the stun stopped the poison";
  EXPECT_TRUE(u.PoisonOnChek);
  EXPECT_TRUE(on(u.Poison, "Poison"));
  u.startPoison();  // flagged: nothing ticks until stopPoison
  seconds(1);
  EXPECT_EQ(u.CurHealth, h);
  // Clears the flag left behind by the interrupted poison. Only then does a new start tick again.
  u.stopPoison();
  u.startPoison();
  EXPECT_LT(u.CurHealth, h);

  // On a unit without health the time is stored, but neither the flag nor the speed changes.
  unitAttack& dead = make("Grunt");
  dead.CurHealth = 0;
  dead.startStun(4);
  EXPECT_EQ(dead.stunTime, 4);
  EXPECT_FALSE(dead.StunOnChek);
  EXPECT_EQ(speed(dead), 1.0f);

  unitAttack& brief = make("Grunt");
  brief.startStun(0);  // over as soon as it starts
  EXPECT_FALSE(brief.StunOnChek);
  EXPECT_EQ(speed(brief), 1.0f);
  EXPECT_FALSE(on(brief.Stun, "Stun"));
}

// ---- poison ----------------------------------------------------------------------------------------

TEST_F(Status, PoisonTicksEveryTenthOfASecond) {
  struct Case {
    int32_t level;
    float tick;
  };
  for (const Case& c : {Case{12, 1.0f}, Case{60, 0.5f}, Case{0, 1.0f}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    // The strength of a tick depends on the level: 0.5 at level 60, against 1 at levels 12 and 0.
    LevelState::StageNum = c.level;
    unitAttack& u = make("Grunt");
    u.startPoison();
    EXPECT_FLOAT_EQ(u.CurHealth, kHealth - c.tick) << "the first tick comes at once";
    u.startPoison();  // already on: no second routine
    w.frames(60);     // ten more ticks in a second of game time
    EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 11 * c.tick);
    u.stopPoison();
    EXPECT_FALSE(u.PoisonOnChek);
    w.frames(60);
    EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 11 * c.tick);
  }
  LevelState::StageNum = 0;
}

TEST_F(Status, PoisonStopsAtDeathAndStopPoisonIsAlwaysSafe) {
  unitAttack& u = make("Grunt");
  // Not a multiple of the tick: 2.5 falls to 1.5 and 0.5, and the next tick has to stop at 0
  // instead of going to -0.5.
  u.CurHealth = 2.5f;
  u.startPoison();
  w.frames(60);
  EXPECT_EQ(u.CurHealth, 0);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();

  unitAttack& clean = make("Grunt");
  clean.stopPoison();  // never poisoned: only the hidden icon's bool is cleared
  EXPECT_FALSE(clean.PoisonOnChek);
  EXPECT_FALSE(clean.Poison->activeSelf());
  EXPECT_EQ(clean.CurHealth, kHealth);
}

// ---- regeneration ----------------------------------------------------------------------------------

TEST_F(Status, RegenerationHealsTwoUntilFullThenStops) {
  unitAttack& u = make("Werewolf");
  u.CurHealth = kHealth - 7;
  u.startRoutine("startRegen");
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 5);
  EXPECT_TRUE(on(u.Regen, "Regen"));
  u.startRoutine("startRegen");  // running already: ends at once
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 5);
  seconds(0.95);
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 3);
  seconds(0.95);
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 1);
  seconds(0.95);
  EXPECT_EQ(u.CurHealth, kHealth) << "two or less missing: set to full";
  EXPECT_FALSE(on(u.Regen, "Regen"));
  EXPECT_FALSE(u.Regen->activeSelf());
  EXPECT_TRUE(u.listEffects.empty());

  // A hit starts it again through the damage intake.
  u.TakeDamage(10, ObjectRef());
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 8);
  EXPECT_TRUE(on(u.Regen, "Regen"));
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// A tick heals 4 points per skill level and stops at full health: level 1 turns 10 missing into 6,
// level 5 turns 30 into 10, and level 3 could heal 12 but only fills the 10. At level 0 or below
// nothing starts and the icon stays off.
TEST_F(Status, PaladinRegeneratesByItsHealingSkillForGood) {
  struct Case {
    int32_t level;
    float missing;
    float after;  // missing after the first tick
  };
  for (const Case& c :
       {Case{3, 10, 0}, Case{3, 2, 0}, Case{1, 10, 6}, Case{5, 30, 10}, Case{0, 10, 10}, Case{-2, 10, 10}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", missing " + std::to_string(c.missing));
    SkillsMenu::PaladinHealingSkillLvl = c.level;
    unitAttack& u = make("Paladin");
    u.CurHealth = kHealth - c.missing;
    u.startRoutine("startRegen");
    EXPECT_FLOAT_EQ(kHealth - u.CurHealth, c.after);
    EXPECT_EQ(on(u.Regen, "Regen"), c.level > 0);
  }
  // It never stops: full health does not end it, and later wounds heal.
  SkillsMenu::PaladinHealingSkillLvl = 2;
  unitAttack& u = make("Paladin");
  u.startRoutine("startRegen");
  EXPECT_EQ(u.CurHealth, kHealth);
  u.CurHealth = kHealth - 20;
  // Covers one tick, worth 8 at level 2, so 20 missing become 12.
  seconds(0.75);
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 12);
  EXPECT_TRUE(on(u.Regen, "Regen"));
  // Static like the other skill levels, so it is cleared at the end.
  SkillsMenu::PaladinHealingSkillLvl = 0;
}

// Healing stops with the stun, but the icon stays on and makes the unit look as if it were still
// regenerating. Later hits therefore start nothing: 18 missing plus 1 stays at 19 until stopRegen
// clears the state.
TEST_F(Status, StunEndsARegenerationAndLeavesItsIconOn) {
  unitAttack& u = make("Werewolf");
  u.TakeDamage(20, ObjectRef());  // the hit starts it
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 18);
  u.startStun(1);
  seconds(3);
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 18);
  EXPECT_TRUE(on(u.Regen, "Regen"));
  u.TakeDamage(1, ObjectRef());  // a new start finds it on and ends
  seconds(3);
  EXPECT_FLOAT_EQ(u.CurHealth, kHealth - 19);
  u.stopRegen();
  EXPECT_FALSE(on(u.Regen, "Regen"));
  EXPECT_FALSE(u.Regen->activeSelf());
  u.stopRegen();  // off already: nothing
}

// ---- walls -----------------------------------------------------------------------------------------

TEST_F(Status, WallsCountButOnlyStunAndPoisonActOnThem) {
  SkillsMenu::PaladinHealingSkillLvl = 5;
  unitAttack& wall = make("Wall");
  anim(wall).setSpeed(1.0f);
  wall.startAnger(2, 1);
  wall.startWeak(2, 1);
  EXPECT_EQ(wall.CurPower, kPower);
  // The ramps end without a step, yet each call still counts, as the checks on the counters show.
  EXPECT_EQ(run(wall, wall.startFast(2, 1)).steps, 0);
  EXPECT_EQ(run(wall, wall.startSlow(0.25f, 1)).steps, 0);
  EXPECT_EQ(run(wall, wall.startFreez(1)).steps, 0);
  EXPECT_EQ(speed(wall), 1.0f);
  EXPECT_EQ(wall.angerNum, 1);
  EXPECT_EQ(wall.weakNum, 1);
  EXPECT_EQ(wall.fastNum, 1);
  EXPECT_EQ(wall.slowNum, 1);
  wall.CurHealth = kHealth - 10;
  wall.startRoutine("startRegen");
  seconds(2);
  EXPECT_EQ(wall.CurHealth, kHealth - 10);

  // The wall is at 90 after the attempted regeneration, and the first poison tick takes it to 89.
  wall.startPoison();
  EXPECT_TRUE(wall.PoisonOnChek);
  EXPECT_FLOAT_EQ(wall.CurHealth, kHealth - 11);
  wall.startStun(1);
  EXPECT_TRUE(wall.StunOnChek);
  EXPECT_EQ(speed(wall), 0.0f);
  seconds(1.1);
  EXPECT_FALSE(wall.StunOnChek);
  EXPECT_EQ(speed(wall), 1.0f);
  // Both stops also have to work on a wall, which has no icons to switch off. An error in them
  // would appear in the failure list checked below.
  wall.stopPoison();
  wall.stopRegen();
  SkillsMenu::PaladinHealingSkillLvl = 0;
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

}  // namespace
