// The casters on the shipped content: every casting kind carries its cycle, its cast events and a
// glow that shows the cast, and each casting boss's level, played for two minutes with heroes sent
// steadily, shows the boss casting on the heroes without a single failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/CasterDetect.h"
#include "battle/GarguleLand.h"
#include "battle/badCaster.h"
#include "battle/frogBlow.h"
#include "battle/globalMagic.h"
#include "battle/goodCaster.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;

// The alpha a clip gives the caster's glow half way through.
float glowAlpha(const engine::AnimationClip& clip) {
  for (const engine::AnimTrack& t : clip.tracks)
    if (t.object == "glow" && t.property == engine::AnimProperty::color) {
      float v[4];
      t.sample(clip.length / 2, v);
      return v[3];
    }
  return -1;  // no glow track: the glow keeps whatever the last state left
}

TEST(CastContent, EveryCasterCarriesItsCycleAndShowsItsCast) {
  struct Caster {
    const char* path;
    bool hero;
    std::vector<const char*> castStates;  // the states whose glow shows
  } casters[] = {
      {"Animations/Bad/GoblinDrum/GoblinDrum", false, {"Attack"}},
      {"Animations/Bad/BigGoblinDrum/BigGoblinDrum", false, {"Attack"}},
      {"Animations/Bad/Witch/Witch", false, {"Red", "Green", "Yellow"}},
      {"Animations/Bad/Leshiy/Leshiy", false, {"Cast"}},
      {"Animations/Bad/Manticore/Manticore", false, {"Roar"}},
      {"Animations/Bad/Lich/Lich", false, {"Cast"}},
      {"Animations/Bad/Necromant/Necromant", false, {"Cast"}},
      {"Animations/Good/Shaman/Shaman", true, {"Attack"}},
  };
  World w(test_arena::battleScene(1));
  w.frame();
  for (const Caster& c : casters) {
    SCOPED_TRACE(c.path);
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate(c.path));
    ASSERT_TRUE(o);
    if (c.hero) EXPECT_TRUE(o->getComponent<goodCaster>());
    else EXPECT_TRUE(o->getComponent<badCaster>());
    EXPECT_TRUE(o->transform().find("glow"));
    const engine::AnimatorController& ctl = o->require<engine::Animator>().controller().get();
    for (const engine::AnimatorState& st : ctl.states) {
      const bool cast = std::find_if(c.castStates.begin(), c.castStates.end(),
                                     [&](const char* s) { return st.name == s; }) != c.castStates.end();
      EXPECT_EQ(glowAlpha(st.clip.get()) > 0.5f, cast) << st.name;
      EXPECT_GE(glowAlpha(st.clip.get()), 0.0f) << st.name << " leaves the glow as it was";
    }
    engine::destroy(o);
  }

  // The Leshiy's frog falls, tumbles through one of its three clips, and meets heroes.
  ObjectRef leshiy = w.engine().create(w.engine().resources().loadTemplate("Animations/Bad/Leshiy/Leshiy"));
  ObjectRef frog = w.engine().create(leshiy->require<badCaster>().frogPref);
  ASSERT_TRUE(frog);
  EXPECT_TRUE(frog->getComponent<frogBlow>());
  EXPECT_TRUE(frog->require<engine::BoxCollider>().isTrigger);
  EXPECT_GT(frog->require<engine::Rigidbody>().gravityScale, 0);
  for (const char* clip : {"frog_fall_1", "frog_fall_2", "frog_fall_3"})
    EXPECT_TRUE(frog->require<engine::ClipPlayer>().hasClip(clip)) << clip;

  // The sensors beside the Ghost and the Gargule.
  ObjectRef ghost = w.engine().create(w.engine().resources().loadTemplate("Animations/Bad/Ghost/Ghost"));
  ObjectRef gargoyle = w.engine().create(w.engine().resources().loadTemplate("Animations/Bad/Gargule/Gargule"));
  EXPECT_TRUE(ghost->transform().find("detect")->getComponent<CasterDetect>());
  EXPECT_TRUE(gargoyle->transform().find("landing")->getComponent<GarguleLand>());
  w.frame();
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Two transitions that can hold at once: neither asks of a flag what the other forbids.
bool holdTogether(const nlohmann::json& a, const nlohmann::json& b) {
  for (const auto& [param, value] : a["when"].items())
    if (b["when"].contains(param) && b["when"][param] != value) return false;
  return true;
}

// A "*" transition into the current state is skipped, so two that hold together flip a unit
// between their states every update and neither clip reaches its events; so does a state's own
// way out while the "*" way in still holds, or two states' ways into each other.
TEST(CastContent, NoAnimatorFlipsBetweenTwoStates) {
  namespace fs = std::filesystem;
  std::size_t animators = 0;
  for (const fs::directory_entry& f : fs::recursive_directory_iterator(fs::path(FORTYLANES_CONTENT) / "Resources")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || doc.value("kind", "") != "animator") continue;
    ++animators;
    SCOPED_TRACE(f.path().filename().string());
    const nlohmann::json& ts = doc["transitions"];
    for (const nlohmann::json& a : ts)
      for (const nlohmann::json& b : ts) {
        if (&a == &b || a["to"] == b["to"]) continue;
        const bool anyA = a["from"] == "*", anyB = b["from"] == "*";
        const bool rivals = (anyA && anyB) || (anyA && b["from"] == a["to"]) ||
                            (!anyA && !anyB && a["from"] == b["to"] && b["from"] == a["to"]);
        if (rivals) {
          EXPECT_FALSE(holdTogether(a, b)) << a.dump() << " and " << b.dump();
        }
      }
  }
  EXPECT_GT(animators, 40u);
}

// A foe reaches a caster 0.1 s into its cast: the cast still lands, once, and the caster fights.
TEST(CastContent, ACastThatAFoeInterruptsLandsOnceAndTheAttackFollows) {
  struct Cast {
    const char* kind;
    const char* flag;
    const char* state;
    int32_t witchSpell;
  } casts[] = {
      {"Witch", "Red", "Red", 1},
      {"Witch", "Green", "Green", 2},
      {"Witch", "Yellow", "Yellow", 3},
      {"Manticore", "Roar", "Roar", 0},
      {"Lich", "StartCast", "Cast", 0},
      {"Leshiy", "StartCast", "Cast", 0},
      {"Necromant", "StartCast", "Cast", 0},
  };
  World w(test_arena::battleScene(4));
  w.frame();
  int n = 0;
  for (const Cast& c : casts) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.flag);
    const std::string path = std::string("Animations/Bad/") + c.kind + "/" + c.kind;
    ObjectRef o = w.engine().create(w.engine().resources().loadTemplate(path));
    ASSERT_TRUE(o);
    const std::string name = "caster" + std::to_string(n++);
    o->setName(name);
    w.frame();  // its own start: lane, registry, walking
    o->require<badCaster>().numCast = c.witchSpell;
    engine::Animator& a = o->require<engine::Animator>();
    a.setBool("Move", false);
    a.setBool(c.flag, true);
    int entered = 0;
    std::string was = a.stateName();
    auto play = [&](double seconds, const char* until = nullptr) {
      for (double t = 0; t < seconds && !(until && was == until); t += 1.0 / 60) {
        w.frame();
        if (a.stateName() != was && a.stateName() == c.state) ++entered;
        was = a.stateName();
      }
    };
    play(0.1);
    a.setBool("StartAttack", true);
    play(2.0, "Attack");
    // A little into the attack, short of its first blow: there is no foe to take it.
    play(0.2);
    std::size_t landed = 0;
    for (const std::string& l : w.logs(engine::LogLevel::info)) landed += l.rfind("cast: " + name + " ", 0) == 0;
    EXPECT_EQ(landed, 1u);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(a.getBool(c.flag));
    EXPECT_EQ(a.stateName(), "Attack");
    engine::destroy(o);
    w.frame();
  }
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

// Once a wall has fallen nothing casts: the casters cheer with the winners (the enemies here, whose
// victory pose once left the drummers beating on) and no cycle or cast event logs a cast any more.
TEST(CastContent, NothingCastsOnceTheBattleIsDecided) {
  struct Case {
    int32_t level;
    const char* caster;  // the tag whose first cast the battle waits for
  } cases[] = {{12, "GoblinDrum"}, {45, "BigGoblinDrum"}, {30, "Witch"}, {60, "Lich"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    World w(test_arena::battleScene(c.level));
    auto casts = [&] {
      std::size_t n = 0;
      for (const std::string& l : w.logs(engine::LogLevel::info)) n += l.rfind("cast", 0) == 0;  // "casting:", "cast:"
      return n;
    };
    auto castBy = [&] {
      for (const std::string& l : w.logs(engine::LogLevel::info))
        if (l.rfind("cast: " + std::string(c.caster), 0) == 0) return true;
      return false;
    };
    bool cast = false;
    for (int frame = 0; frame < 150 * 60 && !cast; ++frame) {
      if (engine::Time::scale() == 0 && w.engine().find("dialogPanel")) w.tap("dialogPanel");
      w.frame();
      if (frame % 30 == 0) cast = castBy();
    }
    ASSERT_TRUE(cast) << c.caster << " never cast";
    engine::send(w.engine().find("MainScript"), "showResult", std::string("good"));
    w.frame();
    const std::size_t before = casts();
    w.runFor(40);
    EXPECT_EQ(casts(), before) << "a cast after the battle was decided";
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

// ---- the casting bosses' levels, played -------------------------------------------------------------

struct BossLevel {
  int32_t level;
  const char* boss;
  // what the two minutes must show on top of the boss's cast lines
  const char* shown;
  std::function<bool(World&)> effect;
};
// ctest names its cases by this; the default would print the row's raw bytes.
void PrintTo(const BossLevel& r, std::ostream* os) { *os << r.boss; }

bool anyUnit(int32_t side, const std::function<bool(const unitAttack&)>& f) {
  for (ObjectRef o : globalMagic::sideList(side))
    if (engine::GameObject* g = o.tryGet())
      if (const unitAttack* u = g->getComponent<unitAttack>(); u && f(*u)) return true;
  return false;
}

bool iconOn(ObjectRef icon, const char* name) {
  engine::GameObject* o = icon.tryGet();
  return o && o->activeSelf() && o->require<engine::Animator>().getBool(name);
}

std::size_t traced(World& w, const std::string& ev, const std::string& text) {
  std::size_t n = 0;
  for (const std::string& l : w.traceEvents(ev)) n += l.find(text) != std::string::npos;
  return n;
}

class BossLevelPlay : public ::testing::TestWithParam<BossLevel> {};

TEST_P(BossLevelPlay, TheBossCastsOnTheHeroesForTwoMinutes) {
  const BossLevel& b = GetParam();
  World w(test_arena::battleScene(b.level));
  for (int i = 0; i < 600 && engine::Time::scale() > 0; ++i) w.frame();
  ASSERT_TRUE(w.tap("dialogPanel"));
  const char* buttons[] = {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut"};
  bool effectSeen = false;
  for (int frame = 0, next = 0; frame < 120 * 60; ++frame) {
    if (frame % 90 == 0) {
      w.tap(buttons[next++ % 4]);
      frame += 2;
    } else {
      w.frame();
    }
    if (frame % 10 == 0 && !effectSeen) effectSeen = b.effect(w);
  }
  const std::string castLine = std::string("cast: ") + b.boss;
  std::size_t casts = 0;
  for (const std::string& l : w.logs(engine::LogLevel::info)) casts += l.rfind(castLine, 0) == 0;
  EXPECT_GE(casts, 2u) << b.boss;
  EXPECT_TRUE(effectSeen) << b.shown;
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

INSTANTIATE_TEST_SUITE_P(
    Casts, BossLevelPlay,
    ::testing::Values(
        BossLevel{30, "Witch0", "the Witch's spell on a side",
                  [](World&) {
                    return anyUnit(2,
                                   [](const unitAttack& u) {
                                     return iconOn(u.Anger, "Anger") || iconOn(u.Fast, "Fast");
                                   }) ||
                           anyUnit(1, [](const unitAttack& u) { return iconOn(u.Weak, "Weak"); });
                  }},
        BossLevel{40, "Leshiy0", "a frog hitting a hero", [](World& w) { return traced(w, "sound", "\"frog\"") > 0; }},
        BossLevel{45, "BigGoblinDrum0", "the enemies angry and hasted",
                  [](World&) {
                    return anyUnit(
                        2, [](const unitAttack& u) { return iconOn(u.Anger, "Anger") && iconOn(u.Fast, "Fast"); });
                  }},
        BossLevel{50, "Manticore0", "a stunned hero",
                  [](World&) { return anyUnit(1, [](const unitAttack& u) { return u.StunOnChek; }); }},
        BossLevel{60, "Lich0", "a raised skeleton", [](World& w) { return traced(w, "rename", "\"Skeleton0\"") > 0; }},
        BossLevel{80, "Necromant0", "a summoned boss",
                  [](World& w) {
                    return traced(w, "rename", "\"Manticore0\"") + traced(w, "rename", "\"WahaKnight0\"") +
                               traced(w, "rename", "\"Leshiy0\"") >
                           0;
                  }}),
    [](const ::testing::TestParamInfo<BossLevel>& i) { return "Level" + std::to_string(i.param.level); });

}  // namespace
