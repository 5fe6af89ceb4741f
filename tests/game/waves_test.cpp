// Enemy waves: the slot spawners "enemy1Create".."enemy10Create", the stage routines
// "Stage4".."Stage80" and the level data that feeds them.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/register.h"
#include "bestiary_names.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "level/LevelCreate.h"
#include "progress/LevelState.h"

namespace {

using engine::testing::World;

constexpr double kFrame = 1.0 / 60.0;
constexpr double kSlack = kFrame + 1e-6;  // a wait ends on the first frame at or after its end

// The level script and the battle controller without their battle set-up, so a test drives the
// routines itself on hand-made records.
class SpawnHost : public LevelCreate {
 public:
  void start() override {}
};
class PurseHost : public StartBattle {
 public:
  void start() override {}
};

std::string enemyTemplate(const std::string& tag) {
  return R"({"kind":"template","root":{"name":")" + tag + R"(","tag":")" + tag +
         R"(","position":[10.5,-0.5,0],"rotation":15}})";
}

World::Options waveWorld(uint64_t seed = 1) {
  World::Options o;
  o.seed = seed;
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<SpawnHost>("SpawnHost").base<LevelCreate>();
    r.component<PurseHost>("PurseHost").base<StartBattle>();
  };
  o.scene = "Waves";
  o.files = {
      {"build.json", R"({"scenes":["Waves"]})"},
      {"Resources/Scenes/Waves.json", R"({"kind":"scene","roots":[
        {"name":"LevelScript","components":[{"type":"SpawnHost","Level":5}]},
        {"name":"MainScript","components":[{"type":"PurseHost"}]},
        {"name":"CoinsText","components":[{"type":"Text"},
          {"type":"ClipPlayer","clips":{"takeCoin":"Clips/pulse"},"playAutomatically":false}]}]})"},
      {"Resources/Clips/pulse.json", R"({"kind":"clip","length":0.2})"},
      {"Resources/Bad/Warg/Warg.json", enemyTemplate("Warg")},
      {"Resources/Bad/Troll/Troll.json", enemyTemplate("Troll")},
  };
  return o;
}

struct SlotData {
  const char* pref;  // nullptr: empty slot
  int32_t timeMin, timeMax, count, maxCount;
};

// The record fields of one slot, so a test can fill any slot by number.
struct SlotFields {
  engine::TemplateRef LevelStats::*pref;
  int32_t LevelStats::*timeMin;
  int32_t LevelStats::*timeMax;
  int32_t LevelStats::*count;
  int32_t LevelStats::*maxCount;
};
#define WAVES_SLOT(n)                                                                            \
  SlotFields {                                                                                   \
    &LevelStats::enemy##n##Pref, &LevelStats::enemy##n##TimeMin, &LevelStats::enemy##n##TimeMax, \
        &LevelStats::enemy##n##Count, &LevelStats::enemy##n##MaxCount                            \
  }
const SlotFields kSlotFields[] = {WAVES_SLOT(1), WAVES_SLOT(2), WAVES_SLOT(3), WAVES_SLOT(4), WAVES_SLOT(5),
                                  WAVES_SLOT(6), WAVES_SLOT(7), WAVES_SLOT(8), WAVES_SLOT(9), WAVES_SLOT(10)};
#undef WAVES_SLOT

void setSlot(LevelStats& rec, int n, const SlotData& s) {
  const SlotFields& f = kSlotFields[n - 1];
  rec.*f.pref = s.pref ? engine::Engine::current().resources().loadTemplate(s.pref) : engine::TemplateRef();
  rec.*f.timeMin = s.timeMin;
  rec.*f.timeMax = s.timeMax;
  rec.*f.count = s.count;
  rec.*f.maxCount = s.maxCount;
}

SpawnHost& host(World& w) { return w.engine().find("LevelScript")->require<SpawnHost>(); }

// Every object tagged `tag`, with the scaled time at which it first showed up.
struct Seen {
  std::string name;
  double at;
  engine::ObjectRef obj;
};

class Watch {
 public:
  Watch(World& w, std::string tag) : w_(w), tag_(std::move(tag)) { poll(); }
  void poll() {
    for (engine::ObjectRef o : w_.engine().findAllWithTag(tag_)) {
      if (ids_.count(o->id())) continue;
      ids_.insert(o->id());
      seen.push_back({o->name(), engine::Time::time(), o});
    }
  }
  // Runs frames until `seconds` of game time have passed, polling after each.
  void run(double seconds) {
    const double end = engine::Time::time() + seconds;
    while (engine::Time::time() < end - 1e-9) {
      w_.frame();
      poll();
    }
  }
  std::vector<Seen> seen;

 private:
  World& w_;
  std::string tag_;
  std::set<uint64_t> ids_;
};

std::vector<std::string> names(const std::vector<Seen>& s) {
  std::vector<std::string> out;
  for (const auto& x : s) out.push_back(x.name);
  return out;
}

// ---- one slot's timeline -------------------------------------------------------------------------

class WaveSpawner : public ::testing::TestWithParam<uint64_t> {};

TEST_P(WaveSpawner, ThreePerWaveTwoWavesRunsHalfSecondGapsPausesAfterEveryWaveAndEnds) {
  World w(waveWorld(GetParam()));
  SpawnHost& h = host(w);
  setSlot(h.m_Level5, 1, {"Bad/Warg/Warg", 4, 7, 3, 2});
  Watch watch(w, "Warg");
  const double t0 = engine::Time::time();
  engine::RoutineRef r = h.startRoutine("enemy1Create");
  watch.poll();
  ASSERT_EQ(watch.seen.size(), 1u) << "the first enemy comes inside the start";
  EXPECT_EQ(watch.seen[0].at, t0);

  watch.run(1.2);
  ASSERT_EQ(names(watch.seen), (std::vector<std::string>{"Warg0", "Warg1", "Warg2"}));
  for (int i = 1; i < 3; ++i) EXPECT_NEAR(watch.seen[i].at - watch.seen[i - 1].at, 0.5, kSlack);

  watch.run(7.5);  // the longest pause, 6 s, ends at 7.5 s; the wave takes 1 s more
  ASSERT_EQ(names(watch.seen), (std::vector<std::string>{"Warg0", "Warg1", "Warg2", "Warg3", "Warg4", "Warg5"}));
  // The pause starts 0.5 s after the wave's last enemy and lasts a whole 4, 5 or 6 s.
  const double pause1 = watch.seen[3].at - watch.seen[2].at - 0.5;
  EXPECT_NEAR(pause1, std::round(pause1), 2 * kSlack);
  EXPECT_GE(std::round(pause1), 4);
  EXPECT_LE(std::round(pause1), 6);
  for (int i = 4; i < 6; ++i) EXPECT_NEAR(watch.seen[i].at - watch.seen[i - 1].at, 0.5, kSlack);
  EXPECT_EQ(h.enemy1, watch.seen[5].obj) << "the slot keeps its last enemy";

  // The routine ends with the second pause, not with the last enemy.
  const double lastAt = watch.seen[5].at;
  double endedAt = -1;
  while (engine::Time::time() < lastAt + 8) {
    w.frame();
    if (!r.running()) {
      endedAt = engine::Time::time();
      break;
    }
  }
  const double pause2 = endedAt - lastAt - 0.5;
  EXPECT_GE(pause2, 4 - kSlack);
  EXPECT_LE(pause2, 6 + 2 * kSlack);
  EXPECT_NEAR(pause2, std::round(pause2), 2 * kSlack);
  watch.run(1);
  EXPECT_EQ(watch.seen.size(), 6u);
  EXPECT_TRUE(w.failures().empty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, WaveSpawner, ::testing::Values(1u, 7u, 42u, 1234u));

TEST(WaveSpawnerPause, AnEmptyRangeGivesItsMinimumAndANegativeOneNoPause) {
  struct Case {
    int32_t timeMin, timeMax;
    double pause;
  };
  for (Case c : {Case{5, 6, 5}, Case{5, 5, 5}, Case{5, 2, 5}, Case{-3, -3, 0}}) {
    SCOPED_TRACE(std::to_string(c.timeMin) + ".." + std::to_string(c.timeMax));
    World w(waveWorld());
    SpawnHost& h = host(w);
    setSlot(h.m_Level5, 1, {"Bad/Warg/Warg", c.timeMin, c.timeMax, 1, 2});
    Watch watch(w, "Warg");
    h.startRoutine("enemy1Create");
    watch.poll();
    watch.run(c.pause + 1.0);
    ASSERT_EQ(watch.seen.size(), 2u);
    EXPECT_NEAR(watch.seen[1].at - watch.seen[0].at, 0.5 + c.pause, 2 * kSlack);
  }
}

// ---- counts and levels that make nothing ---------------------------------------------------------

TEST(WaveSpawnerEnds, CountsAndLevelsThatCreateNothing) {
  struct Case {
    const char* what;
    int32_t level, count, maxCount;
    double runsFor;  // game seconds the routine lasts
  };
  const Case cases[] = {
      {"no waves", 5, 3, 0, 0},
      {"negative waves", 5, 3, -2, 0},
      {"no enemies, three waves", 5, 0, 3, 15},
      {"negative enemies, one wave", 5, -1, 1, 5},
      {"level 0", 0, 3, 2, 0},
      {"level 81", 81, 3, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w(waveWorld());
    SpawnHost& h = host(w);
    h.Level = c.level;
    // Fill every record the slot could read, so only the level decides.
    setSlot(h.m_Level5, 2, {"Bad/Warg/Warg", 5, 6, c.count, c.maxCount});
    setSlot(h.m_Level1, 2, {"Bad/Warg/Warg", 5, 6, 3, 2});
    setSlot(h.m_Level80, 2, {"Bad/Warg/Warg", 5, 6, 3, 2});
    Watch watch(w, "Warg");
    engine::RoutineRef r = h.startRoutine("enemy2Create");
    if (c.runsFor == 0) {
      EXPECT_FALSE(r.running()) << "ends inside the start";
    } else {
      watch.run(c.runsFor - 0.1);
      EXPECT_TRUE(r.running());
      watch.run(0.2);
      EXPECT_FALSE(r.running());
    }
    watch.run(2);
    EXPECT_TRUE(watch.seen.empty());
    EXPECT_FALSE(h.enemy2);
    EXPECT_TRUE(w.failures().empty());
  }
}

// ---- names ---------------------------------------------------------------------------------------

TEST(WaveSpawnerNames, FirstFreeNumberNeverOneStillPendingDestroy) {
  World w(waveWorld());
  SpawnHost& h = host(w);
  setSlot(h.m_Level5, 3, {"Bad/Warg/Warg", 1, 2, 3, 1});
  Watch watch(w, "Warg");
  h.startRoutine("enemy3Create");
  watch.run(1.1);
  ASSERT_EQ(names(watch.seen), (std::vector<std::string>{"Warg0", "Warg1", "Warg2"}));

  // Warg1 is gone: the next copy takes its number.
  engine::destroy(watch.seen[1].obj);
  w.frame();
  h.startRoutine("enemy3Create");
  watch.poll();
  EXPECT_EQ(watch.seen.back().name, "Warg1");

  // Warg0 is only marked for removal in this frame: it still holds its name.
  engine::destroy(watch.seen[0].obj);
  h.startRoutine("enemy3Create");
  watch.poll();
  EXPECT_EQ(watch.seen.back().name, "Warg3");
  EXPECT_TRUE(w.failures().empty());
}

TEST(WaveSpawnerNames, TwoSlotsOfOneKindInTheSameFrameGetDifferentNumbers) {
  World w(waveWorld());
  SpawnHost& h = host(w);
  setSlot(h.m_Level5, 3, {"Bad/Warg/Warg", 1, 2, 2, 1});
  setSlot(h.m_Level5, 7, {"Bad/Warg/Warg", 1, 2, 2, 1});
  Watch watch(w, "Warg");
  h.startRoutine("enemy3Create");
  h.startRoutine("enemy7Create");
  watch.run(0.6);  // both second copies come in the same frame
  ASSERT_EQ(watch.seen.size(), 4u);
  EXPECT_EQ(watch.seen[2].at, watch.seen[3].at);
  const std::vector<std::string> all = names(watch.seen);
  const std::set<std::string> unique(all.begin(), all.end());
  EXPECT_EQ(unique, (std::set<std::string>{"Warg0", "Warg1", "Warg2", "Warg3"}));
}

TEST(WaveSpawnerNames, AllHundredTakenKeepsTheCloneName) {
  World w(waveWorld());
  for (int k = 0; k < 100; ++k) engine::createObject("Warg" + std::to_string(k));
  SpawnHost& h = host(w);
  setSlot(h.m_Level5, 1, {"Bad/Warg/Warg", 1, 2, 1, 1});
  h.startRoutine("enemy1Create");
  ASSERT_TRUE(h.enemy1);
  EXPECT_EQ(h.enemy1->name(), "Warg(Clone)");
  EXPECT_EQ(h.enemy1->tag(), "Warg");
}

// ---- where enemies appear ------------------------------------------------------------------------

TEST(WaveSpawnerPose, LevelTwentySlotOneEntersAtTwelveUnrotatedOthersAtTheirTemplatePose) {
  struct Case {
    int32_t level;
    int slot;
    bool fixed;
  };
  for (Case c : {Case{20, 1, true}, Case{20, 2, false}, Case{20, 10, false}, Case{19, 1, false}, Case{21, 1, false}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " slot " + std::to_string(c.slot));
    World w(waveWorld());
    SpawnHost& h = host(w);
    h.Level = c.level;
    setSlot(h.levelStats(c.level), c.slot, {"Bad/Troll/Troll", 1, 2, 2, 1});
    Watch watch(w, "Troll");
    h.startRoutine("enemy" + std::to_string(c.slot) + "Create");
    watch.run(0.6);
    ASSERT_EQ(watch.seen.size(), 2u);
    for (const Seen& s : watch.seen) {
      const engine::Vec3 p = s.obj->transform().position();
      const engine::Vec3 want = c.fixed ? engine::Vec3{12, 0, 0} : engine::Vec3{10.5f, -0.5f, 0};
      EXPECT_FLOAT_EQ(p.x, want.x);
      EXPECT_FLOAT_EQ(p.y, want.y);
      EXPECT_FLOAT_EQ(s.obj->transform().rotation(), c.fixed ? 0.0f : 15.0f);
    }
  }
}

// ---- failures ------------------------------------------------------------------------------------

TEST(WaveSpawnerFailure, MissingTemplateEndsOnlyThatSlotWithOneFailureLine) {
  World w(waveWorld());
  SpawnHost& h = host(w);
  setSlot(h.m_Level5, 1, {nullptr, 1, 2, 2, 2});
  setSlot(h.m_Level5, 2, {"Bad/Warg/Warg", 1, 2, 2, 1});
  Watch watch(w, "Warg");
  engine::RoutineRef one = h.startRoutine("enemy1Create");
  engine::RoutineRef two = h.startRoutine("enemy2Create");
  EXPECT_FALSE(one.running());
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_NE(w.failures()[0].find("enemy1Create"), std::string::npos) << w.failures()[0];
  EXPECT_FALSE(h.enemy1);
  watch.run(0.6);
  EXPECT_EQ(names(watch.seen), (std::vector<std::string>{"Warg0", "Warg1"}));
  EXPECT_TRUE(two.running()) << "slot 2 is in its pause";
}

// ---- time scale ----------------------------------------------------------------------------------

TEST(WaveSpawnerTime, ScaleZeroFreezesAndTripleSpeedsUp) {
  struct Case {
    float scale;
    double realSeconds;
    size_t expected;  // copies of a 1-a-wave slot with 1 s pauses (a copy every 1.5 game s)
  };
  for (Case c : {Case{0, 5, 1}, Case{1, 3.1, 3}, Case{3, 3.4, 7}}) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    World w(waveWorld());
    SpawnHost& h = host(w);
    setSlot(h.m_Level5, 1, {"Bad/Warg/Warg", 1, 2, 1, 20});
    Watch watch(w, "Warg");
    engine::Time::setScale(c.scale);
    h.startRoutine("enemy1Create");
    watch.poll();
    for (int f = 0; f < int(c.realSeconds * 60); ++f) {
      w.frame();
      watch.poll();
    }
    EXPECT_EQ(watch.seen.size(), c.expected);
    engine::Time::setScale(1);
  }
}

// ---- stage routines ------------------------------------------------------------------------------

TEST(StageRoutine, PaysCoinsFirstThenStartsSlotsOnTheSummedDelaysSkippingEmptyOnes) {
  World w(waveWorld());
  SpawnHost& h = host(w);
  LevelStats& rec = h.m_Level9;
  h.Level = 9;  // the set-up makes Level agree with the stage
  rec.LevelCoins = 35;
  setSlot(rec, 1, {"Bad/Warg/Warg", 30, 31, 1, 1});
  setSlot(rec, 2, {"Bad/Troll/Troll", 30, 31, 1, 1});
  // slot 3 empty; slot 4 set
  setSlot(rec, 4, {"Bad/Troll/Troll", 30, 31, 1, 1});
  rec.TimeTo2Enemy = 2;
  rec.TimeTo3Enemy = 3;
  rec.TimeTo4Enemy = 4;
  StartBattle::GetCoinsLevel = 5;
  Watch wargs(w, "Warg");
  Watch trolls(w, "Troll");
  const double t0 = engine::Time::time();
  engine::RoutineRef r = h.startRoutine("Stage9");
  wargs.poll();
  EXPECT_EQ(StartBattle::GetCoinsLevel, 40);
  EXPECT_EQ(w.engine().find("CoinsText")->require<engine::Text>().text(), "40");
  ASSERT_EQ(wargs.seen.size(), 1u) << "slot 1 starts inside the stage's first step";
  for (int f = 0; f < 60 * 12; ++f) {
    w.frame();
    trolls.poll();
  }
  ASSERT_EQ(trolls.seen.size(), 2u);
  EXPECT_NEAR(trolls.seen[0].at - t0, 2, kSlack);
  EXPECT_NEAR(trolls.seen[1].at - t0, 2 + 3 + 4, 3 * kSlack) << "the empty slot's wait is kept";
  EXPECT_FALSE(r.running()) << "slots 5..10 are empty and their delays 0";
  EXPECT_TRUE(w.failures().empty());
}

TEST(StageRoutine, WaitsThroughEmptySlotsAndReadsOnlyItsOwnRecord) {
  World w(waveWorld());
  SpawnHost& h = host(w);
  h.Level = 80;
  LevelStats& rec = h.m_Level80;
  setSlot(rec, 1, {"Bad/Warg/Warg", 30, 31, 1, 1});
  setSlot(rec, 10, {"Bad/Troll/Troll", 30, 31, 1, 1});
  rec.TimeTo2Enemy = rec.TimeTo3Enemy = rec.TimeTo4Enemy = rec.TimeTo5Enemy = rec.TimeTo6Enemy = 1;
  rec.TimeTo7Enemy = rec.TimeTo8Enemy = rec.TimeTo9Enemy = rec.TimeTo10Enemy = 1;
  h.m_Level79.LevelCoins = 1000;  // a stage never reads another level's record
  StartBattle::GetCoinsLevel = 0;
  Watch trolls(w, "Troll");
  const double t0 = engine::Time::time();
  h.startRoutine("Stage80");
  EXPECT_EQ(StartBattle::GetCoinsLevel, 0);
  trolls.run(8.5);
  EXPECT_TRUE(trolls.seen.empty());
  trolls.run(1.0);
  ASSERT_EQ(trolls.seen.size(), 1u);
  EXPECT_NEAR(trolls.seen[0].at - t0, 9, 9 * kSlack);
}

TEST(StageRoutine, NoMainScriptFailsBeforeCoinsAndSlots) {
  World w(waveWorld());
  SpawnHost& h = host(w);
  setSlot(h.m_Level6, 1, {"Bad/Warg/Warg", 1, 2, 1, 1});
  h.m_Level6.LevelCoins = 50;
  h.Level = 6;
  StartBattle::GetCoinsLevel = 0;
  engine::destroy(w.engine().find("MainScript"));
  w.frame();
  Watch watch(w, "Warg");
  h.startRoutine("Stage6");
  EXPECT_EQ(StartBattle::GetCoinsLevel, 0);
  EXPECT_TRUE(watch.seen.empty());
  ASSERT_EQ(w.failures().size(), 1u);
  EXPECT_NE(w.failures()[0].find("Stage6"), std::string::npos) << w.failures()[0];
}

TEST(StageRoutine, StopCorDuringAPauseStopsTheStageAndEverySpawner) {
  World w(waveWorld());
  SpawnHost& h = host(w);
  h.Level = 12;
  LevelStats& rec = h.m_Level12;
  setSlot(rec, 1, {"Bad/Warg/Warg", 3, 4, 1, 5});
  setSlot(rec, 2, {"Bad/Troll/Troll", 3, 4, 1, 5});
  setSlot(rec, 3, {"Bad/Troll/Troll", 3, 4, 1, 5});
  rec.TimeTo2Enemy = 1;
  rec.TimeTo3Enemy = 10;
  Watch wargs(w, "Warg");
  Watch trolls(w, "Troll");
  engine::RoutineRef stage = h.startRoutine("Stage12");
  wargs.run(2);  // slot 1 and slot 2 are in their pauses, the stage waits for slot 3
  trolls.poll();
  ASSERT_EQ(wargs.seen.size(), 1u);
  ASSERT_EQ(trolls.seen.size(), 1u);
  engine::broadcast(w.engine().find("LevelScript"), "stopCor");
  EXPECT_FALSE(stage.running());
  for (int f = 0; f < 60 * 20; ++f) {
    w.frame();
    wargs.poll();
    trolls.poll();
  }
  EXPECT_EQ(wargs.seen.size(), 1u);
  EXPECT_EQ(trolls.seen.size(), 1u);
  EXPECT_TRUE(wargs.seen[0].obj) << "enemies already made stay";
  EXPECT_EQ(w.engine().routines().liveCount(), 0u);
}

// ---- the level data ------------------------------------------------------------------------------

const nlohmann::json& levelData() {
  static const nlohmann::json data = [] {
    std::ifstream in(std::string(FORTYLANES_CONTENT) + "/Resources/Prefabs/Battle/LevelScript.json");
    nlohmann::json j = nlohmann::json::parse(in);
    return j["root"]["components"][0];
  }();
  return data;
}

// The bestiary (tests/game/bestiary_names.h) and its bosses typed out on purpose: the level data
// and the game's own table (content/bestiary.json) are both checked against these copies.
using bestiary_names::kBestiary;
const char* const kBosses[] = {"BigSkeletonForest",
                               "Ent",
                               "BigKnightDark",
                               "Ghost",
                               "BigSpider",
                               "Witch",
                               "BigSlime",
                               "Leshiy",
                               "BigGoblinDrum",
                               "Manticore",
                               "BigPuge",
                               "Lich",
                               "BigSkeletonKamikadze",
                               "WahaKnight",
                               "BigBalista",
                               "Necromant"};

std::string slotField(int n, const char* what) { return "enemy" + std::to_string(n) + what; }

// What is wrong with one record, or "" when nothing is. A set slot must be able to draw its pause;
// nothing may be negative, and every template must exist.
std::string recordFault(const nlohmann::json& rec, const std::string& contentRoot) {
  auto num = [&](const std::string& k) -> int64_t {
    if (!rec.contains(k) || !rec[k].is_number_integer()) throw std::runtime_error(k + " missing");
    return rec[k].get<int64_t>();
  };
  try {
    if (num("LevelCoins") < 0) return "negative LevelCoins";
    for (int n = 1; n <= 10; ++n) {
      const nlohmann::json& pref = rec.value(slotField(n, "Pref"), nlohmann::json());
      const int64_t tmin = num(slotField(n, "TimeMin")), tmax = num(slotField(n, "TimeMax"));
      const int64_t count = num(slotField(n, "Count")), waves = num(slotField(n, "MaxCount"));
      if (count < 0 || waves < 0 || tmin < 0) return "slot " + std::to_string(n) + ": negative number";
      if (n < 10 && num("TimeTo" + std::to_string(n + 1) + "Enemy") < 0) return "negative TimeTo";
      if (pref.is_null()) continue;
      if (!pref.is_string()) return "slot " + std::to_string(n) + ": template is not a path";
      const std::string path = pref.get<std::string>();
      if (!std::filesystem::exists(contentRoot + "/Resources/" + path + ".json"))
        return "slot " + std::to_string(n) + ": no template " + path;
      if (tmax <= tmin) return "slot " + std::to_string(n) + ": pause maximum not above its minimum";
    }
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

TEST(LevelData, EveryRecordCanDrawItsPausesHasNoNegativesAndNamesRealTemplates) {
  const std::string root = FORTYLANES_CONTENT;
  EXPECT_EQ(levelData().value("Level", 0), 1);
  for (int level = 1; level <= 80; ++level) {
    const std::string key = "m_Level" + std::to_string(level);
    ASSERT_TRUE(levelData().contains(key)) << key;
    EXPECT_EQ(recordFault(levelData()[key], root), "") << key;
  }
}

TEST(LevelData, TheCheckRejectsBrokenRecords) {
  const std::string root = FORTYLANES_CONTENT;
  nlohmann::json good = levelData()["m_Level12"];
  ASSERT_EQ(recordFault(good, root), "");
  struct Case {
    const char* field;
    nlohmann::json value;
  };
  const Case cases[] = {
      {"enemy1TimeMax", good["enemy1TimeMin"]},  // empty pause range
      {"enemy2TimeMax", 0},                      // below its minimum
      {"enemy1Count", -1},
      {"enemy3MaxCount", -2},
      {"LevelCoins", -5},
      {"TimeTo4Enemy", -1},
      {"enemy2Pref", "Animations/Bad/Nobody/Nobody"},
  };
  for (const Case& c : cases) {
    nlohmann::json bad = good;
    bad[c.field] = c.value;
    EXPECT_NE(recordFault(bad, root), "") << c.field;
  }
  // An unused slot may leave its pause range empty.
  nlohmann::json unused = good;
  unused["enemy10Pref"] = nullptr;
  unused["enemy10TimeMin"] = unused["enemy10TimeMax"] = 0;
  EXPECT_EQ(recordFault(unused, root), "");
}

// A boss comes only on its own level, as its slot 1, where the dialog introduces it; and a boss
// level never starts with fewer coins than the level before it (its boss is in the opening).
TEST(LevelData, ActsBringKindsInBestiaryOrderAndEveryFifthLevelItsBossFirst) {
  std::map<std::string, int> number;
  for (int i = 0; i < 44; ++i) number[kBestiary[i]] = i + 1;
  const std::set<std::string> bosses(std::begin(kBosses), std::end(kBosses));
  std::set<int> met;
  const std::set<int> casting = {30, 40, 45, 50, 60, 80};
  for (int level = 1; level <= 80; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    const nlohmann::json& rec = levelData()["m_Level" + std::to_string(level)];
    ASSERT_TRUE(rec["enemy1Pref"].is_string());
    EXPECT_GE(rec["enemy1Count"].get<int>(), 1);
    EXPECT_GE(rec["enemy1MaxCount"].get<int>(), 1);
    for (int n = 1; n <= 10; ++n) {
      const nlohmann::json& p = rec[slotField(n, "Pref")];
      if (p.is_null()) continue;
      const std::string path = p.get<std::string>();
      const std::string tag = path.substr(path.rfind('/') + 1);
      EXPECT_EQ(path, "Animations/Bad/" + tag + "/" + tag);
      ASSERT_TRUE(number.count(tag)) << tag << " has no bestiary number";
      met.insert(number[tag]);
      if (bosses.count(tag)) {
        EXPECT_TRUE(level % 5 == 0 && n == 1) << tag << " in slot " << n << " of an ordinary slot";
      }
      if (level == 60 || level == 80) {
        EXPECT_NE(tag, "Gargule");
      }
    }
    EXPECT_EQ(int(met.size()), *met.rbegin()) << "the kinds met so far are not 1.." << *met.rbegin();
    if (level % 5 == 0) {
      const std::string boss = kBosses[level / 5 - 1];
      EXPECT_EQ(rec["enemy1Pref"], "Animations/Bad/" + boss + "/" + boss);
      if (casting.count(level)) {
        EXPECT_EQ(rec["enemy1Count"], 1);
      }
      EXPECT_TRUE(met.count(number[boss]));
      EXPECT_GE(rec["LevelCoins"].get<int>(),
                levelData()["m_Level" + std::to_string(level - 1)]["LevelCoins"].get<int>());
    }
  }
  EXPECT_EQ(met.size(), 44u);
  EXPECT_GE(levelData()["m_Level1"]["LevelCoins"].get<int>(), 10);
  EXPECT_GE(levelData()["m_Level2"]["LevelCoins"].get<int>(), 20);
  EXPECT_GE(levelData()["m_Level3"]["LevelCoins"].get<int>(), 30);
}

// ---- every level on the real content -------------------------------------------------------------

// Levels first..last each start, pay their coins and spawn through 30 s of play with no failure.
void playLevels(int first, int last) {
  for (int level = first; level <= last; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    LevelState::StageNum = level;
    World::Options o = test_arena::battleScene(level);
    o.seed = uint64_t(level);
    World w(o);
    w.frame();  // the scene's objects start
    LevelCreate& lc = w.engine().find("LevelScript")->require<LevelCreate>();
    EXPECT_EQ(lc.Level, level);
    EXPECT_EQ(StartBattle::GetCoinsLevel, lc.levelStats(level).LevelCoins) << "coins paid at the start";
    ASSERT_TRUE(lc.enemy1) << "slot 1's first enemy exists after the set-up";
    const std::string firstTag = lc.enemy1->tag();
    EXPECT_EQ(lc.enemy1->name(), firstTag + "0");
    if (level % 5 == 0) {
      w.runFor(0.5);  // the boss dialog scrolls in and pauses the battle
      ASSERT_TRUE(w.tap("dialogPanel")) << "the boss dialog closes on a tap";
    }
    w.runFor(30);
    int spawned = 0;
    for (const std::string& line : w.traceEvents("create")) {
      const std::string tag = nlohmann::json::parse(line).value("tag", "");
      for (const char* kind : kBestiary) spawned += tag == kind ? 1 : 0;
    }
    EXPECT_GE(spawned, 2) << "waves go on after the first enemy";
    const std::vector<std::string> f = w.failures();
    EXPECT_TRUE(f.empty()) << f.size() << " failures, first: " << (f.empty() ? "" : f[0]);
  }
}

TEST(LevelsPlay, Acts1To2) { playLevels(4, 20); }
TEST(LevelsPlay, Acts3To4) { playLevels(21, 40); }
TEST(LevelsPlay, Acts5To6) { playLevels(41, 60); }
TEST(LevelsPlay, Acts7To8) { playLevels(61, 80); }

}  // namespace
