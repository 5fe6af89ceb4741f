// Shots, grenades and areas: power and the per-tag tables, piercing and evasion, what removes a
// shot, where a grenade bursts, and how areas cap, size and heal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/Bomb.h"
#include "battle/magDamage.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "battle/unitShot.h"
#include "engine/audio/audio.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/services/random.h"
#include "engine/testing/world.h"
#include "level/LevelCreate.h"
#include "menu/SkillsMenu.h"
#include "progress/LevelState.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using nlohmann::json;

// Sits on every test unit and counts the markers its unitAttack is asked to show.
struct MarkProbe : engine::Component {
  // Each unit made from T/Unit carries its own probe, so both counts start at 0 per unit. The
  // tests read the shooter's probe, because crit and miss marks are expected over the unit that
  // fired and not over its target.
  int crits = 0, misses = 0;
  void critCreate() { ++crits; }
  void missCreate() { ++misses; }
};

std::string dump(const json& j) { return j.dump(); }

// A child object holding one AudioSource. The object's name is what soundPlayed looks up, as in
// "sound/arrow", while the clip is the same for both sounds.
json audio(const std::string& name) {
  return {{"name", name}, {"components", json::array({{{"type", "AudioSource"}, {"clip", "Sounds/t/s"}}})}};
}

// Builds the whole game content in memory: the arena scenes first, then a manifest, one animator
// and the T/ templates, which refer to each other by path. The values are kept small and round so
// that an expected damage or position can be worked out by hand.
World::Options arena() {
  std::map<std::string, std::string> f;
  test_arena::writeArenaScenes(f);
  // The clip of the units' own sounds lasts 5 seconds, so a sound started by a hit is still
  // playing when the test asks for it straight afterwards.
  f["Resources/manifest.json"] = R"({"sounds": {"Sounds/t/s": {"length": 5}, "Sounds/act1/wall1": {"length": 0.2},
      "Sounds/act1/wall2": {"length": 0.2}, "Sounds/act1/wall3": {"length": 0.2}}})";
  // One state and no transitions: the three flags can be set, but the animator stays in Idle, so
  // no animation moves a unit or fires its attack during a test.
  f["Resources/T/Anim.json"] = dump({{"kind", "animator"},
                                     {"parameters", json::array({{{"name", "StartAttack"}, {"type", "bool"}},
                                                                 {{"name", "Move"}, {"type", "bool"}},
                                                                 {{"name", "Death"}, {"type", "bool"}}})},
                                     {"entry", "Idle"},
                                     {"states", json::array({{{"name", "Idle"}}})}});
  f["Resources/T/Icon.json"] =
      R"({"kind": "template", "root": {"name": "Icon", "components": [{"type": "Animator"}]}})";
  // Starting values only. unit() writes side, armour, power and health again for each unit it
  // makes; what stays from here are fields such as the range attack type and the speed.
  json ua = {{"type", "unitAttack"},
             {"Stats",
              {{"unitSide", "good"},
               {"unitType", "normal"},
               {"attackType", "range"},
               {"agility", "1"},
               {"speed", "1"},
               {"health", 1000},
               {"power", 10},
               {"giveMoney", 1}}}};
  // The eight effects share one icon template. The loop fills fields named like "StunPref" and
  // "PoisonPref", so an effect that a shot puts on a unit has an icon to create.
  for (const char* k : {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"})
    ua[std::string(k) + "Pref"] = "T/Icon";
  // The unit's remaining children: a health bar sprite under "Health", and a "sound" object whose
  // children are the two sounds the tests ask about.
  json health = {{"name", "Health"},
                 {"children",
                  json::array({{{"name", "barHealth"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}};
  json sound = {{"name", "sound"}, {"children", json::array({audio("arrow"), audio("blow")})}};
  f["Resources/T/Unit.json"] = dump({{"kind", "template"},
                                     {"root",
                                      {{"name", "Unit"},
                                       {"components", json::array({{{"type", "Animator"}, {"controller", "T/Anim"}},
                                                                   {{"type", "AudioSource"}},
                                                                   ua,
                                                                   {{"type", "MarkProbe"}}})},
                                       {"children", json::array({health, sound})}}}});
  // Gravity is off, so a shot's vertical speed stays 0 and its sideways speed comes from the
  // launch push alone.
  f["Resources/T/Shot.json"] = R"({"kind": "template", "root": {"name": "Shot", "components": [
      {"type": "Rigidbody", "gravityScale": 0},
      {"type": "BoxCollider", "size": [0.3, 0.1], "isTrigger": true},
      {"type": "unitShot"}]}})";
  // The odd position of 3, 3, 3 is there to be overwritten: a blast found at 2, -1, 0 was placed
  // by the bomb and did not just keep its template's place. The 2 by 2 box is the size from which
  // the expected area sizes are worked out.
  f["Resources/T/Blast.json"] = R"({"kind": "template", "root": {"name": "Blast", "position": [3, 3, 3], "components": [
      {"type": "BoxCollider", "size": [2, 2], "isTrigger": true}, {"type": "magDamage"}]}})";
  // Unlike the shot, the grenade falls. Tests that need it to stay in place set gravityScale to 0
  // on the created object.
  f["Resources/T/Bomb.json"] = R"({"kind": "template", "root": {"name": "Bomb", "tag": "Bomb1", "components": [
      {"type": "Rigidbody", "gravityScale": 1},
      {"type": "BoxCollider", "size": [0.2, 0.2], "isTrigger": true},
      {"type": "Bomb", "BlowPref": "T/Blast"}]}})";
  World::Options o;
  // The probe is registered beside the game's own components, since the unit template names it by
  // type. Its two handlers give the messages critCreate and missCreate somewhere to be counted.
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<MarkProbe>("MarkProbe")
        .handler("critCreate", &MarkProbe::critCreate)
        .handler("missCreate", &MarkProbe::missCreate);
  };
  o.files = std::move(f);
  o.scene = "Arena";
  return o;
}

// A seed whose next roll of 1..n is `want`, so a test picks the outcome of a roll.
uint64_t seedFor(int32_t n, int32_t want) {
  // Tries seeds in order and returns the first that fits; the upper bound of rangeInt is
  // exclusive, hence n + 1. For example seedFor(20, 3) gives the first seed whose first
  // rangeInt(1, 21) is 3. Just that first draw is fixed, so nothing else may draw between seeding
  // and the roll under test. A result of 0 means the search found none.
  for (uint64_t s = 1; s < 100000; ++s) {
    engine::Random r(s);
    if (r.rangeInt(1, n + 1) == want) return s;
  }
  return 0;
}

// Tests here mostly call onTriggerEnter by hand instead of waiting for physics, so that the order
// of contacts and the number of frames between them are exact. Units and shots share the one
// world, and the helpers below make them, aim the dice and read the outcome.
class Shots : public ::testing::Test {
 protected:
  // Skill levels and ShowStats are statics that outlive a World, so they are set here, after the
  // world is built, and each test starts from level 0 whatever ran before it.
  Shots() : w(arena()) {
    for (const auto& s : SkillsMenu::skillLevels()) *s.value = 0;
    LevelState::ShowStats = 0;
  }
  // Some tests leave a level raised, such as the grenade test with its area skill at 5. Clearing
  // the levels again keeps them from reaching tests outside this fixture in the same process.
  ~Shots() override {
    for (const auto& s : SkillsMenu::skillLevels()) *s.value = 0;
  }

  // A started unit with 1000 health of this tag, side and armour.
  unitAttack& unit(const std::string& tag, const std::string& side, const std::string& armour = "normal", float x = 0,
                   float power = 10) {
    // The order matters: the tag is set before the frame so that the unit starts under it, and the
    // stats are written after the frame so that nothing done at start replaces them. CurHealth is
    // set along with Stats.health because dealt() counts down from 1000.
    ObjectRef o = w.engine().create(tmpl("T/Unit"), {x, 0, 0}, 0);
    o->setTag(tag);
    w.frame();
    unitAttack& u = o->require<unitAttack>();
    u.Stats.unitSide = side;
    u.Stats.unitType = armour;
    u.Stats.power = power;
    u.Stats.health = 1000;
    u.CurHealth = 1000;
    return u;
  }
  engine::TemplateRef tmpl(const std::string& p) { return w.engine().resources().loadTemplate(p); }
  // Makes the shot and hands it its shooter by a direct call. No frame runs here, so the test can
  // strike with the shot, or read its power, place and mask, before physics has moved it.
  unitShot& shoot(unitAttack& shooter) {
    ObjectRef s = w.engine().create(tmpl("T/Shot"));
    unitShot& shot = s->require<unitShot>();
    shot.parentObj(shooter.object());
    return shot;
  }
  // Holds for units that began at 1000 health, as unit() makes them. A unit left at 970 gives 30.
  static float dealt(const unitAttack& u) { return 1000 - u.CurHealth; }
  // A destroyed object lives on until the frame ends, and its reference turns false after that.
  // Both stages count as gone, so the check works with or without a frame in between.
  static bool gone(ObjectRef o) { return !o || o->pendingDestroy(); }
  // Call this after the units are made, since creating them runs frames that may draw from the
  // same generator.
  void rollNext(int32_t n, int32_t want) { w.engine().random().seed(seedFor(n, want)); }
  static bool soundPlayed(unitAttack& u, const char* path) {
    return u.transform().find(path)->require<engine::AudioSource>().isPlaying();
  }

  World w;
};

// ---- shots ---------------------------------------------------------------------------------------

TEST_F(Shots, PowerTablesAndArmourByTag) {
  // Factor is the expected damage as a multiple of the shooter's base power of 40. It joins two
  // things: a table by shooter and target tag, and the target's armour.
  struct Case {
    const char* shooter;
    const char* shooterSide;
    const char* target;
    const char* armour;
    float factor;
  };
  // Ranger on a light Troll shows both parts: 2 for the tag times 1.5 for light armour is 3, so 40
  // becomes 120. Archer on Orc keeps the tag part at 1, which leaves armour alone to be seen: 0.75
  // for armored gives 30, and stone gives 0. Sniper, Balista and SkeletonCrossbow rows show
  // shooters that armour does not slow.
  const Case cases[] = {
      {"Archer", "good", "Warg", "normal", 2},
      {"Archer", "good", "Ent", "normal", 0},
      {"Archer", "good", "Slime", "normal", 0.5f},
      {"Archer", "good", "SmallGhost", "normal", 1},
      {"Ranger", "good", "Rockgolem", "normal", 0},
      {"Ranger", "good", "Troll", "light", 3},
      {"Sniper", "good", "KnightDark", "normal", 2},
      {"Sniper", "good", "Warg", "normal", 1},
      {"Sniper", "good", "Balista", "normal", 0.5f},
      {"Sniper", "good", "Orc", "armored", 1},
      {"Archer", "good", "Orc", "armored", 0.75f},
      {"Archer", "good", "Orc", "wall", 0.75f},
      {"Archer", "good", "Orc", "light", 1.5f},
      {"Balista", "bad", "Dragonfly", "wall", 1},
      {"SkeletonCrossbow", "bad", "Warrior", "armored", 1},
      {"Centaur", "bad", "Warrior", "armored", 0.75f},
      {"GoblinSlingshot", "bad", "Slime", "normal", 1},
      {"Archer", "good", "Orc", "stone", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shooter) + " on " + c.target + " " + c.armour);
    unitAttack& shooter = unit(c.shooter, c.shooterSide, "normal", 0, 40);
    shooter.CurPower = 400;  // anger: shots keep the base power
    unitAttack& target = unit(c.target, c.shooterSide == std::string("good") ? "bad" : "good", c.armour);
    // Seeded once both units exist, just before the shot. The highest roll of 20 keeps a critical
    // hit or stun from changing the damage being measured.
    w.engine().random().seed(seedFor(20, 20));  // no side roll succeeds
    unitShot& shot = shoot(shooter);
    EXPECT_FLOAT_EQ(shot.Power, 40);
    shot.onTriggerEnter(target.object());
    EXPECT_FLOAT_EQ(dealt(target), 40 * c.factor);
    // A hit uses up the shot for the other shooters in the table, even where the damage is 0; the
    // Sniper's and the Balista's shots fly on.
    EXPECT_EQ(gone(shot.object()), std::string(c.shooter) != "Sniper" && std::string(c.shooter) != "Balista");
    // Lets the objects destroyed in this row really go before the next row makes its own.
    w.frame();
  }
}

// An effect happens when the roll of 1 to 20 is no higher than its chance. The Ranger and the
// Sniper take the chance from a skill level, while other shooters have a fixed one.
TEST_F(Shots, ShooterEffectsRollOutOfTwenty) {
  struct Case {
    const char* shooter;
    int32_t* skill;
    int32_t level, roll;
    float factor;
    bool crit, stun, poison;
  };
  // At level 3 a roll of 3 succeeds and 4 fails; at level 0 even a 1 fails. The first row
  // multiplies 2 for the critical hit, 2 for Ranger on Warg and 1.5 for light armour: 6 times 10
  // power is 60. The fixed chances succeed on 1 and fail on 2. The Spriggan poisons even on a 20,
  // so its effect does not hang on a low roll.
  const Case cases[] = {
      {"Ranger", &SkillsMenu::RangerCriticalSkillLvl, 3, 3, 2 * 2 * 1.5f, true, false, false},
      {"Ranger", &SkillsMenu::RangerCriticalSkillLvl, 3, 4, 2 * 1.5f, false, false, false},
      {"Ranger", &SkillsMenu::RangerCriticalSkillLvl, 0, 1, 2 * 1.5f, false, false, false},
      {"Sniper", &SkillsMenu::SniperStunSkillLvl, 3, 3, 1.5f, false, true, false},
      {"Sniper", &SkillsMenu::SniperStunSkillLvl, 3, 4, 1.5f, false, false, false},
      {"Sniper", &SkillsMenu::SniperStunSkillLvl, 0, 1, 1.5f, false, false, false},
      {"GoblinSlingshot", nullptr, 0, 1, 1.5f, false, true, false},
      {"Centaur", nullptr, 0, 2, 1.5f, false, false, false},
      {"SkeletonSwamp", nullptr, 0, 1, 3, true, false, false},
      {"SkeletonSwamp", nullptr, 0, 2, 1.5f, false, false, false},
      {"Spriggan", nullptr, 0, 20, 1.5f, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shooter) + " level " + std::to_string(c.level) + " roll " + std::to_string(c.roll));
    const bool good = std::string(c.shooter) == "Ranger" || std::string(c.shooter) == "Sniper";
    unitAttack& shooter = unit(c.shooter, good ? "good" : "bad", "normal", 0, 10);
    unitAttack& target = unit(good ? "Warg" : "Warrior", good ? "bad" : "good", "light");
    // The level is set before the shot strikes and cleared at the end of the row, so a row for one
    // skill cannot colour the next.
    if (c.skill) *c.skill = c.level;
    rollNext(20, c.roll);
    shoot(shooter).onTriggerEnter(target.object());
    // Poison's first tick lands at once, on top of the hit.
    EXPECT_FLOAT_EQ(dealt(target), 10 * c.factor + (c.poison ? 1.0f : 0.0f));
    // Also checks the rows without a critical hit, where the count must stay 0. The stun and
    // poison flags are read from the target in the same way.
    EXPECT_EQ(shooter.gameObject().require<MarkProbe>().crits, c.crit ? 1 : 0);
    EXPECT_EQ(target.StunOnChek, c.stun);
    EXPECT_EQ(target.PoisonOnChek, c.poison);
    if (c.skill) *c.skill = 0;
    w.frame();
  }
}

// Offsets are relative to the shooter: an Archer at x 2 releases at 2 + 0.314, while the
// BigBalista faces left, so its 1.221 is taken away from 5.
TEST_F(Shots, MuzzleOffsetsAndLaunchForce) {
  unitAttack& archer = unit("Archer", "good", "normal", 2);
  unitShot& a = shoot(archer);
  EXPECT_NEAR(a.transform().position().x, 2.314f, 1e-5f);
  EXPECT_NEAR(a.transform().position().y, 0.043f, 1e-5f);
  unitAttack& balista = unit("BigBalista", "bad", "normal", 5);
  EXPECT_NEAR(shoot(balista).transform().position().x, 5 - 1.221f, 1e-5f);
  // Not in the table: the shot stays where it was made.
  unitAttack& other = unit("Witch", "bad", "normal", 5);
  EXPECT_FLOAT_EQ(shoot(other).transform().position().x, 0);

  // The shot is held by reference here because frames run before it is read again.
  ObjectRef s = w.engine().create(tmpl("T/Shot"));
  s->require<unitShot>().right = 50;
  s->require<unitShot>().parentObj(unit("Ranger", "good", "normal", -3).object());
  w.frames(10);
  const engine::Vec2 v = s->require<engine::Rigidbody>().velocity();
  // A force of 50 acting for one step of 0.02 leaves a speed of 1. Were it applied again on later
  // steps, ten frames would show a multiple of that.
  EXPECT_NEAR(v.x, 50 * 0.02f, 1e-3f);  // one push, not one per frame
  EXPECT_NEAR(v.y, 0, 1e-4f);
}

// A Sniper's shot may strike level + 3 times, so 3 at level 0 and 8 at level 5.
TEST_F(Shots, SniperHitsItsCountThenGoes) {
  for (int32_t level : {0, 5}) {
    SCOPED_TRACE(level);
    SkillsMenu::SniperPowerSkillLvl = level;
    unitAttack& sniper = unit("Sniper", "good");
    ObjectRef shot = shoot(sniper).object();
    EXPECT_EQ(shot->require<unitShot>().impactNum, level + 3);
    int hits = 0;
    // Twelve foes are more than the 8 the shot can strike, so the loop ends because the shot is
    // gone and not because the foes ran out. The wall comes first to show that it is damaged and
    // counted like a unit. The shot is checked after unit(), whose frame has by then cleared a
    // destroyed one.
    for (int i = 0; i < 12; ++i) {
      unitAttack& foe = unit(i == 0 ? "RightWall" : "Orc", "bad", i == 0 ? "wall" : "normal");
      if (gone(shot)) break;
      shot->require<unitShot>().onTriggerEnter(foe.object());
      if (dealt(foe) > 0) ++hits;
    }
    EXPECT_EQ(hits, level + 3);  // the wall spends one count too
  }
}

// No frame runs between the two contacts, so the shot is marked for removal but still there when
// the second arrives. It has to refuse that contact itself, or its last count would hurt both
// foes.
TEST_F(Shots, SniperLastCountHitsOneOfTwoContactsInAFrame) {
  unitAttack& sniper = unit("Sniper", "good");
  unitAttack& a = unit("Orc", "bad");
  unitAttack& b = unit("Orc", "bad");
  unitShot& shot = shoot(sniper);
  shot.impactNum = 1;
  shot.onTriggerEnter(a.object());
  shot.onTriggerEnter(b.object());
  EXPECT_FLOAT_EQ(dealt(a), 10);
  EXPECT_FLOAT_EQ(dealt(b), 0);
  EXPECT_TRUE(gone(shot.object()));
}

// The same rule for a shot without a count: once it has struck, a second contact in that frame
// must do nothing.
TEST_F(Shots, ArrowHitsOnlyTheFirstOfTwoFoesInAFrame) {
  unitAttack& archer = unit("Archer", "good");
  unitAttack& a = unit("Orc", "bad");
  unitAttack& b = unit("Orc", "bad");
  unitShot& shot = shoot(archer);
  shot.onTriggerEnter(a.object());
  shot.onTriggerEnter(b.object());
  EXPECT_FLOAT_EQ(dealt(a), 10);
  EXPECT_FLOAT_EQ(dealt(b), 0);
}

// The rogue evades when the roll is no higher than the skill level, but the die depends on the
// shooter.
TEST_F(Shots, RogueEvasion) {
  struct Case {
    const char* shooter;
    int32_t level, outOf, roll;
    bool evades;
  };
  // Bolts from the SkeletonCrossbow and Balista are rolled out of 10 and the Troll's shot out of
  // 20, so level 5 evades half of the first kind and a quarter of the second. Rolls of 5 and 6
  // stand on either side of that limit, and level 0 fails even on a 1.
  const Case cases[] = {
      {"SkeletonCrossbow", 5, 10, 5, true}, {"SkeletonCrossbow", 5, 10, 6, false},
      {"Balista", 1, 10, 1, true},          {"Troll", 5, 20, 5, true},
      {"Troll", 5, 20, 6, false},           {"SkeletonCrossbow", 0, 10, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shooter) + " level " + std::to_string(c.level) + " roll " + std::to_string(c.roll));
    SkillsMenu::RogueEvasionSkillLvl = c.level;
    unitAttack& shooter = unit(c.shooter, "bad");
    unitAttack& rogue = unit("Rogue", "good");
    rollNext(c.outOf, c.roll);
    unitShot& shot = shoot(shooter);
    shot.onTriggerEnter(rogue.object());
    EXPECT_FLOAT_EQ(dealt(rogue), c.evades ? 0 : 10);
    // Evading leaves a miss mark on the shooter and keeps the arrow sound silent; a hit does the
    // reverse.
    EXPECT_EQ(shooter.gameObject().require<MarkProbe>().misses, c.evades ? 1 : 0);
    EXPECT_EQ(soundPlayed(shooter, "sound/arrow"), !c.evades);
    // A marked shot goes either way; a bolt flies on.
    EXPECT_EQ(gone(shot.object()), std::string(c.shooter) != "Balista");
    w.frame();
  }
}

TEST_F(Shots, PassesItsOwnSideAndGoesAtDestroyWall) {
  unitAttack& archer = unit("Archer", "good");
  unitAttack& friendUnit = unit("Knight", "good");
  unitShot& shot = shoot(archer);
  shot.onTriggerEnter(friendUnit.object());
  // The post has no unitAttack, so this contact also shows that the shot looks for one without
  // failing. Neither the friend nor the post may use the shot up: popal must still be false.
  ObjectRef post = w.engine().createObject("Post");
  shot.onTriggerEnter(post);
  EXPECT_FLOAT_EQ(dealt(friendUnit), 0);
  EXPECT_FALSE(gone(shot.object()));
  EXPECT_FALSE(shot.popal);

  // A bolt passes through foes and only the wall at the edge ends it.
  unitAttack& balista = unit("Balista", "bad");
  unitShot& bolt = shoot(balista);
  for (int i = 0; i < 3; ++i) bolt.onTriggerEnter(unit("Warrior", "good").object());
  EXPECT_FALSE(gone(bolt.object()));
  // This object is created with a name and nothing else, so the name is what ends the bolt.
  bolt.onTriggerEnter(w.engine().createObject("DestroyWall"));
  EXPECT_TRUE(gone(bolt.object()));
}

// The shot can outlive its shooter. Without a shooter there is no side or tag to work from, so a
// contact must change nothing: no damage, no removal and no failure.
TEST_F(Shots, AShotWhoseShooterIsGoneHarmsNobody) {
  unitAttack& archer = unit("Archer", "good");
  unitAttack& foe = unit("Orc", "bad");
  unitShot& shot = shoot(archer);
  ObjectRef s = shot.object();
  engine::destroy(archer.object());
  w.frame();
  s->require<unitShot>().onTriggerEnter(foe.object());
  EXPECT_FLOAT_EQ(dealt(foe), 0);
  EXPECT_FALSE(gone(s));
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

TEST_F(Shots, ShotsAndGrenadesLeavingTheFieldAreRemoved) {
  struct Case {
    const char* what;
    const char* tmplPath;
    engine::Vec3 at;
    bool removed;
  };
  const Case cases[] = {
      {"shot past the right edge", "T/Shot", {14.5f, 0, 0}, true},
      {"shot past the left edge", "T/Shot", {-14.5f, 0, 0}, true},
      {"shot below the field", "T/Shot", {0, -6.5f, 0}, true},
      {"shot inside", "T/Shot", {13.5f, -5.5f, 0}, false},
      {"grenade below the field", "T/Bomb", {0, -7, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObjectRef o = w.engine().create(tmpl(c.tmplPath), c.at, 0);
    // The grenade would fall by itself; without gravity it is judged by the place where the row
    // put it.
    if (auto* rb = o->getComponent<engine::Rigidbody>()) rb->gravityScale = 0;
    w.frames(2);
    EXPECT_EQ(!o, c.removed);
    // The survivor is removed so that it does not drift into a later row.
    if (o) engine::destroy(o);
  }
}

// ---- grenades ------------------------------------------------------------------------------------

TEST_F(Shots, GrenadeBurstsOnlyOnTheGround) {
  // Area skill 5 should give the blast a width of 0.5 + 5 x 0.2 = 1.5, which is checked further
  // down on the blast's box.
  SkillsMenu::GrenaderAOESkillLvl = 5;
  unitAttack& grenader = unit("Grenader", "good", "normal", 1, 30);
  ObjectRef b = w.engine().create(tmpl("T/Bomb"));
  Bomb& bomb = b->require<Bomb>();
  bomb.parentObj(grenader.object());
  EXPECT_NEAR(b->transform().position().x, 1.346f, 1e-5f);
  EXPECT_NEAR(b->transform().position().y, 0.063f, 1e-5f);
  // Foes and the edge wall must leave the grenade whole, unlike a shot. Making the Orc runs a
  // frame in which the grenade falls a little, which is why its place is set afresh before it
  // meets the ground.
  bomb.onTriggerEnter(unit("Orc", "bad").object());
  bomb.onTriggerEnter(w.engine().createObject("DestroyWall"));
  EXPECT_FALSE(gone(b));
  EXPECT_FALSE(bomb.Blow);

  // The z of 5 is there to be dropped: the blast takes x and y from the grenade but lies at z 0.
  b->transform().setPosition({2, -1, 5});
  ObjectRef ground = w.engine().createObject("MainScript");
  bomb.onTriggerEnter(ground);
  // The second ground contact comes before the frame that removes the grenade, and the count at
  // the end must still find a single blast.
  bomb.onTriggerEnter(ground);
  EXPECT_TRUE(gone(b));
  ASSERT_TRUE(bomb.Blow);
  EXPECT_EQ(bomb.Blow->transform().position().x, 2);
  EXPECT_EQ(bomb.Blow->transform().position().y, -1);
  EXPECT_EQ(bomb.Blow->transform().position().z, 0);
  const magDamage& blast = bomb.Blow->require<magDamage>();
  EXPECT_FLOAT_EQ(blast.Power, 30);
  EXPECT_NEAR(bomb.Blow->require<engine::BoxCollider>().size.x, 1.5f, 1e-5f);
  // The sound belongs to the thrower, since the grenade itself is about to go and could not play
  // it out.
  EXPECT_TRUE(soundPlayed(grenader, "sound/blow"));
  int blasts = 0;
  for (engine::GameObject* o : w.engine().hierarchy(false))
    if (o->name() == "Blast(Clone)") ++blasts;
  EXPECT_EQ(blasts, 1);
}

// The same burst with no contact called by hand: gravity has to bring the trigger onto a solid box
// named MainScript. The release point is x 0.346, so a blast further right shows that the push of
// 20 carried the grenade.
TEST_F(Shots, GrenadeFallsOntoTheGroundUnderPhysics) {
  unitAttack& grenader = unit("Grenader", "good", "normal", 0, 30);
  ObjectRef ground = w.engine().createObject("MainScript");
  ground->transform().setPosition({0, -2, 0});
  ground->addComponent<engine::BoxCollider>().setSize({30, 0.5f});
  ObjectRef b = w.engine().create(tmpl("T/Bomb"));
  b->require<Bomb>().right = 20;
  b->require<Bomb>().parentObj(grenader.object());
  w.runFor(2);
  EXPECT_FALSE(b);
  bool blast = false;
  for (engine::GameObject* o : w.engine().hierarchy(false))
    if (o->name() == "Blast(Clone)") blast = o->transform().position().x > 0.346f;  // thrown to the right
  EXPECT_TRUE(blast);
}

// Differs from a shot in the same case: the grenade still goes when it lands, since nothing else
// would end it there, but with no thrower to take power from it makes no blast.
TEST_F(Shots, GrenadeOfAGoneThrowerGoesWithoutABlast) {
  unitAttack& grenader = unit("Grenader", "good");
  ObjectRef b = w.engine().create(tmpl("T/Bomb"));
  b->require<engine::Rigidbody>().gravityScale = 0;
  b->require<Bomb>().parentObj(grenader.object());
  engine::destroy(grenader.object());
  w.frame();
  b->require<Bomb>().onTriggerEnter(w.engine().createObject("MainScript"));
  EXPECT_TRUE(gone(b));
  EXPECT_FALSE(b->require<Bomb>().Blow);
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

// ---- areas ---------------------------------------------------------------------------------------

class Areas : public Shots {
 protected:
  // The maker is handed over by message, and the area takes its size, power and mask from it at
  // that moment; no frame is needed before reading them.
  magDamage& area(unitAttack& maker) {
    ObjectRef a = w.engine().create(tmpl("T/Blast"));
    engine::broadcast(a, "parentObj", maker.object());
    return a->require<magDamage>();
  }
};

TEST_F(Areas, SizingByMaker) {
  struct Case {
    const char* maker;
    int32_t* skill;
    int32_t level;
    float sizeX, scale, power;
  };
  // The Grenader's box is 0.5 wide and its scale 0.8, each growing by 0.2 a level: 1.5 and 1.8 at
  // level 5. The Priest at level 3 keeps the template's box of 2 but is scaled to 1.4, and the
  // Warlock's skill changes neither here. The Priest's power is negative, which turns damage into
  // healing.
  const Case cases[] = {
      {"Grenader", &SkillsMenu::GrenaderAOESkillLvl, 0, 0.5f, 0.8f, 20},
      {"Grenader", &SkillsMenu::GrenaderAOESkillLvl, 5, 1.5f, 1.8f, 20},
      {"Priest", &SkillsMenu::PriestAOESkillLvl, 3, 2, 1.4f, -20},
      {"Warlock", &SkillsMenu::MagAOESkillLvl, 5, 2, 1, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maker) + " " + std::to_string(c.level));
    *c.skill = c.level;
    unitAttack& maker = unit(c.maker, "good", "normal", 0, 20);
    // Ten times the base power: an area that took CurPower would show 200 where the table expects
    // 20.
    maker.CurPower = 200;
    magDamage& a = area(maker);
    const auto& box = a.gameObject().require<engine::BoxCollider>();
    EXPECT_NEAR(box.size.x, c.sizeX, 1e-5f);
    // The Grenader's box is also 1 lower than the template's 2, at both levels; the other makers
    // leave the height alone.
    EXPECT_NEAR(box.size.y, 2 - (std::string(c.maker) == "Grenader" ? 1 : 0), 1e-5f);
    EXPECT_NEAR(a.transform().localScale().x, c.scale, 1e-5f);
    EXPECT_NEAR(a.transform().localScale().y, c.scale, 1e-5f);
    EXPECT_FLOAT_EQ(a.Power, c.power);
    *c.skill = 0;
  }
}

// Power is first cut to the target's health, then multiplied by the factor for maker and target,
// so the result may exceed the health that was left.
TEST_F(Areas, CapBeforeTheTable) {
  struct Case {
    const char* maker;
    const char* target;
    float power, health, amount;
  };
  // Grenader on a Slime with 30 health: 100 is cut to 30, then doubled to 60. With the steps
  // swapped it would be 200 cut to 30. Warlock on Ent gives 200 against 100 health for the same
  // reason, and a target at 0 health takes 0.
  const Case cases[] = {
      {"Grenader", "Slime", 100, 30, 60},        {"Grenader", "Troll", 100, 30, 30},
      {"Grenader", "Rockgolem", 100, 500, 200},  {"Grenader", "Ghost", 100, 500, 100},
      {"Warlock", "Gargule", 100, 500, 0},       {"Warlock", "Ghost", 100, 500, 200},
      {"Warlock", "Manfly", 100, 30, 0},         {"Warlock", "Ent", 100, 100, 200},
      {"SkeletonKamikadze", "Ent", 100, 30, 30}, {"Warlock", "Orc", 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maker) + " on " + c.target);
    EXPECT_FLOAT_EQ(magDamage::amountFor(c.power, c.health, c.maker, c.target), c.amount);
  }
}

// The target is armored, which would cut an Archer's arrow to 0.75, yet the area deals its full
// 100. With 1000 health the target survives both entries, and the cap does not touch the second
// one.
TEST_F(Areas, SidesAndNoArmour) {
  struct Case {
    const char* maker;
    const char* makerSide;
    const char* targetSide;
    float dealt;
  };
  const Case cases[] = {
      {"Warlock", "good", "bad", 100},           {"Warlock", "good", "good", 0},
      {"SkeletonKamikadze", "bad", "good", 100}, {"SkeletonKamikadze", "bad", "bad", 0},
      {"Grenader", "good", "bad", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maker) + " on " + c.targetSide);
    unitAttack& maker = unit(c.maker, c.makerSide, "normal", 0, 100);
    unitAttack& target = unit("Orc", c.targetSide, "armored");
    magDamage& a = area(maker);
    a.onTriggerEnter(target.object());
    EXPECT_FLOAT_EQ(dealt(target), c.dealt);
    // Touched once per entry: a second entry strikes again.
    a.onTriggerEnter(target.object());
    EXPECT_FLOAT_EQ(dealt(target), 2 * c.dealt);
  }
}

// The side a shot or area spares is out of its mask, so it makes no pairs there; walls and the
// other side stay in.
TEST_F(Areas, TheSparedSideIsOutOfTheMask) {
  struct Case {
    bool shot;
    const char* maker;
    const char* side;
    int32_t mask;
  };
  // 0xFFBB is 0xFFFF without 0x0044, which clears the two bits of the good side; 0xFFFD lacks
  // 0x0002, the bit of the bad side. The Priest is good but clears the bad bit, as his area must
  // meet his own side. A side that is neither good nor bad clears nothing.
  const Case cases[] = {
      {true, "Archer", "good", 0xFFBB},   {true, "SkeletonCrossbow", "bad", 0xFFFD},
      {false, "Warlock", "good", 0xFFBB}, {false, "SkeletonKamikadze", "bad", 0xFFFD},
      {false, "Priest", "good", 0xFFFD},  // heals heroes only
      {true, "Odd", "neutral", 0xFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.maker);
    unitAttack& maker = unit(c.maker, c.side);
    engine::GameObject& o = c.shot ? shoot(maker).gameObject() : area(maker).gameObject();
    EXPECT_EQ(o.require<engine::BoxCollider>().mask, c.mask);
  }
}

// Power 25 lifts 900 to 925 and the wall from 100 to 125. The Archer at 990 would reach 1015 and
// stops at the 1000 of Stats.health, and the foe gains nothing.
TEST_F(Areas, PriestHealsEveryHeroAndTheWallUpToFull) {
  unitAttack& priest = unit("Priest", "good", "normal", 0, 25);
  magDamage& heal = area(priest);
  unitAttack& hero = unit("Knight", "good");
  hero.CurHealth = 900;
  unitAttack& nearlyFull = unit("Archer", "good");
  nearlyFull.CurHealth = 990;
  unitAttack& wall = unit("LeftWall", "good", "wall");
  wall.CurHealth = 100;
  unitAttack& foe = unit("Orc", "bad");
  foe.CurHealth = 500;
  for (unitAttack* u : {&hero, &nearlyFull, &wall, &foe}) heal.onTriggerEnter(u->object());
  EXPECT_FLOAT_EQ(hero.CurHealth, 925);
  EXPECT_FLOAT_EQ(nearlyFull.CurHealth, 1000);
  EXPECT_FLOAT_EQ(wall.CurHealth, 125);
  EXPECT_FLOAT_EQ(foe.CurHealth, 500);
}

TEST_F(Areas, AGoneMakerDoesNothingAndDestEndsTheArea) {
  unitAttack& warlock = unit("Warlock", "good", "normal", 0, 100);
  unitAttack& foe = unit("Orc", "bad");
  magDamage& a = area(warlock);
  ObjectRef ao = a.object();
  engine::destroy(warlock.object());
  w.frame();
  // With the maker gone, both a foe and an object without unitAttack must be passed over quietly.
  ao->require<magDamage>().onTriggerEnter(foe.object());
  ao->require<magDamage>().onTriggerEnter(w.engine().createObject("Post"));
  EXPECT_FLOAT_EQ(dealt(foe), 0);
  // An area does not go on contact, so it needs this message to be removed; the reference turns
  // false after the next frame.
  engine::send(ao, "Dest");
  w.frame();
  EXPECT_FALSE(ao);
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

}  // namespace

// ---- the game's own templates on the battle field -------------------------------------------------

namespace {

class FieldShots : public ::testing::Test {
 protected:
  // The frame lets the level script start before it is stopped; stopping it first would leave the
  // start still to come.
  FieldShots() : w(test_arena::battleScene(12)) {
    for (const auto& s : SkillsMenu::skillLevels()) *s.value = 0;
    LevelState::ShowStats = 0;
    w.frame();
    // The level's own waves stay out of the shots' way.
    w.engine().find("LevelScript")->require<LevelCreate>().stopCor();
  }
  // Two frames let the unit start and settle before it is moved, so that its own start cannot undo
  // the position. Both health values are raised, keeping current health equal to the full amount.
  ObjectRef unitAt(const std::string& path, float x, float y) {
    ObjectRef u = w.engine().create(w.engine().resources().loadTemplate(path));
    w.frames(2);
    u->transform().setPosition({x, y, 0});
    u->require<unitAttack>().CurHealth = 5000;  // stands through any hit
    u->require<unitAttack>().Stats.health = 5000;
    return u;
  }
  // Fires the unit's ArrowPref the way its attack frame does.
  ObjectRef fire(ObjectRef shooter) {
    // The prefab comes from the shooter itself, so these tests cover the shipped link from each
    // unit to its shot as well as the shot's own flight.
    ObjectRef s = w.engine().create(shooter->require<unitAttack>().ArrowPref);
    engine::send(s, "parentObj", shooter);
    return s;
  }
  // Objects already marked for removal are left out, so a count of 0 does not depend on whether
  // the frame has ended.
  int count(const std::string& name) {
    int n = 0;
    for (engine::GameObject* o : w.engine().hierarchy(false))
      if (o->name() == name && !o->pendingDestroy()) ++n;
    return n;
  }
  World w;
};

TEST_F(FieldShots, ShotsFlyIntoTheFoeInTheirLane) {
  struct Case {
    const char* shooter;
    const char* target;
    float dx;   // the target's place relative to the shooter
    bool goes;  // a marked shot is gone after its hit
  };
  // The sign of dx also sets the side: a positive one puts the shooter at -4 firing right, so the
  // Archer's target stands at -1.5; a negative one puts it at 4 firing left, so the Balista's
  // target stands at 1.
  const Case cases[] = {
      {"Animations/Good/Archer/Archer", "Animations/Bad/Troll/Troll", 2.5f, true},
      {"Animations/Good/Sniper/Sniper", "Animations/Bad/Troll/Troll", 3.5f, false},
      {"Animations/Bad/SkeletonCrossbow/SkeletonCrossbow", "Animations/Good/Knight/Knight", -2.5f, true},
      {"Animations/Bad/Balista/Balista", "Animations/Good/Knight/Knight", -3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shooter);
    ObjectRef shooter = unitAt(c.shooter, c.dx > 0 ? -4 : 4, -0.7f);
    ObjectRef target = unitAt(c.target, (c.dx > 0 ? -4 : 4) + c.dx, -0.7f);
    ObjectRef shot = fire(shooter);
    const float before = target->require<unitAttack>().CurHealth;
    // A bolt comes down within its shooter's reach, soon after it has passed the target.
    w.runFor(std::string(c.shooter).find("Balista") != std::string::npos ? 0.4 : 1.0);
    EXPECT_LT(target->require<unitAttack>().CurHealth, before);
    EXPECT_EQ(!shot || shot->pendingDestroy(), c.goes);
    w.runFor(3.0);
    EXPECT_FALSE(shot) << "a shot that flew on is gone at the edge of the field";
    engine::destroy(shooter);
    engine::destroy(target);
    w.frame();
  }
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

// A bolt flew flat over the whole field into the player's wall; it dips into the ground within
// its shooter's reach, from the highest lane and the lowest, and still passes through the heroes
// it meets on the way.
TEST_F(FieldShots, BoltsComeDownWithinTheirShootersReach) {
  struct Case {
    const char* shooter;
    float y;
    float reach;
  };
  // Lanes lie from y -0.43 down to -1.015; the big kinds keep their own ground line.
  const Case cases[] = {{"Animations/Bad/Balista/Balista", -0.43f, 6},
                        {"Animations/Bad/Balista/Balista", -0.72f, 6},
                        {"Animations/Bad/Balista/Balista", -1.015f, 6},
                        {"Animations/Bad/BigBalista/BigBalista", -0.26f, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shooter) + " at y " + std::to_string(c.y));
    ObjectRef shooter = unitAt(c.shooter, 6, c.y);
    ObjectRef near = unitAt("Animations/Good/Knight/Knight", 4, std::max(c.y, -1.015f));
    ObjectRef shot = fire(shooter);
    const float before = near->require<unitAttack>().CurHealth;
    float lastX = 6;
    int frames = 0;
    // The place is noted before each frame, so when the bolt goes lastX holds where it was last
    // seen. The limit of 240 frames only stops the loop if the bolt stays.
    for (; shot && !shot->pendingDestroy() && frames < 240; ++frames) {
      lastX = shot->transform().position().x;
      w.frame();
    }
    EXPECT_LT(frames, 120) << "the bolt is gone within two seconds";
    EXPECT_LT(near->require<unitAttack>().CurHealth, before) << "the hero two steps away is hit";
    // With the shooter at 6 and a reach of 6 the bolt should end near x 0, and anything between
    // -1.5 and 2.5 passes. For the reach of 7 the window moves to between -2.5 and 1.5.
    EXPECT_GT(lastX, 6 - c.reach - 1.5f) << "the bolt ends about where the reach ends";
    EXPECT_LT(lastX, 6 - c.reach + 2.5f);
    engine::destroy(shooter);
    engine::destroy(near);
    w.frame();
  }
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

TEST_F(FieldShots, GrenadeBurstsOnTheGroundAndTheBlastEnds) {
  SkillsMenu::GrenaderAOESkillLvl = 2;
  ObjectRef grenader = unitAt("Animations/Good/Grenader/Grenader", -4, -0.7f);
  ObjectRef bomb = fire(grenader);
  ASSERT_TRUE(bomb);
  EXPECT_EQ(bomb->tag(), "Bomb1");
  bool blasted = false;
  // Looks after every frame, because the blast ends by itself and could be missed by a single
  // check later on.
  for (int i = 0; i < 120 && !blasted; ++i) {
    w.frame();
    for (engine::GameObject* o : w.engine().hierarchy(false))
      if (o->name() == "GrenadeBlow(Clone)") {
        blasted = true;
        EXPECT_FLOAT_EQ(o->require<magDamage>().Power, grenader->require<unitAttack>().Stats.power);
        // Area skill 2 gives 0.8 + 2 x 0.2 = 1.2.
        EXPECT_NEAR(o->transform().localScale().x, 1.2f, 1e-5f);
        EXPECT_GT(o->transform().position().x, -4.0f);  // thrown forward
      }
  }
  EXPECT_TRUE(blasted);
  EXPECT_FALSE(bomb);
  w.runFor(1.0);
  EXPECT_EQ(count("GrenadeBlow(Clone)"), 0) << "the blast's clip ends it";
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

// An area on a kinematic body never met the walls (a trigger pair needs a dynamic body, and the
// walls have none): the Warlock could not hurt the enemy's wall, nor the Priest heal his own, nor a
// kamikaze blow up the player's.
TEST_F(FieldShots, AreasReachTheWalls) {
  struct Case {
    const char* maker;
    const char* area;  // empty: the maker's own
    const char* wall;
    float sign;  // the wall gains sign x the maker's power
  };
  const Case cases[] = {
      {"Animations/Good/Warlock/Warlock", "Animations/Effects/MagicAoe/MagiicAoe_lvl0", "RightWall", -1},
      {"Animations/Good/Warlock/Warlock", "Animations/Effects/MagicAoe/MagiicAoe_lvl5", "RightWall", -1},
      {"Animations/Good/Grenader/Grenader", "Animations/Effects/Blow/GrenadeBlow", "RightWall", -1},
      {"Animations/Good/Priest/Priest", "", "LeftWall", 1},
      {"Animations/Bad/SkeletonKamikadze/SkeletonKamikadze", "", "LeftWall", -1},
      {"Animations/Bad/BigSkeletonKamikadze/BigSkeletonKamikadze", "", "LeftWall", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.maker) + " " + c.area);
    ObjectRef maker = unitAt(c.maker, 0, -0.7f);
    ObjectRef wallObj = w.engine().find(c.wall);
    ASSERT_TRUE(wallObj);
    unitAttack& wall = wallObj->require<unitAttack>();
    // Set again for each row, leaving room both to lose and to gain, so the result depends on this
    // row's area alone.
    wall.CurHealth = 500;
    const unitAttack& by = maker->require<unitAttack>();
    // The Priest's heal area is its second shot; a kamikaze's blast is its first.
    const auto& own = std::string(c.maker).find("Kamikadze") != std::string::npos ? by.ArrowPref : by.ArrowPref2;
    ObjectRef a = w.engine().create(*c.area ? w.engine().resources().loadTemplate(c.area) : own);
    engine::broadcast(a, "parentObj", maker);
    // Taking over its maker also places the area, so the move to the wall comes afterwards. Only x
    // changes, which keeps the height at which the area would really lie.
    const auto at = a->transform().localPosition();
    a->transform().setLocalPosition({wallObj->transform().position().x, at.y, at.z});
    // Several frames in contact must still count as one entry: the wall changes by exactly one
    // times the maker's power.
    w.frames(3);
    EXPECT_FLOAT_EQ(wall.CurHealth, 500 + c.sign * by.Stats.power);
    // The area is given time to end while its maker still lives, so it cannot strike the wall in
    // the next row.
    w.runFor(1.5);
    engine::destroy(maker);
    w.frame();
  }
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

// Each level of the Warlock's area is a template of its own, so one that lacks its ending would
// stay on the field unnoticed unless all six are tried.
TEST_F(FieldShots, AreasOfEveryLevelEndThemselves) {
  ObjectRef warlock = unitAt("Animations/Good/Warlock/Warlock", -4, -0.7f);
  for (int lvl = 0; lvl <= 5; ++lvl) {
    const std::string path = "Animations/Effects/MagicAoe/MagiicAoe_lvl" + std::to_string(lvl);
    ObjectRef a = w.engine().create(w.engine().resources().loadTemplate(path));
    engine::broadcast(a, "parentObj", warlock);
    // The Warlock stands at y -0.7, yet his area lies at -1.4: its height does not follow its
    // maker's lane as set here.
    EXPECT_FLOAT_EQ(a->transform().position().y, -1.4f);
    w.runFor(1.5);
    EXPECT_FALSE(a) << path;
  }
  ObjectRef priest = unitAt("Animations/Good/Priest/Priest", -4, -0.7f);
  ObjectRef heal = w.engine().create(priest->require<unitAttack>().ArrowPref2);
  engine::broadcast(heal, "parentObj", priest);
  // A negative power shows that the second prefab is the healing area and not the Priest's
  // ordinary shot.
  EXPECT_LT(heal->require<magDamage>().Power, 0);
  w.runFor(1.5);
  EXPECT_FALSE(heal);
  EXPECT_EQ(w.failures(), std::vector<std::string>{});
}

}  // namespace
