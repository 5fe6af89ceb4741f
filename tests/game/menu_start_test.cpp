// The menu start on saved stores, the moves between screens, the launches, the hidden reset, the
// cutscene and rate-us scenes, and what a battle launched straight from the command line saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/PlayerStats.h"
#include "battle/StartBattle.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/render/render.h"
#include "level/LevelCreate.h"
#include "menu/SkillsMenu.h"
#include "menu/StartMenu.h"
#include "menu/videoScript.h"
#include "menu_world.h"
#include "progress/LevelState.h"
#include "save_contract.h"
#include "screen_pixels.h"
#include "text/LocalizationManager.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;
using namespace menu_test;

// The result belongs to the scene that is loaded now, so a test that reloads the menu calls this
// again instead of keeping the reference. The battle scene also has a "MainScript" object, but
// with StartBattle on it, so this is for the menu scene only.
StartMenu& menuOf(World& w) { return w.engine().find("MainScript")->require<StartMenu>(); }

// The left edge of the coin background as a fraction of its parent's width. The background grows
// to the left, so a smaller value means a wider background.
float coinsAnchor(World& w) { return w.engine().find("CoinsBac")->transform().rect().anchorMin.x; }

// Matches a part of a line and stops at the first hit, over the lines the world has logged at that
// level. It can't tell one message from two, so tests that need the number count the lines
// themselves.
bool logged(World& w, engine::LogLevel level, const std::string& part) {
  for (const std::string& l : w.logs(level))
    if (l.find(part) != std::string::npos) return true;
  return false;
}

int count(const std::vector<std::string>& v, const std::string& s) {
  int n = 0;
  for (const auto& x : v) n += x == s;
  return n;
}

// ---- the menu start on saved stores ----------------------------------------------------------------

struct StartRow {
  // Names the row in failure output and, with its other characters turned into underscores, in
  // ctest. Two rows must still differ after that replacement.
  const char* what;
  Saved saved;
  // The system's language, which decides only while the save holds none: the row with a Russian
  // system and a saved 2 must still come up in English.
  const char* lang;
  // expected
  const char* label;  // the English or Russian text of "newGame" / "continue"
  // The same in each row: the menu start sets the level to play to the highest open one, and both
  // are at least 1 even on an empty save.
  int32_t stageOpen, stageNum;
  const char* coins;
  float anchor;
  // 1 is Russian, also taken for Ukrainian and Belarusian systems, and 2 is English, the choice
  // for other languages such as German.
  int32_t langIndex;  // saved afterwards
  // The hint needs enough coins and an unset showSkillHelp: 1234 coins show it, 499 do not, and
  // 700 with the flag set do not either. The book button needs at least one met enemy.
  bool soundOn, bookShown, hint;
};
// ctest names its cases by this; the default would print the row's raw bytes.
void PrintTo(const StartRow& r, std::ostream* os) { *os << r.what; }

// The last row damages many values at once. StageOpen 500 loads as 80, soundOff 3 counts as off,
// and EnemyOpen 99 still shows the book, while the -50 coins are a legal total and stay as they
// are.
const StartRow kStarts[] = {
    {"first launch, German system", {}, "de", "New game", 1, 1, "0", 0.5f, 2, true, false, false},
    {"first launch, English system", {}, "en", "New game", 1, 1, "0", 0.5f, 2, true, false, false},
    {"first launch, Russian system", {}, "ru", "Новая игра", 1, 1, "0", 0.5f, 1, true, false, false},
    {"first launch, Ukrainian system", {}, "uk", "Новая игра", 1, 1, "0", 0.5f, 1, true, false, false},
    {"first launch, Belarusian system", {}, "be", "Новая игра", 1, 1, "0", 0.5f, 1, true, false, false},
    {"the saved language wins over the system's",
     {{"langIndex", 2}},
     "ru",
     "New game",
     1,
     1,
     "0",
     0.5f,
     2,
     true,
     false,
     false},
    {"progress at level 30",
     {{"langIndex", 2},
      {"StageOpen", 30},
      {"CoinsSave", 1234},
      {"recordLevel29", 70},
      {"soundOff", 1},
      {"EnemyOpen", 20}},
     "en",
     "Continue",
     30,
     30,
     "1234",
     0.4f,
     2,
     false,
     true,
     true},
    {"a hint already shown",
     {{"StageOpen", 30}, {"CoinsSave", 700}, {"showSkillHelp", 1}},
     "en",
     "Continue",
     30,
     30,
     "700",
     0.45f,
     2,
     true,
     false,
     false},
    {"499 coins show no hint",
     {{"StageOpen", 2}, {"CoinsSave", 499}},
     "en",
     "Continue",
     2,
     2,
     "499",
     0.45f,
     2,
     true,
     false,
     false},
    {"values out of range",
     {{"langIndex", 7},
      {"StageOpen", 500},
      {"CoinsSave", -50},
      {"soundOff", 3},
      {"EnemyOpen", 99},
      {"KnightHealthSkillLvl", 9},
      {"RogueOn", 7},
      {"MonkActive", -2},
      {"recordLevel7", -3}},
     "en",
     "Continue",
     80,
     80,
     "-50",
     0.5f,
     2,
     false,
     true,
     false},
};

// Only the TEST_P below uses this fixture. The plain TEST(MenuStart, ...) cases share the name but
// not the class; gtest lists the parameterised ones under "Saves/MenuStart".
class MenuStart : public ::testing::TestWithParam<StartRow> {};

// Runs the menu start in the first frame and compares three places with the row: what is on
// screen, the static game state, and the store. Then it loads the menu again in the same world,
// where the statics and the store carry over from the first start.
TEST_P(MenuStart, ShowsAndLoadsWhatTheSaveHolds) {
  const StartRow& r = GetParam();
  SaveFile save(r.saved);
  World w(shipped(save, "MainMenu", r.lang));
  w.frame();
  EXPECT_EQ(textOf(w, "NewGameText"), r.label);
  EXPECT_EQ(LevelState::StageOpen, r.stageOpen);
  EXPECT_EQ(LevelState::StageNum, r.stageNum);
  EXPECT_EQ(textOf(w, "CoinsText"), r.coins);
  EXPECT_FLOAT_EQ(coinsAnchor(w), r.anchor);
  EXPECT_EQ(w.engine().store().get("langIndex"), r.langIndex);
  EXPECT_EQ(menuOf(w).langIndex, r.langIndex);
  // On the main screen the back button serves as the sound switch, so its picture has to agree
  // with the volume checked next.
  EXPECT_EQ(spriteOf(w, "BackBut"),
            r.soundOn ? "UI/Buttons/BattleUI_buttons_sound_up" : "UI/Buttons/BattleUI_buttons_sound_dawn");
  EXPECT_EQ(engine::Audio::masterVolume(), r.soundOn ? 1.0f : 0.0f);
  EXPECT_EQ(spriteOf(w, "social"), r.langIndex == 1 ? "UI/Buttons/vk" : "UI/Buttons/fb");
  // find() gives an empty reference for a button that is not shown, so being found stands for
  // being visible here.
  EXPECT_EQ(bool(w.engine().find("BookBut")), r.bookShown);
  EXPECT_EQ(bool(menuOf(w).skillHelp), r.hint);
  EXPECT_EQ(count(traced(w, "analytics", "name"), "ShowSkillHelp"), r.hint ? 1 : 0);
  ASSERT_EQ(LevelState::recordList.size(), 80u);
  for (int32_t v : LevelState::recordList) EXPECT_GE(v, 0);
  // The value is reached through a pointer to the loaded variable, so this checks what the game
  // will use, not what the file holds. With KnightHealthSkillLvl saved as 9 the loaded level must
  // still be within 0 to 5.
  for (const SkillsMenu::Saved& s : SkillsMenu::skillLevels()) EXPECT_TRUE(*s.value >= 0 && *s.value <= 5) << s.key;
  for (const SkillsMenu::Saved& s : SkillsMenu::boughtFlags()) EXPECT_TRUE(*s.value == 0 || *s.value == 1) << s.key;
  EXPECT_TRUE(LevelState::EnemyOpen >= 0 && LevelState::EnemyOpen <= 44);
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  // Only what the menu start decides is written: the language on a first launch, the hint's flag.
  w.frame();
  // A key such as StageOpen turning up here would mean that the menu start wrote a corrected value
  // back over the save. Out-of-range values are corrected in memory only.
  for (const std::string& key : traced(w, "save", "key"))
    EXPECT_TRUE(key == "langIndex" || key == "showSkillHelp" || key == "CoinsSave") << key;

  // A second opening of the menu shows the hint no more and loads the same.
  engine::loadScene("MainMenu");
  w.frames(2);
  EXPECT_FALSE(menuOf(w).skillHelp);
  // The trace covers the whole life of the world, so an unchanged count means that the second
  // start sent no further event.
  EXPECT_EQ(count(traced(w, "analytics", "name"), "ShowSkillHelp"), r.hint ? 1 : 0);
  EXPECT_EQ(LevelState::StageOpen, r.stageOpen);
  EXPECT_EQ(textOf(w, "CoinsText"), r.coins);
}

// gtest accepts only letters, digits and underscores in these names, and they must be unique. "499
// coins show no hint" becomes "499_coins_show_no_hint".
INSTANTIATE_TEST_SUITE_P(Saves, MenuStart, ::testing::ValuesIn(kStarts), [](const auto& info) {
  std::string name;
  // isalnum is undefined for a negative char, which a non-ASCII byte can be, hence the cast.
  for (const char* c = info.param.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
});

// A damaged save is named in the log once per menu start, each key that was held to its range.
TEST(MenuStart, AValueOutOfRangeIsNamedOncePerMenuStart) {
  SaveFile save({{"StageOpen", 500}, {"soundOff", 3}, {"EnemyOpen", 99}, {"RogueOn", 7}});
  World w(shipped(save));
  // The log is cumulative, so after the second start each key must have been named twice. That
  // also proves the store still holds the bad value: had the first start repaired it, the second
  // would have nothing to report.
  for (int starts = 1; starts <= 2; ++starts) {
    if (starts == 2) engine::loadScene("MainMenu");
    w.frames(2);
    for (const char* key : {"StageOpen", "soundOff", "EnemyOpen", "RogueOn"}) {
      int n = 0;
      // The quotes on both sides make the key match whole, so a longer key that merely begins with
      // the same word is not counted.
      for (const std::string& l : w.logs(engine::LogLevel::warning))
        n += l.find("save: \"" + std::string(key) + "\"") != std::string::npos;
      EXPECT_EQ(n, starts) << key;
    }
  }
  EXPECT_EQ(LevelState::EnemyOpen, 44);
  EXPECT_TRUE(w.engine().find("BookBut"));
}

TEST(MenuStart, WideScreenAndRatio) {
  struct Row {
    int width, height;
    // The two vary independently. 1280x720 and 1920x1080 have the same shape and differ only in
    // ratio, 1 and 2; 2400x1080 has the height of the latter but is wider, about 2.22 to 1, and
    // only there is resol 1.
    int32_t ratio, resol;
    float camera, mainButtons;
  };
  for (const Row& r :
       {Row{1280, 720, 1, 0, 5.0f, 1.5f}, Row{2400, 1080, 2, 1, 2.3f, 1.0f}, Row{1920, 1080, 2, 0, 5.0f, 1.0f}}) {
    SCOPED_TRACE(std::to_string(r.width) + "x" + std::to_string(r.height));
    SaveFile save;
    World w(shipped(save, "MainMenu", "en", r.width, r.height));
    w.frame();
    EXPECT_EQ(StartMenu::ratio, r.ratio);
    EXPECT_EQ(StartMenu::resol, r.resol);
    EXPECT_FLOAT_EQ(w.engine().find("Main Camera")->require<engine::Camera>().orthographicSize, r.camera);
    EXPECT_FLOAT_EQ(w.engine().find("SkillsBut")->require<engine::Image>().pixelsPerUnitMultiplier, r.mainButtons);
    // The panels of this screen class, under their working names, the class screen at index 3.
    ObjectRef classes = w.engine().find("WarriorClassPanel");
    ASSERT_TRUE(classes);
    EXPECT_EQ(classes->transform().siblingIndex(), 3);
    EXPECT_EQ(classes->transform().parent()->name(), "Canvas");
    EXPECT_TRUE(w.engine().find("AllHeroesPanel"));
  }
}

TEST(MenuStart, ABestiaryPageLeftOpenIsClosedAndTheRunsCountKept) {
  SaveFile save({{"EnemyOpen", 3}});
  World w(shipped(save));
  LevelState::ShowStats = 2;
  // The count in memory is ahead of the saved 3. The menu start has to keep the larger of the two;
  // simply loading the save would drop the enemies met in this run.
  LevelState::EnemyOpen = 5;  // a battle of this run met more than the save holds
  engine::loadScene("MainMenu");
  w.frames(2);
  EXPECT_EQ(LevelState::ShowStats, 0);
  EXPECT_EQ(LevelState::EnemyOpen, 5);
  EXPECT_TRUE(w.engine().find("BookBut"));
}

TEST(MenuCoins, AnchorByDigitCountAndNegativeTotals) {
  SaveFile save;
  World w(shipped(save));
  w.frame();
  StartMenu& m = menuOf(w);
  struct Row {
    int32_t total;
    float anchor;
  };
  // Each digit beyond the second moves the anchor 0.05 to the left: 999 has three digits and gives
  // 0.45, 1000 has four and gives 0.4, 1000000 has seven and gives 0.25. The rows sit on both
  // sides of most steps. A negative total keeps the narrowest background, 0.5.
  for (const Row& r :
       {Row{99, 0.5f}, Row{100, 0.45f}, Row{999, 0.45f}, Row{1000, 0.4f}, Row{9999, 0.4f}, Row{10000, 0.35f},
        Row{99999, 0.35f}, Row{100000, 0.3f}, Row{999999, 0.3f}, Row{1000000, 0.25f}, Row{-7, 0.5f}}) {
    PlayerStats::Coins = r.total;
    // The argument is a price taken off the total, so 0 only draws the current total again, and a
    // negative price adds coins: 50 - (-200) = 250.
    m.checkCoins(0);
    EXPECT_FLOAT_EQ(coinsAnchor(w), r.anchor) << r.total;
    EXPECT_EQ(textOf(w, "CoinsText"), std::to_string(r.total));
  }
  PlayerStats::Coins = 50;
  m.checkCoins(-200);  // a grant
  EXPECT_EQ(PlayerStats::Coins, 250);
  EXPECT_EQ(w.engine().store().get("CoinsSave"), 250);
  m.checkCoins(500);  // never refused
  EXPECT_EQ(textOf(w, "CoinsText"), "-250");
  // 64-bit arithmetic, held at the 32-bit ends.
  PlayerStats::Coins = 2147483000;
  // 2147483000 + 1000000 is above the largest 32-bit value, so the total stops at 2147483647
  // instead of wrapping round to a negative number.
  m.checkCoins(-1000000);
  EXPECT_EQ(PlayerStats::Coins, 2147483647);
  PlayerStats::Coins = -2147483000;
  m.checkCoins(2147483647);
  // The lower end is -2147483647, one above the lowest 32-bit integer, so the range is symmetric.
  // A store holding that lowest integer therefore can't come from this arithmetic.
  EXPECT_EQ(PlayerStats::Coins, -2147483647);
}

// Coins may be negative; only the one total the game never keeps is named, like every other odd value.
TEST(MenuCoins, ASavedTotalOfTheLowestIntegerIsNamed) {
  const struct {
    // The lowest integer is written as -2147483647 - 1 in the rows because 2147483648 does not fit
    // an int, so the plain literal would have a wider type.
    int32_t saved;
    int32_t read;
    bool warns;
  } rows[] = {{-50, -50, false},
              {2147483647, 2147483647, false},
              {-2147483647, -2147483647, false},
              {-2147483647 - 1, -2147483647, true}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.saved);
    // The set showSkillHelp keeps the hint away, which the row with 2147483647 coins would
    // otherwise bring up.
    SaveFile save({{"CoinsSave", r.saved}, {"StageOpen", 2}, {"showSkillHelp", 1}});
    World w(shipped(save));
    w.frame();
    EXPECT_EQ(PlayerStats::Coins, r.read);
    EXPECT_EQ(textOf(w, "CoinsText"), std::to_string(r.read));
    // Compared in both directions: the odd total must be named with the value found in the save,
    // and the three legal ones must cause no such warning.
    EXPECT_EQ(logged(w, engine::LogLevel::warning, "\"CoinsSave\" holds " + std::to_string(r.saved)), r.warns);
  }
}

// The number stays inside the coin background at any length: the background widens by the digit
// count up to seven digits, and a longer number shrinks to fit it.
TEST(MenuCoins, ANumberOfAnyLengthStaysInsideItsBackground) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    SaveFile save;
    World w(shipped(save, "MainMenu", "en", width, height));
    w.frame();
    screen_pixels::Screen screen(w.engine(), width, height);
    for (int32_t total : {7, 99, 100, 54321, 1234567, 123456789, 2147483647}) {
      SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + ", " + std::to_string(total) + " coins");
      PlayerStats::Coins = total;
      // Also puts back the number that the previous pass blanked out, so the drawing that follows
      // has a text again.
      menuOf(w).checkCoins(0);
      const std::vector<uint32_t> shown = screen.draw();
      // The place of the digits is measured, not computed: the screen is drawn with the number and
      // again with an empty text, and the box around the pixels that changed is the area the
      // number covers.
      w.engine().find("CoinsText")->require<engine::Text>().setText("");
      const std::optional<screen_pixels::Box> drawn = screen.changed(shown, screen.draw());
      // No changed pixel means the number was not drawn at all. Without this stop an invisible
      // number would have no box to compare with the background.
      ASSERT_TRUE(drawn);
      const auto box = w.engine().module<engine::UiSystem>()->screenRect(*w.engine().find("CoinsBac"));
      ASSERT_TRUE(box);
      EXPECT_GE(drawn->x0, box->x);
      EXPECT_LE(drawn->x1, box->x + box->w);
      EXPECT_GE(drawn->y0, box->y);
      EXPECT_LE(drawn->y1, box->y + box->h);
    }
  }
}

// ---- screens and the back button -------------------------------------------------------------------

struct MapProbe : engine::Component {
  // Static, because the test reads it without holding the component. It outlives each world, so it
  // has to be cleared before every row.
  static inline std::vector<std::string> got;
  void createNext() { got.push_back("createNext"); }
  void createPrev() { got.push_back("createPrev"); }
  // The page counts from 0, unlike the levels, which count from 1.
  void akt(int32_t page) { got.push_back("akt " + std::to_string(page)); }
};

World::Options withMapProbe(const SaveFile& save) {
  World::Options o = shipped(save);
  o.registerGame = [](engine::Registry& r) {
    // The game's own components are registered first, since the shipped menu scene is built from
    // them; the probe is only an addition.
    registerGame(r);
    r.component<MapProbe>("MapProbe")
        .handler("createNext", &MapProbe::createNext)
        .handler("createPrev", &MapProbe::createPrev)
        .handler("akt", &MapProbe::akt);
  };
  return o;
}

TEST(MenuScreens, LevelMapMessagesByTheHighestOpenLevel) {
  struct Row {
    int32_t open;
    std::vector<std::string> messages;
  };
  // The page is (open - 1) / 5: level 5 is still on page 0, level 6 opens page 1, and 76 to 80 are
  // on page 15, the last. A message for an arrow is sent only if there is a page that way. 81 lies
  // past the last page and sends nothing, though the map screen still opens.
  const Row rows[] = {
      {1, {"createNext", "akt 0"}},
      {5, {"createNext", "akt 0"}},
      {6, {"createNext", "createPrev", "akt 1"}},
      {75, {"createNext", "createPrev", "akt 14"}},
      {76, {"createPrev", "akt 15"}},
      {80, {"createPrev", "akt 15"}},
      {81, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.open);
    SaveFile save({{"StageOpen", 2}});
    World w(withMapProbe(save));
    w.frame();
    w.engine().find("LevelPanel")->addComponent<MapProbe>();
    MapProbe::got.clear();
    // Set after the menu start and not through the save, because the start holds a saved value to
    // 80 and the row with 81 would never reach Levels().
    LevelState::StageOpen = r.open;
    menuOf(w).Levels();
    // No frame runs between the call and this check, so the messages must be delivered inside
    // Levels() itself. The order counts too: arrows first, then the page.
    EXPECT_EQ(MapProbe::got, r.messages);
    EXPECT_EQ(menuOf(w).showScreen, 2);
    EXPECT_EQ(w.engine().find("Canvas")->require<engine::ClipPlayer>().clipName(), "ShowLevels");
  }
}

TEST(MenuScreens, TransitionsAndTheBackLock) {
  SaveFile save({{"StageOpen", 12}});
  World w(shipped(save));
  w.frame();
  StartMenu& m = menuOf(w);
  auto canvasClip = [&] { return w.engine().find("Canvas")->require<engine::ClipPlayer>().clipName(); };
  // Must outlive the steps, which keep plain pointers into it.
  const std::string soundUp = "UI/Buttons/BattleUI_buttons_sound_up";

  struct Step {
    const char* what;
    const char* tap;   // a button, or "" to wait only
    double waitAfter;  // seconds
    int32_t screen;
    const char* clip;  // the "Canvas" clip playing last
    const char* back;  // the back button's picture; "" not checked
  };
  // The steps build on each other and their waits add up. After the tap on ArcherPanel the first
  // back comes at 0.5 s and is ignored; the next comes at 0.5 + 0.2 + 1.5 = 2.2 s and works. The
  // picture also lags: 0.3 s after the heroes screen opens it is still the sound picture, and at
  // 1.3 s it is the arrow.
  const Step steps[] = {
      {"heroes screen", "SkillsBut", 0.3, 3, "ShowSkillsMenu", soundUp.c_str()},
      {"the arrow a second later", "", 1.0, 3, "ShowSkillsMenu", "UI/Buttons/back"},
      {"a class screen locks the back button", "ArcherPanel", 0.5, 4, "ShowWarriorPanel", ""},
      {"back while it slides in: locked", "BackBut", 0.2, 4, "ShowWarriorPanel", ""},
      {"back after the lock", "", 1.5, 4, "ShowWarriorPanel", ""},
      {"back to the heroes screen", "BackBut", 0.2, 3, "HideWarriorPanel", "UI/Buttons/back"},
      {"a second back within 2 s: locked", "BackBut", 2.0, 3, "HideWarriorPanel", ""},
      {"back to the main screen", "BackBut", 0.2, 1, "HideSkillsMenu", "UI/Buttons/back"},
      {"the sound picture a second later", "", 1.0, 1, "HideSkillsMenu", soundUp.c_str()},
      {"the level map", "LevelsBut", 0.5, 2, "ShowLevels", ""},
      {"back from the map", "", 2.0, 2, "ShowLevels", ""},
      {"back from the map", "BackBut", 0.1, 1, "HideLevels", ""},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (*s.tap) {
      // A locked back button still takes the tap and returns true. The lock is in what the menu
      // does with it, so it shows only in the unchanged screen and clip.
      ASSERT_TRUE(w.tap(s.tap)) << s.tap;
    }
    w.runFor(s.waitAfter);
    EXPECT_EQ(m.showScreen, s.screen);
    EXPECT_EQ(canvasClip(), s.clip);
    if (*s.back) {
      EXPECT_EQ(spriteOf(w, "BackBut"), s.back);
    }
  }
  // Leaving the class screen cleared the pick buttons' handlers.
  for (const char* pick : {"Left/Pick", "Centr/Pick", "Right/Pick"})
    EXPECT_EQ(w.engine().find(pick)->require<engine::Button>().listenerCount(), 0u) << pick;
  // Leaving the map hides its arrows: on page 2 both of them.
  EXPECT_EQ(w.engine().find("NextLevel")->require<engine::ClipPlayer>().clipName(), "HideButton");
  // Level 12 is on page (12 - 1) / 5 = 2, with neighbours both ways, so both arrows had been
  // brought in and both have to go.
  EXPECT_EQ(w.engine().find("PrevLevel")->require<engine::ClipPlayer>().clipName(), "HideButton");
}

TEST(MenuScreens, TheMainScreensSoundSwitchIgnoresTheLock) {
  SaveFile save;
  World w(shipped(save));
  w.frame();
  StartMenu& m = menuOf(w);
  m.Skills();
  // Long enough for the back lock that the heroes screen set to run out; otherwise the first
  // Back() would do nothing.
  w.runFor(2.1);
  m.Back();  // to the main screen; the arrow stays a second
  EXPECT_EQ(m.showScreen, 1);
  const size_t pushes = traced(w, "sound", "object").size();
  // The arrow is still shown at this moment, but what Back() does follows showScreen, which is
  // already 1, so this call switches the sound and does not wait for the lock.
  m.Back();  // at once: the sound switch
  EXPECT_EQ(StartMenu::soundOff, 1);
  EXPECT_EQ(w.engine().store().get("soundOff"), 1);
  EXPECT_EQ(engine::Audio::masterVolume(), 0.0f);
  EXPECT_EQ(spriteOf(w, "BackBut"), "UI/Buttons/BattleUI_buttons_sound_dawn");
  EXPECT_EQ(traced(w, "sound", "object").size(), pushes);  // switching off makes no click
  m.Back();
  EXPECT_EQ(StartMenu::soundOff, 0);
  EXPECT_EQ(traced(w, "sound", "object").back(), "oggButtonPush");
  EXPECT_EQ(engine::Audio::masterVolume(), 1.0f);
  std::vector<std::string> ev = traced(w, "analytics", "name");
  EXPECT_EQ(ev.back(), "SoundOn");
  EXPECT_EQ(ev[ev.size() - 2], "SoundOff");
}

TEST(MenuScreens, OpeningTheHeroesScreenRemovesTheHint) {
  SaveFile save({{"CoinsSave", 800}, {"StageOpen", 3}});
  World w(shipped(save));
  w.frame();
  ASSERT_TRUE(menuOf(w).skillHelp);
  EXPECT_EQ(textOf(w, "skillHelpButText"), "Heroes");
  ASSERT_TRUE(w.tap("skillHelpBut"));
  w.frame();
  EXPECT_FALSE(menuOf(w).skillHelp);
  EXPECT_EQ(menuOf(w).showScreen, 3);
}

TEST(MenuScreens, TheHintLeavesWithTheMainScreenForTheLevelMap) {
  SaveFile save({{"CoinsSave", 800}, {"StageOpen", 3}});
  World w(shipped(save));
  w.frame();
  // The same object is followed all the way, because here the hint only slides off with the main
  // screen and must return to its exact place. Opening the heroes screen removes it instead.
  ObjectRef hint = menuOf(w).skillHelp;
  ASSERT_TRUE(hint);
  const float home = hint->transform().anchoredPosition().x;
  menuOf(w).Levels();
  w.runFor(0.6);
  EXPECT_LT(hint->transform().anchoredPosition().x, home - 1500);  // off the screen with the main screen
  // With the 0.6 s before it this outlasts the back lock, so the following Back() is accepted.
  w.runFor(2.0);
  menuOf(w).Back();
  w.runFor(0.6);
  EXPECT_FLOAT_EQ(hint->transform().anchoredPosition().x, home);
}

// ---- launches --------------------------------------------------------------------------------------

TEST(MenuLaunch, StartPlaysTheIntroBeforeLevelOneAndTheBattleOtherwise) {
  struct Row {
    const char* what;
    Saved saved;
    // The two optional levels differ in when they are written. This one is set before the first
    // frame, so the menu start overwrites it with the opened level; setByMap comes after the start
    // and is kept. With StageOpen 30, a 12 here plays level 30, while a 12 from the map plays
    // level 12.
    std::optional<int32_t> lastPlayed;  // StageNum as a battle left it for the menu
    std::optional<int32_t> setByMap;    // StageNum set after the menu start, as the level map does
    const char* scene;
    int32_t level;  // the battle's level once it plays
  };
  const Row rows[] = {
      {"new game", {}, std::nullopt, std::nullopt, "VideoScane", 1},
      {"continue right after a launch plays the opened level",
       {{"StageOpen", 30}},
       std::nullopt,
       std::nullopt,
       "BattleScane",
       30},
      {"continue after a replay of level 12 plays the opened level",
       {{"StageOpen", 30}},
       12,
       std::nullopt,
       "BattleScane",
       30},
      {"continue after the level before the opened one plays the opened level",
       {{"StageOpen", 21}},
       20,
       std::nullopt,
       "BattleScane",
       21},
      {"a new game after the reset of a save at level 30", {}, 30, std::nullopt, "VideoScane", 1},
      {"a level set by the map", {{"StageOpen", 30}}, 25, 12, "BattleScane", 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SaveFile save(r.saved);
    World w(shipped(save));
    if (r.lastPlayed) LevelState::StageNum = *r.lastPlayed;
    w.frame();
    if (r.setByMap) LevelState::StageNum = *r.setByMap;
    ASSERT_TRUE(w.tap("NewGameBut"));
    EXPECT_EQ(w.engine().find("BlackScreen")->require<engine::ClipPlayer>().clipName(), "BlackOn");
    // Together with the next wait this brackets the delay: at 0.9 s the menu is still loaded, at
    // 1.1 s the new scene is. The time in between lets the screen go black.
    w.runFor(0.9);
    EXPECT_EQ(lastScene(w), "MainMenu");
    w.runFor(0.2);
    EXPECT_EQ(lastScene(w), r.scene);
    std::vector<std::string> ev = traced(w, "analytics", "name");
    EXPECT_EQ(count(ev, "StartGame"), std::string(r.scene) == "VideoScane" ? 1 : 0);
    if (std::string(r.scene) == "VideoScane") {
      EXPECT_EQ(videoScript::clipNum, 1);
      ASSERT_TRUE(w.tap("Skip"));
      w.frame();
      EXPECT_EQ(lastScene(w), "BattleScane");
    }
    // One more frame after the scene change lets the battle's start take over the level before it
    // is read.
    w.frame();
    EXPECT_EQ(w.engine().find("LevelScript")->require<LevelCreate>().Level, r.level);
  }
}

TEST(MenuLaunch, OutsideLinksOpenOnlyTheConfiguredAddresses) {
  for (const char* lang : {"ru", "en"}) {
    SCOPED_TRACE(lang);
    SaveFile save;
    World w(shipped(save, "MainMenu", lang));
    w.frame();
    const std::string social = StartMenu::socialLink(), market = StartMenu::marketLink();
    // The log check looks for a part of a line, so an empty address would match any "openLink"
    // line and prove nothing.
    ASSERT_FALSE(social.empty());
    ASSERT_FALSE(market.empty());
    ASSERT_TRUE(w.tap("social"));
    ASSERT_TRUE(w.tap("market"));
    EXPECT_TRUE(logged(w, engine::LogLevel::info, "openLink " + social));
    EXPECT_TRUE(logged(w, engine::LogLevel::info, "openLink " + market));
    std::vector<std::string> ev = traced(w, "analytics", "name");
    EXPECT_EQ(count(ev, std::string(lang) == "ru" ? "OpenVK" : "OpenFB"), 1);
    EXPECT_EQ(count(ev, "OpenGP"), 1);
    // Anything else is refused by the application service.
    EXPECT_FALSE(w.engine().openLink("https://elsewhere.example/"));
  }
}

// The test arena has no way back to the menu, so the menu offers it only with the setting "developer".
TEST(MenuLaunch, TheArenaButtonIsThereOnlyWithTheDeveloperSetting) {
  namespace fs = std::filesystem;
  struct Case {
    const char* what;
    // JSON text put in place of the setting. The "yes" keeps its inner quotes and so parses as a
    // string, which has the wrong type: it must cause the warning and count as off.
    const char* developer;  // the setting's value, or none: the shipped settings
    bool shown;
  } cases[] = {{"as shipped", nullptr, false}, {"on", "true", true}, {"not true or false", "\"yes\"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFile save;
    World::Options o = shipped(save);
    std::string copy;
    if (c.developer) {
      // The settings are changed in a temporary copy of the content, so the shipped files stay as
      // they are for the other tests.
      copy = World::writeContent({});
      fs::copy(FORTYLANES_CONTENT, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
      std::ifstream in(fs::path(copy) / "settings.json");
      nlohmann::json settings = nlohmann::json::parse(in);
      settings["developer"] = nlohmann::json::parse(c.developer);
      std::ofstream(fs::path(copy) / "settings.json") << settings.dump();
      o.content = copy;
    }
    {
      // The world lives in its own block so that it is gone before the content it was reading is
      // deleted.
      World w(o);
      w.frame();
      EXPECT_EQ(bool(w.engine().find("StartTest")), c.shown);
      EXPECT_EQ(w.tap("StartTest"), c.shown);
      w.frame();
      EXPECT_EQ(lastScene(w), c.shown ? "TestScane" : "MainMenu");
      EXPECT_EQ(logged(w, engine::LogLevel::warning, "\"developer\" must be true or false"),
                std::string(c.what) == "not true or false");
      EXPECT_TRUE(w.failures().empty()) << w.failures().front();
    }
    if (!copy.empty()) fs::remove_all(copy);
  }
}

TEST(MenuLaunch, ReplaysLoadTheirCutscene) {
  SaveFile save({{"StageOpen", 30}});
  World w(shipped(save));
  w.frame();
  const int32_t stage = LevelState::StageNum;
  ASSERT_TRUE(w.tap("anim2"));
  w.runFor(1.1);
  EXPECT_EQ(lastScene(w), "VideoScane");
  EXPECT_EQ(videoScript::clipNum, 2);
  // Watching a cutscene again must not change which level the main button will play.
  EXPECT_EQ(LevelState::StageNum, stage);
}

TEST(MenuReset, TheFifthTapErasesTheProgressInOneFrame) {
  Saved saved = {{"langIndex", 2},    {"StageOpen", 40},     {"CoinsSave", 900},   {"showSkillHelp", 1},
                 {"showRate", 1},     {"soundOff", 1},       {"EnemyOpen", 30},    {"SniperOn", 1},
                 {"SniperActive", 1}, {"MagAOESkillLvl", 4}, {"recordLevel1", 12}, {"recordLevel80", 99}};
  SaveFile save(saved);
  World w(shipped(save));
  w.frame();
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(w.tap("GameName"));
  EXPECT_EQ(menuOf(w).resetNum, 4);
  EXPECT_EQ(w.engine().store().get("StageOpen"), 40);
  // A visit to the level map and back keeps the count: the scene did not reload.
  menuOf(w).Levels();
  w.runFor(2.1);
  menuOf(w).Back();
  EXPECT_EQ(menuOf(w).resetNum, 4);

  // Marks the end of the earlier save lines, so that only those written by the fifth tap are
  // examined for their frame.
  const size_t before = w.traceEvents("save").size();
  ASSERT_TRUE(w.tap("GameName"));
  EXPECT_EQ(menuOf(w).resetNum, 0);
  EXPECT_TRUE(logged(w, engine::LogLevel::info, "reset saves"));
  // Every key of the progress back to 0, written in one frame: one transaction.
  std::vector<std::string> lines = w.traceEvents("save");
  std::set<int64_t> frames;
  for (size_t i = before; i < lines.size(); ++i) frames.insert(nlohmann::json::parse(lines[i])["frame"].get<int64_t>());
  EXPECT_EQ(frames.size(), 1u);
  w.frame();  // committed
  std::vector<std::string> keys = save_contract::recordKeys();
  for (const save_contract::Key& k : save_contract::keys()) keys.push_back(k.key);
  // Guards the loop below: if a key list lost entries, the loop would pass while checking less.
  EXPECT_EQ(keys.size(), 146u);
  for (const std::string& k : keys) {
    // The keys are overwritten with 0, not deleted, so each one has to be present in the file as
    // well as zero.
    EXPECT_TRUE(save.has(k)) << k;
    EXPECT_EQ(save.get(k), 0) << k;
  }
  EXPECT_EQ(save.get("langIndex"), 2);
  // The menu start keeps the larger of the run's count and the saved one, so clearing the save
  // alone would bring the old 30 back. The reset has to clear the value in memory too.
  EXPECT_EQ(LevelState::EnemyOpen, 0);
  // The save holds 0 at this point, and 0 loads as level 1, the lowest that can be open.
  EXPECT_EQ(LevelState::StageOpen, 1);
  EXPECT_EQ(LevelState::StageNum, 1);
  EXPECT_EQ(textOf(w, "NewGameText"), "New game");
  EXPECT_EQ(textOf(w, "CoinsText"), "0");
  EXPECT_EQ(engine::Audio::masterVolume(), 1.0f);
  EXPECT_EQ(spriteOf(w, "BackBut"), "UI/Buttons/BattleUI_buttons_sound_up");
  // Five more taps reset again.
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(w.tap("GameName"));
  int resets = 0;
  for (const std::string& l : w.logs(engine::LogLevel::info)) resets += l == "reset saves";
  EXPECT_EQ(resets, 2);
}

// ---- the cutscene and rate-us scenes ---------------------------------------------------------------

TEST(Cutscene, EachClipLeadsToItsScene) {
  struct Row {
    const char* what;
    // The clip decides the way out: 1 leads to the battle, 3 to the menu, and 2 to the rate-us
    // scene once and to the battle when showRate is already 1. With 0 nothing plays and the button
    // leads to the menu.
    int32_t clip;
    Saved saved;
    const char* played;  // the audio source started with it, "" none
    const char* next;
    int32_t showRateAfter;
  };
  const Row rows[] = {
      {"the intro", 1, {}, "1", "BattleScane", 0},
      {"after level 20, the first time", 2, {}, "2", "RateScane", 1},
      {"after level 20, again", 2, {{"showRate", 1}}, "2", "BattleScane", 1},
      {"after level 80", 3, {}, "3", "MainMenu", 0},
      {"no cutscene chosen", 0, {}, "", "MainMenu", 0},
  };
  for (bool skip : {true, false}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.what) + (skip ? ", skipped" : ", to its end"));
      SaveFile save(r.saved);
      World w(unstarted(save));
      startAt(w, "VideoScane", r.clip);
      w.frame();
      std::vector<std::string> sounds = traced(w, "sound", "object");
      EXPECT_EQ(sounds.empty() ? "" : sounds.front(), r.played);
      // With clip 0 there is no end to wait for, so this row uses the button in both passes, and
      // first makes sure that the scene does not leave by itself.
      if (skip || r.clip == 0) {
        if (r.clip == 0) {
          // Nothing plays: only the button leads away.
          w.runFor(25);
          EXPECT_EQ(lastScene(w), "VideoScane");
        }
        ASSERT_TRUE(w.tap("Skip"));
      } else {
        w.runFor(25);  // every cutscene is shorter
      }
      w.frame();
      EXPECT_EQ(lastScene(w), r.next);
      EXPECT_EQ(StartMenu::showRate, r.showRateAfter);
      // Checked in the save file as well as in memory, since the flag has to survive a restart for
      // the rate-us scene to appear only once.
      EXPECT_EQ(save.get("showRate"), r.showRateAfter);
    }
  }
}

TEST(Cutscene, SkipInTheFrameOfTheClipsEndLeavesOnce) {
  SaveFile save;
  World w(unstarted(save));
  startAt(w, "VideoScane", 2);
  w.frame();
  // The button and the clip's last frame in one frame, in either order.
  w.engine().find("Skip")->require<videoScript>().showVideo();
  engine::send(w.engine().find("CastleCut"), "showVideo");
  w.frame();
  // Acting on both calls would go wrong visibly: the first sets showRate to 1 and picks the
  // rate-us scene, and the second would then see the flag and pick the battle.
  EXPECT_EQ(lastScene(w), "RateScane");
  EXPECT_EQ(count(traced(w, "save", "key"), "showRate"), 1);
}

TEST(RateUs, YesOpensTheStorePageAndStaysNoGoesToTheBattle) {
  SaveFile save({{"StageOpen", 21}});
  World w(unstarted(save));
  startAt(w, "RateScane", 2);
  // The scene does not choose a level itself. The battle behind "no" plays whatever StageNum
  // holds, which the last check confirms.
  LevelState::StageNum = 21;
  w.frame();
  EXPECT_EQ(textOf(w, "title"), LocalizationManager::text("rateTitle"));
  EXPECT_EQ(textOf(w, "text"), LocalizationManager::text("rateText"));
  ASSERT_TRUE(w.tap("butYes"));
  w.frame();
  EXPECT_TRUE(logged(w, engine::LogLevel::info, "openLink " + StartMenu::marketLink()));
  EXPECT_EQ(lastScene(w), "RateScane");
  ASSERT_TRUE(w.tap("butNo"));
  w.frames(2);
  EXPECT_EQ(lastScene(w), "BattleScane");
  EXPECT_EQ(w.engine().find("LevelScript")->require<LevelCreate>().Level, 21);
}

// ---- a battle launched straight from the command line ------------------------------------------------

TEST(StraightLaunch, ABattleOnAGoodSaveLowersNothing) {
  Saved saved = {{"langIndex", 2}, {"StageOpen", 40}, {"CoinsSave", 1000}, {"EnemyOpen", 30},   {"recordLevel12", 25},
                 {"soundOff", 1},  {"SniperOn", 1},   {"SniperActive", 1}, {"showSkillHelp", 1}};
  SaveFile save(saved);
  World::Options o = shipped(save, "BattleScane");
  // Chooses the level directly, without the menu, so the battle has to load the language, sound,
  // coins and heroes from the save on its own.
  o.level = 12;
  World w(o);
  w.frames(2);
  // The texts are there: the pause label and the result panel show words, not keys.
  EXPECT_EQ(LocalizationManager::text("win"), "Victory!");
  EXPECT_EQ(textOf(w, "MenuText"), "Menu");  // not the template's Russian
  EXPECT_EQ(engine::Audio::masterVolume(), 0.0f);
  EXPECT_EQ(w.engine().find("MainScript")->require<StartBattle>().archerClass, "Sniper");
  StartBattle::GetCoinsLevel = 40;
  // The argument "bad" gives the player's victory, as the result text below shows. The fight is
  // skipped, and the 40 set above stands for the coins collected in it.
  engine::broadcast(w.engine().find("MainScript"), "showResult", std::string("bad"));
  w.runFor(3.0);
  ASSERT_TRUE(w.engine().find("resultText"));
  EXPECT_EQ(textOf(w, "resultText"), "Victory!");
  w.runFor(1.0);
  for (const auto& [key, value] : saved) EXPECT_GE(save.get(key), value) << key;
  // Only the part above the old record is paid: 40 collected against a record of 25 adds 15 to the
  // 1000, which makes 1015. The record itself then rises to 40.
  EXPECT_EQ(save.get("CoinsSave"), 1000 + 40 - 25);
  EXPECT_EQ(save.get("recordLevel12"), 40);
  // Level 12 lies below the highest open level, so winning it must leave that one alone.
  EXPECT_EQ(save.get("StageOpen"), 40);
}

// Level 20 launched straight on `saved` and won with a purse of 120; its boss dialog pauses the
// battle until it is closed.
struct WonLevelTwenty {
  explicit WonLevelTwenty(const Saved& saved) : save(saved), w(options(save)) {
    // Steps frame by frame until the boss dialog is there and its button has a listener; a click
    // before that would do nothing, and the battle would stay paused. The wait is bounded at 240
    // frames, after which the constructor goes on without a click.
    for (int i = 0; i < 240; ++i) {
      w.frame();
      ObjectRef d = w.engine().find("dialogPanel");
      if (d && d->require<engine::Button>().listenerCount() > 0) {
        d->require<engine::Button>().click();
        break;
      }
    }
    w.frame();
    StartBattle::GetCoinsLevel = 120;
    engine::broadcast(w.engine().find("MainScript"), "showResult", std::string("bad"));
    w.runFor(3.0);
  }
  // Static because it runs in the constructor's initialiser list, before the world exists.
  static World::Options options(const SaveFile& save) {
    World::Options o = shipped(save, "BattleScane");
    o.level = 20;
    return o;
  }
  // Must stay declared before the world: members are built in this order, and the world's options
  // are made from the save. It is also destroyed after the world that uses it.
  SaveFile save;
  World w;
};

// With the skills hint still to show and the coins for it, as without: the cutscene and the first
// rate-us screen come first, and the hint waits for the next menu.
TEST(StraightLaunch, TheWinOfLevelTwentyLeadsThroughTheCutsceneAndRateUsToLevel21) {
  struct Row {
    const char* what;
    Saved saved;
    bool hint;  // the next menu shows the hint
  };
  const Row rows[] = {
      {"the hint shown before", {{"StageOpen", 20}, {"showSkillHelp", 1}}, false},
      {"the hint still to show", {{"StageOpen", 20}, {"CoinsSave", 5000}}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WonLevelTwenty won(r.saved);
    World& w = won.w;
    const SaveFile& save = won.save;
    ASSERT_TRUE(w.tap("nextButton"));
    // The result panel takes longer to leave than the menu, whose launches are waited for with 1.1
    // s.
    w.runFor(1.6);
    EXPECT_EQ(lastScene(w), "VideoScane");
    EXPECT_EQ(videoScript::clipNum, 2);
    ASSERT_TRUE(w.tap("Skip"));
    w.frame();
    EXPECT_EQ(lastScene(w), "RateScane");
    ASSERT_TRUE(w.tap("butNo"));
    w.frames(2);
    EXPECT_EQ(lastScene(w), "BattleScane");
    EXPECT_EQ(w.engine().find("LevelScript")->require<LevelCreate>().Level, 21);
    EXPECT_EQ(save.get("StageOpen"), 21);
    EXPECT_EQ(save.get("showRate"), 1);

    engine::loadScene("MainMenu");
    w.frames(2);
    // The hint was held back, not lost: in the second row the menu shows it only now, after the
    // cutscene, the rate-us scene and the next battle.
    EXPECT_EQ(bool(menuOf(w).skillHelp), r.hint);
    // True for both rows: the first had the flag in its save, and in the second this menu has just
    // written it.
    EXPECT_EQ(save.get("showSkillHelp"), 1);
  }
}

// Won, then home instead of next: "Continue" goes on to the level the win opened.
TEST(StraightLaunch, HomeAfterAWinThenContinuePlaysTheOpenedLevel) {
  // With showSkillHelp and showRate already set, neither the hint nor the rate-us scene can get in
  // the way.
  WonLevelTwenty won({{"StageOpen", 20}, {"showSkillHelp", 1}, {"showRate", 1}});
  World& w = won.w;
  ASSERT_TRUE(w.tap("homeButton"));
  w.runFor(1.6);
  ASSERT_EQ(lastScene(w), "MainMenu");
  w.frame();
  EXPECT_EQ(textOf(w, "NewGameText"), "Continue");
  ASSERT_TRUE(w.tap("NewGameBut"));
  w.runFor(1.1);
  ASSERT_EQ(lastScene(w), "BattleScane");
  w.frame();
  EXPECT_EQ(w.engine().find("LevelScript")->require<LevelCreate>().Level, 21);
}

// ---- the game binary, headless ----------------------------------------------------------------------

TEST(MenuRun, AFreshSaveReachesLevelOneThroughTheIntro) {
  // Runs the built game as a separate process, so it also covers the command line, the input
  // script and the trace file. The tap at 1.0 s starts the intro about a second later, the skip at
  // 4.0 s falls within it, and the run ends at 6 s with the battle loaded.
  SaveFile save;
  const std::string dir = std::filesystem::path(save.path()).parent_path().string();
  const std::string input = dir + "/taps.txt", trace = dir + "/trace.jsonl";
  { std::ofstream(input) << "1.0 tap NewGameBut\n4.0 tap Skip\n"; }
  const std::string cmd = std::string(FORTYLANES_BIN) + " --headless --run-for 6 --seed 3 --lang en --save " +
                          save.path() + " --input " + input + " --trace " + trace + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(trace);
  std::vector<std::string> scenes, events;
  for (std::string line; std::getline(in, line);) {
    nlohmann::json j = nlohmann::json::parse(line);
    if (j["ev"] == "scene") scenes.push_back(j["name"]);
    if (j["ev"] == "analytics") events.push_back(j["name"]);
    // A failure inside the game is only a line in the trace and need not change the exit status,
    // so each line is looked at.
    EXPECT_NE(j["ev"].get<std::string>(), "failure") << line;
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "VideoScane", "BattleScane"}));
  EXPECT_EQ(count(events, "StartGame"), 1);
  EXPECT_EQ(count(events, "StartLevel1"), 1);
  EXPECT_EQ(save.get("langIndex"), 2);
}

}  // namespace
