// Run-wide shared state: launch values, the guards on values read from the save, the fighting
// type choice and the level wave record as level data.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/PlayerStats.h"
#include "battle/register.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "level/LevelStats.h"
#include "menu/SkillsMenu.h"
#include "menu/StartMenu.h"
#include "menu/videoScript.h"
#include "progress/LevelState.h"
#include "save_contract.h"

namespace {

using engine::testing::World;

// Carries only the game's registration, with no files and no start scene. A test that needs a
// scene adds its own files to the returned options before it builds the World.
World::Options gameOptions() {
  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  return o;
}

// Skill k and hero h are entries k-1 and h-1 of the tables that the buying, the stat panels and
// the battle index by; the contract lists the keys in that order.
TEST(GameState, HeroTablesHoldTheSavedKeysInSkillAndHeroOrder) {
  // The two sides are matched by position, so the contract must list skill levels first, then
  // bought flags, then active flags. Comparing the value pointers as well as the key names catches
  // a key that is spelled right but bound to another variable.
  const std::vector<save_contract::Key>& contract = save_contract::keys();
  std::vector<SkillsMenu::Saved> tables;
  for (const auto& s : SkillsMenu::skillLevels()) tables.push_back(s);
  for (const auto& s : SkillsMenu::boughtFlags()) tables.push_back(s);
  for (const auto& s : SkillsMenu::activeFlags()) tables.push_back(s);
  // ASSERT, not EXPECT: with a different count the pairs below would be shifted, and the loop
  // would index the contract by a size that no longer fits it.
  ASSERT_EQ(tables.size(), 60u);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    EXPECT_EQ(std::string(tables[i].key), contract[i].key) << i;
    EXPECT_EQ(tables[i].value, contract[i].value) << contract[i].key;
  }
}

// The game keeps this state in statics, which outlive an engine. The test therefore dirties each
// of them with a value other than its launch value and checks that building a World puts them
// back, so one that the reset misses shows up here.
TEST(GameState, EveryEngineStartsFromLaunchValues) {
  // What a previous run (or test) left behind.
  for (const auto& s : SkillsMenu::skillLevels()) *s.value = 4;
  for (const auto& s : SkillsMenu::boughtFlags()) *s.value = 1;
  for (const auto& s : SkillsMenu::activeFlags()) *s.value = 1;
  StartMenu::ratio = 2;
  StartMenu::resol = 1;
  StartMenu::soundOff = 1;
  StartMenu::showRate = 1;
  StartMenu::showSkillHelp = 1;
  PlayerStats::Coins = 900;
  videoScript::clipNum = 3;
  LevelState::StageNum = 12;
  LevelState::StageName = "Castle";
  LevelState::StageOpen = 13;
  LevelState::EnemyOpen = 9;
  LevelState::ShowStats = 2;
  LevelState::recordList = {5, 6, 7};

  // The only step between the writes and the checks, so the reset has to happen while the World is
  // being built, before a scene or a frame has run.
  World w(gameOptions());

  for (const auto& s : SkillsMenu::skillLevels()) EXPECT_EQ(*s.value, 0) << s.key;
  for (const auto& s : SkillsMenu::boughtFlags()) EXPECT_EQ(*s.value, 0) << s.key;
  for (const auto& s : SkillsMenu::activeFlags()) EXPECT_EQ(*s.value, 0) << s.key;
  EXPECT_EQ(StartMenu::ratio, 0);
  EXPECT_EQ(StartMenu::resol, 0);
  EXPECT_EQ(StartMenu::soundOff, 0);
  EXPECT_EQ(StartMenu::showRate, 0);
  EXPECT_EQ(StartMenu::showSkillHelp, 0);
  EXPECT_EQ(PlayerStats::Coins, 0);
  EXPECT_EQ(videoScript::clipNum, 0);
  EXPECT_EQ(LevelState::StageNum, 0);
  EXPECT_EQ(LevelState::StageName, "");
  EXPECT_EQ(LevelState::StageOpen, 0);
  EXPECT_EQ(LevelState::EnemyOpen, 0);
  EXPECT_EQ(LevelState::ShowStats, 0);
  EXPECT_TRUE(LevelState::recordList.empty());
}

// Skill levels are held to 0..5 and flags to 0..1. A value beyond an end becomes that end and is
// not thrown away: skill 9 reads as 5, flag 7 reads as 1, and negatives read as 0.
TEST(GameState, ClampsKeepHandEditedSaveValuesInRange) {
  constexpr int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
  const std::vector<std::pair<int32_t, int32_t>> skills = {{-3, 0}, {0, 0}, {5, 5}, {9, 5}, {lo, 0}, {hi, 5}};
  for (auto [in, out] : skills) EXPECT_EQ(SkillsMenu::clampSkill(in), out) << "skill " << in;
  const std::vector<std::pair<int32_t, int32_t>> flags = {{-1, 0}, {0, 0}, {1, 1}, {7, 1}, {lo, 0}, {hi, 1}};
  for (auto [in, out] : flags) EXPECT_EQ(SkillsMenu::clampFlag(in), out) << "flag " << in;
}

// Builds flag combinations and checks the name chosen for each of the four classes. The classes
// are decided independently: a Knight among the warriors leaves the other three on their base
// types.
TEST(GameState, FightingTypeIsTheFirstPickedFlagOfEachClass) {
  struct Case {
    const char* what;
    // Pairs of a flag's address and the value to store there. Flags not listed keep their reset
    // value of 0.
    std::vector<std::pair<int32_t*, int32_t>> set;
    std::array<std::string, 4> types;  // Warrior, Archer, Thug, Caster
  };
  const std::vector<Case> cases = {
      {"nothing picked", {}, {"Warrior", "Archer", "Thug", "Caster"}},
      {"one per class",
       {{&SkillsMenu::RogueActive, 1},
        {&SkillsMenu::GrenaderActive, 1},
        {&SkillsMenu::GoonActive, 1},
        {&SkillsMenu::ShamanActive, 1}},
       {"Rogue", "Grenader", "Goon", "Shaman"}},
      {"a Knight and no Thug sub-type", {{&SkillsMenu::KnightActive, 1}}, {"Knight", "Archer", "Thug", "Caster"}},
      // Two in one class: Monk is tested before Rogue although Rogue is hero number 2.
      {"Monk and Rogue",
       {{&SkillsMenu::RogueActive, 1}, {&SkillsMenu::MonkActive, 1}},
       {"Monk", "Archer", "Thug", "Caster"}},
      {"Knight and Monk",
       {{&SkillsMenu::MonkActive, 1}, {&SkillsMenu::KnightActive, 1}},
       {"Knight", "Archer", "Thug", "Caster"}},
      {"second and third of every class",
       {{&SkillsMenu::MonkActive, 1},
        {&SkillsMenu::RogueActive, 1},
        {&SkillsMenu::SniperActive, 1},
        {&SkillsMenu::GrenaderActive, 1},
        {&SkillsMenu::PaladinActive, 1},
        {&SkillsMenu::GoonActive, 1},
        {&SkillsMenu::WarlockActive, 1},
        {&SkillsMenu::ShamanActive, 1}},
       {"Monk", "Sniper", "Paladin", "Warlock"}},
      // Only a flag of exactly 1 counts; a hand-edited 7 lets the next flag or the base class fight.
      {"a flag of 7",
       {{&SkillsMenu::KnightActive, 7}, {&SkillsMenu::RogueActive, 1}},
       {"Rogue", "Archer", "Thug", "Caster"}},
      {"bought but not picked",
       {{&SkillsMenu::KnightOn, 1}, {&SkillsMenu::PriestOn, 1}},
       {"Warrior", "Archer", "Thug", "Caster"}},
  };
  for (const Case& c : cases) {
    // The flags are static, so without this reset the picks of one case would carry over into the
    // next.
    SkillsMenu::resetStatics();
    // The order of the writes must not matter: "Knight and Monk" stores Monk first and still
    // expects Knight.
    for (auto [flag, v] : c.set) *flag = v;
    EXPECT_EQ(SkillsMenu::fightingTypes(), c.types) << c.what;
  }
  SkillsMenu::resetStatics();
}

// Levels count from 1 to 80 and level n sits at index n-1. Reads outside that range, or beyond a
// list that is too short, give 0, and writes outside the range are dropped.
TEST(GameState, RecordsOutsideTheLevelRangeReadZeroAndAreNotWritten) {
  LevelState::resetStatics();
  // A battle started without the menu: the list is still empty.
  for (int32_t level : {-1, 0, 1, 12, 80, 81}) EXPECT_EQ(LevelState::recordOf(level), 0) << level;
  // The first valid write to an empty list sizes it for all 80 levels, not just up to the level
  // written. Level 12 then lands at index 11.
  LevelState::setRecord(12, 300);
  EXPECT_EQ(LevelState::recordList.size(), 80u);
  EXPECT_EQ(LevelState::recordOf(12), 300);
  EXPECT_EQ(LevelState::recordList[11], 300);

  // Levels 0 and 81 lie just outside the range, and level 80 is the last valid one. The checks
  // below show that the list did not grow for 81 and that the write for 0 did not spill into index
  // 0, which belongs to level 1.
  LevelState::setRecord(0, 1);
  LevelState::setRecord(81, 1);
  LevelState::setRecord(80, 2);
  EXPECT_EQ(LevelState::recordList.size(), 80u);
  EXPECT_EQ(LevelState::recordOf(80), 2);
  EXPECT_EQ(LevelState::recordOf(81), 0);
  EXPECT_EQ(LevelState::recordList[0], 0);

  // A list shorter than 80 entries, as older or edited data could give: level 3 reads index 2,
  // which is 6, while level 4 is a valid level without an entry and reads 0.
  LevelState::recordList = {4, 5, 6};
  EXPECT_EQ(LevelState::recordOf(3), 6);
  EXPECT_EQ(LevelState::recordOf(4), 0);
  LevelState::resetStatics();
}

// Gives the record a component to live in, so the test fills it through the engine's normal field
// loading from scene data instead of assigning members by hand.
struct LevelHolder : engine::Component {
  LevelStats m_Level1;
};

TEST(LevelStatsRecord, EveryFieldReadsFromLevelData) {
  // Distinct values per field, so a name wired to the wrong member shows.
  nlohmann::json level = {{"LevelCoins", 7}};
  for (int n = 1; n <= LevelStats::kSlots; ++n) {
    std::string s = std::to_string(n);
    // Only slot 1 names a template. The null in the other slots must load as an empty reference,
    // not as an error.
    level["enemy" + s + "Pref"] = n == 1 ? nlohmann::json("Animations/Bad/Warg/Warg") : nlohmann::json(nullptr);
    level["enemy" + s + "TimeMin"] = 10 * n + 1;
    level["enemy" + s + "TimeMax"] = 10 * n + 2;
    level["enemy" + s + "Count"] = 10 * n + 3;
    level["enemy" + s + "MaxCount"] = 10 * n + 4;
    // Slot 1 has no waiting time before it, so there is no such key for it, and asking for
    // timeTo(1) throws below.
    if (n > 1) level["TimeTo" + s + "Enemy"] = 100 + n;
  }
  // One coin value, five keys for each of ten slots and nine waiting times: 1 + 50 + 9 = 60. A
  // lower count would mean that two generated names collided and one value had overwritten
  // another.
  ASSERT_EQ(level.size(), 60u);
  nlohmann::json holder = {{"type", "LevelHolder"}, {"m_Level1", level}};
  nlohmann::json root = {{"name", "LevelScript"}, {"components", nlohmann::json::array({holder})}};
  nlohmann::json scene = {{"kind", "scene"}, {"roots", nlohmann::json::array({root})}};

  World::Options o;
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    // The holder is registered after the game's own types, since loading the field relies on
    // LevelStats being known.
    r.component<LevelHolder>("LevelHolder").field("m_Level1", &LevelHolder::m_Level1);
  };
  o.files = {{"build.json", R"({"scenes":["Battle"]})"},
             {"Resources/Scenes/Battle.json", scene.dump()},
             {"Resources/Animations/Bad/Warg/Warg.json", R"({"kind":"template","root":{"name":"Warg","tag":"Warg"}})"}};
  o.scene = "Battle";
  World w(o);

  const LevelStats& r = w.engine().find("LevelScript")->require<LevelHolder>().m_Level1;
  EXPECT_EQ(r.LevelCoins, 7);
  for (int n = 1; n <= LevelStats::kSlots; ++n) {
    SCOPED_TRACE("slot " + std::to_string(n));
    // Reads through the numbered accessor, so its mapping from slot to members is tested too. For
    // slot 3 the expected values are 31, 32, 33 and 34, with 103 as its waiting time.
    LevelStats::Slot s = r.slot(n);
    EXPECT_EQ(bool(s.pref), n == 1);
    EXPECT_EQ(s.timeMin, 10 * n + 1);
    EXPECT_EQ(s.timeMax, 10 * n + 2);
    EXPECT_EQ(s.count, 10 * n + 3);
    EXPECT_EQ(s.maxCount, 10 * n + 4);
    if (n > 1) {
      EXPECT_EQ(r.timeTo(n), 100 + n);
    }
  }
  // The reference keeps the path as written in the data, and following it reaches the loaded
  // template, here recognised by its tag.
  EXPECT_EQ(r.enemy1Pref.path(), "Animations/Bad/Warg/Warg");
  EXPECT_EQ(r.enemy1Pref->root.value("tag", ""), "Warg");
  // The two accessors have different lower bounds: slots run from 1 to 10, waiting times from 2 to
  // 10.
  for (int bad : {0, 11}) EXPECT_THROW(r.slot(bad), engine::IndexOutOfRange) << bad;
  for (int bad : {1, 11}) EXPECT_THROW(r.timeTo(bad), engine::IndexOutOfRange) << bad;
}

TEST(PlayerStatsShow, WritesTheCoinTotalIntoCoinsTextWhenCreated) {
  World::Options o = gameOptions();
  o.files = {{"build.json", R"({"scenes":["Menu"]})"}, {"Resources/Scenes/Menu.json", R"({"kind":"scene","roots":[
                {"name":"CoinsText","components":[{"type":"Text"}]},
                {"name":"Wallet","components":[{"type":"PlayerStats"}]}]})"}};
  World w(o);
  // This must come after the World is built, because building it sets Coins back to 0, and before
  // the scene loads, because the text is written when the component is created.
  PlayerStats::Coins = -200;  // no bound: a total spent below zero shows its sign
  w.engine().loadSceneNow("Menu");
  w.frame();
  EXPECT_EQ(w.engine().find("CoinsText")->require<engine::Text>().text(), "-200");
  EXPECT_TRUE(w.failures().empty());
}

}  // namespace
