// The bestiary page as a player sees it, for all 44 kinds, on a 16:9 screen of either class, on
// the wide phone and on a 4:3 tablet, from the menu's list and over a battle: the picture frame
// stands in the same place of the page, and the model drawn in it stays inside it, at the same
// size everywhere.
//
// FORTYLANES_SHOTS=<folder> keeps every page's screenshot there for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "arena.h"
#include "battle/Bestiary.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "level/LevelCreate.h"
#include "menu/BookList.h"
#include "menu/StartMenu.h"
#include "menu_shipped.h"
#include "progress/LevelState.h"
#include "screen_pixels.h"

namespace {

namespace fs = std::filesystem;
using engine::testing::World;
using menu_shipped::need;

struct Screen {
  int width, height;
  bool battle;
  std::string name() const {
    return std::string(battle ? "battle" : "menu") + "-" + std::to_string(width) + "x" + std::to_string(height);
  }
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name(); }

const Screen kScreens[] = {{1280, 720, false}, {1920, 1080, false}, {2400, 1080, false}, {1600, 1200, false},
                           {1280, 720, true},  {1920, 1080, true},  {2400, 1080, true},  {1600, 1200, true}};

// A box on the screen in pixels, or relative to the frame (0..1 across it, y down).
using screen_pixels::Box;

// Kind pages one after the other, at one screen, opened the way a player opens them.
class Pages {
 public:
  explicit Pages(const Screen& s) : size_(s), w_(options(s)) {
    if (s.battle) {
      w_.frames(2);
    } else {
      LevelState::EnemyOpen = 44;
      w_.frame();
      need(w_, "MainScript").require<StartMenu>().Book();
      w_.frame();
    }
  }
  World& world() { return w_; }

  void open(int32_t n) {
    if (size_.battle) {
      need(w_, "LevelScript").require<LevelCreate>().openBook(n, Bestiary::tagOf(n));
    } else {
      need(w_, "enemyBookList(Clone)").require<BookList>().createPick(n, Bestiary::tagOf(n));
    }
    w_.frames(2);  // the model's own start, then a frame drawn with it
  }
  void close() {
    ASSERT_TRUE(w_.tap("enemyBookBack"));
    w_.frame();
  }

  Box frame() {
    std::optional<engine::ScreenRect> r = w_.engine().module<engine::UiSystem>()->screenRect(need(w_, "enemyRamka"));
    if (!r) return {0, 0, 0, 0};
    return {r->x, r->y, r->x + r->w, r->y + r->h};
  }

  // Where the model is drawn: the pixels of the screen that change when it is hidden. The screen
  // is kept in FORTYLANES_SHOTS under `keep`.
  std::optional<Box> modelPixels(const std::string& keep) {
    std::vector<uint32_t> shown = screen_.draw();
    if (const char* dir = std::getenv("FORTYLANES_SHOTS")) screen_.save((fs::path(dir) / (keep + ".png")).string());
    engine::GameObject& model = need(w_, "enemyObj");
    model.setActive(false);
    std::vector<uint32_t> hidden = screen_.draw();
    model.setActive(true);
    return screen_.changed(shown, hidden);
  }

 private:
  static World::Options options(const Screen& s) {
    World::Options o = s.battle ? test_arena::battleScene(12) : menu_shipped::mainMenu(s.width, s.height);
    o.width = s.width;
    o.height = s.height;
    return o;
  }
  Screen size_;
  World w_;
  screen_pixels::Screen screen_{w_.engine(), size_.width, size_.height};
};

Box relative(const Box& b, const Box& frame) {
  const float w = frame.x1 - frame.x0, h = frame.y1 - frame.y0;
  return {(b.x0 - frame.x0) / w, (b.y0 - frame.y0) / h, (b.x1 - frame.x0) / w, (b.y1 - frame.y0) / h};
}

// Every kind's model on the 2400x1080 menu page, relative to its frame: what every other screen must show.
const std::map<int32_t, Box>& reference() {
  static const std::map<int32_t, Box> boxes = [] {
    std::map<int32_t, Box> out;
    Pages p({2400, 1080, false});
    for (int32_t n = 1; n <= Bestiary::kCount; ++n) {
      p.open(n);
      if (std::optional<Box> b = p.modelPixels("")) out[n] = relative(*b, p.frame());
      p.close();
    }
    return out;
  }();
  return boxes;
}

class BestiaryScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(BestiaryScreens, EveryModelStandsInsideItsFrameAsOnTheWideMenu) {
  const Screen s = GetParam();
  const std::map<int32_t, Box>& wide = reference();  // its own world, before this one
  Pages p(s);
  // The frame is the page's: the same place and share of the screen's height on every screen.
  p.open(1);
  const Box frame = p.frame();
  // Screen pixels per page unit: the page keeps 1280 units across on a screen narrower than 16:9.
  const float unit = std::min(float(s.height) / 720, float(s.width) / 1280);
  EXPECT_NEAR((frame.x0 + frame.x1) / 2, s.width / 2.0f - 273 * unit, 1) << "frame centre x";
  EXPECT_NEAR((frame.y0 + frame.y1) / 2, s.height / 2.0f - 60 * unit, 1) << "frame centre y";
  EXPECT_NEAR(frame.y1 - frame.y0, 352 * unit, 1) << "frame height";
  p.close();

  for (int32_t n = 1; n <= Bestiary::kCount; ++n) {
    const std::string tag = Bestiary::tagOf(n);
    SCOPED_TRACE(s.name() + " " + engine::toText(n) + " " + tag);
    p.open(n);
    const std::string keep = s.name() + "-" + (n < 10 ? "0" : "") + engine::toText(n) + "-" + tag;
    std::optional<Box> drawn = p.modelPixels(keep);
    ASSERT_TRUE(drawn) << "the model draws nothing";
    const Box f = p.frame();
    EXPECT_GE(drawn->x0, f.x0);
    EXPECT_GE(drawn->y0, f.y0);
    EXPECT_LE(drawn->x1, f.x1);
    EXPECT_LE(drawn->y1, f.y1);
    // Not lost in it either: it fills the frame's width or height by at least half.
    EXPECT_GE(std::max((drawn->x1 - drawn->x0) / (f.x1 - f.x0), (drawn->y1 - drawn->y0) / (f.y1 - f.y0)), 0.5f);
    // As on the wide menu's page, but for a pixel or two of rounding.
    const auto ref = wide.find(n);
    ASSERT_NE(ref, wide.end());
    const Box rel = relative(*drawn, f);
    for (auto [got, want] : {std::pair{rel.x0, ref->second.x0}, std::pair{rel.y0, ref->second.y0},
                             std::pair{rel.x1, ref->second.x1}, std::pair{rel.y1, ref->second.y1}})
      EXPECT_NEAR(got, want, 0.02f);
    p.close();
  }
  EXPECT_TRUE(p.world().failures().empty()) << p.world().failures().front();
}

// Where the model's pictures stand on the screen now, from their corners (a bound of their pixels).
Box modelCorners(World& w) {
  Box b{INFINITY, INFINITY, -INFINITY, -INFINITY};
  engine::Vec2 corners[4];
  const engine::Camera& camera = need(w, "Main Camera").require<engine::Camera>();
  for (engine::SpriteBase* s : need(w, "enemyObj").getComponentsInChildren<engine::SpriteBase>())
    if (s->enabled() && engine::worldCorners(*s, corners))
      for (engine::Vec2 c : corners) {
        const engine::Vec2 px = camera.worldToScreen({c.x, c.y, 0});
        b = {std::min(b.x0, px.x), std::min(b.y0, px.y), std::max(b.x1, px.x), std::max(b.y1, px.y)};
      }
  return b;
}

void expectInside(const Box& b, const Box& frame) {
  EXPECT_GE(b.x0, frame.x0 - 0.5f);
  EXPECT_GE(b.y0, frame.y0 - 0.5f);
  EXPECT_LE(b.x1, frame.x1 + 0.5f);
  EXPECT_LE(b.y1, frame.y1 + 0.5f);
}

// The taps on the frame run a model through its walk, attack, death and victory: every pose stays inside.
TEST(BestiaryPoses, EveryAnimationOfEveryModelStaysInItsFrame) {
  Pages p({1280, 720, false});
  for (int32_t n = 1; n <= Bestiary::kCount; ++n) {
    SCOPED_TRACE(engine::toText(n) + " " + Bestiary::tagOf(n));
    p.open(n);
    const Box frame = p.frame();
    for (const char* pose : {"idle", "Move", "attack", "Death", "Victory"}) {
      SCOPED_TRACE(pose);
      if (std::string(pose) != "idle") {
        ASSERT_TRUE(p.world().tap("enemyRamka"));
      }
      for (int f = 0; f < 100; f += 5) {
        expectInside(modelCorners(p.world()), frame);
        p.world().frames(5);
      }
    }
    p.close();
  }
}

// Over a battle the camera still follows a drag on the page; the model stays in its frame.
TEST(BestiaryPoses, ADragOverTheBattlesPageMovesTheBattleNotTheModel) {
  Pages p({1280, 720, true});
  p.open(19);  // BigSpider
  World& w = p.world();
  const Box before = modelCorners(w);
  const float camera = need(w, "Main Camera").transform().position().x;
  w.drag({900, 400}, {300, 420}, 20);
  ASSERT_NE(need(w, "Main Camera").transform().position().x, camera) << "the drag did not reach the camera";
  const Box after = modelCorners(w);
  EXPECT_NEAR(after.x0, before.x0, 0.5f);
  EXPECT_NEAR(after.y0, before.y0, 0.5f);
  expectInside(after, p.frame());
  EXPECT_TRUE(w.failures().empty()) << w.failures().front();
}

INSTANTIATE_TEST_SUITE_P(Screens, BestiaryScreens, ::testing::ValuesIn(kScreens), [](const auto& info) {
  std::string n = info.param.name();
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
});

}  // namespace
