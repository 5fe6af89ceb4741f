// The spell cycles of the enemy casters and the Shaman, over the fixed 1/60 s clock and seeded
// draws: when each aura is on, what each cast does and undoes, and that a dying caster casts
// nothing that nothing would undo.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/badCaster.h"
#include "battle/frogBlow.h"
#include "battle/globalMagic.h"
#include "battle/goodCaster.h"
#include "battle/register.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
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

constexpr float kHealth = 100;
constexpr float kPower = 12;
const char* const kIcons[] = {"Anger", "Weak", "Fast", "Slow", "Stun", "Freez", "Poison", "Regen"};
const char* const kSkeletons[] = {"SkeletonForest", "SkeletonCrossbow", "SkeletonSwamp", "SkeletonWasteland"};

std::string dump(const json& j) { return j.dump(); }

// ---- an arena: the spell controller, and units built from "Units/<name>" ----------------------------

// A cast clip of one second that raises `event` half way, as the shipped ones do.
void writeCastClip(std::map<std::string, std::string>& files, const std::string& name, const std::string& event) {
  files["Resources/Units/" + name + ".json"] =
      dump({{"kind", "clip"}, {"length", 1.0}, {"events", json::array({{{"time", 0.5}, {"function", event}}})}});
}

// The caster's animator: an idle state and a cast state for each `casts` bool.
void writeAnimator(std::map<std::string, std::string>& files, const std::string& name,
                   const std::vector<std::pair<std::string, std::string>>& casts) {
  json params = json::array();
  for (const char* p :
       {"StartAttack", "Move", "Death", "Victory", "StartCast", "Roar", "Red", "Green", "Yellow", "Blue", "Wait"})
    params.push_back({{"name", p}, {"type", "bool"}});
  json states = json::array({{{"name", "Idle"}}});
  json transitions = json::array();
  for (const auto& [param, event] : casts) {
    writeCastClip(files, name + param, event);
    states.push_back({{"name", param}, {"clip", "Units/" + name + param}});
    transitions.push_back({{"from", "*"}, {"to", param}, {"when", {{param, true}, {"Death", false}}}});
    transitions.push_back({{"from", param}, {"to", "Idle"}, {"when", {{param, false}}}});
  }
  files["Resources/Units/" + name + "Anim.json"] = dump({{"kind", "animator"},
                                                         {"parameters", params},
                                                         {"entry", "Idle"},
                                                         {"states", states},
                                                         {"transitions", transitions}});
}

struct UnitDef {
  std::string name, tag, side;
  std::vector<std::pair<std::string, std::string>> casts = {};  // cast bool, its clip's event
  json extra = json::array();                                   // more components
  std::vector<std::string> sounds = {};                         // "sound/<name>" children
  float health = kHealth;
};

// A body over the whole sky where frogs appear, so that every frog touches it at once.
json skyBody() {
  return json::array({{{"type", "Rigidbody"}, {"gravityScale", 0}},
                      {{"type", "BoxCollider"}, {"size", {20, 1}}, {"offset", {2, 3.2}}, {"isTrigger", true}}});
}

World::Options arena() {
  std::map<std::string, std::string> files;
  test_arena::writeArenaScenes(files);
  files["Resources/manifest.json"] = R"({"sounds": {"Units/sound": {"length": 0.5}}})";
  test_arena::writePlainIcon(files);

  // The frog: it falls under gravity onto whatever stands below the sky.
  writeCastClip(files, "Fall", "none");
  files["Resources/Units/Frog.json"] =
      dump({{"kind", "template"},
            {"root",
             {{"name", "Frog"},
              {"position", {0, 3.2, 0}},
              {"components",
               json::array(
                   {{{"type", "Rigidbody"}, {"gravityScale", 1}},
                    {{"type", "BoxCollider"}, {"size", {0.3, 0.3}}, {"isTrigger", true}},
                    {{"type", "ClipPlayer"},
                     {"playAutomatically", false},
                     {"clips",
                      {{"frog_fall_1", "Units/Fall"}, {"frog_fall_2", "Units/Fall"}, {"frog_fall_3", "Units/Fall"}}}},
                    {{"type", "frogBlow"}}})}}}});
  for (const char* k : kSkeletons)
    files[std::string("Resources/Animations/Bad/") + k + "/" + k + ".json"] =
        dump({{"kind", "template"}, {"root", {{"name", k}, {"tag", k}}}});

  const std::vector<UnitDef> units = {
      {"Hero", "Knight", "good"},
      {"Enemy", "Troll", "bad"},
      {"Shaman", "Shaman", "good", {}, json::array({{{"type", "goodCaster"}}})},
      {"GoblinDrum", "GoblinDrum", "bad", {}, json::array({{{"type", "badCaster"}}})},
      {"BigGoblinDrum", "BigGoblinDrum", "bad", {}, json::array({{{"type", "badCaster"}}})},
      {"Witch",
       "Witch",
       "bad",
       {{"Red", "WitchCast"}, {"Green", "WitchCast"}, {"Yellow", "WitchCast"}},
       json::array({{{"type", "badCaster"}}})},
      {"Lich", "Lich", "bad", {{"StartCast", "LichSummon"}}, json::array({{{"type", "badCaster"}}})},
      {"Manticore", "Manticore", "bad", {{"Roar", "Stun"}}, json::array({{{"type", "badCaster"}}}), {"cast"}},
      {"Leshiy",
       "Leshiy",
       "bad",
       {{"StartCast", "LeshiySummon"}},
       json::array({{{"type", "badCaster"}, {"frogPref", "Units/Frog"}}}),
       {"cast", "frog"}},
      {"Necromant", "Necromant", "bad", {}, json::array({{{"type", "badCaster"}}})},
      {"SkyHero", "Knight", "good", {}, skyBody(), {}, 1000},
      {"SkyEnemy", "Troll", "bad", {}, skyBody(), {}, 1000},
  };
  for (const UnitDef& u : units) {
    writeAnimator(files, u.name, u.casts);
    json ua = {{"type", "unitAttack"},
               {"Stats",
                {{"unitSide", u.side},
                 {"unitType", "normal"},
                 {"attackType", "melee"},
                 {"agility", "60"},
                 {"speed", "60"},
                 {"health", u.health},
                 {"power", kPower},
                 {"giveMoney", 0}}}};
    for (const char* k : kIcons) ua[std::string(k) + "Pref"] = "Units/Icon";
    json components = json::array({{{"type", "Animator"}, {"controller", "Units/" + u.name + "Anim"}}, ua});
    for (const json& c : u.extra) components.push_back(c);
    json sounds = json::array();
    for (const std::string& s : u.sounds)
      sounds.push_back(
          {{"name", s}, {"components", json::array({{{"type", "AudioSource"}, {"clip", "Units/sound"}}})}});
    json children = json::array(
        {{{"name", "Health"},
          {"children",
           json::array({{{"name", "barHealth"}, {"components", json::array({{{"type", "SpriteRenderer"}}})}}})}},
         {{"name", "sound"}, {"children", sounds}}});
    files["Resources/Units/" + u.name + ".json"] =
        dump({{"kind", "template"},
              {"root", {{"name", u.name}, {"tag", u.tag}, {"components", components}, {"children", children}}}});
  }

  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  o.files = std::move(files);
  o.scene = "Arena";
  return o;
}

// A seed whose first draw of rangeInt(min, max) is `want`.
uint64_t seedFor(int32_t min, int32_t max, int32_t want) {
  for (uint64_t s = 1;; ++s)
    if (engine::Random(s).rangeInt(min, max) == want) return s;
}

// Frames at which a watched value changed, with the value it took.
using Changes = std::vector<std::pair<int64_t, int32_t>>;

class Casters : public ::testing::Test {
 protected:
  Casters() : w(arena()) {}
  ~Casters() override {
    SkillsMenu::ShamanWeakSkillLvl = SkillsMenu::ShamanSpeedSkillLvl = SkillsMenu::ShamanSlowSkillLvl = 0;
    LevelState::StageNum = 0;
  }

  // A unit after its creation frame; registered ones are reached by the side-wide spells.
  unitAttack& make(const std::string& name, bool registered = false) {
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate("Units/" + name));
    w.frame();
    unitAttack& u = o->require<unitAttack>();
    if (registered) globalMagic::sideList(u.Stats.unitSide == "good" ? 1 : 2).push_back(o);
    return u;
  }
  static engine::Animator& anim(const unitAttack& u) { return u.gameObject().require<engine::Animator>(); }
  globalMagic& magic() { return engine::find("MagicScript")->require<globalMagic>(); }
  int64_t now() const { return int64_t(engine::Time::frame()); }
  static void kill(unitAttack& u) { u.TakeDamage(u.CurHealth, ObjectRef()); }

  // Runs `frames` frames; the changes of `value`, counted in frames since `from`.
  Changes watch(int frames, int64_t from, const std::function<int32_t()>& value) {
    Changes changes;
    int32_t last = value();
    for (int i = 0; i < frames; ++i) {
      w.frame();
      if (int32_t v = value(); v != last) changes.push_back({now() - from, last = v});
    }
    return changes;
  }

  World w;
};

// ---- drummers ------------------------------------------------------------------------------------

// A drum drums from its creation: 5 s of anger every 15 s; the big drum, once its cycle starts,
// 10 s of anger and haste every 20 s. A drummer fighting at a check looks again 10 s later.
TEST_F(Casters, DrumAuraWindowsOverAMinute) {
  struct Case {
    const char* drum;
    bool startByHand;  // the big drum casts only when its cycle is started
    int busyFrames;    // "StartAttack" held on this long from the start
    Changes aura;      // frame, anger + 10 x haste of an enemy
  } cases[] = {
      {"GoblinDrum", false, 0, {{300, 1}, {600, 0}, {1200, 1}, {1500, 0}, {2100, 1}, {2400, 0}, {3000, 1}, {3300, 0}}},
      {"BigGoblinDrum", true, 0, {{300, 11}, {900, 0}, {1500, 11}, {2100, 0}, {2700, 11}, {3300, 0}}},
      // busy at the 5 s check: the next look is at 15 s
      {"GoblinDrum", false, 400, {{900, 1}, {1200, 0}, {1800, 1}, {2100, 0}, {2700, 1}, {3000, 0}, {3600, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.drum) + " busy " + std::to_string(c.busyFrames));
    globalMagic::clearRegistries();
    unitAttack& ally = make("Enemy", true);
    unitAttack& drum = make(c.drum);
    const int64_t t0 = now();
    if (c.startByHand) drum.gameObject().require<badCaster>().startCast();
    if (c.busyFrames) anim(drum).setBool("StartAttack", true);
    int frame = -1;  // the first call reads the start value
    const Changes aura = watch(3600, t0, [&] {
      if (++frame == c.busyFrames) anim(drum).setBool("StartAttack", false);
      return ally.angerNum + 10 * ally.fastNum;
    });
    EXPECT_EQ(aura, c.aura);
    EXPECT_EQ(magic().anger2Loop, ally.angerNum);  // the cast keeps new enemies angry, the undo stops it
    engine::destroy(drum.object());
    engine::destroy(ally.object());
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// On levels 79 and 80 every caster but the Necromant casts from its creation; elsewhere only the
// drum does. "stopCor" stops a drum's cycle and no boss's.
TEST_F(Casters, WhoCastsFromItsCreationAndWhatStopCorStops) {
  struct Case {
    int32_t level;
    const char* caster;
    bool casts;  // its cycle runs from its creation
  } cases[] = {{79, "Lich", true},  {80, "Lich", true},       {80, "Necromant", false},
               {12, "Lich", false}, {12, "GoblinDrum", true}, {80, "BigGoblinDrum", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caster) + " on level " + std::to_string(c.level));
    LevelState::StageNum = c.level;
    globalMagic::clearRegistries();
    unitAttack& ally = make("Enemy", true);
    unitAttack& caster = make(c.caster);
    const std::string tag = c.caster;
    const bool drum = tag == "GoblinDrum" || tag == "BigGoblinDrum";
    // A boss casts at once, a drum at its first beat 5 s on.
    if (!drum) {
      EXPECT_EQ(anim(caster).getBool("StartCast"), c.casts);
    }
    caster.gameObject().require<badCaster>().stopCor();
    w.frames(320);
    if (drum) {
      EXPECT_EQ(ally.angerNum, tag == "GoblinDrum" ? 0 : 1) << "stopCor stops the small drum's \"CasterAction\" only";
    } else {
      EXPECT_EQ(bool(engine::find("Skeleton0")), c.casts) << "the summon after the cast";
    }
    for (const char* k : kSkeletons)
      for (ObjectRef o : w.engine().findAllWithTag(k)) engine::destroy(o);
    engine::destroy(caster.object());
    engine::destroy(ally.object());
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// ---- the Witch ------------------------------------------------------------------------------------

// Every 11 s she draws one of three spells and shows its colour; the colour's clip casts it for
// 8 s: the enemies' power x3, their haste toward x3, or the heroes' power /3. Killed and gone 2 s
// into a spell, she still has it undone on time.
TEST_F(Casters, WitchSpellsHoldEightSecondsAlsoPastHerDeath) {
  struct Case {
    int32_t spell;
    const char* colour;
    bool killed;
  } cases[] = {{1, "Red", false}, {2, "Green", false}, {3, "Yellow", false}, {1, "Red", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.colour) + (c.killed ? " killed" : ""));
    globalMagic::clearRegistries();
    unitAttack& enemy = make("Enemy", true);
    unitAttack& hero = make("Hero", true);
    unitAttack& witch = make("Witch");
    ObjectRef witchObj = witch.object();
    anim(witch).setBool("Move", true);
    witch.gameObject().require<badCaster>().startCast();
    const int64_t t0 = now();
    w.engine().random().seed(seedFor(1, 4, c.spell));
    auto effect = [&] {
      switch (c.spell) {
        case 1: return int32_t(enemy.CurPower);
        case 2: return enemy.fastNum;
        default: return int32_t(hero.CurPower);
      }
    };
    const int32_t before = effect();
    w.frames(600);
    EXPECT_EQ(witch.gameObject().require<badCaster>().numCast, c.spell);
    EXPECT_TRUE(anim(witch).getBool(c.colour));
    EXPECT_FALSE(anim(witch).getBool("Move"));
    const Changes on = watch(60, t0, effect);
    ASSERT_EQ(on.size(), 1u);
    const int64_t castAt = on[0].first;
    EXPECT_NEAR(double(castAt), 630, 2) << "half way through the colour's clip";
    EXPECT_EQ(on[0].second, c.spell == 1 ? 36 : c.spell == 2 ? 1 : 4);
    // A second after the colour it is put away; the cycle never lets her walk again.
    EXPECT_FALSE(anim(witch).getBool(c.colour));
    EXPECT_TRUE(anim(witch).getBool("Wait"));
    EXPECT_FALSE(anim(witch).getBool("Move"));
    if (c.killed) {
      w.frames(int(castAt + 120 - now() + t0));
      kill(witch);
      w.frames(30);
      engine::destroy(witchObj);
    }
    const Changes off = watch(int(castAt + 490 - (now() - t0)), t0, effect);
    EXPECT_EQ(off, (Changes{{castAt + 480, before}}));
    if (c.killed) {
      EXPECT_FALSE(witchObj);
    }
    if (witchObj) engine::destroy(witchObj);
    engine::destroy(enemy.object());
    engine::destroy(hero.object());
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// ---- the Lich, the Manticore, the Leshiy -----------------------------------------------------------

// The Lich cures the heroes, casts, raises one to three skeletons of one drawn kind beside it under
// the first free "Skeleton" numbers, and poisons the heroes again, unless it is busy by then. The
// cast's flag comes down as the summon begins, so a Lich that fights by then is not held in its pose.
TEST_F(Casters, LichRaisesNumberedSkeletonsOfOneKindThenPoisons) {
  struct Case {
    int32_t count, kind;
    bool busyBeforeTheEnd;
  } cases[] = {{2, 3, false}, {3, 1, false}, {1, 4, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of kind " + std::to_string(c.kind));
    globalMagic::clearRegistries();
    unitAttack& hero = make("Hero", true);
    hero.startPoison();
    unitAttack& lich = make("Lich");
    lich.transform().setPosition({2.0f, -0.6f, -0.6f});
    uint64_t seed = 1;
    for (;; ++seed) {
      engine::Random r(seed);
      if (r.rangeInt(1, 4) == c.count && r.rangeInt(1, 5) == c.kind) break;
    }
    w.engine().random().seed(seed);
    lich.gameObject().require<badCaster>().startCast();
    EXPECT_FALSE(hero.PoisonOnChek) << "cured before the cast";
    EXPECT_TRUE(anim(lich).getBool("StartCast"));
    if (c.busyBeforeTheEnd) {
      w.frames(31);  // the summon has begun
      anim(lich).setBool("StartAttack", true);
    }
    w.frames(150);
    const std::string tag = kSkeletons[c.kind - 1];
    const std::vector<ObjectRef> raised = w.engine().findAllWithTag(tag);
    ASSERT_EQ(raised.size(), std::size_t(c.count));
    for (int i = 0; i < c.count; ++i) {
      ObjectRef s = engine::find("Skeleton" + std::to_string(i));
      ASSERT_TRUE(s) << i;
      EXPECT_EQ(s->tag(), tag);
      const engine::Vec3 p = s->transform().position();
      EXPECT_GE(p.x, 1.0f);
      EXPECT_LE(p.x, 3.0f);
      EXPECT_FLOAT_EQ(p.y, -0.6f);
      EXPECT_FLOAT_EQ(p.z, -0.6f);
    }
    EXPECT_EQ(lich.gameObject().require<badCaster>().frog, engine::find("Skeleton" + std::to_string(c.count - 1)));
    EXPECT_EQ(hero.PoisonOnChek, !c.busyBeforeTheEnd);
    EXPECT_EQ(anim(lich).getBool("Move"), !c.busyBeforeTheEnd);
    EXPECT_FALSE(anim(lich).getBool("StartCast"));
    for (ObjectRef s : raised) engine::destroy(s);
    engine::destroy(lich.object());
    engine::destroy(hero.object());
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// The roar stuns every registered hero for 5 real seconds, paused or not; a hero made after it
// walks free.
TEST_F(Casters, ManticoreRoarStunsTheHeroesThereForFiveRealSeconds) {
  unitAttack& a = make("Hero", true);
  unitAttack& b = make("Hero", true);
  unitAttack& manticore = make("Manticore");
  manticore.gameObject().require<badCaster>().startCast();
  EXPECT_FALSE(anim(manticore).getBool("Move"));
  const int64_t t0 = now();
  const Changes stun = watch(40, t0, [&] { return int32_t(a.StunOnChek) + int32_t(b.StunOnChek); });
  ASSERT_EQ(stun.size(), 1u);
  EXPECT_EQ(stun[0].second, 2);
  EXPECT_EQ(a.stunTime, 5);
  EXPECT_FLOAT_EQ(anim(a).speed(), 0);
  EXPECT_FALSE(anim(manticore).getBool("Roar"));
  EXPECT_TRUE(anim(manticore).getBool("Move"));
  EXPECT_EQ(w.traceEvents("sound").size(), 1u);
  const int64_t stunnedAt = stun[0].first;

  unitAttack& late = make("Hero", true);
  EXPECT_FALSE(late.StunOnChek);
  engine::Time::setScale(0);
  w.frames(120);
  EXPECT_TRUE(a.StunOnChek);
  engine::Time::setScale(1);
  const Changes free = watch(300, t0, [&] { return int32_t(a.StunOnChek); });
  EXPECT_EQ(free, (Changes{{stunnedAt + 300, 0}}));
  EXPECT_FALSE(late.StunOnChek);
  EXPECT_FLOAT_EQ(anim(a).speed(), 1);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// A rain is 25 frogs, one every 0.05 s. Every frog falls on two heroes and an enemy at once, and
// still hurts one hero, once: 375 damage in all.
TEST_F(Casters, FrogRainIsTwentyFiveFrogsThatHitOneHeroEach) {
  unitAttack& h1 = make("SkyHero");
  unitAttack& h2 = make("SkyHero");
  unitAttack& enemy = make("SkyEnemy");
  unitAttack& leshiy = make("Leshiy");
  leshiy.gameObject().require<badCaster>().startCast();
  w.frames(150);
  std::vector<int64_t> made;
  for (const std::string& line : w.traceEvents("create"))
    if (line.find("\"Frog(Clone)\"") != std::string::npos) made.push_back(json::parse(line)["frame"].get<int64_t>());
  ASSERT_EQ(made.size(), std::size_t(badCaster::kFrogs));
  EXPECT_EQ(made.back() - made.front(), 72) << "1.2 s from the first frog to the last";
  EXPECT_FLOAT_EQ((2 * 1000.0f) - h1.CurHealth - h2.CurHealth, 25 * frogBlow::kDamage);
  EXPECT_FLOAT_EQ(enemy.CurHealth, 1000);
  std::size_t croaks = 0, casts = 0;
  for (const std::string& line : w.traceEvents("sound")) {
    croaks += line.find("\"frog\"") != std::string::npos;
    casts += line.find("\"cast\"") != std::string::npos;
  }
  EXPECT_EQ(croaks, 25u);
  EXPECT_EQ(casts, 1u);
  EXPECT_FALSE(engine::find("Frog(Clone)")) << "every frog went with its hit";
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Untouched, a frog appears over the field at 3.2, is thrown along its right axis, and goes
// 6.5 s after it fell.
TEST_F(Casters, AFrogThatHitsNobodyFallsOnAndGoes) {
  for (int i = 0; i < 5; ++i) {
    ObjectRef f = w.engine().create(w.engine().resources().loadTemplate("Units/Frog"));
    w.frames(2);  // its start, then its first physics step
    const engine::Vec3 p = f->transform().position();
    EXPECT_GE(p.x, frogBlow::kMinX);
    EXPECT_LE(p.x, frogBlow::kMaxX);
    EXPECT_LT(f->require<engine::Rigidbody>().velocity().x, 0) << "thrown to the left";
    EXPECT_LT(p.y, frogBlow::kHeight) << "it has started to fall";
    w.frames(388);  // 6.5 s is 390 frames from its start
    EXPECT_TRUE(f);
    w.frame();
    EXPECT_FALSE(f);
  }
}

// ---- the Shaman ------------------------------------------------------------------------------------

// With no foe about, a Shaman made at 0 casts from 5 to 10 s and from 15 to 20 s: the heroes'
// anger always, the rest by skill level, in single precision, with the loop flag on.
TEST_F(Casters, ShamanAuraWindowsAndPowersBySkillLevel) {
  struct Case {
    int32_t level;           // all three skills
    float weak, fast, slow;  // the powers the cast records
  } cases[] = {{0, 0, 0, 0}, {5, 2.0f, 2.0f, 0.5f}, {3, 1.0f + 0.2f * 3.0f, 1.0f + 0.2f * 3.0f, 1.0f - 0.1f * 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    SkillsMenu::ShamanWeakSkillLvl = SkillsMenu::ShamanSpeedSkillLvl = SkillsMenu::ShamanSlowSkillLvl = c.level;
    globalMagic::clearRegistries();
    unitAttack& hero = make("Hero", true);
    unitAttack& enemy = make("Enemy", true);
    unitAttack& shaman = make("Shaman");
    const int64_t t0 = now();
    const bool skills = c.level > 0;
    const Changes anger = watch(310, t0, [&] { return hero.angerNum; });
    EXPECT_EQ(anger, (Changes{{300, 1}}));
    globalMagic& m = magic();
    EXPECT_TRUE(anim(shaman).getBool("StartAttack"));
    EXPECT_FALSE(anim(shaman).getBool("Move"));
    EXPECT_EQ(m.anger1Power, 2.0f);
    EXPECT_EQ(m.anger1Loop, 1);
    EXPECT_EQ(enemy.weakNum, skills ? 1 : 0);
    EXPECT_EQ(hero.fastNum, skills ? 1 : 0);
    EXPECT_EQ(enemy.slowNum, skills ? 1 : 0);
    if (skills) {
      EXPECT_EQ(m.weak2Power, c.weak);
      EXPECT_EQ(m.fast1Power, c.fast);
      EXPECT_EQ(m.slow2Power, c.slow);
      EXPECT_EQ(m.fast1Loop, 1);
    }
    const Changes rest = watch(1200 - 310, t0, [&] { return hero.angerNum; });
    EXPECT_EQ(rest, (Changes{{600, 0}, {900, 1}, {1200, 0}}));
    EXPECT_EQ(m.anger1Loop, 0);
    EXPECT_EQ(enemy.weakNum, 0);
    EXPECT_TRUE(anim(shaman).getBool("Move"));
    engine::destroy(shaman.object());
    engine::destroy(hero.object());
    engine::destroy(enemy.object());
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// A hero made 2 s into the aura takes its anger and haste at creation and gives them back at the
// undo; an enemy made then takes no weakness but still gets the undo, and stays below 0.
TEST_F(Casters, UnitsMadeDuringTheAuraTakeWhatLoops) {
  SkillsMenu::ShamanWeakSkillLvl = SkillsMenu::ShamanSpeedSkillLvl = 2;
  make("Shaman");
  w.frames(300 + 120 - 1);
  unitAttack& hero = make("Hero", true);
  unitAttack& enemy = make("Enemy", true);
  EXPECT_EQ(hero.angerNum, 1);
  EXPECT_EQ(hero.fastNum, 1);
  EXPECT_EQ(enemy.weakNum, 0);
  w.frames(180);
  EXPECT_EQ(hero.angerNum, 0);
  EXPECT_EQ(hero.fastNum, 0);
  EXPECT_EQ(enemy.weakNum, -1);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// ---- dying casters -------------------------------------------------------------------------------

// A caster killed while walking casts nothing more; one killed during its aura undoes it at its
// death, and its cycle does not undo it a second time. Either way the side's counters end at 0
// and nothing keeps new units angry.
TEST_F(Casters, ADyingAuraCasterLeavesTheCountersWhereTheyStarted) {
  struct Case {
    const char* caster;
    const char* subject;  // who feels the aura
    int killAt;           // frames after its creation
    Changes counter;      // anger of the subject
  } cases[] = {
      {"Shaman", "Hero", 294, {}},                    // just before its phase
      {"Shaman", "Hero", 420, {{300, 1}, {420, 0}}},  // during it
      {"GoblinDrum", "Enemy", 299, {}},
      {"GoblinDrum", "Enemy", 450, {{300, 1}, {450, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.caster) + " killed at " + std::to_string(c.killAt));
    globalMagic::clearRegistries();
    unitAttack& subject = make(c.subject, true);
    unitAttack& caster = make(c.caster);
    const int64_t t0 = now();
    int frame = -1;  // the first call reads the start value
    const Changes counter = watch(1800, t0, [&] {
      if (++frame == c.killAt) kill(caster);
      return subject.angerNum;
    });
    EXPECT_EQ(counter, c.counter);
    EXPECT_EQ(subject.Stats.unitSide == "good" ? magic().anger1Loop : magic().anger2Loop, 0);
    engine::destroy(caster.object());
    engine::destroy(subject.object());
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

}  // namespace
