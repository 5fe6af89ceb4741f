// Attack resolution: melee blows with their tag table, criticals, misses and armour; area blows;
// shots; spells; the Necromant's seizure; heal frames; and the bestiary guard.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/services/random.h"
#include "engine/testing/world.h"
#include "menu/SkillsMenu.h"
#include "progress/LevelState.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

// The expected damages below are plain numbers worked out from power 10: a doubled blow is 20, a
// halved one 5, a blow on light armour 15 and one on armored 7.5. Health of 1000 leaves ample
// room, so the blows here do not kill a foe and cut its loss short. Changing either constant means
// reworking those tables.
constexpr float kHealth = 1000, kPower = 10;

// Takes its maker the way shots, grenades and areas do.
class MakerProbe : public engine::Component {
 public:
  // Keeps the maker it is handed, so a test can compare Parent with the attacker's own reference.
  // arena() registers it under the handler name "parentObj".
  void parentObj(ObjectRef maker) { Parent = maker; }
  ObjectRef Parent;
};

// Stands in for the raising effect's component while there is none.
class SummonProbe : public engine::Component {
 public:
  // The field name must stay "Enemy", because arena() registers it under that name and the seizure
  // test reads it back as the seized hero.
  ObjectRef Enemy;
};

std::string dump(const json& j) { return j.dump(); }

// Writes an animator and a template for each icon kind into files, and returns the matching prefab
// fields as JSON. For "Stun" that is StunAnim.json, StunIcon.json and an entry "StunPref" holding
// "Units/Icons/StunIcon". The returned object becomes the base of each unit's unitAttack
// component.
json iconPrefs(std::map<std::string, std::string>& files) {
  json prefs = json::object();
  for (const char* k : {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"}) {
    const std::string kind = k;
    files["Resources/Units/Icons/" + kind + "Anim.json"] =
        dump({{"kind", "animator"},
              {"parameters", json::array({{{"name", kind}, {"type", "bool"}}})},
              {"entry", "Off"},
              {"states", json::array({{{"name", "Off"}}})}});
    // References between contents leave out the leading "Resources/" and the ".json" ending, while
    // the keys of files carry both. The controller path here must therefore match the animator's
    // key just above without those two parts.
    files["Resources/Units/Icons/" + kind + "Icon.json"] =
        dump({{"kind", "template"},
              {"root",
               {{"name", kind + "Icon"},
                {"components", json::array({{{"type", "Animator"}, {"controller", "Units/Icons/" + kind + "Anim"}},
                                            {{"type", "effects"}}})}}}});
    prefs[kind + "Pref"] = "Units/Icons/" + kind + "Icon";
  }
  return prefs;
}

// The template's own position is deliberately not zero. An effect left where its template puts it
// shows x 0.5, while one moved to a shooter or a target shows that object's x, so the tests can
// tell the two apart.
void addTemplate(std::map<std::string, std::string>& files, const std::string& name, json components = json::array()) {
  files["Resources/Fx/" + name + ".json"] = dump(
      {{"kind", "template"}, {"root", {{"name", name}, {"position", {0.5, 0.25, 0}}, {"components", components}}}});
}

// Builds one unit template per armour class. The icon fields are copied first and the component's
// own fields laid over them, so prefs stays unchanged for the next type. No ArrowPref or
// ArrowPref2 is set here: a test that needs one assigns it, and the missing-template test relies
// on their absence.
void addUnit(std::map<std::string, std::string>& files, const json& prefs, const std::string& type) {
  json ua = prefs;
  ua["type"] = "unitAttack";
  ua["Stats"] = {{"unitSide", "bad"}, {"unitType", type},  {"attackType", "melee"}, {"agility", "60"},
                 {"speed", "60"},     {"health", kHealth}, {"power", kPower},       {"giveMoney", 0}};
  ua["CritPref"] = "Fx/Crit";
  ua["MissPref"] = "Fx/Miss";
  // The collider starts as a trigger and the Animator is present because the seizure is checked by
  // the trigger being switched off and the animator's speed dropping to 0.
  json components = json::array(
      {{{"type", "Animator"}, {"controller", "Units/UnitAnim"}}, ua, {{"type", "BoxCollider"}, {"isTrigger", true}}});
  // The child named "Health" is where popups() looks for critical and miss effects, so each unit
  // shape needs it.
  json children = json::array(
      {{{"name", "Health"},
        {"children",
         json::array({{{"name", "barHealth"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}}});
  // A wall has a different shape: an added AudioSource, a bare Health child, and its health
  // picture under Canvas and Scroll. The children are replaced as a whole, not added to the ones
  // above.
  if (type == "wall") {
    components.push_back({{"type", "AudioSource"}});
    children = json::array(
        {{{"name", "Health"}},
         {{"name", "Canvas"},
          {"components", json::array({{{"type", "Canvas"}}})},
          {"children",
           json::array({{{"name", "Scroll"},
                         {"rect", json::object()},
                         {"children", json::array({{{"name", "HealthImg"}, {"rect", json::object()}}})}}})}}});
  }
  files["Resources/Units/Unit_" + type + ".json"] = dump(
      {{"kind", "template"}, {"root", {{"name", "Unit_" + type}, {"components", components}, {"children", children}}}});
}

// Assembles the whole content in memory: scene, manifest, unit templates and effect templates,
// then the registration hook. The file map is moved into the options near the end, so whatever
// writes to it has to come before that.
World::Options arena() {
  std::map<std::string, std::string> files;
  // The Holder at x 3 exists for the Warlock test, which needs a target whose world x differs from
  // its local x.
  test_arena::writeArenaScenes(files, json::array({{{"name", "Holder"}, {"position", {3, 2, 0}}}}));
  files["Resources/manifest.json"] = R"({"sounds": {}})";
  files["Resources/Units/UnitAnim.json"] = dump(
      {{"kind", "animator"},
       {"parameters", json::array({{{"name", "StartAttack"}, {"type", "bool"}}, {{"name", "Move"}, {"type", "bool"}}})},
       {"entry", "Idle"},
       {"states", json::array({{{"name", "Idle"}}})}});
  const json prefs = iconPrefs(files);
  // "odd" is a unit type that the melee damage rules give no share to: a melee blow on it does 0.
  // It shows what happens to a value outside the known armour classes.
  for (const char* t : {"normal", "light", "armored", "wall", "odd"}) addUnit(files, prefs, t);
  addTemplate(files, "Crit");
  addTemplate(files, "Miss");
  addTemplate(files, "Arrow", json::array({{{"type", "MakerProbe"}}}));
  addTemplate(files, "Arrow2", json::array({{{"type", "MakerProbe"}}}));
  addTemplate(files, "HealFx");
  addTemplate(files, "HealArea", json::array({{{"type", "MakerProbe"}}}));
  addTemplate(files, "Raise", json::array({{{"type", "summon"}}}));
  World::Options o;
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<MakerProbe>("MakerProbe").handler("parentObj", &MakerProbe::parentObj);
    if (!r.findClass("summon")) r.component<SummonProbe>("summon").field("Enemy", &SummonProbe::Enemy);
  };
  o.files = std::move(files);
  o.scene = "Arena";
  return o;
}

// The skill levels are static and outlive a test, so one left above zero would bring criticals,
// evasions or altered strength into the next test. Extra rolls would also shift the random stream
// that the roll tests predict.
void zeroSkills() {
  for (int32_t* s :
       {&SkillsMenu::KnightCriticalSkillLvl, &SkillsMenu::BerserkerCritSkillLvl, &SkillsMenu::MonkCriticalSkillLvl,
        &SkillsMenu::RogueEvasionSkillLvl, &SkillsMenu::GoonStunSkillLvl, &SkillsMenu::KnightPowerSkillLvl,
        &SkillsMenu::KnightHealthSkillLvl, &SkillsMenu::BerserkerPowerSkillLvl, &SkillsMenu::BerserkerHealthSkillLvl,
        &SkillsMenu::MonkHealthSkillLvl, &SkillsMenu::GoonPowerSkillLvl, &SkillsMenu::MagPowerSkillLvl,
        &SkillsMenu::PriestPowerSkillLvl})
    *s = 0;
}

class Attack : public ::testing::Test {
 protected:
  // The comma expression resets the static state before arena() runs and before the World is
  // built, so nothing in the world starts with levels left by an earlier test. The destructor
  // resets the same state again for tests outside this fixture.
  Attack() : w((zeroSkills(), LevelState::ShowStats = 0, arena())) {}
  ~Attack() override {
    zeroSkills();
    LevelState::ShowStats = 0;
  }

  engine::TemplateRef tpl(const std::string& path) { return w.engine().resources().loadTemplate(path); }

  // A unit of an armour class with a tag, created and started; poison starts out as already on
  // so that damage reads clean unless a test wants the poison.
  unitAttack& unit(const std::string& tag, const std::string& type = "normal", const std::string& attack = "melee") {
    // The frame between creating and tagging lets the unit start, so its start runs with the
    // template's melee type and before the tag is set. That frame also advances the units made
    // earlier in the test. Tests therefore make all their units first and only then set health,
    // positions or ShowStats, or look ahead in the random stream.
    ObjectRef o = w.engine().create(tpl("Units/Unit_" + type));
    w.frame();
    o->setTag(tag);
    unitAttack& u = o->require<unitAttack>();
    u.Stats.attackType = attack;
    u.PoisonOnChek = true;
    return u;
  }
  // The attacker against one foe; returns the damage the foe took.
  float blow(unitAttack& a, unitAttack& t) {
    // The foe list is replaced, not extended, so the target is the single candidate. The result is
    // health before minus health after: a fall from 1000 to 992.5 gives 7.5, and an evaded blow
    // gives 0.
    a.enemyList = {t.gameObject().ref()};
    const float before = t.CurHealth;
    a.HitEnemy();
    return before - t.CurHealth;
  }
  static int popups(const unitAttack& u, const char* name) {
    int n = 0;
    // Looks at the direct children of Health and compares the full name, so "Crit" counts objects
    // called "Crit(Clone)" and passes over others such as barHealth. The unit must have a Health
    // child.
    for (engine::GameObject* c : u.transform().find("Health")->children())
      if (c->name() == std::string(name) + "(Clone)") ++n;
    return n;
  }
  // What the next draws of the game's random stream will be, without drawing them.
  engine::Random peek() { return w.engine().random(); }
  // Searches the whole scene for an exact name, including clones left over from an earlier pass.
  // That is why loops that expect a count of 1 destroy their clones and run a frame before going
  // round again.
  std::vector<ObjectRef> named(const std::string& n) {
    std::vector<ObjectRef> out;
    for (engine::GameObject* g : w.engine().hierarchy(false))
      if (g->name() == n) out.push_back(g->ref());
    return out;
  }

  World w;
};

// ---- melee ----------------------------------------------------------------------------------------

TEST_F(Attack, MeleeDamageFollowsTheTagTableAndArmour) {
  struct Case {
    const char* attacker;
    const char* target;
    const char* type;
    float damage;
  };
  // Each row is power 10 times the tag factor times the armour factor. Knight on an armored Puge
  // is 10 × 2 × 0.75 = 15, and Jester on a light Knight is 10 × 2 × 1.5 = 30. Manticore does its
  // full 10 to armored and wall alike. The lower-case "knight" row shows that tags are matched by
  // case, since it loses the doubling.
  const std::vector<Case> cases = {
      {"Grunt", "Grunt", "normal", 10},
      {"Grunt", "Grunt", "light", 15},
      {"Grunt", "Grunt", "armored", 7.5f},
      {"Grunt", "Grunt", "wall", 7.5f},
      {"Grunt", "Grunt", "odd", 0},
      {"Manticore", "Grunt", "armored", 10},
      {"Manticore", "Wall", "wall", 10},
      {"Knight", "Puge", "normal", 20},
      {"Knight", "SmallGhost", "normal", 5},
      {"Knight", "Puge", "armored", 15},
      {"knight", "Puge", "normal", 10},
      {"Berserk", "Leshiy", "normal", 20},
      {"Berserk", "SmallGhost", "normal", 10},
      {"Monk", "Balista", "normal", 0},
      {"Monk", "Lich", "light", 30},
      {"Monk", "Ghost", "normal", 5},
      {"Rogue", "WahaKnight", "normal", 20},
      {"Rogue", "BigPuge", "normal", 5},
      {"Warrior", "Ghost", "normal", 5},
      {"Warrior", "Puge", "normal", 10},
      {"Ghost", "Goon", "normal", 5},
      {"Ghost", "Archer", "normal", 10},
      {"Warg", "Archer", "normal", 20},
      {"Lizard", "Berserk", "normal", 20},
      {"Dog", "Knight", "normal", 10},
      {"Pigmy", "Paladin", "normal", 20},
      {"Jester", "Knight", "light", 30},
      {"Slime", "Knight", "normal", 10},
  };
  // Fresh units are made for each row, so no health loss or effect carries over. With the skill
  // levels at zero the Knight, Berserk and Monk rows do not roll for a critical, which keeps the
  // table exact.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attacker) + " on " + c.target + " (" + c.type + ")");
    unitAttack& a = unit(c.attacker);
    unitAttack& t = unit(c.target, c.type);
    EXPECT_FLOAT_EQ(blow(a, t), c.damage);
  }
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, CriticalsAndMissesFollowTheirRolls) {
  // One row describes a roll fully: a draw from 1 to sides succeeds when it is less than below.
  // Where a skill gives the chance, below is the level plus one, so a Knight at level 5 succeeds
  // on 1 to 5 of 20, a quarter of the blows. The Dragonfly rows on a Grunt have fixed chances of 1
  // and 2 in 20.
  struct Case {
    const char* attacker;
    const char* target;
    int32_t* skill;
    int32_t level;
    int sides;   // the die the roll uses; 0: no roll at all
    int below;   // the roll succeeds below this
    bool crit;   // success is a critical (×2), else a miss (0)
    float base;  // damage without success
  };
  using S = SkillsMenu;
  const std::vector<Case> cases = {
      {"Knight", "Puge", &S::KnightCriticalSkillLvl, 5, 20, 6, true, 20},
      {"Berserk", "Grunt", &S::BerserkerCritSkillLvl, 3, 20, 4, true, 10},
      {"Monk", "Grunt", &S::MonkCriticalSkillLvl, 4, 10, 5, true, 10},
      {"Knight", "Puge", &S::KnightCriticalSkillLvl, 0, 0, 0, true, 20},
      {"Grunt", "Rogue", &S::RogueEvasionSkillLvl, 3, 20, 4, false, 10},
      {"SkeletonCrossbow", "Rogue", &S::RogueEvasionSkillLvl, 3, 10, 4, false, 10},
      {"SkeletonSwamp", "Rogue", &S::RogueEvasionSkillLvl, 5, 10, 6, false, 10},
      {"Manticore", "Rogue", &S::RogueEvasionSkillLvl, 3, 10, 4, false, 10},
      {"Grunt", "Rogue", &S::RogueEvasionSkillLvl, 0, 0, 0, false, 10},
      {"Dragonfly", "Grunt", nullptr, 0, 20, 2, false, 10},
      {"Dragonflyred", "Grunt", nullptr, 0, 20, 3, false, 10},
      // Against a Rogue a Dragonfly has only the Rogue's evasion, none at level 0.
      {"Dragonfly", "Rogue", &S::RogueEvasionSkillLvl, 0, 0, 0, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attacker) + " on " + c.target + " at level " + std::to_string(c.level));
    zeroSkills();
    // The pointer leads straight to the static level that the attack code reads. It is null where
    // no skill plays a part, and zeroSkills() above has already cleared the level of the previous
    // row.
    if (c.skill) *c.skill = c.level;
    bool seenHit = false, seenSuccess = false;
    // Sixty blows give even a chance of one in twenty about three expected successes, so both
    // outcomes should appear. The two flags are checked after the loop, so a row cannot pass by
    // seeing just one side.
    for (int i = 0; i < 60; ++i) {
      unitAttack& a = unit(c.attacker);
      unitAttack& t = unit(c.target);
      engine::Random next = peek();
      bool success = false;
      // The upper bound of rangeInt is exclusive, hence sides + 1. The draw must have the same
      // range as the one in the blow, or the prediction and the game would part ways.
      if (c.sides) success = next.rangeInt(1, c.sides + 1) < c.below;
      // A critical doubles the damage after the tag factor: Knight on Puge goes from 20 to 40. A
      // miss brings it to 0 whatever the base.
      const float expected = success ? (c.crit ? 2 * c.base : 0) : c.base;
      ASSERT_FLOAT_EQ(blow(a, t), expected) << "blow " << i;
      EXPECT_EQ(popups(a, "Crit"), success && c.crit ? 1 : 0);
      EXPECT_EQ(popups(a, "Miss"), success && !c.crit ? 1 : 0);
      // Here nothing was drawn from the copy, so its next value must equal the next value of the
      // game's stream. An unneeded roll in the blow would make the two differ.
      if (!c.sides) {
        EXPECT_EQ(peek().next(), next.next()) << "no roll is drawn";
      }
      (success ? seenSuccess : seenHit) = true;
    }
    EXPECT_TRUE(seenHit);
    EXPECT_EQ(seenSuccess, c.sides != 0);
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, MeleeEffectsLandAndStayEvenOnAMiss) {
  // At level 5 the Rogue evades some of the blows below. The results are still expected on each
  // pass, which is what ties the effects to the blow and not to its damage.
  SkillsMenu::RogueEvasionSkillLvl = 5;
  // Poison by tag row; walls are poisoned too.
  struct Poison {
    const char* attacker;
    const char* target;
    const char* type;
    bool poisoned;
  };
  for (const Poison& c : std::vector<Poison>{{"Spider", "Warlock", "normal", true},
                                             {"Spider", "Grunt", "normal", false},
                                             {"SmallSpider", "Warrior", "normal", false},
                                             {"SmallSpider", "Caster", "normal", true},
                                             {"BigSpider", "Wall", "wall", true},
                                             {"Manticore", "Rogue", "normal", true}}) {
    SCOPED_TRACE(std::string(c.attacker) + " on " + c.target);
    unitAttack& a = unit(c.attacker);
    unitAttack& t = unit(c.target, c.type);
    // unit() hands out targets already marked as poisoned, so the mark has to be cleared here or
    // the rows that expect no poison could not pass.
    t.PoisonOnChek = false;
    blow(a, t);
    EXPECT_EQ(t.PoisonOnChek, c.poisoned);
  }
  // Weakening and slowing blows only ever count up.
  unitAttack& fly = unit("Dragonfly");
  unitAttack& slime = unit("SmallSlime");
  unitAttack& t = unit("Rogue");
  // One weakening and one slowing blow per pass must bring both counters to exactly i, so 3 after
  // the last pass. An evaded blow that did not count would leave a counter behind.
  for (int i = 1; i <= 3; ++i) {
    blow(fly, t);
    blow(slime, t);
    EXPECT_EQ(t.weakNum, i);
    EXPECT_EQ(t.slowNum, i);
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, ManflyStealsLifeUpToItsHealth) {
  struct Case {
    float missing, gained;
  };
  // The steal equals the 10 damage dealt, capped by what the Manfly lacks. From 997 it gains 3 and
  // stops at 1000; from 970 it gains the full 10 and ends at 980.
  for (const Case& c : std::vector<Case>{{0, 0}, {3, 3}, {10, 10}, {30, 10}}) {
    unitAttack& a = unit("Manfly");
    unitAttack& t = unit("Grunt");
    a.CurHealth = kHealth - c.missing;
    blow(a, t);
    EXPECT_FLOAT_EQ(a.CurHealth, kHealth - c.missing + c.gained) << "missing " << c.missing;
  }
}

TEST_F(Attack, MeleeWithNoFoeIsACaughtLoggedFailure) {
  unitAttack& a = unit("Grunt");
  a.enemyList.clear();
  a.HitEnemy();
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  // The empty list must show up as the newest info entry and not among the failures. The
  // Necromant's seizure behaves differently with no foe: there a failure is recorded.
  const auto infos = w.logs(engine::LogLevel::info);
  ASSERT_FALSE(infos.empty());
  EXPECT_NE(infos.back().find("no foe"), std::string::npos) << infos.back();
}

// ---- area blows -----------------------------------------------------------------------------------

TEST_F(Attack, AreaBlowStrikesEveryLiveFoeInReach) {
  unitAttack& thug = unit("Thug", "normal", "oae");
  unitAttack& ghost = unit("Ghost");
  unitAttack& dead1 = unit("Grunt");
  unitAttack& dead2 = unit("Grunt");
  unitAttack& forest = unit("BigSkeletonForest", "armored");
  unitAttack& necro = unit("Necromant");
  unitAttack& odd = unit("BigSkeletonForest", "odd");
  // Keeps a reference to a unit that is then destroyed, and the frame lets the destruction take
  // effect. The list below thus holds a reference to an object that is gone, which is a different
  // case from a dead unit that still exists.
  ObjectRef gone = unit("Grunt").gameObject().ref();
  engine::destroy(gone);
  w.frame();
  // Both zero and negative health must count as dead. They are set after the last unit() call, so
  // no frame runs on a unit without health before the blow.
  dead1.CurHealth = 0;
  dead2.CurHealth = -5;
  // The two dead units and the destroyed one stand side by side between live foes. A loop that
  // removes an entry and then steps on would skip its neighbour, and this order would reveal it.
  thug.enemyList = {ghost.gameObject().ref(),  dead1.gameObject().ref(), dead2.gameObject().ref(), gone,
                    forest.gameObject().ref(), necro.gameObject().ref(), odd.gameObject().ref()};
  thug.HitEnemy();
  // The Ghost row halves 10 to 5, and the forest skeleton takes 10 × 2 × 0.75 = 15.
  EXPECT_FLOAT_EQ(kHealth - ghost.CurHealth, 5);
  EXPECT_FLOAT_EQ(kHealth - forest.CurHealth, 15);  // ×2, then armour
  EXPECT_FLOAT_EQ(kHealth - necro.CurHealth, 10);   // never the attacker's row
  EXPECT_FLOAT_EQ(odd.CurHealth, kHealth);
  EXPECT_FLOAT_EQ(dead1.CurHealth, 0);
  const std::vector<ObjectRef> left = {ghost.gameObject().ref(), forest.gameObject().ref(), necro.gameObject().ref(),
                                       odd.gameObject().ref()};
  // The odd unit took no damage but is alive, so it stays in the list. Pruning goes by health and
  // existence, not by whether the blow hurt, and the order of the remaining foes is kept.
  EXPECT_EQ(thug.enemyList, left);
  EXPECT_EQ(thug.listDamage, left);

  // The WahaKnight's blow goes through armour.
  unitAttack& waha = unit("WahaKnight", "normal", "oae");
  unitAttack& wall = unit("Wall", "wall");
  waha.enemyList = {wall.gameObject().ref()};
  waha.HitEnemy();
  // A wall takes 7.5 from an ordinary blow of power 10, so the full 10 here shows that the armour
  // factor was left out.
  EXPECT_FLOAT_EQ(kHealth - wall.CurHealth, 10);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, AreaRollsStunCritAndEvadePerTarget) {
  // Each row predicts one draw from 1 to 20 per target. For the Goon, below equals the level
  // itself, so level 5 stuns on 1 to 4, a chance of 4 in 20. The others have fixed chances and
  // pass level 0.
  struct Case {
    const char* attacker;
    int32_t goonLevel;
    int below;  // a roll 1..20 below this succeeds
    bool crit;  // else a stun
  };
  const std::vector<Case> cases = {
      {"Goon", 1, 1, false},  // level 1 never stuns
      {"Goon", 5, 5, false},      {"Troll", 0, 2, false},     {"Ent", 0, 3, false},
      {"Rockgolem", 0, 5, false}, {"KnightDark", 0, 2, true}, {"BigKnightDark", 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attacker) + " at level " + std::to_string(c.goonLevel));
    SkillsMenu::GoonStunSkillLvl = c.goonLevel;
    int successes = 0;
    for (int i = 0; i < 60; ++i) {
      unitAttack& a = unit(c.attacker, "normal", "oae");
      unitAttack& t = unit("Grunt");
      a.enemyList = {t.gameObject().ref()};
      engine::Random next = peek();
      const bool success = next.rangeInt(1, 21) < c.below;
      a.HitEnemy();
      // A critical doubles 10 to 20, while a stun leaves the damage at 10 and shows up in stunTime
      // alone.
      EXPECT_FLOAT_EQ(kHealth - t.CurHealth, success && c.crit ? 20 : 10);
      EXPECT_EQ(popups(a, "Crit"), success && c.crit ? 1 : 0);
      EXPECT_EQ(t.stunTime > 0, success && !c.crit) << "blow " << i;
      successes += success;
    }
    // At Goon level 1 no draw from 1 to 20 is less than 1, so there must be no stun in 60 blows.
    // In the other rows at least one success has to turn up.
    EXPECT_EQ(successes > 0, c.below > 1);
  }

  // An evading Rogue takes nothing, yet is still weakened; the next foe takes the full blow.
  SkillsMenu::RogueEvasionSkillLvl = 5;
  for (int i = 0; i < 40; ++i) {
    unitAttack& puge = unit("Puge", "normal", "oae");
    unitAttack& rogue = unit("Rogue");
    unitAttack& other = unit("Grunt");
    // The Rogue stands first, so the predicted draw is the one used for it. The Grunt behind it
    // must take 10 either way, which shows that a miss is decided per target and not carried on to
    // the next.
    puge.enemyList = {rogue.gameObject().ref(), other.gameObject().ref()};
    engine::Random next = peek();
    const bool evaded = next.rangeInt(1, 21) < 6;
    puge.HitEnemy();
    EXPECT_FLOAT_EQ(kHealth - rogue.CurHealth, evaded ? 0 : 10);
    EXPECT_EQ(popups(puge, "Miss"), evaded ? 1 : 0);
    EXPECT_EQ(rogue.weakNum, 1);
    EXPECT_FLOAT_EQ(kHealth - other.CurHealth, 10);
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, KamikazeBlastIsMadeOnItselfWithItsMaker) {
  unitAttack& k = unit("SkeletonKamikadze", "normal", "oae");
  k.ArrowPref = tpl("Fx/Arrow");
  unitAttack& t = unit("Grunt");
  k.enemyList = {t.gameObject().ref()};
  k.HitEnemy();
  // find() searches under the attacker, so a hit proves that the blast was made as its child. The
  // local x of 0.5 is the template's own, meaning that the offset was kept.
  ObjectRef blast = k.transform().find("Arrow(Clone)");
  ASSERT_TRUE(blast);
  EXPECT_EQ(blast->require<MakerProbe>().Parent, k.gameObject().ref());
  EXPECT_FLOAT_EQ(blast->transform().localPosition().x, 0.5f);
  EXPECT_FLOAT_EQ(t.CurHealth, kHealth);  // the blast does the damage
}

// ---- shots and spells -----------------------------------------------------------------------------

TEST_F(Attack, ShotsAreMadeWithTheirMaker) {
  for (const char* tag : {"Archer", "Grenader"}) {
    SCOPED_TRACE(tag);
    unitAttack& a = unit(tag, "normal", "range");
    // The shooter is moved away from the template's position so that the two shots can be told
    // apart: the first keeps the template's x 0.5, the second takes the shooter's place at -2, 1.
    a.transform().setLocalPosition({-2, 1, 0});
    a.ArrowPref = tpl("Fx/Arrow");
    a.ArrowPref2 = tpl("Fx/Arrow2");
    a.enemyList.clear();  // a shot does not look at the foes
    a.HitEnemy();
    std::vector<ObjectRef> first = named("Arrow(Clone)"), second = named("Arrow2(Clone)");
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->require<MakerProbe>().Parent, a.gameObject().ref());
    EXPECT_EQ(second[0]->require<MakerProbe>().Parent, a.gameObject().ref());
    EXPECT_FLOAT_EQ(first[0]->transform().localPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(second[0]->transform().localPosition().x, -2);
    EXPECT_FLOAT_EQ(second[0]->transform().localPosition().y, 1);
    engine::destroy(first[0]);
    engine::destroy(second[0]);
    w.frame();
  }
  // With no second template an Archer makes one shot and records no failure, so ArrowPref2 is
  // optional here. ArrowPref is not, as the missing-template test shows.
  unitAttack& single = unit("Archer", "normal", "range");
  single.ArrowPref = tpl("Fx/Arrow");
  single.HitEnemy();
  EXPECT_EQ(named("Arrow(Clone)").size(), 1u);
  EXPECT_TRUE(named("Arrow2(Clone)").empty());
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, WarlockAreaLandsUnderTheTargetsWorldX) {
  unitAttack& lock = unit("Warlock", "normal", "caster");
  lock.ArrowPref2 = tpl("Fx/Arrow2");
  unitAttack& t = unit("Gargule");
  // Inside a parent at x 3, as the Ghost and the Gargule are.
  t.gameObject().transform().setParent(engine::find("Holder"), false);
  // The Holder stands at x 3 and the target at local x 1, so the area must land at x 4. Using the
  // local x would give 1. The height is -1.4 and does not follow the target's 0.7.
  t.transform().setLocalPosition({1, 0.7f, 0});
  lock.enemyList = {t.gameObject().ref()};
  lock.HitEnemy();
  std::vector<ObjectRef> areas = named("Arrow2(Clone)");
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_FLOAT_EQ(areas[0]->transform().localPosition().x, 4);
  EXPECT_FLOAT_EQ(areas[0]->transform().localPosition().y, -1.4f);
  EXPECT_EQ(areas[0]->require<MakerProbe>().Parent, lock.gameObject().ref());
  // The frame that makes the area does no damage itself.
  EXPECT_FLOAT_EQ(t.CurHealth, kHealth);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, DirectSpellHitsWithoutArmourAndDoublesOnItsList) {
  struct Case {
    const char* target;
    const char* type;
    float damage;
  };
  // Light, armored and odd targets all take the plain 10, so the unit type plays no part in this
  // spell. Slime and SkeletonCrossbow are doubled to 20 by their tags, and the armored one still
  // gets the full 20.
  for (const Case& c : std::vector<Case>{{"Grunt", "light", 10},
                                         {"Grunt", "armored", 10},
                                         {"Slime", "normal", 20},
                                         {"SkeletonCrossbow", "armored", 20},
                                         {"Grunt", "odd", 10}}) {
    SCOPED_TRACE(std::string(c.target) + " (" + c.type + ")");
    unitAttack& a = unit("Caster", "normal", "caster");
    a.ArrowPref = tpl("Fx/Arrow");
    unitAttack& t = unit(c.target, c.type);
    t.transform().setLocalPosition({2, -1, 0});
    EXPECT_FLOAT_EQ(blow(a, t), c.damage);
    std::vector<ObjectRef> pics = named("Arrow(Clone)");
    ASSERT_EQ(pics.size(), 1u);
    // The spell's picture is checked by world position and must stand on the target, not at the
    // template's 0.5, 0.25.
    EXPECT_FLOAT_EQ(pics[0]->transform().position().x, 2);
    EXPECT_FLOAT_EQ(pics[0]->transform().position().y, -1);
    engine::destroy(pics[0]);
    w.frame();
  }
  // An empty reference in front is dropped, and the frame ends.
  unitAttack& a = unit("Caster", "normal", "caster");
  a.ArrowPref = tpl("Fx/Arrow");
  unitAttack& t = unit("Grunt");
  // The frame spends itself on dropping the empty reference: the Grunt moves to the front of the
  // list but is not hit until a later frame.
  a.enemyList = {ObjectRef(), t.gameObject().ref()};
  a.HitEnemy();
  EXPECT_EQ(a.enemyList, std::vector<ObjectRef>{t.gameObject().ref()});
  EXPECT_FLOAT_EQ(t.CurHealth, kHealth);
  a.enemyList.clear();
  a.HitEnemy();  // no foe: nothing
  // Covers both frames above, the one with the empty reference and the one with no foe. The
  // pictures from the loop have already been destroyed, so a find here would come from one of
  // these two.
  EXPECT_TRUE(named("Arrow(Clone)").empty());
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// ---- the Necromant's seizure ----------------------------------------------------------------------

TEST_F(Attack, SeizureHoldsTheHeroAndMakesTheRaising) {
  unitAttack& n = unit("Necromant", "normal", "necromant");
  n.ArrowPref = tpl("Fx/Raise");
  unitAttack& hero = unit("Knight");
  hero.transform().setLocalPosition({-3, 0.5f, 0});
  n.enemyList = {hero.gameObject().ref()};
  n.HitEnemy();
  // The hero is held in two ways: its collider stops being a trigger and its animation stands
  // still. The wall test checks the opposite of both.
  EXPECT_FALSE(hero.gameObject().require<engine::BoxCollider>().isTrigger);
  EXPECT_FLOAT_EQ(hero.gameObject().require<engine::Animator>().speed(), 0);
  std::vector<ObjectRef> fx = named("Raise(Clone)");
  ASSERT_EQ(fx.size(), 1u);
  EXPECT_FLOAT_EQ(fx[0]->transform().localPosition().x, -3);
  EXPECT_FLOAT_EQ(fx[0]->transform().localPosition().y, 0.5f);
  // The probe is there only when the game has no "summon" class of its own. Otherwise the pointer
  // is null and this one check is left out.
  if (auto* s = fx[0]->getComponent<SummonProbe>()) {
    EXPECT_EQ(s->Enemy, hero.gameObject().ref());
  }
  EXPECT_FLOAT_EQ(hero.CurHealth, kHealth);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, SeizureOfAWallIsAPlainBlowThroughItsArmour) {
  unitAttack& n = unit("Necromant", "normal", "necromant");
  n.ArrowPref = tpl("Fx/Raise");
  unitAttack& wall = unit("Wall", "wall");
  // The wall's armour factor turns 10 into 7.5, and the checks after it make sure that neither the
  // hold nor the raising took place.
  EXPECT_FLOAT_EQ(blow(n, wall), 7.5f);
  EXPECT_TRUE(wall.gameObject().require<engine::BoxCollider>().isTrigger);
  EXPECT_FLOAT_EQ(wall.gameObject().require<engine::Animator>().speed(), 1);
  EXPECT_TRUE(named("Raise(Clone)").empty());
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, SeizureWithNoFoeFails) {
  unitAttack& n = unit("Necromant", "normal", "necromant");
  n.ArrowPref = tpl("Fx/Raise");
  // The call goes through callHandler, as an animation event does, so that the failure is recorded
  // and can be counted in w.failures(). The tests that call HitEnemy directly do not expect a
  // recorded failure.
  w.engine().callHandler(n, "HitEnemy", {}, "animation event");
  EXPECT_EQ(w.failures().size(), 1u);
  EXPECT_TRUE(named("Raise(Clone)").empty());
}

// A template the attack needs and the content left unset is a logged failure naming the
// field, never a quiet skip; what the frame did before it stays done.
TEST_F(Attack, AMissingTemplateIsAFailureNamingIt) {
  struct Case {
    const char* attacker;
    const char* attack;
    const char* handler;
    const char* field;
    float damage;  // taken by the foe before the failure
  };
  for (const Case& c : std::vector<Case>{{"Archer", "range", "HitEnemy", "ArrowPref", 0},
                                         {"Grenader", "range", "HitEnemy", "ArrowPref", 0},
                                         {"SkeletonKamikadze", "oae", "HitEnemy", "ArrowPref", 0},
                                         {"Warlock", "caster", "HitEnemy", "ArrowPref2", 0},
                                         {"Caster", "caster", "HitEnemy", "ArrowPref", 0},
                                         {"Necromant", "necromant", "HitEnemy", "ArrowPref", 0},
                                         {"Knight", "melee", "critCreate", "CritPref", 0},
                                         {"Dragonfly", "melee", "missCreate", "MissPref", 0}}) {
    SCOPED_TRACE(std::string(c.attacker) + " " + c.handler);
    // The failures pile up in the world's log, so it is cleared per row; otherwise the check for
    // exactly one failure would hold for the first row alone.
    w.engine().clearLog();
    unitAttack& a = unit(c.attacker, "normal", c.attack);
    // The unit templates do fill these two fields, so they must be emptied for the critCreate and
    // missCreate rows. The arrow fields start out unset.
    a.CritPref = a.MissPref = {};
    unitAttack& t = unit("Grunt");
    a.enemyList = {t.gameObject().ref()};
    w.engine().callHandler(a, c.handler, {}, "animation event");
    ASSERT_EQ(w.failures().size(), 1u);
    EXPECT_NE(w.failures()[0].find(std::string("has no ") + c.field), std::string::npos) << w.failures()[0];
    EXPECT_FLOAT_EQ(kHealth - t.CurHealth, c.damage);
    // The Necromant must look for its template before it takes hold of the foe. In the other order
    // a failure would leave the hero held with no raising to follow.
    EXPECT_TRUE(t.gameObject().require<engine::BoxCollider>().isTrigger) << "no seizure without its effect";
    EXPECT_EQ(popups(a, "Crit") + popups(a, "Miss"), 0);
  }
  // The Caster heals first and fails on its missing heal effect after.
  w.engine().clearLog();
  unitAttack& healer = unit("Caster", "normal", "caster");
  unitAttack& f = unit("Knight");
  // One heal adds 10, so 500 becomes 510. The gain has to remain although the same handler then
  // fails on the missing effect.
  f.CurHealth = 500;
  healer.Healing = true;
  healer.healList = {f.gameObject().ref()};
  w.engine().callHandler(healer, "HitEnemy", {}, "animation event");
  EXPECT_FLOAT_EQ(f.CurHealth, 510);
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_NE(w.failures()[0].find("has no ArrowPref2"), std::string::npos) << w.failures()[0];
}

// ---- heal frames ----------------------------------------------------------------------------------

TEST_F(Attack, CasterHealsUpToFullAndShowsItsEffect) {
  struct Case {
    float health, healed;
  };
  // The heal is 10, capped at full health: 970 becomes 980, 996 stops at 1000, and 1000 stays put.
  // Even the last case must show the effect.
  for (const Case& c : std::vector<Case>{{kHealth - 30, 10}, {kHealth - 4, 4}, {kHealth, 0}}) {
    SCOPED_TRACE(c.health);
    unitAttack& healer = unit("Caster", "normal", "caster");
    healer.ArrowPref2 = tpl("Fx/HealFx");
    unitAttack& f = unit("Knight");
    f.transform().setLocalPosition({1.5f, 0, 0});
    f.CurHealth = c.health;
    healer.Healing = true;
    healer.healList = {f.gameObject().ref()};
    healer.HitEnemy();
    EXPECT_FLOAT_EQ(f.CurHealth, c.health + c.healed);
    // A friend at full health stays in the list and keeps the Caster healing it.
    EXPECT_TRUE(healer.Healing);
    EXPECT_EQ(healer.healHero, f.gameObject().ref());
    std::vector<ObjectRef> fx = named("HealFx(Clone)");
    ASSERT_EQ(fx.size(), 1u);
    EXPECT_FLOAT_EQ(fx[0]->transform().localPosition().x, 1.5f);
    engine::destroy(fx[0]);
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, HealFrameEndsHealModeWhenNoFriendIsLeft) {
  for (bool foes : {false, true}) {
    unitAttack& healer = unit("Priest", "normal", "caster");
    healer.ArrowPref2 = tpl("Fx/HealArea");
    auto& anim = healer.gameObject().require<engine::Animator>();
    // Both flags start at the values for attacking. With a foe left they must still stand so
    // afterwards; with none they must have swapped, sending the Priest on its way.
    anim.setBool("StartAttack", true);
    anim.setBool("Move", false);
    unitAttack& f = unit("Knight");
    f.CurHealth = 500;
    unitAttack& foe = unit("Grunt");
    if (foes) healer.enemyList = {foe.gameObject().ref()};
    healer.Healing = true;
    // The friend is set as the current heal target while the list is empty. This is the last frame
    // of healing: the target still gets its area, and then the empty list ends heal mode and
    // clears healHero.
    healer.healHero = f.gameObject().ref();
    healer.healList.clear();
    // The friend is wounded: the Priest's area goes to it with its maker, then heal mode ends.
    healer.HitEnemy();
    std::vector<ObjectRef> areas = named("HealArea(Clone)");
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->require<MakerProbe>().Parent, healer.gameObject().ref());
    EXPECT_FLOAT_EQ(f.CurHealth, 500);  // the area heals, not the frame
    EXPECT_FALSE(healer.Healing);
    EXPECT_FALSE(healer.healHero);
    EXPECT_EQ(anim.getBool("StartAttack"), foes);
    EXPECT_EQ(anim.getBool("Move"), !foes);
    engine::destroy(areas[0]);
    w.frame();
  }
  // Other healing kinds only sound.
  unitAttack& paladin = unit("Paladin");
  unitAttack& f = unit("Knight");
  f.CurHealth = 500;
  paladin.Healing = true;
  paladin.healList = {f.gameObject().ref()};
  paladin.HitEnemy();
  // The friend is still listed, so heal mode goes on, but this kind of healer takes no heal target
  // of its own.
  EXPECT_TRUE(paladin.Healing);
  EXPECT_FALSE(paladin.healHero);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Attack, NothingHappensWhileTheBestiaryIsOpen) {
  unitAttack& melee = unit("Knight");
  unitAttack& t = unit("Grunt");
  melee.enemyList = {t.gameObject().ref()};
  unitAttack& healer = unit("Caster", "normal", "caster");
  healer.ArrowPref2 = tpl("Fx/HealFx");
  unitAttack& f = unit("Knight");
  f.CurHealth = 500;
  healer.Healing = true;
  healer.healList = {f.gameObject().ref()};
  // Set after the units exist, so they have started normally and the guard is tested on the blow
  // and the heal alone.
  LevelState::ShowStats = 2;
  melee.HitEnemy();
  healer.HitEnemy();
  EXPECT_FLOAT_EQ(t.CurHealth, kHealth);
  EXPECT_FLOAT_EQ(f.CurHealth, 500);
  EXPECT_FALSE(healer.healHero);
  EXPECT_TRUE(named("HealFx(Clone)").empty());
  LevelState::ShowStats = 0;
  // Repeats the same blow with the bestiary closed. It lands for 10, which shows that the earlier
  // silence came from the guard and not from a setup that could not hit.
  melee.HitEnemy();
  EXPECT_FLOAT_EQ(t.CurHealth, kHealth - 10);
}

}  // namespace
