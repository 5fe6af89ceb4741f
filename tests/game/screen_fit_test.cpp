// The interface laid out for 1280x720 on every screen a player may hold: the wide phone, a 16:9
// monitor and the narrower 4:3 and 5:3 tablets. Whatever a player taps or reads stays on the
// screen, and no two of the controls of one bar or row cover each other.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "arena.h"
#include "engine/scene/engine.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/StartMenu.h"
#include "menu_shipped.h"
#include "progress/LevelState.h"

namespace {

using engine::testing::World;
using menu_shipped::need;

struct Size {
  int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

const Size kSizes[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {1600, 1200}, {1024, 768}, {800, 480}, {1080, 1920}};

struct Placed {
  std::string name;
  engine::ScreenRect rect;
};

Placed placed(World& w, engine::GameObject& o) {
  std::optional<engine::ScreenRect> r = w.engine().module<engine::UiSystem>()->screenRect(o);
  if (!r) throw std::runtime_error("no screen rect for " + o.name());
  return {o.name(), *r};
}

std::vector<Placed> placed(World& w, const std::vector<std::string>& names) {
  std::vector<Placed> out;
  for (const std::string& n : names) out.push_back(placed(w, need(w, n)));
  return out;
}

// Every object named `name` below `root`, in hierarchy order.
void collect(World& w, engine::GameObject& root, const std::string& name, std::vector<Placed>& out) {
  if (root.name() == name) out.push_back(placed(w, root));
  for (engine::GameObject* c : root.children()) collect(w, *c, name, out);
}

// On the screen (half a pixel of rounding allowed) and clear of each other.
void expectApart(const std::vector<Placed>& row, const Size& s) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    const engine::ScreenRect& a = row[i].rect;
    EXPECT_GE(a.x, -0.5f) << row[i].name;
    EXPECT_GE(a.y, -0.5f) << row[i].name;
    EXPECT_LE(a.x + a.w, float(s.width) + 0.5f) << row[i].name;
    EXPECT_LE(a.y + a.h, float(s.height) + 0.5f) << row[i].name;
    for (std::size_t j = i + 1; j < row.size(); ++j) {
      const engine::ScreenRect& b = row[j].rect;
      const bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
      EXPECT_FALSE(overlap) << row[i].name << " covers " << row[j].name << " (" << a.x << ".." << a.x + a.w << " and "
                            << b.x << ".." << b.x + b.w << ")";
    }
  }
}

class ScreenFit : public ::testing::TestWithParam<Size> {};

TEST_P(ScreenFit, BattleBarsKeepTheirButtonsApart) {
  const Size s = GetParam();
  World::Options o = test_arena::battleScene(12);
  o.width = s.width;
  o.height = s.height;
  World w(o);
  w.frames(2);
  expectApart(placed(w, {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut", "FastBut", "AngerBut", "FreezBut"}), s);
  // The bestiary button shows up in the top bar once a new kind walks in.
  expectApart(placed(w, {"CoinsPanelMain", "levelName", "book", "SpeedBack", "MenuBut"}), s);
}

TEST_P(ScreenFit, MenuScreensStayOnTheScreen) {
  const Size s = GetParam();
  World w(menu_shipped::mainMenu(s.width, s.height));
  w.engine().store().set("StageOpen", 12);  // a map page with both arrows
  LevelState::EnemyOpen = 1;                // the book button shown
  w.frame();
  expectApart(placed(w, {"NewGameBut", "SkillsBut", "LevelsBut", "anim1", "anim2", "anim3", "market", "social"}), s);
  expectApart(placed(w, {"BackBut", "BookBut", "CoinsPanelMain"}), s);

  StartMenu& menu = need(w, "MainScript").require<StartMenu>();
  menu.Skills();
  w.runFor(2);  // the heroes screen's slide
  std::vector<Placed> icons;
  collect(w, need(w, "AllHeroesPanel"), "Skill1Icon", icons);
  collect(w, need(w, "AllHeroesPanel"), "Skill2Icon", icons);
  collect(w, need(w, "AllHeroesPanel"), "Skill3Icon", icons);
  ASSERT_EQ(icons.size(), 12u);
  expectApart(icons, s);
  menu.Back();
  w.runFor(2.5f);  // the slide back and the back button's lock

  menu.Levels();
  w.runFor(3);  // the map's slide and its arrows
  expectApart(placed(w, {"PrevLevel", "LevelPanel/1", "LevelPanel/2", "LevelPanel/3", "LevelPanel/4", "LevelPanel/5",
                         "NextLevel"}),
              s);

  menu.Book();
  w.frame();
  w.tap("enemy1");
  w.frames(2);
  expectApart(placed(w, {"enemyBookPick(Clone)"}), s);
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFit, ::testing::ValuesIn(kSizes), [](const ::testing::TestParamInfo<Size>& i) {
  return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
});

}  // namespace
