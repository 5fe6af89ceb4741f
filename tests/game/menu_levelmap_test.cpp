// The level map: a page's five levels with their records, locks, act pictures and name and the
// boss background; the arrows and the page turns; choosing an open or a locked level; and the way
// from the menu into a battle through the map, headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/LevelMenu.h"
#include "menu/videoScript.h"
#include "menu_shipped.h"
#include "progress/LevelState.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::World;
using namespace menu_shipped;

const char* const kBosses[] = {"BigSkeleton",  "Ent",        "BigKnight",  "Ghost",     "BigSpider", "Witch",
                               "BigSlime",     "Leshiy",     "BigGoblin",  "Manticore", "BigPuge",   "Lich",
                               "BigKamikadze", "WahaKnight", "BigBalista", "Necromant"};

// The menu started on a save with `stageOpen` and some records.
struct Menu {
  explicit Menu(int32_t stageOpen, const std::map<int32_t, int32_t>& records = {}) : w(mainMenu()) {
    engine::Store& s = w.engine().store();
    s.set("StageOpen", stageOpen);
    for (const auto& [level, record] : records) s.set("recordLevel" + engine::toText(level), record);
    w.frame();  // the menu start
  }
  // The map slid in, with its arrows come in.
  void openMap() {
    w.tap("LevelsBut");
    w.runFor(1.6);
  }
  void show(int32_t page) {
    engine::broadcast(w.engine().find("LevelPanel"), "akt", page);
    w.frame();
  }
  std::string first() { return textOf(w, "LevelPanel/1/Text"); }
  bool arrowShown(const char* arrow) {
    return need(w, arrow).require<engine::ClipPlayer>().clipName() == "ShowButton" &&
           need(w, arrow).transform().localScale().x > 0.5f;
  }
  size_t handlers(int32_t k) {
    return need(w, "LevelPanel/" + engine::toText(k)).require<engine::Button>().listenerCount();
  }
  World w;
};

TEST(LevelMap, APageShowsItsLevelsRecordsLocksActAndBoss) {
  const std::map<int32_t, int32_t> records = {{1, 40}, {36, 1}, {37, 0}, {78, 250}};
  const char* const actNames[] = {"",          "act1_name", "act2_name", "act3_name", "act4_name",
                                  "act5_name", "act6_name", "act7_name", "act8_name"};
  for (int32_t open : {1, 36, 80})
    for (int32_t page : {0, 7, 15}) {
      SCOPED_TRACE("StageOpen " + engine::toText(open) + ", page " + engine::toText(page));
      Menu m(open, records);
      World& w = m.w;
      m.show(page);
      const int32_t act = page / 2 + 1;
      EXPECT_EQ(textOf(w, "LevelName"), fileText(actNames[act]));
      for (int32_t k = 1; k <= 5; ++k) {
        const int32_t level = 5 * page + k;
        const std::string b = "LevelPanel/" + engine::toText(k);
        SCOPED_TRACE("level " + engine::toText(level));
        EXPECT_EQ(textOf(w, b + "/Text"), engine::toText(level));
        const int32_t record = records.count(level) ? records.at(level) : 0;
        EXPECT_EQ(textOf(w, b + "/recordText"), record >= 1 ? engine::toText(record) : "");
        EXPECT_EQ(need(w, b + "/recordIcon").require<engine::Image>().enabled(), record >= 1);
        const bool locked = level > open;
        EXPECT_EQ(need(w, b + "/lock").require<engine::Image>().enabled(), locked);
        EXPECT_EQ(need(w, b + "/dark").require<engine::Image>().enabled(), locked);
        // Button k shows sprite k of its act's sheet: both pages of an act the same five.
        EXPECT_EQ(spriteOf(w, b + "/back"), std::string(LevelMenu::actSheet(act)) + "_" + engine::toText(k));
        EXPECT_EQ(m.handlers(k), 1u);
      }
      // The boss background: one, under the fifth button's number, record, lock and frame.
      engine::GameObject& fifth = need(w, "LevelPanel/5");
      int backgrounds = 0;
      for (engine::GameObject* c : fifth.children()) backgrounds += c->name() == "bossFon";
      EXPECT_EQ(backgrounds, 1);
      engine::GameObject& boss = need(w, "LevelPanel/5/bossFon");
      EXPECT_EQ(boss.transform().siblingIndex(), 2);
      EXPECT_EQ(spriteOf(w, "bossFon/boss"), std::string("UI/Icons/icons_Enemy_") + kBosses[page]);
      const bool bossLocked = 5 * page + 5 > open;
      for (engine::Image* im : boss.getComponentsInChildren<engine::Image>()) {
        const engine::Color c = im->color;
        EXPECT_EQ(c.r == 0 && c.g == 0 && c.b == 0 && c.a == 1, bossLocked) << im->gameObject().name();
      }
      EXPECT_TRUE(w.failures().empty()) << w.failures().front();
    }
}

TEST(LevelMap, TappingALevelPlaysItWhenOpenAndBlocksWhenLocked) {
  struct Case {
    int32_t level;
    bool open;
    const char* scene;  // loaded a second after the tap
  };
  for (const Case c : {Case{7, false, ""}, Case{6, true, "BattleScane"}, Case{1, true, "VideoScane"}}) {
    SCOPED_TRACE("level " + engine::toText(c.level));
    Menu m(6);
    World& w = m.w;
    m.openMap();
    m.show((c.level - 1) / 5);
    const int32_t before = LevelState::StageNum;
    ASSERT_TRUE(w.tap("LevelPanel/" + engine::toText((c.level - 1) % 5 + 1)));
    const std::vector<std::string> sounds = traced(w, "sound", "object");
    EXPECT_EQ(countOf(sounds, "oggBookBlock"), c.open ? 0 : 1);
    EXPECT_EQ(LevelState::StageNum, c.open ? c.level : before);
    EXPECT_EQ(need(w, "BlackScreen").require<engine::ClipPlayer>().clipName(), c.open ? "BlackOn" : "");
    w.runFor(1.1);
    std::vector<std::string> scenes = traced(w, "scene", "name");
    EXPECT_EQ(scenes.back(), c.open ? c.scene : "MainMenu");
    if (!c.open) continue;
    bool logged = false;
    for (const std::string& l : w.logs(engine::LogLevel::info))
      logged = logged || l == "StageNum " + engine::toText(c.level);
    EXPECT_TRUE(logged);
    if (c.level == 1) {
      EXPECT_EQ(videoScript::clipNum, 1);
    }
  }
}

// The arrows come in 1.5 s after the map opens, on the pages that have a neighbour that way,
// and the turns across the first and the last page hide and show them.
TEST(LevelMap, TurnsAcrossTheFirstAndLastPagesMoveTheArrows) {
  struct Step {
    const char* arrow;  // tapped
    const char* first;  // the page's first level afterwards
    bool next, prev;    // the arrows shown afterwards
  };
  struct Case {
    int32_t open;
    const char* first;
    bool next, prev;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {1, "1", true, false, {{"NextLevel", "6", true, true}, {"PrevLevel", "1", true, false}}},
      {80, "76", false, true, {{"PrevLevel", "71", true, true}, {"NextLevel", "76", false, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("StageOpen " + engine::toText(c.open));
    Menu m(c.open);
    World& w = m.w;
    w.tap("LevelsBut");
    w.runFor(1.3);
    EXPECT_FALSE(m.arrowShown("NextLevel") || m.arrowShown("PrevLevel"));
    w.runFor(0.5);
    EXPECT_EQ(m.first(), c.first);
    EXPECT_EQ(m.arrowShown("NextLevel"), c.next);
    EXPECT_EQ(m.arrowShown("PrevLevel"), c.prev);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(std::string("after ") + s.arrow);
      ASSERT_TRUE(w.tap(s.arrow));
      // While the page turns its buttons take no tap.
      for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(m.handlers(k), 0u);
      w.runFor(1.6);
      EXPECT_EQ(m.first(), s.first);
      EXPECT_EQ(m.arrowShown("NextLevel"), s.next);
      EXPECT_EQ(m.arrowShown("PrevLevel"), s.prev);
      for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(m.handlers(k), 1u);
      // The buttons are back at their places.
      EXPECT_FLOAT_EQ(need(w, "LevelPanel/1").transform().anchoredPosition().x, -410);
      EXPECT_FLOAT_EQ(need(w, "LevelPanel/5").transform().anchoredPosition().x, 410);
    }
    const std::vector<std::string> sounds = traced(w, "sound", "object");
    EXPECT_EQ(countOf(sounds, "oggPanelMoveOut"), 2);  // the map's opening and the next turn
    EXPECT_EQ(countOf(sounds, "oggPanelMoveBack"), 1);
    EXPECT_TRUE(w.failures().empty()) << w.failures().front();
  }
}

// Two quick taps on Next from page 13 turn two pages; the last page is left with live buttons and
// no Next arrow, and a turn that finds no page after it fills the page shown again.
TEST(LevelMap, QuickTapsNeverLeaveAPageWithoutHandlers) {
  Menu m(70);
  World& w = m.w;
  m.openMap();
  ASSERT_EQ(m.first(), "66");
  ASSERT_TRUE(w.tap("NextLevel"));
  ASSERT_TRUE(w.tap("NextLevel"));
  w.runFor(1.6);
  EXPECT_EQ(m.first(), "76");
  EXPECT_FALSE(m.arrowShown("NextLevel"));
  EXPECT_TRUE(m.arrowShown("PrevLevel"));
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(m.handlers(k), 1u);

  need(w, "LevelPanel").require<LevelMenu>().NextLevel();
  w.runFor(1.1);
  EXPECT_EQ(m.first(), "76");
  for (int32_t k = 1; k <= 5; ++k) EXPECT_EQ(m.handlers(k), 1u);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

TEST(LevelMap, LeavingTheMapBeforeItsArrowsCameInKeepsThemOut) {
  Menu m(12);
  World& w = m.w;
  w.tap("LevelsBut");
  w.runFor(0.5);
  ASSERT_TRUE(w.tap("BackBut"));
  w.runFor(2);
  EXPECT_FALSE(m.arrowShown("NextLevel"));
  EXPECT_FALSE(m.arrowShown("PrevLevel"));
}

// From a save with level 12 open: the menu, the level map (on page 2, one page back and forth),
// level 12, and its battle.
TEST(LevelMap, HeadlessRunReachesLevel12ThroughTheMap) {
  char tmpl[] = "/tmp/fortylanes-map-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const fs::path dir = tmpl;
  {
    auto store = engine::Store::open((dir / "save.db").string());
    store->set("StageOpen", 12);
    store->commit();
  }
  std::ofstream(dir / "taps.txt") << "0.5 tap LevelsBut\n2.5 tap PrevLevel\n4 tap NextLevel\n5.5 tap 2\n";
  const std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '") + FORTYLANES_BIN +
                          "' --headless --seed 1 --run-for 8 --content '" + FORTYLANES_CONTENT + "' --save '" +
                          (dir / "save.db").string() + "' --input '" + (dir / "taps.txt").string() + "' --trace '" +
                          (dir / "trace.jsonl").string() + "' 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<std::string> clicks, scenes, events, failures;
  std::ifstream in(dir / "trace.jsonl");
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    if (j["ev"] == "click") clicks.push_back(j["object"]);
    if (j["ev"] == "scene") scenes.push_back(j["name"]);
    if (j["ev"] == "analytics") events.push_back(j["name"]);
    if (j["ev"] == "failure") failures.push_back(j["text"]);
  }
  fs::remove_all(dir);
  EXPECT_EQ(clicks, (std::vector<std::string>{"LevelsBut", "PrevLevel", "NextLevel", "2"}));
  EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "BattleScane"}));
  EXPECT_EQ(countOf(events, "StartLevel12"), 1);
  EXPECT_TRUE(failures.empty()) << failures.front();
}

}  // namespace
