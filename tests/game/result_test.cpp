// The result panel: the outcome, the pay-out, the record and the opened level, the count-up, the
// music fade and the three ways out of a battle. All on the game's own battle scene.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/PlayerStats.h"
#include "battle/StartBattle.h"
#include "battle/register.h"
#include "battle/result.h"
#include "battle/unitAttack.h"
#include "engine/audio/audio.h"
#include "engine/render/sprite.h"
#include "engine/scene/engine.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/StartMenu.h"
#include "menu/videoScript.h"
#include "progress/LevelState.h"
#include "screen_pixels.h"
#include "text/LocalizationManager.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using json = nlohmann::json;

// Boss levels open with a dialog that pauses the battle once the camera has scrolled; a wall
// can only fall after it is closed, so close it first.
void closeBossDialog(World& w, int32_t level) {
  if (level % 5 != 0) return;
  for (int i = 0; i < 240; ++i) {
    w.frame();
    ObjectRef d = w.engine().find("dialogPanel");
    if (d && d->require<engine::Button>().listenerCount() > 0) {
      d->require<engine::Button>().click();
      w.frame();
      return;
    }
  }
}

void loadTexts() {
  engine::createObject("Localization")->addComponent<LocalizationManager>().LoadLocalizedText("en_US");
}

std::string textOf(World& w, const std::string& name) {
  ObjectRef o = w.engine().find(name);
  return o ? o->require<engine::Text>().text() : "<none>";
}

unitAttack& wall(World& w, const char* name) { return w.engine().find(name)->require<unitAttack>(); }

// Makes the panel the way the battle controller does, then lets it start.
ObjectRef showPanel(World& w) {
  ObjectRef panel =
      w.engine().create(w.engine().find("MainScript")->require<StartBattle>().ResultPref, w.engine().find("Canvas"));
  w.frame();
  return panel;
}

std::vector<std::string> analytics(World& w) {
  std::vector<std::string> out;
  for (const std::string& l : w.traceEvents("analytics")) out.push_back(json::parse(l)["name"]);
  return out;
}

// The progress keys written after trace line `from`, last value per key.
std::map<std::string, int32_t> progressSaves(World& w, size_t from = 0) {
  std::map<std::string, int32_t> out;
  std::vector<std::string> lines = w.traceEvents("save");
  for (size_t i = from; i < lines.size(); ++i) {
    json j = json::parse(lines[i]);
    const std::string key = j["key"];
    if (key == "CoinsSave" || key == "StageOpen" || key.rfind("recordLevel", 0) == 0) out[key] = j["value"];
  }
  return out;
}

bool contains(const std::vector<std::string>& v, const std::string& s) {
  for (const auto& x : v)
    if (x == s) return true;
  return false;
}

// ---- pay-out, record, opened level and the way on -------------------------------------------------

struct Row {
  const char* what;
  bool win;
  int32_t stageOpen, level;
  std::optional<int32_t> record;  // none: the menu never filled the list
  int32_t purse, coins, showSkillHelp;
  // expected
  int32_t coinsAfter;
  std::optional<int32_t> savedRecord;
  int32_t stageOpenAfter;
  const char* scene;  // the scene asked for by the panel's right-hand button
  int32_t stageNumAfter, clipNum;
};
// ctest names its cases by this; the default would print the row's raw bytes.
void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

const Row kRows[] = {
    {"first win of an open level pays the purse", true, 12, 12, 0, 150, 100, 1, 250, 150, 13, "BattleScane", 13, 0},
    {"replay pays only the improvement", true, 30, 12, 100, 150, 1000, 1, 1050, 150, 30, "BattleScane", 13, 0},
    {"purse equal to the record pays nothing", true, 30, 12, 150, 150, 40, 0, 40, std::nullopt, 30, "BattleScane", 13,
     0},
    {"purse below the record pays nothing", true, 30, 12, 200, 150, 40, 1, 40, std::nullopt, 30, "BattleScane", 13, 0},
    {"501 coins without the hint detour to the menu", true, 12, 12, 0, 401, 100, 0, 501, 401, 13, "MainMenu", 13, 0},
    {"500 coins go straight on", true, 12, 12, 0, 400, 100, 0, 500, 400, 13, "BattleScane", 13, 0},
    {"the level-20 cutscene comes before the hint", true, 20, 20, 0, 50, 600, 0, 650, 50, 21, "VideoScane", 21, 2},
    {"level 20 leads to its cutscene", true, 20, 20, 0, 50, 600, 1, 650, 50, 21, "VideoScane", 21, 2},
    {"level 80 opens nothing and plays the last cutscene", true, 80, 80, 10, 50, 600, 0, 640, 50, 80, "VideoScane", 80,
     3},
    {"level beyond the open ones, no list", true, 4, 12, std::nullopt, 150, 10, 1, 160, 150, 13, "BattleScane", 13, 0},
    {"level beyond the open ones pays like a replay", true, 4, 12, 100, 150, 10, 1, 60, 150, 13, "BattleScane", 13, 0},
    {"the coin total saturates", true, 12, 12, 0, 100, kMax - 10, 1, kMax, 100, 13, "BattleScane", 13, 0},
    {"a negative purse pays nothing", true, 12, 12, 0, -5, 70, 1, 70, std::nullopt, 13, "BattleScane", 13, 0},
    {"a loss saves nothing and replays", false, 12, 12, 100, 500, 7, 0, 7, std::nullopt, 12, "BattleScane", 12, 0},
};

class ResultOutcome : public ::testing::TestWithParam<Row> {};

TEST_P(ResultOutcome, PaysSavesOpensAndLeads) {
  const Row& r = GetParam();
  World w(test_arena::battleScene(r.level));
  w.frames(2);
  closeBossDialog(w, r.level);
  loadTexts();
  LevelState::StageOpen = r.stageOpen;
  LevelState::recordList.clear();
  if (r.record) {
    LevelState::recordList.assign(80, 0);
    LevelState::recordList[size_t(r.level - 1)] = *r.record;
  }
  PlayerStats::Coins = r.coins;
  StartMenu::showSkillHelp = r.showSkillHelp;
  StartBattle::GetCoinsLevel = r.purse;
  if (!r.win) wall(w, "LeftWall").CurHealth = 0;
  const size_t savesBefore = w.traceEvents("save").size();

  ObjectRef panel = showPanel(w);
  ASSERT_TRUE(panel);
  const std::string n = std::to_string(r.level);
  EXPECT_TRUE(contains(analytics(w), "Level" + n + (r.win ? "Win" : "Lose")));
  EXPECT_FALSE(contains(analytics(w), "Level" + n + (r.win ? "Lose" : "Win")));
  EXPECT_EQ(textOf(w, "resultText"), r.win ? "Victory!" : "Defeat");

  // Everything lasting happens at creation, before the count-up shows it.
  EXPECT_EQ(PlayerStats::Coins, r.coinsAfter);
  EXPECT_EQ(LevelState::StageOpen, r.stageOpenAfter);
  std::map<std::string, int32_t> want;
  if (r.coinsAfter != r.coins) want["CoinsSave"] = r.coinsAfter;
  if (r.savedRecord) want["recordLevel" + n] = *r.savedRecord;
  if (r.stageOpenAfter != r.stageOpen) want["StageOpen"] = r.stageOpenAfter;
  EXPECT_EQ(progressSaves(w, savesBefore), want);
  EXPECT_LE(LevelState::recordList.size(), 80u);
  EXPECT_EQ(LevelState::recordOf(r.level), r.savedRecord ? *r.savedRecord : r.record.value_or(0));
  // The record panel appears on replays of open levels only.
  EXPECT_EQ(bool(w.engine().find("RecordText")), r.win && r.stageOpen >= r.level);
  if (r.win) {
    // The count-up ends on the new total, also where no record panel shows the old record.
    w.runFor(2.0);
    EXPECT_EQ(textOf(w, "coinsPlayerText"), std::to_string(r.coinsAfter));
    if (r.purse > 0) {
      EXPECT_EQ(textOf(w, "CoinsText"), "0");
    }
  } else {
    EXPECT_FALSE(w.engine().find("coinsPlayerPanel"));
    EXPECT_FALSE(w.engine().find("resultBankText"));
    EXPECT_EQ(w.engine().find("nextButton")->require<engine::Image>().sprite->path,
              "UI/Buttons/BattleUI_buttons_replay");
  }

  w.engine().find("nextButton")->require<engine::Button>().click();
  w.engine().find("homeButton")->require<engine::Button>().click();  // too late: the choice is made
  const size_t scenesBefore = w.traceEvents("scene").size();
  w.runFor(1.6);
  std::vector<std::string> scenes = w.traceEvents("scene");
  ASSERT_EQ(scenes.size(), scenesBefore + 1);
  EXPECT_EQ(json::parse(scenes.back())["name"], r.scene);
  EXPECT_EQ(LevelState::StageNum, r.stageNumAfter);
  EXPECT_EQ(videoScript::clipNum, r.clipNum);
}

INSTANTIATE_TEST_SUITE_P(Result, ResultOutcome, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string name;
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

TEST(ResultButtons, HomeLeavesForTheMenuWithTheLevelKept) {
  World w(test_arena::battleScene(7));
  w.frames(2);
  loadTexts();
  LevelState::StageOpen = 7;
  StartBattle::GetCoinsLevel = 20;
  showPanel(w);
  w.engine().find("homeButton")->require<engine::Button>().click();
  EXPECT_EQ(w.engine().find("nextButton")->require<engine::Button>().listenerCount(), 0u);
  EXPECT_EQ(w.engine().find("homeButton")->require<engine::Button>().listenerCount(), 0u);
  w.runFor(1.4);
  const size_t before = w.traceEvents("scene").size();
  for (int i = 0; i < 12 && w.traceEvents("scene").size() == before; ++i) w.frame();
  std::vector<std::string> scenes = w.traceEvents("scene");
  ASSERT_EQ(scenes.size(), before + 1);
  EXPECT_EQ(json::parse(scenes.back())["name"], "MainMenu");
  EXPECT_EQ(LevelState::StageNum, 7);
  // The menu's start then makes Continue go on to the level the win opened.
  w.frame();
  EXPECT_EQ(LevelState::StageNum, 8);
}

// A tap meant for a hero button as the battle ends must not leave the battle unseen: the panel's
// buttons take taps only once it is fully shown, half a second at least, and never lie over the
// hero or spell buttons.
TEST(ResultButtons, TakeTapsOnlyOnceThePanelIsShown) {
  World w(test_arena::battleScene(7));
  w.frames(2);
  loadTexts();
  LevelState::StageOpen = 7;
  showPanel(w);
  const int64_t shown = w.engine().realMicros();
  auto clicks = [&] {
    std::vector<std::string> out;
    for (const std::string& l : w.traceEvents("click")) out.push_back(json::parse(l)["object"]);
    return out;
  };
  for (double at : {0.1, 0.24, 0.4}) {
    while (w.engine().realMicros() - shown < int64_t(at * 1e6)) w.frame();
    w.tap("homeButton");
    w.tap("nextButton");
  }
  EXPECT_TRUE(clicks().empty());
  EXPECT_EQ(w.engine().find("homeButton")->require<engine::Button>().listenerCount(), 1u);
  w.runFor(0.2);
  ASSERT_TRUE(w.tap("homeButton"));
  EXPECT_EQ(clicks(), std::vector<std::string>{"homeButton"});
  w.runFor(1.6);
  EXPECT_EQ(json::parse(w.traceEvents("scene").back())["name"], "MainMenu");
}

// The battle ran at x3; the panel runs at x1 and the speed switch, label and all, leaves the screen.
TEST(ResultButtons, TheSpeedSwitchGoesWithThePanel) {
  World w(test_arena::battleScene(7));
  w.frames(2);
  loadTexts();
  const engine::UiSystem& ui = *w.engine().module<engine::UiSystem>();
  const engine::ScreenRect speed = ui.screenRect(*w.engine().find("SpeedBack")).value();
  for (int i = 0; i < 2; ++i) w.tapAt(speed.center());
  EXPECT_EQ(w.engine().find("SpeedText")->require<engine::Text>().text(), "x3");
  showPanel(w);
  EXPECT_EQ(w.engine().timeScale(), 1.0f);
  EXPECT_FALSE(w.engine().find("SpeedText")) << "no \"x3\" over the panel";
  w.runFor(1.0);
  w.tapAt(speed.center());
  EXPECT_EQ(w.engine().timeScale(), 1.0f);
}

// The panel's window is solid: the battle's caption behind it does not show through its title.
TEST(ResultPanel, NothingBehindTheWindowShowsThrough) {
  World w(test_arena::battleScene(7));
  w.frames(2);
  loadTexts();
  showPanel(w);
  w.runFor(1.0);
  screen_pixels::Screen screen(w.engine(), 1280, 720);
  engine::Text& caption = w.engine().find("levelName")->require<engine::Text>();
  caption.setText("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  const std::vector<uint32_t> with = screen.draw();
  caption.setText("");
  const std::vector<uint32_t> without = screen.draw();
  const engine::ScreenRect window =
      w.engine().module<engine::UiSystem>()->screenRect(*w.engine().find("window")).value();
  std::vector<uint32_t> a = with, b = without;
  // Only the window's inside counts: the caption runs out beyond it on both sides.
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x)
      if (!(x >= window.x + 2 && x < window.x + window.w - 2 && y >= window.y + 2 && y < window.y + window.h - 2))
        a[std::size_t(y) * 1280 + std::size_t(x)] = b[std::size_t(y) * 1280 + std::size_t(x)];
  EXPECT_FALSE(screen.changed(a, b)) << "the caption shows through the window";
}

TEST(ResultButtons, LieClearOfTheHeroAndSpellButtonsOnEveryScreen) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{1920, 1080}, std::pair{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    World::Options o = test_arena::battleScene(7);
    o.width = width;
    o.height = height;
    World w(o);
    w.frames(2);
    loadTexts();
    LevelState::StageOpen = 7;  // a replay: the record panel shows too
    showPanel(w);
    w.runFor(1.0);
    const engine::UiSystem& ui = *w.engine().module<engine::UiSystem>();
    auto rect = [&](const char* name) { return ui.screenRect(*w.engine().find(name)).value(); };
    for (const char* mine : {"homeButton", "nextButton"})
      for (const char* theirs :
           {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut", "FastBut", "AngerBut", "FreezBut"}) {
        const engine::ScreenRect a = rect(mine), b = rect(theirs);
        EXPECT_TRUE(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y)
            << mine << " over " << theirs;
      }
    // A tap on any of those buttons lands on the panel's backdrop and does nothing.
    for (const char* theirs : {"WarriorBut", "ThugBut", "CasterBut", "FreezBut"}) w.tapAt(rect(theirs).center());
    EXPECT_TRUE(w.traceEvents("click").empty());
  }
}

// ---- the count-up and the fade -------------------------------------------------------------------

TEST(ResultCountUp, RecordFirstThenThePlayersCoins) {
  World w(test_arena::battleScene(12));
  w.frames(2);
  loadTexts();
  LevelState::StageOpen = 12;
  LevelState::recordList.assign(80, 0);
  LevelState::recordList[11] = 100;
  PlayerStats::Coins = 1000;
  StartBattle::GetCoinsLevel = 150;
  showPanel(w);
  EXPECT_EQ(PlayerStats::Coins, 1050);  // paid already

  std::vector<int> purse{std::stoi(textOf(w, "CoinsText"))};
  std::vector<int> record{std::stoi(textOf(w, "RecordText"))};
  std::vector<int> player{std::stoi(textOf(w, "coinsPlayerText"))};
  for (int i = 0; i < 80 && purse.back() > 0; ++i) {
    w.frame();
    purse.push_back(std::stoi(textOf(w, "CoinsText")));
    record.push_back(std::stoi(textOf(w, "RecordText")));
    player.push_back(std::stoi(textOf(w, "coinsPlayerText")));
  }
  std::vector<int> steps;
  steps.push_back(150 - purse[0]);
  for (size_t i = 1; i < purse.size(); ++i) steps.push_back(purse[i - 1] - purse[i]);
  // The step follows what is left to count, not the record: at 90 left it drops to 3 while 40 of
  // the record are still on the label.
  std::vector<int> want(6, 10);    // 150 down to 90
  want.insert(want.end(), 27, 3);  // to 9
  want.insert(want.end(), 3, 2);   // to 3
  want.insert(want.end(), 3, 1);
  EXPECT_EQ(steps, want);
  ASSERT_GE(record.size(), 20u);
  EXPECT_EQ(record[5], 40);
  EXPECT_EQ(record[18], 1);
  EXPECT_EQ(player[18], 1000);
  // The step that empties the record label puts its excess onto the player's coins.
  EXPECT_EQ(record[19], 0);
  EXPECT_EQ(player[19], 1002);
  w.frames(2);
  EXPECT_EQ(textOf(w, "CoinsText"), "0");
  EXPECT_EQ(textOf(w, "RecordText"), "0");
  EXPECT_EQ(textOf(w, "coinsPlayerText"), "1050");
  ObjectRef panel = w.engine().find("ResultPanel(Clone)");
  EXPECT_FALSE(panel->transform().find("sound/coinsLoop")->require<engine::AudioSource>().isPlaying());
  EXPECT_TRUE(panel->transform().find("sound/coinsEnd")->require<engine::AudioSource>().isPlaying());
  // The purse panel now sits on the result panel.
  EXPECT_EQ(w.engine().find("CoinsPanelMain")->transform().parent(), &*panel);
}

TEST(ResultCountUp, AHugePurseCountsSinglesUntil99999Remain) {
  World w(test_arena::battleScene(12));
  w.frames(2);
  loadTexts();
  LevelState::StageOpen = 12;
  StartBattle::GetCoinsLevel = 100005;
  showPanel(w);
  std::vector<int> seen{std::stoi(textOf(w, "CoinsText"))};
  for (int i = 0; i < 8; ++i) {
    w.frame();
    seen.push_back(std::stoi(textOf(w, "CoinsText")));
  }
  EXPECT_EQ(seen, (std::vector<int>{100004, 100003, 100002, 100001, 100000, 99999, 99799, 99599, 99399}));
}

TEST(ResultCountUp, AZeroPurseShowsTheCoinsAndEnds) {
  World w(test_arena::battleScene(12));
  w.frames(2);
  loadTexts();
  LevelState::StageOpen = 12;
  PlayerStats::Coins = 33;
  StartBattle::GetCoinsLevel = 0;
  ObjectRef panel = showPanel(w);
  EXPECT_EQ(textOf(w, "coinsPlayerText"), "33");
  EXPECT_EQ(textOf(w, "RecordText"), "0");
  EXPECT_FALSE(panel->transform().find("sound/coinsLoop")->require<engine::AudioSource>().isPlaying());
  EXPECT_TRUE(panel->transform().find("sound/coinsEnd")->require<engine::AudioSource>().isPlaying());
}

TEST(ResultFade, TenVolumesThenTheMusicStops) {
  World w(test_arena::battleScene(12));
  w.frames(2);
  loadTexts();
  auto& theme = w.engine().find("theme")->require<engine::AudioSource>();
  ASSERT_TRUE(theme.isPlaying() || theme.clip());
  theme.play();
  showPanel(w);
  std::vector<float> volumes{theme.volume()};
  for (int i = 0; i < 40; ++i) {
    w.frame();
    if (theme.volume() != volumes.back()) volumes.push_back(theme.volume());
  }
  std::vector<float> want;
  for (float v = 1.0f; v > 0.0f; v -= 0.1f) want.push_back(v);
  ASSERT_EQ(want.size(), 10u);
  EXPECT_EQ(volumes, want);
  EXPECT_FALSE(theme.isPlaying());
  EXPECT_EQ(engine::Time::scale(), 1.0f);
}

// ---- the outcome comes from the first wall that fell -----------------------------------------------

TEST(ResultSide, TheFirstFallenWallDecidesNotTheHealthAtPanelTime) {
  for (const char* side : {"bad", "good"}) {
    SCOPED_TRACE(side);
    World w(test_arena::battleScene(12));
    w.frames(2);
    loadTexts();
    LevelState::StageOpen = 12;
    engine::broadcast(w.engine().find("MainScript"), "showResult", engine::Value(side));
    // The other wall falls too before the panel: poison, or a last blow.
    if (std::string(side) == "bad") wall(w, "LeftWall").CurHealth = 0;
    engine::Time::setScale(1);
    w.runFor(2.2);
    ASSERT_TRUE(w.engine().find("resultText"));
    EXPECT_TRUE(contains(analytics(w), std::string("Level12") + (std::string(side) == "bad" ? "Win" : "Lose")));
  }
}

TEST(ResultSide, WithoutAFallenWallTheMissingPlayersWallIsALoss) {
  World w(test_arena::battleScene(12));
  w.frames(2);
  loadTexts();
  w.engine().destroy(w.engine().find("LeftWall"));
  w.frame();
  showPanel(w);
  EXPECT_TRUE(contains(analytics(w), "Level12Lose"));
}

TEST(ResultSide, WithoutTextsThePanelStillPaysAndOpens) {
  World w(test_arena::battleScene(12));
  w.frames(2);
  // The text table gone (it is kept across scenes, but nothing stops code destroying it).
  engine::destroy(LocalizationManager::instance->object());
  w.frame();
  LevelState::StageOpen = 12;
  StartBattle::GetCoinsLevel = 40;
  showPanel(w);
  EXPECT_EQ(PlayerStats::Coins, 40);
  EXPECT_EQ(LevelState::StageOpen, 13);
  EXPECT_EQ(textOf(w, "resultText"), "win");
  EXPECT_EQ(w.engine().find("nextButton")->require<engine::Button>().listenerCount(), 1u);
}

// ---- a whole battle ------------------------------------------------------------------------------

TEST(ResultBattle, LevelFiveWonByFellingTheEnemyWall) {
  World w(test_arena::battleScene(5));
  w.frames(2);
  closeBossDialog(w, 5);
  StartBattle::GetCoinsLevel = 75;
  unitAttack& enemyWall = wall(w, "RightWall");
  enemyWall.TakeDamage(enemyWall.CurHealth, {});
  w.runFor(3.0);
  EXPECT_TRUE(contains(analytics(w), "Level5Win"));
  std::map<std::string, int32_t> saves = progressSaves(w);
  EXPECT_EQ(saves["recordLevel5"], 75);
  EXPECT_EQ(saves["StageOpen"], 6);
  EXPECT_EQ(saves["CoinsSave"], 75);
}

}  // namespace
