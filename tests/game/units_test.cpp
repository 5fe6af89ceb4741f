// Units at their creation: hero skill bonuses, walls, the scene-0 rule, running side auras, the
// status icon row, and the hero, wall and icon templates the game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/effects.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/SkillsMenu.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

// Makes battle units from templates, lets the engine run their creation, and checks the stats,
// icons, auras and animator values that result. The UnitArena tests work on small templates
// written in memory, where a unit's numbers are round and a change is easy to trace; the
// UnitContent tests load the game's own content and check that it has the parts the battle code
// looks up. A unit goes through its creation in the frame after it is made, so the tests set skill
// levels and aura flags first, then make the unit, run a frame and read it. Skill levels, the coin
// purse and the spell controller's unit lists are static and outlive a World, so tests that depend
// on them set or clear them first.
const std::array<const char*, 8> kIcons = {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"};

// ---- a small arena of our own --------------------------------------------------------------------
// Scene 0 "Menu" is empty; scene 1 "Arena" holds the spell controller. Unit templates sit at
// "Units/<name>". Their animator's speed factors default to 0.5, so a factor the creation leaves
// alone is told apart from one it sets to exactly 1.

constexpr float kUntouched = 0.5f;
// The arena's units and its wall start from these two values, so a bonus is read as the difference
// from them: a Knight with 350 health has gained 250.
constexpr float kBaseHealth = 100, kBasePower = 10;

std::string dump(const json& j) { return j.dump(); }

// Adds the icon templates to the file map and returns the fields that point a unitAttack at them.
// The callers copy that object and build the rest of the component on top of it.
json iconFiles(std::map<std::string, std::string>& files) { return test_arena::writeIconTemplates(files); }

json stats(const std::string& side, const std::string& type) {
  return {{"unitSide", side}, {"unitType", type},      {"attackType", "melee"}, {"agility", "60"},
          {"speed", "60"},    {"health", kBaseHealth}, {"power", kBasePower},   {"giveMoney", 0}};
}

// The name picks the file, the tag picks the kind, and the side goes into the stats. They are
// separate arguments because two templates may share a tag: BadGrunt and OddGrunt are both "Grunt"
// and differ only by side.
void addUnit(std::map<std::string, std::string>& files, const json& prefs, const std::string& name,
             const std::string& tag, const std::string& side) {
  // A copy, so that the type, stats and arrow written here do not leak into the next unit built
  // from the same prefs.
  json ua = prefs;
  ua["type"] = "unitAttack";
  ua["Stats"] = stats(side, "normal");
  // Starting from another path lets the Warlock test tell a reference that was cleared from one
  // that was not touched, at the levels that have no area template.
  ua["ArrowPref2"] = "Units/Icons/AngerIcon";  // the Warlock's is replaced, whatever it held
  // "Health" is the object the status icons end up under, and "barHealth" is the bar the creation
  // looks up. Without this child healthBar would stay empty, as it does for the wall.
  json children = json::array(
      {{{"name", "Health"},
        {"position", {0, 0.7, 0}},
        {"children",
         json::array({{{"name", "barHealth"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}}});
  // A reach of the template's own, which the distance skill always replaces.
  if (tag == "Sniper")
    children.push_back(
        {{"name", "hitRange"},
         {"components",
          json::array({{{"type", "BoxCollider"}, {"offset", {7, 7}}, {"size", {1, 3}}, {"isTrigger", true}}})}});
  json root = {{"name", name},
               {"tag", tag},
               {"components", json::array({{{"type", "Animator"}, {"controller", "Units/UnitAnim"}}, ua})},
               {"children", children}};
  // Resource paths leave out the "Resources/" prefix and the extension, so this file is loaded as
  // "Units/<name>".
  files["Resources/Units/" + name + ".json"] = dump({{"kind", "template"}, {"root", root}});
}

// Here each tag is also the template's name. The shipped content differs in one place: its
// "Berserker" template has the tag "Berserk", and the bonuses go by the tag.
const std::vector<std::string> kHeroTags = {"Warrior", "Knight",   "Monk",    "Rogue",   "Archer",  "Ranger",
                                            "Sniper",  "Grenader", "Thug",    "Berserk", "Paladin", "Goon",
                                            "Caster",  "Priest",   "Warlock", "Shaman"};

World::Options arenaOptions() {
  std::map<std::string, std::string> files;
  test_arena::writeArenaScenes(files);
  files["Resources/Units/UnitAnim.json"] =
      dump({{"kind", "animator"},
            {"parameters", json::array({{{"name", "AttackSpeed"}, {"type", "float"}, {"default", kUntouched}},
                                        {{"name", "MoveSpeed"}, {"type", "float"}, {"default", kUntouched}},
                                        {{"name", "StartAttack"}, {"type", "bool"}},
                                        {{"name", "Move"}, {"type", "bool"}},
                                        {{"name", "Death"}, {"type", "bool"}},
                                        {{"name", "Victory"}, {"type", "bool"}}})},
            {"entry", "Walk"},
            {"states", json::array({{{"name", "Walk"}}})}});
  json prefs = iconFiles(files);
  for (const std::string& tag : kHeroTags) addUnit(files, prefs, tag, tag, "good");
  addUnit(files, prefs, "SkeletonForest", "SkeletonForest", "bad");
  addUnit(files, prefs, "BadGrunt", "Grunt", "bad");
  // A side that is neither "good" nor "bad", for the aura test: such a unit must take no aura even
  // with the flags of both sides set.
  addUnit(files, prefs, "OddGrunt", "Grunt", "neutral");

  json wall = prefs;  // icon templates given, and still none may be made
  wall["type"] = "unitAttack";
  wall["Stats"] = stats("good", "wall");
  // The wall has no "Health" child but a canvas with "HealthImg" deep inside it. The canvas is
  // inactive, so the creation has to find the image among inactive objects too.
  files["Resources/Units/Wall.json"] = dump(
      {{"kind", "template"},
       {"root",
        {{"name", "Wall"},
         {"components", json::array({{{"type", "Animator"}}, wall})},
         {"children",
          json::array({{{"name", "Canvas"},
                        {"active", false},
                        {"components", json::array({{{"type", "Canvas"}}})},
                        {"children",
                         json::array({{{"name", "Scroll"},
                                       {"rect", json::object()},
                                       {"children", json::array({{{"name", "HealthImg"},
                                                                  {"rect", json::object()},
                                                                  {"components",
                                                                   json::array({{{"type", "Image"}}})}}})}}})}}})}}}});

  // Only levels 0 and 5 have a real template. Level 2 has a file of another kind at its path and
  // level 3 has no file, which gives the Warlock test both ways a load can come back empty.
  const std::string area = "Resources/Animations/Effects/MagicAoe/MagiicAoe_lvl";
  files[area + "0.json"] = R"({"kind": "template", "root": {"name": "MagiicAoe_lvl0"}})";
  files[area + "5.json"] = R"({"kind": "template", "root": {"name": "MagiicAoe_lvl5"}})";
  files[area + "2.json"] = R"({"note": "a text asset, not a template"})";

  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  o.files = std::move(files);
  o.scene = "Arena";
  return o;
}

// Writes through the pointers that SkillsMenu lists, so it reaches each skill in that list. The
// values are static and stay set until something writes them again.
void setAllSkills(int32_t level) {
  for (const auto& s : SkillsMenu::skillLevels()) *s.value = level;
}

// GoogleTest builds a new fixture for each test, so each starts in a fresh Arena scene. The
// constructor also zeroes the skill levels, because a new World does not reset static values left
// by the test before.
class UnitArena : public ::testing::Test {
 protected:
  UnitArena() : w(arenaOptions()) { setAllSkills(0); }

  // Made the way the battle makes units; its creation runs in the next frame.
  unitAttack& make(const std::string& name) {
    engine::TemplateRef t = w.engine().resources().loadTemplate("Units/" + name);
    // Replaces the unit that last pointed to without destroying it. Units made earlier stay in the
    // scene, and anim() speaks only of the newest one.
    last = w.engine().create(t);
    // Without this frame the returned unit would still show the template's values: no bonuses, no
    // icons and no current health.
    w.frame();
    return last->require<unitAttack>();
  }
  engine::Animator& anim() { return last->require<engine::Animator>(); }
  globalMagic& magic() { return engine::find("MagicScript")->require<globalMagic>(); }

  World w;
  ObjectRef last;
};

// ---- hero skill bonuses --------------------------------------------------------------------------

enum class Bonus { health, power, attackSpeed, moveSpeed };

// The level is a pointer to the static skill field, so a test can raise exactly the skill that a
// row names without a lookup by name.
struct BonusRow {
  const char* tag;
  int32_t* level;
  Bonus what;
  float at5;  // health and power: added; speed factors: the factor
};

using S = SkillsMenu;
// Speed factors grow from 1: five levels of 0.2 give 1 + 5 * 0.2 = 2, and the Ranger's attack
// speed gives 1 + 5 * 0.4 = 3. Health and power are plain additions to the base. A kind with no
// row here is expected to get none of these four bonuses.
const std::vector<BonusRow> kBonusRows = {
    {"Knight", &S::KnightHealthSkillLvl, Bonus::health, 250},
    {"Knight", &S::KnightPowerSkillLvl, Bonus::power, 15},
    {"Monk", &S::MonkHealthSkillLvl, Bonus::health, 100},
    {"Monk", &S::MonkAttSpeedSkillLvl, Bonus::attackSpeed, 2},
    {"Rogue", &S::RogueAttSpeedSkillLvl, Bonus::attackSpeed, 2},
    {"Rogue", &S::RogueSpeedSkillLvl, Bonus::moveSpeed, 2},
    {"Berserk", &S::BerserkerHealthSkillLvl, Bonus::health, 250},
    {"Berserk", &S::BerserkerPowerSkillLvl, Bonus::power, 5},
    {"Paladin", &S::PaladinHealthSkillLvl, Bonus::health, 500},
    {"Paladin", &S::PaladinSpeedSkillLvl, Bonus::moveSpeed, 2},
    {"Goon", &S::GoonPowerSkillLvl, Bonus::power, 10},
    {"Goon", &S::GoonAttSpeedSkillLvl, Bonus::attackSpeed, 2},
    {"Ranger", &S::RangerAttSpeedSkillLvl, Bonus::attackSpeed, 3},  // 0.4 a level, not 0.2
    {"Ranger", &S::RangerSpeedSkillLvl, Bonus::moveSpeed, 2},
    {"Grenader", &S::GrenaderPowerSkillLvl, Bonus::power, 5},
    {"Grenader", &S::GrenaderAttSpeedSkillLvl, Bonus::attackSpeed, 2},
    {"Priest", &S::PriestPowerSkillLvl, Bonus::power, 5},
    {"Priest", &S::PriestHealSpeedSkillLvl, Bonus::attackSpeed, 2},
    {"Warlock", &S::MagPowerSkillLvl, Bonus::power, 5},
    {"Warlock", &S::MagAttSpeedSkillLvl, Bonus::attackSpeed, 2},
};

// Health and power are held as gains over the base values, but the two speeds as the animator's
// raw factors, the same convention as at5, so both can be compared directly.
struct Measured {
  float health, power, attackSpeed, moveSpeed;
  float get(Bonus b) const {
    switch (b) {
      case Bonus::health: return health;
      case Bonus::power: return power;
      case Bonus::attackSpeed: return attackSpeed;
      case Bonus::moveSpeed: return moveSpeed;
    }
    // Reached only by a value outside the enum; the switch handles its four names.
    return 0;
  }
};

// At level 0 a row's speed factor is set to exactly 1 and nothing is added; every other factor
// keeps the animator's own value.
float levelZero(const std::string& tag, Bonus b) {
  // A gain, so no bonus reads as 0 whether or not the kind has a row for it.
  if (b == Bonus::health || b == Bonus::power) return 0;
  // Both tag and stat must match. A Rogue has rows for both speeds and gets 1 for each, while a
  // Knight has neither and keeps 0.5 for both.
  for (const BonusRow& r : kBonusRows)
    if (tag == r.tag && r.what == b) return 1;
  return kUntouched;
}

TEST_F(UnitArena, SkillBonusesOfEveryRowAtLevelsZeroAndFive) {
  auto measure = [&](const std::string& tag) {
    unitAttack& u = make(tag);
    // The current values have to include the bonus. If they were copied from the stats before the
    // skills were added, a hero would enter the battle already short of health.
    EXPECT_EQ(u.CurHealth, u.Stats.health) << tag;
    EXPECT_EQ(u.CurPower, u.Stats.power) << tag;
    return Measured{u.Stats.health - kBaseHealth, u.Stats.power - kBasePower, anim().getFloat("AttackSpeed"),
                    anim().getFloat("MoveSpeed")};
  };
  const std::array<Bonus, 4> all = {Bonus::health, Bonus::power, Bonus::attackSpeed, Bonus::moveSpeed};
  for (const BonusRow& row : kBonusRows) {
    // Only this row's skill raised: exactly its own bonus moves, so a row reading another skill
    // or writing another stat shows up.
    setAllSkills(0);
    *row.level = 5;
    Measured m = measure(row.tag);
    for (Bonus b : all) {
      // For the Rogue's attack speed row this wants 2 for attack speed, 1 for move speed, whose
      // own skill is at 0, and 0 for health and power.
      float want = b == row.what ? row.at5 : levelZero(row.tag, b);
      EXPECT_FLOAT_EQ(m.get(b), want) << row.tag << " bonus " << int(b) << " with one skill at 5";
    }
    setAllSkills(0);
    m = measure(row.tag);
    // Compared exactly, since nothing is scaled at level 0: the gain must be 0 and the factor 1 or
    // the untouched 0.5. Together with the raised case this shows that the bonus comes from the
    // level and not from the template.
    for (Bonus b : all) EXPECT_EQ(m.get(b), levelZero(row.tag, b)) << row.tag << " bonus " << int(b) << " at 0";
  }
}

TEST_F(UnitArena, SkillLevelsOutsideZeroToFiveCountAsTheNearestEnd) {
  // Level 9 must act as 5. Unclamped, the Ranger's factor would be 1 + 9 * 0.4 = 4.6 instead of 3.
  setAllSkills(9);
  EXPECT_EQ(make("Knight").Stats.health, kBaseHealth + 250);
  EXPECT_FLOAT_EQ(anim().getFloat("AttackSpeed"), kUntouched);
  make("Ranger");
  EXPECT_FLOAT_EQ(anim().getFloat("AttackSpeed"), 3);
  // Level -4 must act as 0. At 100 health a level, an unclamped Paladin would start with 100 - 400
  // = -300 health.
  setAllSkills(-4);
  EXPECT_EQ(make("Paladin").Stats.health, kBaseHealth);
  EXPECT_EQ(anim().getFloat("MoveSpeed"), 1);
}

TEST_F(UnitArena, KindsWithoutARowGetNothingWhateverTheLevels) {
  // With every listed skill at 5, a bonus applied to the wrong tag would show here. The Sniper is
  // left out because its skill changes its reach and none of these four stats; it has its own
  // test.
  setAllSkills(5);
  for (const char* tag : {"Warrior", "Archer", "Thug", "Caster", "Shaman", "SkeletonForest"}) {
    unitAttack& u = make(tag);
    EXPECT_EQ(u.Stats.health, kBaseHealth) << tag;
    EXPECT_EQ(u.Stats.power, kBasePower) << tag;
    EXPECT_EQ(anim().getFloat("AttackSpeed"), kUntouched) << tag;
    EXPECT_EQ(anim().getFloat("MoveSpeed"), kUntouched) << tag;
  }
}

TEST_F(UnitArena, SniperReachFollowsTheDistanceSkill) {
  struct Case {
    int32_t level;
    engine::Vec2 offset, size;
  };
  // The width is 4 plus the level and the offset is half the width, so the near edge stays at x =
  // 0 and only the far edge moves: level 3 gives width 7 and offset 3.5, reaching from 0 to 7.
  // Level 8 counts as 5. Both fields differ from the template's, so a box left alone fails at any
  // level.
  for (const Case& c :
       {Case{0, {2, 0}, {4, 1}}, Case{5, {4.5f, 0}, {9, 1}}, Case{3, {3.5f, 0}, {7, 1}}, Case{8, {4.5f, 0}, {9, 1}}}) {
    SkillsMenu::SniperDistanceSkillLvl = c.level;
    make("Sniper");
    auto& box = last->transform().find("hitRange")->require<engine::BoxCollider>();
    EXPECT_EQ(box.offset, c.offset) << "level " << c.level;
    EXPECT_EQ(box.size, c.size) << "level " << c.level;
  }
}

TEST_F(UnitArena, WarlockAreaIsTheTemplateOfItsLevelOrNone) {
  struct Case {
    int32_t level;
    std::optional<std::string> area;  // none: no template at that path
  };
  const std::string base = "Animations/Effects/MagicAoe/MagiicAoe_lvl";
  // Level 7 takes the level 5 template, so the level is limited before the path is built. Levels 3
  // and 2 must leave the reference empty rather than keep the template's own arrow.
  for (const Case& c : {Case{0, base + "0"}, Case{5, base + "5"}, Case{7, base + "5"}, Case{3, std::nullopt},
                        Case{2, std::nullopt} /* a text asset at that path */}) {
    SkillsMenu::MagAOESkillLvl = c.level;
    unitAttack& u = make("Warlock");
    if (c.area) {
      ASSERT_TRUE(u.ArrowPref2) << "level " << c.level;
      EXPECT_EQ(u.ArrowPref2->path, *c.area);
    } else {
      EXPECT_FALSE(u.ArrowPref2) << "level " << c.level;
    }
  }
  // A level without an area template is an accepted case and must not be logged as a failure.
  EXPECT_TRUE(w.failures().empty());
}

// ---- walls and scene 0 ---------------------------------------------------------------------------

TEST_F(UnitArena, WallGetsCurrentValuesAndItsHealthImageButNoIconsOrBonuses) {
  // The skills are at their top and an anger aura of the wall's own side is running, so a wall
  // treated like a hero would show it in its health, its power or its icons.
  setAllSkills(5);
  magic().anger1Loop = 1;
  magic().anger1Power = 2;
  unitAttack& wall = make("Wall");
  for (const auto& slot : unitAttack::iconSlots()) EXPECT_FALSE(wall.*slot.icon) << slot.name;
  EXPECT_EQ(wall.CurHealth, kBaseHealth);
  EXPECT_EQ(wall.CurPower, kBasePower);  // the aura counts, but without an icon nothing switches on
  // The aura is counted although the power stays at 10 instead of 10 * 2 = 20: the count and the
  // effect are separate steps, and the second depends on the icon.
  EXPECT_EQ(wall.angerNum, 1);
  EXPECT_FALSE(wall.healthBar);
  ASSERT_TRUE(wall.HealthImg);
  EXPECT_EQ(wall.HealthImg->name(), "HealthImg");
  EXPECT_TRUE(w.failures().empty());
}

TEST_F(UnitArena, UnitMadeInSceneZeroTakesNoAuraAndNeedsNoSpellController) {
  // Loading the other scene drops the Arena's spell controller. The assertion below makes sure
  // that the scene index, which the rule goes by, really is 0.
  w.engine().loadSceneNow("Menu");
  ASSERT_EQ(w.engine().activeSceneIndex(), 0);
  SkillsMenu::KnightPowerSkillLvl = 5;
  unitAttack& model = make("Knight");  // no "MagicScript" here: no failure either
  // Scene 0 leaves out only the auras. The skill bonus still applies, 10 + 15 = 25, and so do the
  // icons and the health bar.
  EXPECT_EQ(model.CurPower, kBasePower + 15);
  EXPECT_TRUE(model.Anger);
  EXPECT_TRUE(model.healthBar);

  // Even a controller with a running aura is not looked at.
  ObjectRef ctl = w.engine().createObject("MagicScript");
  // The same flags would count for a "good" unit in the Arena, so zero counts here show that the
  // scene decides, not whether a controller can be found.
  auto& g = ctl->addComponent<globalMagic>();
  g.anger1Loop = 1;
  g.anger1Power = 2;
  g.fast1Loop = 1;
  unitAttack& second = make("Knight");
  EXPECT_EQ(second.angerNum, 0);
  EXPECT_EQ(second.fastNum, 0);
  EXPECT_EQ(second.CurPower, kBasePower + 15);
  EXPECT_TRUE(w.failures().empty());
}

TEST_F(UnitArena, OutsideSceneZeroAMissingSpellControllerEndsCreationAfterItsValues) {
  engine::destroy(engine::find("MagicScript"));
  // Lets the destruction take effect before the unit is made, so that its creation finds no
  // controller.
  w.frame();
  unitAttack& u = make("Warrior");
  EXPECT_EQ(u.CurHealth, kBaseHealth);
  EXPECT_TRUE(u.healthBar);
  // One failure that names the missing object. The current health and the bar are already set by
  // then, so in the creation these steps have to come before the search for the controller.
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_NE(w.failures()[0].find("MagicScript"), std::string::npos) << w.failures()[0];
}

// ---- running side auras --------------------------------------------------------------------------

TEST_F(UnitArena, NewUnitTakesTheLoopingAuraOfItsOwnSide) {
  struct Case {
    const char* unit;
    int32_t anger1Loop, anger2Loop, fast1Loop, fast2Loop;
    float power;
    int32_t angerNum, fastNum;
    float curPower;
  };
  // The power is multiplied and cut to its whole part: 10 * 2.5 = 25, while 10 * 1.55 = 15.5 gives
  // 15. A fast aura raises only its own count and leaves the power at 10. The "1" flags belong to
  // the good side and the "2" flags to the bad one.
  const std::vector<Case> cases = {
      {"Warrior", 1, 0, 0, 0, 2.5f, 1, 0, 25},  {"Warrior", 1, 0, 0, 0, 1.55f, 1, 0, 15},  // 15.5: the whole part
      {"Warrior", 0, 0, 0, 0, 2.0f, 0, 0, 10},  // the player's spell sets no loop flag
      {"Warrior", 0, 1, 0, 1, 2.0f, 0, 0, 10},  // the enemies' auras are not the heroes'
      {"Warrior", 2, 0, 0, 0, 2.0f, 0, 0, 10},  // only a flag of exactly 1 counts
      {"Warrior", 0, 0, 1, 0, 2.0f, 0, 1, 10},  {"BadGrunt", 0, 1, 0, 1, 3.0f, 1, 1, 30},
      {"BadGrunt", 1, 0, 1, 0, 3.0f, 0, 0, 10}, {"OddGrunt", 1, 1, 1, 1, 3.0f, 0, 0, 10},  // neither side
  };
  for (const Case& c : cases) {
    // The controller is the same one in each round, so all four flags are rewritten each time; one
    // left from the case before would reach the next unit.
    globalMagic& g = magic();
    g.anger1Loop = c.anger1Loop, g.anger2Loop = c.anger2Loop, g.fast1Loop = c.fast1Loop, g.fast2Loop = c.fast2Loop;
    g.anger1Power = g.anger2Power = g.fast1Power = g.fast2Power = c.power;
    unitAttack& u = make(c.unit);
    SCOPED_TRACE(std::string(c.unit) + " power " + std::to_string(c.power));
    EXPECT_EQ(u.angerNum, c.angerNum);
    EXPECT_EQ(u.fastNum, c.fastNum);
    EXPECT_EQ(u.CurPower, c.curPower);
    // The icon object must be switched on and its animator flag set together, and both must stay
    // off when no aura was taken.
    EXPECT_EQ(u.Anger->activeSelf(), c.angerNum == 1);
    EXPECT_EQ(u.Anger->require<engine::Animator>().getBool("Anger"), c.angerNum == 1);
  }
  EXPECT_TRUE(w.failures().empty());
}

TEST_F(UnitArena, AngerIconJoinsTheRowWhenShownAndLeavesItWhenOff) {
  unitAttack& u = make("Warrior");
  // The first argument is the power factor, the second the change in the number of casts. Two
  // casts of 2 give 10 * 2 = 20, not 40.
  u.startAnger(2, 1);
  u.startAnger(2, 1);  // stacked: the second cast only counts
  EXPECT_EQ(u.CurPower, 20);
  // The row is checked only after a few frames, which the icon needs to come on and enter the
  // list.
  w.frames(3);
  ASSERT_EQ(u.listEffects.size(), 1u);
  EXPECT_EQ(u.listEffects[0], u.Anger);

  // Takes one of the two casts away. The count falls from 2 to 1, so the icon has to stay in the
  // row even after enough frames for it to leave.
  u.startAnger(1, -1);
  w.frames(12);
  EXPECT_EQ(u.listEffects.size(), 1u) << "one cast still holds it";
  u.startAnger(1, -1);
  // The power is back at 10 as soon as the last cast ends, before any frame runs. The icon needs
  // the frames that follow to leave the row and switch itself off.
  EXPECT_EQ(u.CurPower, kBasePower);
  w.frames(12);
  EXPECT_TRUE(u.listEffects.empty());
  EXPECT_FALSE(u.Anger->activeSelf());
  EXPECT_TRUE(w.failures().empty());
}

// ---- the icon row --------------------------------------------------------------------------------

TEST_F(UnitArena, IconRowForOneToFiveIcons) {
  unitAttack& u = make("Warrior");
  // Row n - 1 holds the x positions for n icons, centred on 0 and about 0.35 apart. With two icons
  // that is half a step to each side, with three one whole step around a middle icon.
  const std::vector<std::vector<float>> rows = {
      {0}, {-0.18f, 0.18f}, {-0.35f, 0, 0.35f}, {-0.53f, -0.18f, 0.18f, 0.53f}};
  // Puts the icons at a place no layout gives. An x still at 9 then means the icon was not placed,
  // z must become 0, and y must keep its 0.3.
  for (const char* k : kIcons)
    last->transform().find(std::string("Health/") + k)->transform().setLocalPosition({9, 0.3f, 2});
  std::vector<ObjectRef> icons;
  for (const auto& slot : unitAttack::iconSlots()) icons.push_back(u.*slot.icon);

  for (std::size_t n = 1; n <= 4; ++n) {
    u.addEffect(icons[n - 1]);
    // Adding a listed icon again must change neither the length of the list nor the order, or the
    // positions checked below would shift.
    u.addEffect(icons[0]);  // already listed: not twice
    ASSERT_EQ(u.listEffects.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
      engine::Vec3 p = icons[i]->transform().localPosition();
      EXPECT_FLOAT_EQ(p.x, rows[n - 1][i]) << n << " icons, position " << i;
      EXPECT_FLOAT_EQ(p.y, 0.3f);
      EXPECT_EQ(p.z, 0);
    }
  }
  // Five do not fit: every icon keeps its place, the new one included.
  u.addEffect(icons[4]);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(icons[i]->transform().localPosition().x, rows[3][i]);
  EXPECT_FLOAT_EQ(icons[4]->transform().localPosition().x, 9);
  // Back to four: laid out again in list order.
  u.removeEffect(icons[1]);
  const std::array<std::size_t, 4> left = {0, 2, 3, 4};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(icons[left[i]]->transform().localPosition().x, rows[3][i]);
}

TEST_F(UnitArena, RemovingAnUnlistedIconOnlyLaysTheRowOutAgain) {
  unitAttack& u = make("Warrior");
  u.addEffect(u.Anger);
  u.addEffect(u.Weak);
  // Moves a listed icon by hand, so that a new layout can be seen. Removing Regen, which is not in
  // the list, must still bring this one back to x = -0.18 and z = 0.
  u.Anger->transform().setLocalPosition({5, 0.14f, 1});
  u.removeEffect(u.Regen);
  EXPECT_EQ(u.listEffects, (std::vector<ObjectRef>{u.Anger, u.Weak}));
  EXPECT_FLOAT_EQ(u.Anger->transform().localPosition().x, -0.18f);
  EXPECT_EQ(u.Anger->transform().localPosition().z, 0);
  // An empty reference is accepted as well and takes nothing out of the list.
  u.removeEffect(ObjectRef());
  EXPECT_EQ(u.listEffects.size(), 2u);
}

TEST_F(UnitArena, IconEventsReachTheIconsGrandparent) {
  unitAttack& u = make("Warrior");
  u.Fast->setActive(true);
  // Called directly, without the icon's animation. The component goes up two parents, from the
  // icon to "Health" to the unit, and enters the icon in that unit's list, so the depth of the
  // icons below a unit must not change.
  u.Fast->require<effects>().effectStart();
  EXPECT_EQ(u.listEffects, std::vector<ObjectRef>{u.Fast});
  u.Fast->require<effects>().effectStop();
  EXPECT_TRUE(u.listEffects.empty());
  EXPECT_FALSE(u.Fast->activeSelf());

  // An icon that is not under a unit's "Health" is a logged failure, not a crash.
  ObjectRef stray = w.engine().createObject("Stray");
  stray->addComponent<effects>();
  // Sent through the engine rather than called directly, so that the error ends up in the failure
  // list, where it can be counted.
  w.engine().send(stray, "effectStart");
  EXPECT_EQ(w.failures().size(), 1u);
}

// ---- the spell controller's registries -----------------------------------------------------------

TEST_F(UnitArena, RegistriesTakeUnitsByMessageAndStartEmptyWithEachController) {
  // Plain objects will do: the lists take whatever the message carries. The second object goes
  // into both, which shows that neither list checks the other.
  ObjectRef a = w.engine().createObject("a"), b = w.engine().createObject("b");
  engine::send(engine::find("MagicScript"), "addFriend", a);
  engine::send(engine::find("MagicScript"), "addEnemy", b);
  engine::send(engine::find("MagicScript"), "addFriend", b);
  EXPECT_EQ(globalMagic::friendObj, (std::vector<ObjectRef>{a, b}));
  EXPECT_EQ(globalMagic::enemyObj, std::vector<ObjectRef>{b});

  engine::destroy(a);
  w.frame();
  // The slot stays in the list, otherwise index 0 would now hold the second object. Code that
  // walks these lists must expect empty entries.
  EXPECT_FALSE(globalMagic::friendObj[0]) << "a destroyed unit reads as none";

  // The lists are static and would survive the change of scene, so the new controller has to clear
  // them, or units of the last battle would be left in the next.
  w.engine().loadSceneNow("Arena");
  w.frame();
  EXPECT_TRUE(globalMagic::friendObj.empty());
  EXPECT_TRUE(globalMagic::enemyObj.empty());
}

// ---- the content the game ships ------------------------------------------------------------------

struct HeroKind {
  // The type is used for paths and object names and the tag for the skill rules, so the two must
  // not be swapped: they differ for the Berserker.
  const char* type;  // the folder and template name
  const char* tag;
  bool ranged;
  bool attacks;
};
// The order matters. The test of the win payment takes the first eight entries as the cheaper
// heroes, so a new hero has to go into the right half.
const std::vector<HeroKind> kHeroes = {
    {"Warrior", "Warrior", false, true},   {"Knight", "Knight", false, true},    {"Monk", "Monk", false, true},
    {"Rogue", "Rogue", false, true},       {"Archer", "Archer", true, true},     {"Ranger", "Ranger", true, true},
    {"Sniper", "Sniper", true, true},      {"Grenader", "Grenader", true, true}, {"Thug", "Thug", false, true},
    {"Berserker", "Berserk", false, true}, {"Paladin", "Paladin", false, true},  {"Goon", "Goon", false, true},
    {"Caster", "Caster", false, true},     {"Priest", "Priest", false, true},    {"Warlock", "Warlock", false, true},
    {"Shaman", "Shaman", false, false},  // never attacks: its aura is its weapon
};

// With no scene named, the world starts without the battle's objects, and the tests add the spell
// controller, the gate counters and the gate themselves before they make a hero.
World::Options gameContent(const std::string& scene = "") {
  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  o.content = FORTYLANES_CONTENT;
  o.scene = scene;
  return o;
}

// True if the state's clip has an event that calls the given function. A state that does not exist
// or has no clip counts as not calling it.
bool clipCalls(const engine::AnimatorController& c, const std::string& state, const std::string& fn) {
  int s = c.findState(state);
  if (s < 0 || !c.states[std::size_t(s)].clip) return false;
  const auto& events = c.states[std::size_t(s)].clip->events;
  return std::any_of(events.begin(), events.end(), [&](const engine::AnimEvent& e) { return e.function == fn; });
}

// Returns the name of the parameter that scales the state's speed. An unknown state and a state
// without such a parameter both give an empty string, which matches neither name the tests ask
// for.
std::string speedParamOf(const engine::AnimatorController& c, const std::string& state) {
  int s = c.findState(state);
  if (s < 0) return "";
  int p = c.states[std::size_t(s)].speedParam;
  return p < 0 ? "" : c.parameters[std::size_t(p)].name;
}

// Heroes open their gate as they walk out: give them the controller's gate counters and a gate.
void addBattleStand(World& w) {
  ObjectRef main = w.engine().createObject("MainScript");
  // The component only has to be there for the heroes to find its counters; it is disabled so that
  // it does not run a battle of its own.
  main->addComponent<StartBattle>().setEnabled(false);
  ObjectRef door = w.engine().createObject("LeftDoor");
  door->setTag("LeftDoor");
  door->addComponent<engine::Animator>();
}

TEST(UnitContent, EveryHeroTemplateCarriesWhatTheBattleNeeds) {
  World w(gameContent());
  ObjectRef ctl = w.engine().createObject("MagicScript");
  ctl->addComponent<globalMagic>();
  addBattleStand(w);
  // No frame runs in this loop, so it sees the templates as they are loaded, before any creation
  // has changed them. What the creation adds is checked in the second loop.
  for (const HeroKind& h : kHeroes) {
    SCOPED_TRACE(h.type);
    const std::string path = std::string("Animations/Good/") + h.type + "/" + h.type;
    engine::TemplateRef t = w.engine().resources().loadTemplate(path);
    ASSERT_TRUE(t) << path;
    ObjectRef o = w.engine().create(t);
    EXPECT_EQ(o->name(), std::string(h.type) + "(Clone)");
    EXPECT_EQ(o->tag(), h.tag);

    auto& body = o->require<engine::Rigidbody>();
    EXPECT_EQ(body.bodyType, engine::BodyType::dynamicBody);
    EXPECT_EQ(body.gravityScale, 0);
    EXPECT_TRUE(body.fixedRotation);
    auto* box = o->getComponent<engine::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isTrigger);
    ObjectRef bar = o->transform().find("Health/barHealth");
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->getComponent<engine::SpriteRenderer>());
    EXPECT_FALSE(o->getComponentsInChildren<engine::SkinSprite>().empty());
    // These sound children are optional here. One that exists must be able to play; which ones a
    // unit needs is checked in EveryUnitCarriesTheSoundsItsFightPlays.
    for (const char* s : {"sound/hit", "sound/reload", "sound/death", "sound/kill", "sound/heal"})
      if (ObjectRef src = o->transform().find(s)) {
        EXPECT_TRUE(src->getComponent<engine::AudioSource>()) << s;
      }
    if (std::string(h.type) == "Sniper") {
      ObjectRef reach = o->transform().find("hitRange");
      ASSERT_TRUE(reach);
      ASSERT_TRUE(reach->getComponent<engine::BoxCollider>());
      EXPECT_TRUE(reach->getComponent<engine::BoxCollider>()->isTrigger);
    }

    auto& anim = o->require<engine::Animator>();
    ASSERT_TRUE(anim.controller());
    const engine::AnimatorController& c = anim.controller().get();
    test_arena::expectUnitParameters(c);
    EXPECT_EQ(anim.stateName(), "Walk") << "a new unit walks";
    // The speed skills only write these two animator parameters. If a state were not tied to its
    // parameter, the skill would change a number and nothing on the screen.
    EXPECT_EQ(speedParamOf(c, "Walk"), "MoveSpeed");
    EXPECT_EQ(speedParamOf(c, "Attack"), "AttackSpeed");
    EXPECT_TRUE(clipCalls(c, "Walk", "Walk"));
    // Compared with the table rather than just expected, so a Shaman whose attack did call the hit
    // would fail too.
    EXPECT_EQ(clipCalls(c, "Attack", "HitEnemy"), h.attacks);
    EXPECT_EQ(clipCalls(c, "Attack", "soundReload"), h.ranged);
    EXPECT_TRUE(clipCalls(c, "Death", "Death"));

    auto& u = o->require<unitAttack>();
    EXPECT_EQ(u.Stats.unitSide, "good");
    EXPECT_GT(u.Stats.health, 0);
    for (const auto& slot : unitAttack::iconSlots()) EXPECT_TRUE(u.*slot.pref) << slot.name;
  }
  w.frames(2);
  // Counts only the direct children of "Health" with these names, which is where the pop-ups are
  // made.
  auto popUps = [](ObjectRef unit) {
    int n = 0;
    for (engine::GameObject* c : unit->transform().find("Health")->children())
      if (c->name() == "CritPop(Clone)" || c->name() == "MissPop(Clone)") ++n;
    return n;
  };
  for (const HeroKind& h : kHeroes) {
    ObjectRef o = engine::find(std::string(h.type) + "(Clone)");
    ASSERT_TRUE(o) << h.type;
    auto& u = o->require<unitAttack>();
    EXPECT_EQ(u.CurHealth, u.Stats.health) << h.type;
    for (const auto& slot : unitAttack::iconSlots()) EXPECT_TRUE(u.*slot.icon) << h.type << " " << slot.name;
    // A critical shows over the hero, and the pop-up removes itself.
    engine::send(o, "critCreate");
    engine::send(o, "missCreate");
    EXPECT_EQ(popUps(o), 2) << h.type;
  }
  // The message part of a GoogleTest check is evaluated only when the check fails, so front() is
  // not called on an empty list.
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  // One second is enough for both pop-ups to finish and remove themselves.
  w.runFor(1.0);
  for (const HeroKind& h : kHeroes) EXPECT_EQ(popUps(engine::find(std::string(h.type) + "(Clone)")), 0) << h.type;
}

// A hero standing when the enemy wall falls starts its victory, and before the result panel reads
// the purse, 2 s later, it has paid back half of its cost into it; a hero that falls pays a tenth,
// its giveMoney, as every unit does.
TEST(UnitContent, AHeroStandingAtTheWinPaysBackHalfItsCost) {
  World w(gameContent());
  ObjectRef ctl = w.engine().createObject("MagicScript");
  ctl->addComponent<globalMagic>();
  addBattleStand(w);
  for (std::size_t i = 0; i < kHeroes.size(); ++i) {
    const HeroKind& h = kHeroes[i];
    SCOPED_TRACE(h.type);
    // The cost is 10 for the first half of the table and 20 for the second. A fall then pays 1 or
    // 2, and a hero standing at the win pays 5 or 10.
    const int32_t cost = i < 8 ? 10 : 20;  // the Warrior's and Archer's types, then the Thug's and Caster's
    ObjectRef o =
        w.engine().create(w.engine().resources().loadTemplate(std::string("Animations/Good/") + h.type + "/" + h.type));
    w.frame();
    EXPECT_EQ(o->require<unitAttack>().Stats.giveMoney, cost / 10);
    // The purse is static and each hero adds to it, so it is emptied first and the sum afterwards
    // is this hero's alone.
    StartBattle::GetCoinsLevel = 0;
    o->require<engine::Animator>().setBool("Victory", true);
    // Stops just short of the 2 seconds at which the panel reads the purse; a payment that came
    // later would be missing from the result.
    w.runFor(1.9);
    EXPECT_EQ(StartBattle::GetCoinsLevel, cost / 2);
    // Removes the hero before the next round, so that it cannot pay into the next one's purse.
    engine::destroy(o);
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Every sound a unit's attack, shot or death plays is there: the battle skips a missing one
// without a word, so only this check finds a silent kind.
TEST(UnitContent, EveryUnitCarriesTheSoundsItsFightPlays) {
  World w(gameContent());
  int units = 0;
  for (const std::string& path : w.engine().resources().paths(engine::ResourceKind::templ)) {
    // rfind with position 0 only tests whether the path starts with the prefix. The heroes and the
    // enemies live under these two folders.
    if (path.rfind("Animations/Good/", 0) != 0 && path.rfind("Animations/Bad/", 0) != 0) continue;
    ObjectRef root = w.engine().create(w.engine().resources().loadTemplate(path));
    std::vector<unitAttack*> found = root->getComponentsInChildren<unitAttack>();
    // The folders may hold templates that are not units; those have no unitAttack, and they are
    // neither checked nor counted.
    if (found.empty()) continue;
    SCOPED_TRACE(path);
    ++units;
    // The component may sit on a child, so the animator, the tag and the sounds are looked up from
    // its own object and not from the template's root.
    const unitAttack& u = *found[0];
    // The death sound is needed by every unit. The others follow from what the unit does: the
    // calls in its attack clip, the components on its shot, and its tag.
    std::vector<std::string> needs = {"sound/death"};
    const engine::AnimatorController& c = u.gameObject().require<engine::Animator>().controller().get();
    if (clipCalls(c, "Attack", "soundDamage")) needs.push_back("sound/hit");
    if (clipCalls(c, "Attack", "soundReload")) needs.push_back("sound/reload");
    if (u.ArrowPref)
      for (const json& comp : u.ArrowPref->root.value("components", json::array())) {
        if (comp["type"] == "unitShot") needs.push_back("sound/arrow");  // where the shot lands
        if (comp["type"] == "Bomb") needs.push_back("sound/blow");       // where the grenade bursts
      }
    if (u.gameObject().tag() == "Caster" || u.gameObject().tag() == "Priest") needs.push_back("sound/heal");
    for (const std::string& n : needs) {
      ObjectRef src = u.transform().find(n);
      ASSERT_TRUE(src) << n;
      auto* a = src->getComponent<engine::AudioSource>();
      ASSERT_TRUE(a) << n;
      // A source without a clip would be just as silent as a missing one, so the clip is checked
      // too.
      EXPECT_TRUE(a->clip()) << n;
    }
    engine::destroy(root);
  }
  // A lower bound of 60 units. Without it, a renamed folder would leave the loop with nothing to
  // check and the test would pass.
  EXPECT_GE(units, 16 + 44) << "every hero and every bestiary kind";
}

TEST(UnitContent, StatusIconsShowAndHideThemselves) {
  World w(gameContent());
  ObjectRef ctl = w.engine().createObject("MagicScript");
  ctl->addComponent<globalMagic>();
  addBattleStand(w);
  ObjectRef hero = w.engine().create(w.engine().resources().loadTemplate("Animations/Good/Warrior/Warrior"));
  w.frame();
  auto& u = hero->require<unitAttack>();
  for (const auto& slot : unitAttack::iconSlots()) {
    SCOPED_TRACE(slot.name);
    ObjectRef icon = u.*slot.icon;
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->name(), slot.name);
    EXPECT_EQ(icon->parent()->name(), "Health");
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(icon->getComponent<effects>());
    icon->setActive(true);
    // The slot's name serves as both the icon object's name and its animator flag, so one string
    // drives the whole round. Here the icon's own animation has to report to the unit, without a
    // call from the test.
    icon->require<engine::Animator>().setBool(slot.name, true);
    w.frames(2);
    EXPECT_NE(std::find(u.listEffects.begin(), u.listEffects.end(), icon), u.listEffects.end());
    icon->require<engine::Animator>().setBool(slot.name, false);
    // Hiding gets more frames than showing, since the icon has to finish its animation before it
    // switches itself off. The list must be empty again before the next icon is tried.
    w.frames(30);
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(u.listEffects.empty());
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST(UnitContent, AttackSoundsPlayFromTheirChildOrNotAtAll) {
  World w(gameContent());
  ObjectRef ctl = w.engine().createObject("MagicScript");
  ctl->addComponent<globalMagic>();
  addBattleStand(w);
  ObjectRef archer = w.engine().create(w.engine().resources().loadTemplate("Animations/Good/Archer/Archer"));
  ObjectRef warrior = w.engine().create(w.engine().resources().loadTemplate("Animations/Good/Warrior/Warrior"));
  w.frame();
  // Counts the sound events since the world began, so the numbers below add up: still 0 after the
  // Warrior's call, then 2 after the Archer's two.
  auto played = [&] { return w.traceEvents("sound").size(); };
  engine::send(warrior, "soundReload");  // a Warrior has no "sound/reload"
  EXPECT_EQ(played(), 0u);
  engine::send(archer, "soundReload");
  engine::send(archer, "soundDamage");
  ASSERT_EQ(played(), 2u);
  // The name is searched with its quotes, so that a longer name containing the same letters does
  // not match.
  EXPECT_NE(w.traceEvents("sound")[0].find("\"reload\""), std::string::npos) << w.traceEvents("sound")[0];
  EXPECT_NE(w.traceEvents("sound")[1].find("\"hit\""), std::string::npos) << w.traceEvents("sound")[1];
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST(UnitContent, BattleSceneWallsStandAsUnits) {
  World w(gameContent("BattleScane"));
  w.frames(3);
  struct Wall {
    const char* name;
    const char* side;
  };
  for (const Wall& wall : {Wall{"LeftWall", "good"}, Wall{"RightWall", "bad"}}) {
    ObjectRef o = engine::find(wall.name);
    ASSERT_TRUE(o) << wall.name;
    auto& u = o->require<unitAttack>();
    EXPECT_EQ(u.Stats.unitSide, wall.side);
    EXPECT_EQ(u.Stats.unitType, "wall");
    EXPECT_GT(u.CurHealth, 0);
    EXPECT_EQ(u.CurHealth, u.Stats.health);
    // The walls of the real scene follow the same rule as the arena's wall: no status icons.
    EXPECT_FALSE(u.Anger);
    EXPECT_TRUE(o->getComponent<engine::AudioSource>());
    EXPECT_TRUE(o->getComponent<engine::Animator>());
    EXPECT_TRUE(o->getComponent<engine::BoxCollider>());
    // Its health shows on the screen, on its own side, and follows its damage.
    ASSERT_TRUE(u.HealthImg);
    auto rect = w.engine().module<engine::UiSystem>()->screenRect(*u.HealthImg);
    ASSERT_TRUE(rect);
    EXPECT_GT(rect->w, 100);
    // The left wall belongs to the good side and its bar must lie left of x = 640; the right
    // wall's must not. Comparing the two conditions covers both walls in one line.
    EXPECT_EQ(rect->center().x < 640, std::string(wall.side) == "good");
    auto& bar = u.HealthImg->require<engine::Image>();
    EXPECT_EQ(bar.fillAmount(), 1);
    // Losing three quarters of the health must leave the bar at 1 - 0.75 = 0.25, at once and
    // without a frame in between.
    u.TakeDamage(u.Stats.health * 0.75f, {});
    EXPECT_FLOAT_EQ(bar.fillAmount(), 0.25f);
    EXPECT_GT(bar.color.r, bar.color.g) << "a wall near its fall shows red";
  }
  // The walls' canvases never shadow the scene's own "Canvas".
  EXPECT_EQ(engine::find("Canvas")->parent(), nullptr);
  ASSERT_TRUE(engine::find("MagicScript"));
  EXPECT_TRUE(engine::find("MagicScript")->getComponent<globalMagic>());
  // Only failures that name the unit or the spell controller count here; those of other parts of
  // the scene do not concern this test.
  for (const std::string& f : w.failures()) {
    EXPECT_EQ(f.find("unitAttack"), std::string::npos) << f;
    EXPECT_EQ(f.find("globalMagic"), std::string::npos) << f;
  }
}

}  // namespace
