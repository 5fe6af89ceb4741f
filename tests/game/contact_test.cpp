// Units meeting through their trigger colliders: who counts as a foe, when a unit stops to fight
// and walks on, the contact auras of the casting kinds, and the healers' lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/badCaster.h"
#include "battle/globalMagic.h"
#include "battle/goodCaster.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "battle/unitList.h"
#include "engine/anim/anim.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "menu/SkillsMenu.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

constexpr float kHealth = 100;

std::string dump(const json& j) { return j.dump(); }

const char* const kIcons[] = {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"};

// ---- an arena: scene 1 holds the spell controller; units are built from "Units/<name>" -------------

struct UnitDef {
  std::string name, tag, side, type;
  const char* cycle = nullptr;  // "goodCaster" / "badCaster"
  bool healRange = false;       // a child tagged "casterHit"
};

World::Options arena() {
  std::map<std::string, std::string> files;
  test_arena::writeArenaScenes(files);
  files["Resources/manifest.json"] = "{}";

  test_arena::writePlainIcon(files);
  json unitParams = json::array();
  for (const char* k : {"StartAttack", "Move", "Death", "Victory"})
    unitParams.push_back({{"name", k}, {"type", "bool"}});
  files["Resources/Units/UnitAnim.json"] = dump({{"kind", "animator"},
                                                 {"parameters", unitParams},
                                                 {"entry", "Idle"},
                                                 {"states", json::array({{{"name", "Idle"}}})}});

  const std::vector<UnitDef> units = {
      {"Knight", "Knight", "good", "normal"},
      {"Paladin", "Paladin", "good", "armored"},
      {"HeroWall", "Wall", "good", "wall"},
      {"Caster", "Caster", "good", "light", nullptr, true},
      {"Priest", "Priest", "good", "light", nullptr, true},
      {"Shaman", "Shaman", "good", "light", "goodCaster"},
      {"Grunt", "Troll", "bad", "normal"},
      {"EnemyWall", "Wall", "bad", "wall"},
      {"Spider", "Spider", "bad", "light"},
      {"Pigmy", "Pigmy", "bad", "light"},
      {"Dragonfly", "Dragonfly", "bad", "light"},
      {"Dragonflyred", "Dragonflyred", "bad", "light"},
      {"Manfly", "Manfly", "bad", "light"},
      {"Kamikaze", "BigSkeletonKamikadze", "bad", "normal"},
      {"GoblinDrum", "GoblinDrum", "bad", "light", "badCaster"},
      {"BigGoblinDrum", "BigGoblinDrum", "bad", "armored", "badCaster"},
      {"Lich", "Lich", "bad", "armored", "badCaster"},
      {"BigPuge", "BigPuge", "bad", "armored"},
  };
  for (const UnitDef& u : units) {
    json ua = {{"type", "unitAttack"},
               {"Stats",
                {{"unitSide", u.side},
                 {"unitType", u.type},
                 {"attackType", "melee"},
                 {"agility", "60"},
                 {"speed", "60"},
                 {"health", kHealth},
                 {"power", 10},
                 {"giveMoney", 0}}}};
    for (const char* k : kIcons) ua[std::string(k) + "Pref"] = "Units/Icon";
    json components = json::array({{{"type", "Animator"}, {"controller", "Units/UnitAnim"}}, ua});
    if (u.cycle) components.push_back({{"type", u.cycle}});
    json children = json::array(
        {{{"name", "Health"},
          {"children",
           json::array({{{"name", "barHealth"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}}});
    if (u.healRange) children.push_back({{"name", "healRange"}, {"tag", "casterHit"}});
    files["Resources/Units/" + u.name + ".json"] =
        dump({{"kind", "template"},
              {"root", {{"name", u.name}, {"tag", u.tag}, {"components", components}, {"children", children}}}});
  }
  files["Resources/Units/Crate.json"] =
      dump({{"kind", "template"}, {"root", {{"name", "Crate"}, {"tag", "Untagged"}}}});

  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  o.files = std::move(files);
  o.scene = "Arena";
  return o;
}

// Keeps a routine running on a cycle component, standing in for its cycle.
engine::Routine idleCycle() {
  for (;;) co_await engine::wait(1.0f);
}

class Contact : public ::testing::Test {
 protected:
  Contact() : w(arena()) {}
  ~Contact() override {
    SkillsMenu::ShamanWeakSkillLvl = SkillsMenu::ShamanSpeedSkillLvl = SkillsMenu::ShamanSlowSkillLvl = 0;
  }

  unitAttack& make(const std::string& name) {
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate("Units/" + name));
    w.frame();  // its creation
    return o->require<unitAttack>();
  }
  // A unit the side-wide operations reach.
  unitAttack& enlist(const std::string& name) {
    unitAttack& u = make(name);
    globalMagic::sideList(u.Stats.unitSide == "good" ? 1 : 2).push_back(u.object());
    return u;
  }
  static engine::Animator& anim(const unitAttack& u) { return u.gameObject().require<engine::Animator>(); }
  static bool fighting(const unitAttack& u) { return anim(u).getBool("StartAttack") && !anim(u).getBool("Move"); }
  static bool walking(const unitAttack& u) { return !anim(u).getBool("StartAttack") && anim(u).getBool("Move"); }
  static void walk(unitAttack& u) {
    anim(u).setBool("StartAttack", false);
    anim(u).setBool("Move", true);
  }
  globalMagic& magic() { return engine::find("MagicScript")->require<globalMagic>(); }

  World w;
};

// ---- foes and the stop rules -----------------------------------------------------------------------

TEST_F(Contact, StopRulesByKindAndFoe) {
  struct Case {
    const char* self;
    const char* foe;
    bool listed;  // the foe enters enemyList
    bool stops;
  } cases[] = {
      {"Knight", "Grunt", true, true},          {"Grunt", "Knight", true, true},
      {"Knight", "EnemyWall", true, true},  // a wall is a foe to those who touch it
      {"Grunt", "HeroWall", true, true},        {"HeroWall", "Grunt", false, false},  // but takes no foes itself
      {"EnemyWall", "Knight", false, false},    {"Knight", "Paladin", false, false},  // same side
      {"Grunt", "Spider", false, false},        {"Knight", "Crate", false, false},    // no unitAttack
      {"Kamikaze", "Knight", true, false},  // the big kamikaze walks on to the heroes' wall
      {"Kamikaze", "Paladin", true, false},     {"Kamikaze", "HeroWall", true, true},
      {"Spider", "Paladin", true, false},  // the small quick kinds slip past a Paladin
      {"Pigmy", "Paladin", true, false},        {"Dragonfly", "Paladin", true, false},
      {"Dragonflyred", "Paladin", true, false}, {"Manfly", "Paladin", true, false},
      {"Spider", "Knight", true, true},         {"Grunt", "Paladin", true, true},
  };
  for (const Case& c : cases) {
    unitAttack& self = make(c.self);
    walk(self);
    ObjectRef foe = w.engine().create(w.engine().resources().loadTemplate(std::string("Units/") + c.foe));
    w.frame();
    self.triggerReaction(1, foe);
    EXPECT_EQ(self.enemyList.size(), c.listed ? 1u : 0u) << c.self << " meets " << c.foe;
    EXPECT_EQ(fighting(self), c.stops) << c.self << " meets " << c.foe;
    EXPECT_EQ(walking(self), !c.stops) << c.self << " meets " << c.foe;
    EXPECT_TRUE(self.healList.empty() && self.casterList.empty()) << c.self << " meets " << c.foe;
    engine::destroy(self.object());
    engine::destroy(foe);
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty());
}

TEST_F(Contact, FoeListKeepsContactOrderAndDuplicatesAndWalksOnWhenEmpty) {
  unitAttack& knight = make("Knight");
  unitAttack& a = make("Grunt");
  unitAttack& b = make("Spider");
  walk(knight);
  // Body and reach colliders of one foe report separately, so the same foe can come twice.
  knight.triggerReaction(1, a.object());
  knight.triggerReaction(1, b.object());
  knight.triggerReaction(1, a.object());
  ASSERT_EQ(knight.enemyList, (std::vector<ObjectRef>{a.object(), b.object(), a.object()}));
  EXPECT_TRUE(fighting(knight));

  knight.triggerReaction(2, a.object());  // takes out the first entry only
  EXPECT_EQ(knight.enemyList, (std::vector<ObjectRef>{b.object(), a.object()}));
  knight.triggerReaction(2, knight.object());  // not a foe: nothing
  knight.triggerReaction(0, b.object());       // any value but 1 ends a contact
  EXPECT_EQ(knight.enemyList, (std::vector<ObjectRef>{a.object()}));
  EXPECT_TRUE(fighting(knight));
  knight.triggerReaction(2, b.object());  // no longer listed: nothing
  EXPECT_TRUE(fighting(knight));
  knight.triggerReaction(2, a.object());
  EXPECT_TRUE(knight.enemyList.empty());
  EXPECT_TRUE(walking(knight));

  // The Paladin a spider slipped past stays its first target when another foe stops it.
  unitAttack& spider = make("Spider");
  unitAttack& paladin = make("Paladin");
  walk(spider);
  spider.triggerReaction(1, paladin.object());
  EXPECT_TRUE(walking(spider));
  spider.triggerReaction(1, knight.object());
  EXPECT_TRUE(fighting(spider));
  EXPECT_EQ(spider.enemyList.front(), paladin.object());
}

TEST_F(Contact, ADeadUnitKeepsItsAttackPoseWhenItsLastFoeLeaves) {
  unitAttack& knight = make("Knight");
  unitAttack& grunt = make("Grunt");
  knight.triggerReaction(1, grunt.object());
  for (float health : {0.0f, -5.0f}) {
    knight.CurHealth = health;
    knight.triggerReaction(2, grunt.object());
    EXPECT_TRUE(knight.enemyList.empty());
    EXPECT_TRUE(fighting(knight)) << health;
    knight.triggerReaction(1, grunt.object());
  }
}

// ---- healing ---------------------------------------------------------------------------------------

TEST_F(Contact, HealRangeFillsCasterListOfHeroesOnly) {
  unitAttack& caster = make("Caster");
  ObjectRef range = caster.transform().find("healRange");
  ASSERT_TRUE(range);
  struct Case {
    const char* unit;
    bool listed;
  } cases[] = {{"Knight", true}, {"Priest", true}, {"HeroWall", false}, {"Grunt", false}};
  for (const Case& c : cases) {
    unitAttack& u = make(c.unit);
    u.triggerReaction(1, range);
    u.triggerReaction(1, range);
    const std::vector<ObjectRef> both = {caster.object(), caster.object()};
    EXPECT_EQ(u.casterList, c.listed ? both : std::vector<ObjectRef>()) << c.unit;
    u.triggerReaction(2, range);
    EXPECT_EQ(u.casterList.size(), c.listed ? 1u : 0u) << c.unit;
    EXPECT_TRUE(u.enemyList.empty()) << c.unit;
    EXPECT_FALSE(anim(u).getBool("StartAttack")) << c.unit;
  }
}

TEST_F(Contact, HealersAskedOnlyForHurtFriends) {
  struct Case {
    const char* healer;
    const char* friendName;
    float health;
    bool asks;
  } cases[] = {
      {"Caster", "Knight", kHealth - 1, true}, {"Priest", "Knight", kHealth - 1, true},
      {"Caster", "Knight", kHealth, false},  // at full health: nothing
      {"Caster", "HeroWall", 10, false},     // walls are not healed
      {"Knight", "Paladin", 10, false},      // not a healer
      {"Caster", "Caster", 10, true},        // healers heal each other
  };
  for (const Case& c : cases) {
    unitAttack& healer = make(c.healer);
    unitAttack& fr = make(c.friendName);
    walk(healer);
    fr.CurHealth = c.health;
    healer.triggerReaction(1, fr.object());
    EXPECT_EQ(healer.healList.size(), c.asks ? 1u : 0u) << c.healer << " meets " << c.friendName;
    EXPECT_EQ(healer.Healing, c.asks) << c.healer << " meets " << c.friendName;
    EXPECT_EQ(healer.healHero, c.asks ? fr.object() : ObjectRef()) << c.healer << " meets " << c.friendName;
    EXPECT_EQ(fighting(healer), c.asks) << c.healer << " meets " << c.friendName;
    EXPECT_TRUE(healer.enemyList.empty());
    healer.triggerReaction(2, fr.object());
    EXPECT_TRUE(healer.healList.empty()) << c.healer << " meets " << c.friendName;
  }
}

TEST_F(Contact, StartHealQueuesFriendsOnceAndCheckHealResumes) {
  unitAttack& caster = make("Caster");
  unitAttack& a = make("Knight");
  unitAttack& b = make("Paladin");
  walk(caster);
  caster.checkHeal();  // nobody waiting
  EXPECT_FALSE(caster.Healing);
  EXPECT_TRUE(walking(caster));

  caster.StartHeal(a.object());
  caster.StartHeal(a.object());
  caster.StartHeal(b.object());  // busy with a: b waits
  EXPECT_EQ(caster.healList, (std::vector<ObjectRef>{a.object(), b.object()}));
  EXPECT_EQ(caster.healHero, a.object());
  EXPECT_TRUE(caster.Healing);
  EXPECT_TRUE(fighting(caster));

  // The friend healed goes away: the next ask picks entry 0 of the list.
  caster.StopHeal(a.object());
  caster.StopHeal(a.object());
  engine::destroy(a.object());
  w.frame();
  unitAttack& c = make("Knight");
  caster.StartHeal(c.object());
  EXPECT_EQ(caster.healHero, b.object());
  EXPECT_EQ(caster.healList, (std::vector<ObjectRef>{b.object(), c.object()}));

  caster.Healing = false;
  walk(caster);
  caster.checkHeal();
  EXPECT_TRUE(caster.Healing);
  EXPECT_TRUE(fighting(caster));
  EXPECT_EQ(caster.healHero, b.object());  // the heal frame chooses, not checkHeal
}

TEST_F(Contact, AHurtFriendInRangeAsksTheHealerThroughItsDamage) {
  unitAttack& caster = make("Caster");
  unitAttack& knight = make("Knight");
  walk(caster);
  knight.triggerReaction(1, caster.transform().find("healRange"));
  caster.triggerReaction(1, knight.object());  // full health: nothing yet
  EXPECT_TRUE(caster.healList.empty());
  knight.TakeDamage(10, ObjectRef());
  EXPECT_EQ(caster.healList, std::vector<ObjectRef>{knight.object()});
  EXPECT_EQ(caster.healHero, knight.object());
  EXPECT_TRUE(caster.Healing);
}

// ---- contact auras ---------------------------------------------------------------------------------

// The healer lists count their entries beside the list; the list itself must stay what the plain
// first-entry rules make of it, gone and none handles included, and the counts must follow it.
TEST_F(Contact, TalliedListFollowsThePlainFirstEntryRules) {
  const auto crate = [this] { return w.engine().create(w.engine().resources().loadTemplate("Units/Crate")); };
  std::vector<ObjectRef> live, pool;
  for (int i = 0; i < 6; ++i) live.push_back(crate());
  pool = live;
  for (int i = 0; i < 3; ++i) {
    ObjectRef gone = crate();
    engine::destroy(gone);
    pool.push_back(gone);
  }
  w.frame();
  pool.push_back(ObjectRef());
  ASSERT_FALSE(pool[7].tryGet());

  unitList::Tallied list;
  std::vector<ObjectRef> plain;
  const auto exact = [](const std::vector<ObjectRef>& a, const unitList::Tallied& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), unitList::sameHandle);
  };
  uint32_t seed = 7;
  const auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const ObjectRef r = pool[next(uint32_t(pool.size()))];
    switch (next(4)) {
      case 0:
      case 1:
        plain.push_back(r);
        list.push_back(r);
        break;
      case 2:
        unitList::removeFirst(plain, r);
        list.removeFirst(r);
        break;
      default:
        if (!r.tryGet()) break;
        unitList::removeFirstLive(plain, r);
        list.removeFirstLive(r);
    }
    ASSERT_TRUE(exact(plain, list));
    for (ObjectRef q : pool) {
      ASSERT_EQ(list.holds(q), std::find(plain.begin(), plain.end(), q) != plain.end());
      ASSERT_EQ(list.count(q),
                std::count_if(plain.begin(), plain.end(), [q](ObjectRef e) { return unitList::sameHandle(e, q); }));
    }
  }
  list = {live[0], live[0]};
  EXPECT_EQ(list.count(live[0]), 2u);
  EXPECT_EQ(list.tallies().size(), 1u);
  list.clear();
  EXPECT_TRUE(list.empty() && list.tallies().empty());
}

// A healer whose range holds a unit through several colliders is listed once per pair. The hit
// asks it once; the full heal takes the unit off its list as often as it is listed there.
TEST_F(Contact, AHealerListedThroughSeveralCollidersActsAsOften) {
  struct Case {
    uint32_t pairs, queued;  // the healer's entries in the unit's list; the unit's in the healer's
  } cases[] = {{1, 1}, {3, 1}, {3, 0}, {1, 2}, {2, 3}, {3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pairs << " pairs, queued " << c.queued);
    unitAttack& caster = make("Caster");
    unitAttack& knight = make("Knight");
    unitAttack& other = make("Paladin");
    walk(caster);
    ObjectRef range = caster.transform().find("healRange");
    for (uint32_t i = 0; i < c.pairs; ++i) knight.triggerReaction(1, range);
    for (uint32_t i = 0; i < c.queued; ++i) caster.healList.push_back(knight.object());
    caster.healList.push_back(other.object());

    knight.TakeDamage(10, ObjectRef());
    const uint32_t asked = std::max(c.queued, 1u);
    EXPECT_EQ(caster.healList.count(knight.object()), asked);
    EXPECT_EQ(caster.healList.back(), c.queued ? other.object() : knight.object());

    knight.TakeDamage(-50, ObjectRef());  // full
    EXPECT_EQ(caster.healList.count(knight.object()), asked > c.pairs ? asked - c.pairs : 0u);
    EXPECT_EQ(caster.healList.count(other.object()), 1u);
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

// A full heal skips the healers when no heal list names the unit, so that count must follow every
// way an entry comes and goes, and a copy of a list must not move it.
TEST_F(Contact, TheCountOfHealListsNamingAUnitFollowsTheLists) {
  unitAttack& inRange = make("Caster");
  unitAttack& touching = make("Priest");  // lists the unit through its own contact, not its range
  unitAttack& knight = make("Knight");
  unitAttack& other = make("Paladin");
  knight.triggerReaction(1, inRange.transform().find("healRange"));
  knight.CurHealth = 50;
  touching.triggerReaction(1, knight.object());
  knight.TakeDamage(10, ObjectRef());
  EXPECT_EQ(knight.healListings, 2u);

  unitList::Tallied copy = touching.healList;
  copy.removeFirst(knight.object());
  copy.clear();
  EXPECT_EQ(knight.healListings, 2u);

  knight.TakeDamage(-100, ObjectRef());  // full: off the list of the healer whose range holds it
  EXPECT_EQ(inRange.healList.count(knight.object()), 0u);
  EXPECT_EQ(touching.healList.count(knight.object()), 1u);
  EXPECT_EQ(knight.healListings, 1u);

  touching.healList = {knight.object(), other.object(), knight.object()};
  EXPECT_EQ(knight.healListings, 2u);
  touching.StopHeal(knight.object());
  touching.triggerReaction(2, knight.object());
  EXPECT_EQ(knight.healListings, 0u);
  EXPECT_EQ(other.healListings, 1u);
  touching.healList.clear();
  EXPECT_EQ(other.healListings, 0u);

  // Listed again while the count reads none: the next full heal must still find it.
  inRange.healList.push_back(knight.object());
  knight.TakeDamage(10, ObjectRef());
  knight.TakeDamage(-100, ObjectRef());
  EXPECT_TRUE(inRange.healList.empty());
  EXPECT_EQ(knight.healListings, 0u);
}

// A healer gone from the field stays in the lists of the units its range held (no contact end
// comes from a gone object). Its slot taken by a new unit, the hits and heals must pass it by.
TEST_F(Contact, AGoneHealersEntryNeverReachesTheUnitInItsSlot) {
  unitAttack& knight = make("Knight");
  unitAttack& caster = make("Caster");
  knight.triggerReaction(1, caster.transform().find("healRange"));
  knight.TakeDamage(10, ObjectRef());  // the healer is looked up and kept
  ASSERT_EQ(caster.healList.count(knight.object()), 1u);
  const ObjectRef gone = caster.object();
  engine::destroy(gone);
  w.frame();
  std::vector<unitAttack*> made;
  for (int i = 0; i < 6; ++i) made.push_back(&make("Caster"));
  const auto reused =
      std::find_if(made.begin(), made.end(), [&](unitAttack* u) { return u->object().slot() == gone.slot(); });
  ASSERT_NE(reused, made.end()) << "no new object took the gone healer's slot";

  knight.TakeDamage(10, ObjectRef());
  knight.TakeDamage(-100, ObjectRef());
  knight.TakeDamage(10, ObjectRef());
  for (unitAttack* u : made) EXPECT_TRUE(u->healList.empty());
  EXPECT_EQ(knight.casterList.size(), 1u);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST_F(Contact, ShamanHoldsItsAuraWhileFightingAndUndoesItOnce) {
  SkillsMenu::ShamanWeakSkillLvl = 2;
  SkillsMenu::ShamanSpeedSkillLvl = 1;
  SkillsMenu::ShamanSlowSkillLvl = 5;
  unitAttack& hero = enlist("Knight");
  unitAttack& enemy = enlist("Grunt");
  unitAttack& shaman = make("Shaman");
  unitAttack& a = make("Grunt");
  unitAttack& b = make("Spider");
  globalMagic& m = magic();
  engine::RoutineRef cycle = shaman.gameObject().require<goodCaster>().startRoutine(idleCycle());
  walk(shaman);

  shaman.triggerReaction(1, a.object());
  EXPECT_FALSE(cycle.running());
  EXPECT_TRUE(fighting(shaman));
  EXPECT_EQ(hero.angerNum, 1);
  EXPECT_EQ(enemy.weakNum, 1);
  EXPECT_EQ(m.anger1Power, 2.0f);
  EXPECT_EQ(m.anger1Loop, 1);
  EXPECT_FLOAT_EQ(m.weak2Power, 1.4f);
  EXPECT_FLOAT_EQ(m.fast1Power, 1.2f);
  EXPECT_FLOAT_EQ(m.slow2Power, 0.5f);
  EXPECT_EQ(m.fast1Loop, 1);
  EXPECT_EQ(m.slow2Loop, 1);

  // Already fighting: the second foe casts nothing, but stops the cycle again.
  cycle = shaman.gameObject().require<goodCaster>().startRoutine(idleCycle());
  shaman.triggerReaction(1, b.object());
  EXPECT_FALSE(cycle.running());
  EXPECT_EQ(hero.angerNum, 1);
  EXPECT_EQ(enemy.weakNum, 1);

  shaman.triggerReaction(2, a.object());  // still fighting b
  EXPECT_EQ(hero.angerNum, 1);
  shaman.triggerReaction(2, b.object());
  EXPECT_TRUE(walking(shaman));
  EXPECT_EQ(hero.angerNum, 0);
  EXPECT_EQ(enemy.weakNum, 0);
  EXPECT_EQ(m.anger1Power, 1.0f);
  EXPECT_EQ(m.anger1Loop, 0);
  EXPECT_EQ(m.weak2Power, 1.0f);
  EXPECT_EQ(m.fast1Power, 1.0f);
  EXPECT_EQ(m.slow2Power, 1.0f);
  EXPECT_EQ(m.slow2Loop, 0);
  w.frames(30);  // the haste and slowness ramps settle
  EXPECT_EQ(hero.fastNum, 0);
  EXPECT_EQ(enemy.slowNum, 0);
  EXPECT_TRUE(w.failures().empty());
}

TEST_F(Contact, ShamanInItsCastPhaseOrWithoutSkillsCastsOnlyWhatItMust) {
  unitAttack& hero = enlist("Knight");
  unitAttack& enemy = enlist("Grunt");
  unitAttack& shaman = make("Shaman");
  unitAttack& foe = make("Spider");
  globalMagic& m = magic();

  // No skill levels: the heroes' anger alone.
  walk(shaman);
  shaman.triggerReaction(1, foe.object());
  EXPECT_EQ(hero.angerNum, 1);
  EXPECT_EQ(enemy.weakNum, 0);
  EXPECT_EQ(m.weak2Loop, 0);
  EXPECT_EQ(m.fast1Loop, 0);
  shaman.triggerReaction(2, foe.object());
  EXPECT_EQ(hero.angerNum, 0);

  // Met while its cycle casts ("StartAttack" already on): no contact cast, one undo at the end,
  // which takes back the cycle's own cast.
  hero.startAnger(2.0f, 1);  // the cycle's cast
  anim(shaman).setBool("StartAttack", true);
  anim(shaman).setBool("Move", false);
  shaman.triggerReaction(1, foe.object());
  EXPECT_EQ(hero.angerNum, 1);
  shaman.triggerReaction(2, foe.object());
  EXPECT_EQ(hero.angerNum, 0);
  EXPECT_TRUE(walking(shaman));
}

TEST_F(Contact, DrumsCastOnTheFirstFoeAndUndoWhenTheLastLeaves) {
  struct Case {
    const char* drum;
    bool haste;
  } cases[] = {{"GoblinDrum", false}, {"BigGoblinDrum", true}};
  for (const Case& c : cases) {
    globalMagic::clearRegistries();
    unitAttack& ally = enlist("Grunt");
    unitAttack& hero = enlist("Knight");
    unitAttack& drum = make(c.drum);
    unitAttack& a = make("Knight");
    unitAttack& b = make("Paladin");
    globalMagic& m = magic();
    badCaster& cyc = drum.gameObject().require<badCaster>();
    engine::RoutineRef cycle = cyc.startRoutine(idleCycle());
    walk(drum);

    drum.triggerReaction(1, a.object());
    EXPECT_FALSE(cycle.running()) << c.drum;
    EXPECT_TRUE(fighting(drum)) << c.drum;
    EXPECT_EQ(ally.angerNum, 1) << c.drum;
    EXPECT_EQ(hero.angerNum, 0) << c.drum;
    EXPECT_EQ(m.anger2Loop, 1) << c.drum;
    EXPECT_EQ(m.fast2Loop, c.haste ? 1 : 0) << c.drum;
    if (c.haste) {
      EXPECT_EQ(m.fast2Power, 2.0f);
    }

    cycle = cyc.startRoutine(idleCycle());
    drum.triggerReaction(1, b.object());
    EXPECT_FALSE(cycle.running()) << c.drum;
    EXPECT_EQ(ally.angerNum, 1) << c.drum;

    drum.triggerReaction(2, a.object());
    EXPECT_EQ(ally.angerNum, 1) << c.drum;
    drum.triggerReaction(2, b.object());
    EXPECT_TRUE(walking(drum)) << c.drum;
    EXPECT_EQ(ally.angerNum, 0) << c.drum;
    EXPECT_EQ(m.anger2Loop, 0) << c.drum;
    EXPECT_EQ(m.anger2Power, 1.0f) << c.drum;
    if (c.haste) {
      EXPECT_EQ(m.fast2Power, 1.0f);
    }
    w.frames(60);
    EXPECT_EQ(ally.fastNum, 0) << c.drum;
  }
  EXPECT_TRUE(w.failures().empty());
}

TEST_F(Contact, LichSwitchesTheHeroesPoisonAtEveryContact) {
  unitAttack& hero = enlist("Knight");
  unitAttack& lich = make("Lich");
  unitAttack& a = make("Knight");
  unitAttack& b = make("Paladin");
  hero.startPoison();
  lich.triggerReaction(1, a.object());
  EXPECT_FALSE(hero.PoisonOnChek);
  EXPECT_TRUE(fighting(lich));
  lich.triggerReaction(2, a.object());  // on again once the contact ends
  EXPECT_TRUE(hero.PoisonOnChek);
  lich.triggerReaction(1, a.object());
  lich.triggerReaction(1, b.object());
  lich.triggerReaction(2, a.object());  // also while b still touches it
  EXPECT_TRUE(hero.PoisonOnChek);
  EXPECT_TRUE(fighting(lich));
}

TEST_F(Contact, BigPugePoisonsWhomItTouchesAndWeakensAllHeroes) {
  unitAttack& a = enlist("Knight");
  unitAttack& b = enlist("Paladin");
  unitAttack& puge = make("BigPuge");
  puge.triggerReaction(1, a.object());
  puge.triggerReaction(1, b.object());
  EXPECT_TRUE(a.PoisonOnChek);
  EXPECT_TRUE(b.PoisonOnChek);
  EXPECT_EQ(a.weakNum, 2);
  EXPECT_EQ(magic().weak1Loop, 0);
  puge.triggerReaction(2, a.object());
  EXPECT_FALSE(a.PoisonOnChek);
  EXPECT_TRUE(b.PoisonOnChek);
  EXPECT_EQ(a.weakNum, 1);
  EXPECT_EQ(b.weakNum, 1);
  puge.triggerReaction(2, b.object());
  EXPECT_FALSE(b.PoisonOnChek);
  EXPECT_EQ(b.weakNum, 0);
  EXPECT_TRUE(walking(puge));
}

TEST_F(Contact, AuraWithoutSpellControllerFailsAfterTheFoeIsListed) {
  unitAttack& puge = make("BigPuge");
  unitAttack& knight = make("Knight");
  engine::destroy(engine::find("MagicScript"));
  w.frame();
  w.engine().clearLog();
  w.engine().guarded("contact", &puge, "triggerReaction", [&] { puge.triggerReaction(1, knight.object()); });
  EXPECT_EQ(puge.enemyList, std::vector<ObjectRef>{knight.object()});
  EXPECT_EQ(w.failures().size(), 1u);
}

// ---- the real battle -------------------------------------------------------------------------------

TEST(ContactBattle, AHeroAndAnEnemyMeetStopAndFightThenTheSurvivorWalksOn) {
  World w(test_arena::battleScene(12));
  w.frame();
  engine::Resources& res = w.engine().resources();
  ObjectRef hero = w.engine().create(res.loadTemplate("Animations/Good/Knight/Knight"));
  ObjectRef enemy = w.engine().create(res.loadTemplate("Animations/Bad/SkeletonForest/SkeletonForest"));
  w.frame();
  ASSERT_TRUE(hero && enemy);
  // Put them face to face in mid-field.
  const float y = hero->transform().position().y;
  hero->transform().setPosition({-0.2f, y, 0});
  enemy->transform().setPosition({0.2f, y, 0});
  w.frames(3);
  unitAttack& h = hero->require<unitAttack>();
  unitAttack& e = enemy->require<unitAttack>();
  ASSERT_FALSE(h.enemyList.empty());
  ASSERT_FALSE(e.enemyList.empty());
  for (ObjectRef f : h.enemyList) EXPECT_EQ(f, enemy);
  for (ObjectRef f : e.enemyList) EXPECT_EQ(f, hero);
  auto& ha = hero->require<engine::Animator>();
  EXPECT_TRUE(ha.getBool("StartAttack"));
  EXPECT_FALSE(ha.getBool("Move"));
  EXPECT_TRUE(enemy->require<engine::Animator>().getBool("StartAttack"));

  // The enemy taken away ends every contact: the hero walks on.
  engine::destroy(enemy);
  w.frames(2);
  EXPECT_TRUE(h.enemyList.empty());
  if (h.CurHealth > 0) {
    EXPECT_FALSE(ha.getBool("StartAttack"));
    EXPECT_TRUE(ha.getBool("Move"));
  }
  for (const std::string& f : w.failures()) EXPECT_EQ(f.find("onTrigger"), std::string::npos) << f;
}

TEST(ContactBattle, ACasterLearnsOfAHurtHeroInItsHealRange) {
  World w(test_arena::battleScene(12));
  w.frame();
  engine::Resources& res = w.engine().resources();
  ObjectRef caster = w.engine().create(res.loadTemplate("Animations/Good/Caster/Caster"));
  ObjectRef knight = w.engine().create(res.loadTemplate("Animations/Good/Knight/Knight"));
  w.frame();
  ASSERT_TRUE(caster && knight);
  unitAttack& c = caster->require<unitAttack>();
  unitAttack& k = knight->require<unitAttack>();
  // Apart first: they were made at the same spot, and a contact begins only once.
  const float y = caster->transform().position().y;
  caster->transform().setPosition({-1.0f, y, 0});
  knight->transform().setPosition({-6.0f, y, 0});
  w.frames(3);
  ASSERT_TRUE(k.casterList.empty());
  k.CurHealth = k.Stats.health / 2;
  knight->transform().setPosition({-0.5f, y, 0});
  w.frames(3);
  EXPECT_FALSE(k.casterList.empty());
  for (ObjectRef h : k.casterList) EXPECT_EQ(h, caster);
  EXPECT_EQ(c.healList, std::vector<ObjectRef>{knight});
  EXPECT_EQ(c.healHero, knight);
  EXPECT_TRUE(c.Healing);
  EXPECT_TRUE(c.enemyList.empty() && k.enemyList.empty());
  for (const std::string& f : w.failures()) EXPECT_EQ(f.find("onTrigger"), std::string::npos) << f;
}

}  // namespace
