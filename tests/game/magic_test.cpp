// The spell controller: the side-wide operations over the unit registries (records, skipped
// entries, immunities, caught failures) and the player's three spells (cost, refusal, duration).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/scene/failure.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

// Each name serves as the stem of the icon's resource files, the prefix of its "Pref" key on the
// unit, its animator's bool parameter, and the child name looked up under "Health". A changed
// spelling has to change in all of these at once, which is why arena() builds them from this list.
const std::array<const char*, 8> kIcons = {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"};

// Throws from the named icon of the named unit when that icon is shown: a failure raised while
// one unit of a walk is handled.
struct Trap : engine::Component {
  // Static because the engine creates the icons' Trap components from templates, so a test holds
  // no instance to configure. The setting is shared by every icon in the process and outlives a
  // World, hence the disarm() calls in Arena.
  static inline std::string unit, icon;
  static inline int kind = 0;  // 0 off, 1 index out of range, 2 null reference
  void onActivation(bool active) override {
    if (!active || kind == 0 || name() != icon) return;
    // An icon sits two levels below its unit (unit, "Health", icon), so the unit is the parent's
    // parent. An icon activated while it is not yet attached that deep has no owner and is
    // ignored.
    engine::GameObject* holder = transform().parent();
    engine::GameObject* owner = holder ? holder->transform().parent() : nullptr;
    if (!owner || owner->name() != unit) return;
    // The failure test searches the error log for this exact text, so the two must change
    // together.
    if (kind == 1) throw engine::IndexOutOfRange("trap: index 3 of 3");
    throw engine::MissingReference("trap: none");
  }
  // Leaving unit and icon set is harmless to later tests, since onActivation returns on kind 0
  // before it compares either.
  static void disarm() { kind = 0; }
};

// ---- a small arena ---------------------------------------------------------------------------------
// Scene 0 is empty (units skip the aura look-up there); scene 1 holds the controller, a purse
// that cannot start (its start needs the whole battle interface), the three spell buttons side by
// side with their fills, and the click sound.

std::string spellButton(const std::string& but, const std::string& fill, float x) {
  // Builds the button as JSON text because the scene file is put together by string concatenation.
  // The buttons are 100 wide and 200 apart, so they do not overlap and a tap hits just one. The
  // fill stretches over its whole button and is kept out of the hit test with raycastTarget false.
  // It starts at 0.5, neither the 0 of a fresh cast nor the 1 of a finished one, so a refused cast
  // can be shown to leave it alone.
  json b = {
      {"name", but},
      {"rect",
       {{"anchorMin", {0.5, 0.5}}, {"anchorMax", {0.5, 0.5}}, {"anchoredPosition", {x, 0}}, {"sizeDelta", {100, 100}}}},
      {"components", json::array({{{"type", "Image"}}, {{"type", "Button"}}})},
      {"children",
       json::array(
           {{{"name", fill},
             {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}}},
             {"components",
              json::array(
                  {{{"type", "Image"}, {"imageType", "filled"}, {"fillAmount", 0.5}, {"raycastTarget", false}}})}}})}};
  return b.dump();
}

// Returns a complete set of content as an in-memory map from path to JSON text, so the tests
// depend on no real game data except the code under registerGame.
World::Options arena() {
  std::map<std::string, std::string> f;
  // The order gives the scenes their indices. With "Arena" first it would be scene 0, where units
  // skip the aura look-up, and the tests of units made later would find no aura.
  f["build.json"] = R"({"scenes": ["Menu", "Arena"]})";
  f["Resources/Scenes/Menu.json"] = R"({"kind": "scene", "roots": []})";
  f["Resources/Scenes/Arena.json"] = R"({"kind": "scene", "roots": [
    {"name": "MagicScript", "components": [{"type": "globalMagic"}]},
    {"name": "MainScript", "components": [{"type": "StartBattle", "enabled": false}]},
    {"name": "oggButtonPush", "components": [{"type": "AudioSource", "clip": "S/click"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceHeight": 720}], "children": [)" +
                                     spellButton("FastBut", "FastImage", -200) + "," +
                                     spellButton("AngerBut", "AngerImage", 0) + "," +
                                     spellButton("FreezBut", "FreezImage", 200) + R"(,
      {"name": "CoinsText", "components": [{"type": "Text"},
        {"type": "ClipPlayer", "clips": {"takeCoin": "Clips/pulse"}, "playAutomatically": false}]}]}]})";
  f["Resources/manifest.json"] = R"({"sounds": {"S/click": {"length": 0.1}}})";
  f["Resources/Clips/pulse.json"] = R"({"kind": "clip", "length": 0.2})";
  f["Resources/Units/UnitAnim.json"] =
      R"({"kind": "animator", "parameters": [], "entry": "Walk", "states": [{"name": "Walk"}]})";

  // The part of the unit component common to both sides. The loop below adds one prefab path per
  // icon, and each side then copies the result and adds its own Stats.
  json ua = {{"type", "unitAttack"}};
  for (const char* k : kIcons) {
    const std::string kind = k;
    // The icon's state is a single bool parameter with the icon's own name, which is what iconOn()
    // reads.
    f["Resources/Units/Icons/" + kind + "Anim.json"] =
        json({{"kind", "animator"},
              {"parameters", json::array({{{"name", kind}, {"type", "bool"}}})},
              {"entry", "Idle"},
              {"states", json::array({{{"name", "Idle"}}})}})
            .dump();
    // Every icon carries a Trap, so a test can make any effect fail on any unit without content of
    // its own. It does nothing until Trap::kind is set.
    f["Resources/Units/Icons/" + kind + "Icon.json"] =
        json({{"kind", "template"},
              {"root",
               {{"name", kind + "Icon"},
                {"components", json::array({{{"type", "Animator"}, {"controller", "Units/Icons/" + kind + "Anim"}},
                                            {{"type", "Trap"}}})}}}})
            .dump();
    ua[kind + "Pref"] = "Units/Icons/" + kind + "Icon";
  }
  for (const char* side : {"good", "bad"}) {
    json u = ua;
    // The expected values in the tables below rest on these figures: power 10 becomes 20 under
    // anger of 2 and 5 under weakness of 2, and health 100 becomes 50 after damageAll. Changing
    // power or health here breaks those checks.
    u["Stats"] = {{"unitSide", side}, {"unitType", "normal"}, {"attackType", "melee"}, {"agility", "60"},
                  {"speed", "60"},    {"health", 100},        {"power", 10},           {"giveMoney", 0}};
    const std::string name = std::string(side) == "good" ? "Hero" : "Enemy";
    // The "Health" child is needed as the parent of the icons: iconOn() looks them up as
    // "Health/Anger" and so on.
    f["Resources/Units/" + name + ".json"] =
        json({{"kind", "template"},
              {"root",
               {{"name", name},
                {"components", json::array({{{"type", "Animator"}, {"controller", "Units/UnitAnim"}}, u})},
                {"children",
                 json::array({{{"name", "Health"},
                               {"children",
                                json::array({{{"name", "barHealth"},
                                              {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}}})}}}})
            .dump();
  }

  World::Options o;
  o.files = f;
  // Trap is registered next to the game's own components because the icon templates name it as a
  // component type.
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<Trap>("Trap");
  };
  o.scene = "Arena";
  return o;
}

// One fresh world per case. The World member is built before the constructor's body runs, and the
// body then resets the statics that survive from an earlier case, the trap and the purse, before
// the first frame starts the scene.
struct Arena {
  World w{arena()};
  Arena() {
    Trap::disarm();
    StartBattle::GetCoinsLevel = 0;
    w.frame();  // the scene starts: registries cleared, buttons wired
  }
  ~Arena() { Trap::disarm(); }
  engine::Engine& e() { return w.engine(); }
  // Looks the controller up anew on each call and fails through require if the component is
  // absent, so a test needs no setup order beyond the Arena itself.
  globalMagic& magic() { return e().find("MagicScript")->require<globalMagic>(); }

  // A unit of a side (1 heroes, 2 enemies) with its own name and tag, registered and started.
  ObjectRef unit(int side, const std::string& name, const std::string& tag = "Grunt") {
    // Name and tag are set before the unit is registered and started, so the immunity check and
    // the Trap see the final values. Registration goes by message to the controller, and the frame
    // that follows lets the unit start and take a recorded aura. Each call therefore also advances
    // running spells by one frame.
    ObjectRef u = engine::create(e().resources().loadTemplate(side == 1 ? "Units/Hero" : "Units/Enemy"));
    u->setName(name);
    u->setTag(tag);
    engine::send(e().find("MagicScript"), side == 1 ? "addFriend" : "addEnemy", u);
    w.frame();
    return u;
  }
  static unitAttack& ua(ObjectRef u) { return u->require<unitAttack>(); }
  static bool iconOn(ObjectRef u, const char* icon) {
    return u->transform().find(std::string("Health/") + icon)->require<engine::Animator>().getBool(icon);
  }
  static float speed(ObjectRef u) { return u->require<engine::Animator>().speed(); }

  std::vector<std::string> analytics() {
    // Keeps just the event names, in trace order, so comparing with a whole vector checks the
    // number of events as well as which were sent.
    std::vector<std::string> out;
    for (const std::string& line : w.traceEvents("analytics")) out.push_back(json::parse(line)["name"]);
    return out;
  }
  float fill(const char* name) { return e().find(name)->require<engine::Image>().fillAmount(); }
};

// What each unit operation leaves on one unit, so a table can tell "reached" from "skipped".
struct Op {
  // The side number is handed to cast unchanged, so a test can also pass values that are no side
  // at all. The predicate reads the unit and changes nothing.
  const char* name;
  std::function<void(globalMagic&, int32_t)> cast;
  std::function<bool(ObjectRef)> reached;
};

// The predicates must hold straight after the cast, with no frame in between. Fast and slow are
// therefore judged by count and icon, not by animator speed, which a ramp changes over later
// frames. The stacking calls pass 1 as the count step and 0 as the loop flag, so nothing is left
// for units made afterwards. Counts are compared with exactly 1, so a second cast on the same unit
// would read as not reached.
const std::vector<Op>& ops() {
  static const std::vector<Op> table = {
      {"angerOn", [](globalMagic& m, int32_t n) { m.angerOn(n, 2.0f, 1, 0); },
       [](ObjectRef u) { return Arena::ua(u).angerNum == 1 && Arena::ua(u).CurPower == 20.0f; }},
      {"weakOn", [](globalMagic& m, int32_t n) { m.weakOn(n, 2.0f, 1, 0); },
       [](ObjectRef u) { return Arena::ua(u).weakNum == 1 && Arena::ua(u).CurPower == 5.0f; }},
      {"fastOn", [](globalMagic& m, int32_t n) { m.fastOn(n, 2.0f, 1, 0); },
       [](ObjectRef u) { return Arena::ua(u).fastNum == 1 && Arena::iconOn(u, "Fast"); }},
      {"slowOn", [](globalMagic& m, int32_t n) { m.slowOn(n, 0.25f, 1, 0); },
       [](ObjectRef u) { return Arena::ua(u).slowNum == 1 && Arena::iconOn(u, "Slow"); }},
      {"stunOn", [](globalMagic& m, int32_t n) { m.stunOn(n, 3); },
       [](ObjectRef u) { return Arena::ua(u).stunTime == 3 && Arena::ua(u).StunOnChek; }},
      {"freezOn", [](globalMagic& m, int32_t n) { m.freezOn(n, 1); },
       [](ObjectRef u) { return Arena::iconOn(u, "Freez"); }},
      {"poisonOn", [](globalMagic& m, int32_t n) { m.poisonOn(n); },
       [](ObjectRef u) { return Arena::ua(u).PoisonOnChek; }},
      {"damageAll", [](globalMagic& m, int32_t n) { m.damageAll(n); },
       [](ObjectRef u) { return Arena::ua(u).CurHealth == 50.0f; }},
  };
  return table;
}

// ---- side operations ---------------------------------------------------------------------------------

TEST(MagicSideOps, EachReachesOnlyItsSideAndAnyNumberButOneMeansTheEnemies) {
  for (const Op& op : ops()) {
    // 0, 3 and -1 stand for numbers that name no side; they must act like 2. A new Arena per
    // number keeps effects from stacking, which would break the exact counts and powers the
    // predicates expect.
    for (int32_t num : {1, 2, 0, 3, -1}) {
      SCOPED_TRACE(std::string(op.name) + " num " + std::to_string(num));
      Arena a;
      ObjectRef hero = a.unit(1, "H"), enemy = a.unit(2, "E");
      op.cast(a.magic(), num);
      EXPECT_EQ(op.reached(hero), num == 1);
      EXPECT_EQ(op.reached(enemy), num != 1);
      EXPECT_TRUE(a.w.failures().empty());
    }
  }
}

// Both sides are poisoned first, so the enemy still being poisoned shows that poisonOff(1) stays
// on its side. Two heroes show that the walk goes past the first entry.
TEST(MagicSideOps, PoisonOffClearsTheSidesPoison) {
  Arena a;
  ObjectRef h1 = a.unit(1, "H1"), h2 = a.unit(1, "H2"), e = a.unit(2, "E");
  a.magic().poisonOn(1);
  a.magic().poisonOn(2);
  a.magic().poisonOff(1);
  EXPECT_FALSE(Arena::ua(h1).PoisonOnChek);
  EXPECT_FALSE(Arena::ua(h2).PoisonOnChek);
  EXPECT_FALSE(Arena::iconOn(h1, "Poison"));
  EXPECT_TRUE(Arena::ua(e).PoisonOnChek);
}

// The pair a new unit reads is the last call's, whatever side wrote it before.
TEST(MagicSideOps, StackingOpsRecordTheLastCallPerEffectAndSide) {
  // Member pointers let one body check four effects. The operation's arguments are side, power,
  // count step and loop flag; loop1 and power1 are the heroes' record, loop2 and power2 the
  // enemies'.
  struct Row {
    const char* name;
    void (globalMagic::*op)(int32_t, float, int32_t, int32_t);
    int32_t globalMagic::*loop1;
    float globalMagic::*power1;
    int32_t globalMagic::*loop2;
    float globalMagic::*power2;
  };
  const Row rows[] = {
      {"anger", &globalMagic::angerOn, &globalMagic::anger1Loop, &globalMagic::anger1Power, &globalMagic::anger2Loop,
       &globalMagic::anger2Power},
      {"weak", &globalMagic::weakOn, &globalMagic::weak1Loop, &globalMagic::weak1Power, &globalMagic::weak2Loop,
       &globalMagic::weak2Power},
      {"fast", &globalMagic::fastOn, &globalMagic::fast1Loop, &globalMagic::fast1Power, &globalMagic::fast2Loop,
       &globalMagic::fast2Power},
      {"slow", &globalMagic::slowOn, &globalMagic::slow1Loop, &globalMagic::slow1Power, &globalMagic::slow2Loop,
       &globalMagic::slow2Power},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Arena a;  // empty registries: only the record changes
    globalMagic& m = a.magic();
    (m.*r.op)(1, 1.5f, 1, 1);
    (m.*r.op)(7, 3.0f, 1, 1);
    // The second call used side 7, which counts as the enemies, so the heroes' pair must still
    // hold loop 1 and power 1.5 while the enemy pair holds 3.0.
    EXPECT_EQ(m.*r.loop1, 1);
    EXPECT_EQ(m.*r.power1, 1.5f);
    EXPECT_EQ(m.*r.loop2, 1);
    EXPECT_EQ(m.*r.power2, 3.0f);
    (m.*r.op)(2, 1.0f, -1, 0);  // another caster's undo replaces the enemy pair only
    EXPECT_EQ(m.*r.loop1, 1);
    EXPECT_EQ(m.*r.loop2, 0);
    EXPECT_EQ(m.*r.power2, 1.0f);
  }
  Arena a;
  // The freeze record is a single count with no side: it holds the count step of the last call,
  // here the -1 of an undo.
  a.magic().freezOn(2, -1);
  EXPECT_EQ(a.magic().freezCount, -1);
}

TEST(MagicSideOps, UnitsMadeLaterTakeTheRunningAuraUntilAnUndoWithoutLoop) {
  Arena a;
  globalMagic& m = a.magic();
  // Both calls pass loop flag 1 while no unit exists, so whatever the units have afterwards came
  // from the record read at their start. Each effect is set for one side only, so the zero counts
  // below show that a unit reads its own side's record.
  m.angerOn(1, 2.0f, 1, 1);
  m.fastOn(2, 2.0f, 1, 1);
  ObjectRef hero = a.unit(1, "H"), enemy = a.unit(2, "E");
  EXPECT_EQ(Arena::ua(hero).angerNum, 1);
  EXPECT_EQ(Arena::ua(hero).CurPower, 20.0f);
  EXPECT_EQ(Arena::ua(hero).fastNum, 0);
  EXPECT_EQ(Arena::ua(enemy).fastNum, 1);
  EXPECT_EQ(Arena::ua(enemy).angerNum, 0);

  // An undo with loop 0 by another caster: later units get nothing, the first aura still runs.
  m.angerOn(1, 1.0f, -1, 0);
  m.fastOn(2, 1.0f, -1, 0);
  // These start after the undo replaced the record with loop 0, so power stays at the base 10 and
  // the count at 0 instead of dropping to -1.
  ObjectRef late = a.unit(1, "H2"), lateEnemy = a.unit(2, "E2");
  EXPECT_EQ(Arena::ua(late).angerNum, 0);
  EXPECT_EQ(Arena::ua(late).CurPower, 10.0f);
  EXPECT_EQ(Arena::ua(lateEnemy).fastNum, 0);
  // The first hero's count went from 1 to 0: the same call both rewrites the record and walks the
  // registered units.
  EXPECT_EQ(Arena::ua(hero).angerNum, 0);  // the undo reached the units already there
}

TEST(MagicSideOps, DestroyedAndStaleEntriesAreSkippedByEveryOp) {
  for (const Op& op : ops()) {
    SCOPED_TRACE(op.name);
    Arena a;
    // The registry is static and is cleared when the scene starts, so the empty entry has to go in
    // after the Arena is built. At the front it is the first thing the walk meets, so a walk that
    // stopped there would reach nobody.
    globalMagic::friendObj.insert(globalMagic::friendObj.begin(), ObjectRef());  // a previous battle's entry
    ObjectRef first = a.unit(1, "H1"), victim = a.unit(1, "H2"), last = a.unit(1, "H3");
    engine::destroy(victim);  // gone without its death routine: its entry stays
    a.w.frame();
    ASSERT_FALSE(victim);
    // One empty entry plus three units. This confirms that the destroyed unit is still listed
    // between two living ones; without it the test would not exercise the skip.
    ASSERT_EQ(globalMagic::friendObj.size(), 4u);
    op.cast(a.magic(), 1);
    EXPECT_TRUE(op.reached(first));
    EXPECT_TRUE(op.reached(last));
    EXPECT_TRUE(a.w.failures().empty());
  }
}

// The tag has to match exactly, including case: "Slime2" and "BigSlime" contain an immune tag and
// are still affected, as is an empty tag.
TEST(MagicSideOps, WeakAndSlowPassOverTheImmuneEnemiesOnly) {
  const std::vector<std::string> immune = {"Pigmy", "Jester", "Slime", "Leshiy", "Balista", "BigBalista"};
  for (const std::string& tag : immune) EXPECT_TRUE(globalMagic::immuneToWeakAndSlow(tag)) << tag;
  for (const char* tag : {"pigmy", "Slime2", "BigSlime", "Balist", ""})
    EXPECT_FALSE(globalMagic::immuneToWeakAndSlow(tag)) << tag;

  for (const Op& op : ops()) {
    // The tag matters to these two operations alone; the other six must reach an immune enemy as
    // well, which the loop over the whole table checks.
    const bool exempting = std::string(op.name) == "weakOn" || std::string(op.name) == "slowOn";
    for (const std::string& tag : immune) {
      SCOPED_TRACE(std::string(op.name) + " " + tag);
      Arena a;
      ObjectRef enemy = a.unit(2, "E", tag), plain = a.unit(2, "P"), hero = a.unit(1, "H", tag);
      // Both sides are cast on in one arena, which is sound because each unit still gets the
      // operation at most once, as the exact counts in the predicates require.
      op.cast(a.magic(), 2);
      op.cast(a.magic(), 1);
      EXPECT_EQ(op.reached(enemy), !exempting);
      EXPECT_TRUE(op.reached(plain));
      EXPECT_TRUE(op.reached(hero));  // no tag is exempt on the heroes' side
    }
  }
}

// One unit's out-of-range failure is logged by the four stacking walks, which go on; any other
// failure, and any failure in the other walks, ends the walk and reaches the caller.
TEST(MagicSideOps, FailureOfOneUnitIsCaughtOnlyWhereTheWalkAllowsIt) {
  // icon and kind arm the Trap. caught says what the walk should do: true means the failure is
  // logged and the last unit is still reached, false means it leaves the call and the last unit is
  // not.
  struct Row {
    const char* name;
    const char* icon;
    int kind;
    bool caught;
    std::function<void(globalMagic&)> cast;
    std::function<bool(ObjectRef)> reached;
  };
  const Row rows[] = {
      {"anger out of range", "Anger", 1, true, [](globalMagic& m) { m.angerOn(1, 2.0f, 1, 0); },
       [](ObjectRef u) { return Arena::ua(u).CurPower == 20.0f; }},
      {"weak out of range", "Weak", 1, true, [](globalMagic& m) { m.weakOn(1, 2.0f, 1, 0); },
       [](ObjectRef u) { return Arena::ua(u).CurPower == 5.0f; }},
      {"anger null reference", "Anger", 2, false, [](globalMagic& m) { m.angerOn(1, 2.0f, 1, 0); },
       [](ObjectRef u) { return Arena::ua(u).CurPower == 20.0f; }},
      {"stun out of range", "Stun", 1, false, [](globalMagic& m) { m.stunOn(1, 2); },
       [](ObjectRef u) { return Arena::ua(u).StunOnChek; }},
      {"poison out of range", "Poison", 1, false, [](globalMagic& m) { m.poisonOn(1); },
       [](ObjectRef u) { return Arena::ua(u).PoisonOnChek; }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Arena a;
    // Registry order gives the test its meaning: one unit before the failing one and one after it.
    // The trap is armed only once all three have started, so their creation cannot set it off.
    ObjectRef first = a.unit(1, "H1"), trapped = a.unit(1, "H2"), last = a.unit(1, "H3");
    (void)trapped;
    Trap::unit = "H2";
    Trap::icon = r.icon;
    Trap::kind = r.kind;
    bool threw = false;
    try {
      // The cast is called directly from the test and not from an engine callback, so an uncaught
      // failure arrives here and leaves no error line in the log.
      r.cast(a.magic());
    } catch (const engine::Failure&) {
      threw = true;
    }
    EXPECT_EQ(threw, !r.caught);
    EXPECT_TRUE(r.reached(first));
    EXPECT_EQ(r.reached(last), r.caught);
    const std::vector<std::string> errors = a.w.logs(engine::LogLevel::error);
    // An assertion that stops the test, because errors[0] is read next and must exist.
    ASSERT_EQ(errors.size(), r.caught ? 1u : 0u);
    if (r.caught) {
      EXPECT_NE(errors[0].find("trap: index 3 of 3"), std::string::npos) << errors[0];
    }
  }
}

// An object that exists but has no unit component is not passed over like an empty or destroyed
// entry. It raises a missing reference, which angerOn does not catch although it does catch an
// index failure. Units before it keep the effect and units after it never get it.
TEST(MagicSideOps, AnEntryWithoutAUnitEndsTheWalkWithANullReference) {
  Arena a;
  ObjectRef first = a.unit(1, "H1");
  globalMagic::friendObj.push_back(engine::createObject("NotAUnit"));
  ObjectRef last = a.unit(1, "H3");
  EXPECT_THROW(a.magic().angerOn(1, 2.0f, 1, 0), engine::MissingReference);
  EXPECT_EQ(Arena::ua(first).angerNum, 1);
  EXPECT_EQ(Arena::ua(last).angerNum, 0);
}

// The ramps run on the controller: a unit's own stun, which stops the unit's routines, leaves
// them going; the unit's destruction ends them.
TEST(MagicSideOps, RampsRunOnTheControllerAndEndWithTheirUnit) {
  // Reading 0 right after the stun and more than 1 three frames later shows that something outside
  // the unit wrote the speed again. The second hero is destroyed six frames after the cast, and
  // the 30 frames that follow would record a failure if its ramp still used it.
  Arena a;
  ObjectRef hero = a.unit(1, "H"), gone = a.unit(1, "G");
  a.magic().fastOn(1, 2.0f, 1, 0);
  a.w.frames(3);
  Arena::ua(hero).startStun(1);  // speed 0, and every routine on the unit stops
  EXPECT_EQ(Arena::speed(hero), 0.0f);
  a.w.frames(3);
  EXPECT_GT(Arena::speed(hero), 1.0f);  // the controller's ramp wrote again
  engine::destroy(gone);
  a.w.frames(30);
  EXPECT_TRUE(a.w.failures().empty());
}

// ---- the player's spells ---------------------------------------------------------------------------

struct SpellRow {
  // on and off are separate checks, not opposites: a unit with a count of -1 satisfies neither.
  // Off therefore demands that the count is back at exactly 0, not merely that the effect is gone.
  const char* button;
  const char* fill;
  const char* event;
  bool globalMagic::*running;
  int target;  // the side the spell works on
  std::function<bool(ObjectRef)> on;
  std::function<bool(ObjectRef)> off;
};

// Speed and anger work on the heroes, freeze on the enemies. Freeze is judged by its icon alone,
// while anger also checks that power returns from 20 to 10.
const std::vector<SpellRow>& spellRows() {
  static const std::vector<SpellRow> rows = {
      {"FastBut", "FastImage", "MagicFast", &globalMagic::fastActive, 1,
       [](ObjectRef u) { return Arena::ua(u).fastNum == 1 && Arena::iconOn(u, "Fast"); },
       [](ObjectRef u) { return Arena::ua(u).fastNum == 0 && !Arena::iconOn(u, "Fast"); }},
      {"AngerBut", "AngerImage", "MagicAnger", &globalMagic::angerActive, 1,
       [](ObjectRef u) { return Arena::ua(u).angerNum == 1 && Arena::ua(u).CurPower == 20.0f; },
       [](ObjectRef u) { return Arena::ua(u).angerNum == 0 && Arena::ua(u).CurPower == 10.0f; }},
      {"FreezBut", "FreezImage", "MagicFreez", &globalMagic::freezActive, 2,
       [](ObjectRef u) { return Arena::iconOn(u, "Freez"); }, [](ObjectRef u) { return !Arena::iconOn(u, "Freez"); }},
  };
  return rows;
}

TEST(MagicSpells, ThirtyCoinsCastForOneHundredAndThreeWaits) {
  for (const SpellRow& s : spellRows()) {
    SCOPED_TRACE(s.button);
    Arena a;
    ObjectRef hero = a.unit(1, "H"), enemy = a.unit(2, "E");
    ObjectRef target = s.target == 1 ? hero : enemy, other = s.target == 1 ? enemy : hero;
    // Exactly the cost, so the purse must end at 0, and the text on screen must show it too.
    StartBattle::GetCoinsLevel = 30;
    ASSERT_TRUE(a.w.tap(s.button));  // the click comes at the end of the tap
    EXPECT_EQ(StartBattle::GetCoinsLevel, 0);
    EXPECT_EQ(a.e().find("CoinsText")->require<engine::Text>().text(), "0");
    EXPECT_EQ(a.analytics(), std::vector<std::string>{s.event});
    EXPECT_EQ(a.w.traceEvents("sound").size(), 1u);
    // Flag, fill and effect are read with no frame after the click, so the cast has to do all of
    // this at once and not on the first wait.
    EXPECT_TRUE(a.magic().*s.running);
    EXPECT_EQ(a.fill(s.fill), 0.0f);
    EXPECT_TRUE(s.on(target));
    EXPECT_TRUE(s.off(other));

    // Each wait is 0.05 s, three frames; the fill gains 0.01 per wait.
    a.w.frames(150);
    // 150 frames are 50 waits of three frames, and 50 times 0.01 is 0.5. The tolerance absorbs the
    // rounding of 50 float additions.
    EXPECT_NEAR(a.fill(s.fill), 0.5f, 1e-4f);
    // 103 waits are 309 frames; 150 have passed, so 158 more stop at frame 308, one short of the
    // end. The bar is full from wait 100, yet the spell must still run for the last three.
    a.w.frames(3 * 103 - 150 - 1);
    EXPECT_TRUE(a.magic().*s.running) << "ended before the 103rd wait";
    EXPECT_EQ(a.fill(s.fill), 1.0f);
    EXPECT_TRUE(s.on(target));
    a.w.frame();
    EXPECT_FALSE(a.magic().*s.running);
    EXPECT_TRUE(s.off(target));
    EXPECT_EQ(a.fill(s.fill), 1.0f);  // the bar stays full until the next cast

    // None of the three sets a loop flag.
    globalMagic& m = a.magic();
    EXPECT_EQ(m.anger1Loop + m.anger2Loop + m.fast1Loop + m.fast2Loop, 0);
    EXPECT_TRUE(a.w.failures().empty());
  }
}

TEST(MagicSpells, RefusedWhileRunningOrUnderThirtyButTheEventIsAlwaysSent) {
  for (const SpellRow& s : spellRows()) {
    SCOPED_TRACE(s.button);
    {
      Arena a;
      ObjectRef u = a.unit(s.target, "U");
      // One coin below the cost, the nearest refusal. The analytics event is still sent, but there
      // is no sound, no charge and no change to the fill.
      StartBattle::GetCoinsLevel = 29;
      ASSERT_TRUE(a.w.tap(s.button));
      EXPECT_EQ(StartBattle::GetCoinsLevel, 29);
      EXPECT_EQ(a.analytics(), std::vector<std::string>{s.event});
      EXPECT_TRUE(a.w.traceEvents("sound").empty());
      EXPECT_FALSE(a.magic().*s.running);
      EXPECT_TRUE(s.off(u));
      EXPECT_EQ(a.fill(s.fill), 0.5f);  // untouched
    }
    {
      Arena a;
      ObjectRef u = a.unit(s.target, "U");
      // Enough for three casts, so the second click can be refused only because the spell is
      // running. One charge of 30 leaves 70.
      StartBattle::GetCoinsLevel = 100;
      ASSERT_TRUE(a.w.tap(s.button));
      // Ten waits, so the fill stands near 0.1 and a reset to 0 by the second click would be
      // visible.
      a.w.frames(30);
      const float fill = a.fill(s.fill);
      ASSERT_TRUE(a.w.tap(s.button));
      EXPECT_EQ(StartBattle::GetCoinsLevel, 70);
      EXPECT_EQ(a.analytics(), (std::vector<std::string>{s.event, s.event}));
      EXPECT_TRUE(s.on(u));             // counted once
      EXPECT_EQ(a.fill(s.fill), fill);  // not set back to 0 by a second cast
      // The second click did not restart the spell: it ends 103 waits after the first.
      a.w.frames(3 * 103 - 30 - 2);
      // Counted from the first click: 30 frames, 2 for the second tap and 277 here make 309, the
      // full length. A restarted spell would still be running.
      EXPECT_FALSE(a.magic().*s.running);
    }
  }
}

// The hero misses the cast, and the spell sets no loop flag, so its count starts at 0. The undo
// walks whoever is registered when the spell ends and takes 1 off, leaving -1. Power must stay at
// the base 10 even with the negative count.
TEST(MagicSpells, HeroMadeDuringASpellGetsOnlyItsUndo) {
  Arena a;
  StartBattle::GetCoinsLevel = 30;
  ASSERT_TRUE(a.w.tap("AngerBut"));
  ObjectRef late = a.unit(1, "Late");
  EXPECT_EQ(Arena::ua(late).angerNum, 0);
  a.w.frames(3 * 103);
  EXPECT_FALSE(a.magic().angerActive);
  EXPECT_EQ(Arena::ua(late).angerNum, -1);
  EXPECT_EQ(Arena::ua(late).CurPower, 10.0f);
}

// The time scale is set through a static call, so the last line puts it back to 1. The checks made
// while it is changed are EXPECTs, which do not return early and so cannot skip that line.
TEST(MagicSpells, PausedTimeHoldsTheSpell) {
  Arena a;
  ObjectRef hero = a.unit(1, "H");
  StartBattle::GetCoinsLevel = 30;
  ASSERT_TRUE(a.w.tap("AngerBut"));
  engine::Time::setScale(0);
  a.w.frames(600);
  EXPECT_TRUE(a.magic().angerActive);
  EXPECT_EQ(Arena::ua(hero).angerNum, 1);
  // At x3 a frame holds about one wait (a frame of 16666 us gives a hair less), and a routine
  // resumes at most once a frame: between 103 and 206 frames, well under the 309 of x1.
  engine::Time::setScale(3);
  // With at most one resume per frame, 102 frames cannot complete 103 waits. The next 104 bring
  // the total to 206, enough even if each wait takes two frames.
  a.w.frames(102);
  EXPECT_TRUE(a.magic().angerActive);
  a.w.frames(104);
  EXPECT_FALSE(a.magic().angerActive);
  engine::Time::setScale(1);
}

// Deactivating the image makes the look-up by name miss it. The order inside the cast shows in the
// result: coins are taken and the heroes strengthened before the fill is needed. The failure is
// recorded by the world with the missing name and does not reach the test as an exception.
TEST(MagicSpells, AMissingFillEndsTheSpellAfterItsCostAndCast) {
  Arena a;
  ObjectRef hero = a.unit(1, "H");
  a.e().find("AngerImage")->setActive(false);
  StartBattle::GetCoinsLevel = 30;
  ASSERT_TRUE(a.w.tap("AngerBut"));
  EXPECT_EQ(StartBattle::GetCoinsLevel, 0);
  EXPECT_EQ(Arena::ua(hero).angerNum, 1);
  ASSERT_EQ(a.w.failures().size(), 1u);
  EXPECT_NE(a.w.failures()[0].find("AngerImage"), std::string::npos) << a.w.failures()[0];
}

TEST(MagicSpells, WiresEachButtonOnceAndNothingWithoutFastBut) {
  Arena a;
  for (const char* b : {"FastBut", "AngerBut", "FreezBut"})
    EXPECT_EQ(a.e().find(b)->require<engine::Button>().listenerCount(), 1u) << b;
  // The test arena has no spell buttons: the controller wires nothing and fails nothing.
  a.e().find("FastBut")->setActive(false);
  // Calls start a second time by hand with FastBut out of reach. Had it gone on to wire the
  // others, AngerBut would now have two listeners.
  a.e().find("MagicScript")->require<globalMagic>().start();
  EXPECT_EQ(a.e().find("AngerBut")->require<engine::Button>().listenerCount(), 1u);
  EXPECT_TRUE(a.w.failures().empty());
}

// ---- the real battle ---------------------------------------------------------------------------------

TEST(MagicBattleScene, SpellButtonsOfTheRealInterfaceCastAndFill) {
  World w(test_arena::battleScene(12));  // validates all content first
  w.frame();
  for (const char* fill :
       {"FastImage", "AngerImage", "FreezImage", "WarriorImage", "ArcherImage", "ThugImage", "CasterImage"})
    EXPECT_EQ(w.engine().find(fill)->require<engine::Image>().type, "filled") << fill;
  globalMagic& m = w.engine().find("MagicScript")->require<globalMagic>();
  // moneyCounter takes a difference, so this brings the purse to exactly 90 whatever the battle
  // starts with: three casts at 30 each, which must leave 0.
  w.engine().find("MainScript")->require<StartBattle>().moneyCounter(90 - StartBattle::GetCoinsLevel);
  // The spells are cast one after another while the earlier ones still run, which works because
  // each has its own running flag.
  for (const SpellRow& s : spellRows()) {
    SCOPED_TRACE(s.button);
    ASSERT_TRUE(w.tap(s.button));
    EXPECT_TRUE(m.*s.running);
  }
  EXPECT_EQ(StartBattle::GetCoinsLevel, 0);
  // A full spell length counted from the last tap, so the two cast earlier have ended as well.
  w.frames(3 * 103);
  EXPECT_FALSE(m.fastActive || m.angerActive || m.freezActive);
  EXPECT_EQ(w.engine().find("FreezImage")->require<engine::Image>().fillAmount(), 1.0f);
  // Only failures that mention the controller count here; others raised by the full battle do not
  // fail this test.
  for (const std::string& f : w.failures()) EXPECT_EQ(f.find("globalMagic"), std::string::npos) << f;
}

}  // namespace
