// The shipped pictures: a PNG that does not decode is drawn as a placeholder at run time (with one
// log line), and a world sprite's pixels set its size in the world, so a unit's picture drawn at
// another size than its declared one would change the unit's size on the field. A path the game
// names without a PNG is drawn as a labelled placeholder: a development aid no player should see.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/register.h"
#include "engine/platform/runner.h"
#include "engine/render/render.h"
#include "engine/scene/api.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "menu_shipped.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kResources = fs::path(FORTYLANES_CONTENT) / "Resources";

json readJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

// Sprite paths named by renderers of the given types anywhere under o.
void sprites(const json& o, const std::set<std::string>& types, std::set<std::string>& out) {
  if (o.is_object()) {
    if (types.count(o.value("type", "")) && o.contains("sprite") && o["sprite"].is_string())
      out.insert(o["sprite"].get<std::string>());
    for (auto& [k, v] : o.items()) sprites(v, types, out);
  } else if (o.is_array()) {
    for (const json& v : o) sprites(v, types, out);
  }
}

TEST(Pictures, EveryPngDecodesAndKeepsTheSizeItsUseNeeds) {
  const json manifest = readJson(kResources / "manifest.json")["sprites"];
  std::set<std::string> world;
  for (auto& f : fs::recursive_directory_iterator(kResources))
    if (f.path().extension() == ".json") sprites(readJson(f.path()), {"SpriteRenderer", "SkinSprite"}, world);

  int pngs = 0;
  for (auto& f : fs::recursive_directory_iterator(kResources)) {
    if (f.path().extension() != ".png") continue;
    ++pngs;
    std::string path = fs::relative(f.path(), kResources).replace_extension().generic_string();
    SCOPED_TRACE(path);
    SDL_Surface* s = IMG_Load(f.path().c_str());
    ASSERT_NE(s, nullptr) << IMG_GetError();
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    if (!manifest.contains(path)) continue;
    const json& entry = manifest[path];
    if (world.count(path) && entry.contains("size")) {
      EXPECT_EQ(w, entry["size"][0].get<int>()) << "a world sprite's width sets its size on the field";
      EXPECT_EQ(h, entry["size"][1].get<int>()) << "a world sprite's height sets its size on the field";
    }
    if (entry.contains("border")) {  // [left, bottom, right, top]
      const json& b = entry["border"];
      EXPECT_LT(b[0].get<int>() + b[2].get<int>(), w) << "the sliced borders leave no middle to stretch";
      EXPECT_LT(b[1].get<int>() + b[3].get<int>(), h) << "the sliced borders leave no middle to stretch";
    }
  }
  EXPECT_GT(pngs, 0);
}

// A unit's parts are drawn from its template by tools/gen_art.py, which reads each part's sprite path there: a
// template whose part paths change (a new part, or a tint that picks another path) needs the generator run again,
// or that part shows as a labelled placeholder in every battle.
TEST(Pictures, EveryUnitPartHasItsPicture) {
  int parts = 0;
  for (const char* side : {"Good", "Bad"}) {
    for (auto& f : fs::recursive_directory_iterator(kResources / "Animations" / side)) {
      if (f.path().extension() != ".json") continue;
      const json t = readJson(f.path());
      if (!t.is_object() || t.value("kind", "") != "template") continue;
      std::set<std::string> paths;
      sprites(t, {"SkinSprite"}, paths);
      for (const std::string& path : paths) {
        ++parts;
        EXPECT_TRUE(fs::exists(kResources / (path + ".png")))
            << f.path().filename() << ": " << path << " has no picture; run python3 tools/gen_art.py";
      }
    }
  }
  EXPECT_GT(parts, 0);
}

// Every "sprite" a scene, template or clip names, whatever it belongs to.
void spriteFields(const json& o, std::set<std::string>& out) {
  if (o.is_object()) {
    for (auto& [k, v] : o.items()) {
      if (k == "sprite" && v.is_string()) out.insert(v.get<std::string>());
      spriteFields(v, out);
    }
  } else if (o.is_array()) {
    for (const json& v : o) spriteFields(v, out);
  }
}

// The data's own sprite paths and those the code loads by a name of its own (hero icons by fighting type,
// skill levels, boss portraits, act sheets, bestiary icons, the result panel's and pause menu's buttons).
TEST(Pictures, EveryPictureTheGameNamesHasItsPng) {
  std::set<std::string> named;
  for (auto& f : fs::recursive_directory_iterator(kResources))
    if (f.path().extension() == ".json" && f.path().filename() != "manifest.json")
      spriteFields(readJson(f.path()), named);
  engine::testing::World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = registerGame;
  o.start = false;
  engine::testing::World w(o);
  for (const std::string& p : w.registry().needs().sprites) named.insert(p);
  ASSERT_TRUE(named.count("UI/Icons/icons_Heroes_Knight") && named.count("Skills/Crit/skill5"))
      << "the code's names were not read";

  std::string missing;
  for (const std::string& p : named)
    if (!fs::exists(kResources / (p + ".png"))) missing += "\n  " + p;
  EXPECT_TRUE(missing.empty()) << "named but not drawn (run python3 tools/gen_art.py, or draw them there):" << missing;
}

// ---- what the screens draw -----------------------------------------------------------------------------

// Draws the world's current frame as a screenshot and fails the screen when a placeholder was drawn for it.
class Screens {
 public:
  explicit Screens(engine::testing::World& w, int width, int height) : w_(w), width_(width), height_(height) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
  }
  void shoot(const std::string& screen) {
    const fs::path out = fs::temp_directory_path() / ("fortylanes-screen-" + std::to_string(::getpid()) + ".png");
    std::string err;
    ASSERT_TRUE(engine::writeScreenshot(w_.engine(), out.string(), width_, height_, &err)) << screen << ": " << err;
    fs::remove(out);
    std::string drawn;
    for (const auto& [path, n] : w_.engine().module<engine::RenderSystem>()->placeholdersDrawn())
      if (!seen_.count(path)) drawn += " " + path;
    for (const auto& [path, n] : w_.engine().module<engine::RenderSystem>()->placeholdersDrawn()) seen_.insert(path);
    EXPECT_TRUE(drawn.empty()) << screen << " at " << width_ << "x" << height_ << " draws placeholders for" << drawn;
  }
  void tap(const char* name, double wait) {
    EXPECT_TRUE(w_.tap(name)) << name;
    w_.runFor(wait);
  }

 private:
  engine::testing::World& w_;
  int width_, height_;
  std::set<std::string> seen_;
};

void openSave(engine::testing::World& w) {
  engine::Store& s = w.engine().store();
  for (const auto& [k, v] : std::map<std::string, int32_t>{{"StageOpen", 80},
                                                           {"CoinsSave", 5000},
                                                           {"EnemyOpen", 44},
                                                           {"showSkillHelp", 1},
                                                           {"showRate", 1},
                                                           {"langIndex", 2}})
    s.set(k, v);
}

TEST(PicturesOnScreen, TheMenuAndItsScreensDrawNoPlaceholder) {
  for (const auto& [width, height] : {std::pair{1280, 720}, std::pair{2400, 1080}}) {
    // Each walk starts from a fresh menu on a save with everything open.
    auto walk = [width = width, height = height](const std::function<void(engine::testing::World&, Screens&)>& steps) {
      engine::testing::World w(menu_shipped::mainMenu(width, height));
      openSave(w);
      w.frame();
      Screens s(w, width, height);
      steps(w, s);
    };
    walk([](engine::testing::World& w, Screens& s) {
      w.runFor(1.0);
      s.shoot("the menu");
      s.tap("SkillsBut", 0.7);
      s.shoot("the heroes screen");
      s.tap("ArcherPanel", 2.1);
      s.shoot("a class screen");
      s.tap("Left/Pick", 0.5);
      s.shoot("a buy panel");
      s.tap("CoinsBac", 0.5);
      s.shoot("the shop");
    });
    walk([](engine::testing::World&, Screens& s) {
      s.tap("BookBut", 1.0);
      s.shoot("the bestiary");
      s.tap("enemy4", 0.5);
      s.shoot("a bestiary page");
    });
    walk([](engine::testing::World&, Screens& s) {
      s.tap("LevelsBut", 1.6);
      s.shoot("the level map");
    });
  }
}

// A battle of each act with heroes of every class out, then the pause menu and the result panel; and a boss dialog.
TEST(PicturesOnScreen, BattlesAndTheirPanelsDrawNoPlaceholder) {
  for (int32_t level : {9, 19, 29, 39, 49, 59, 69, 79}) {
    SCOPED_TRACE(level);
    engine::testing::World w(test_arena::battleScene(level));
    w.frames(2);
    Screens s(w, 1280, 720);
    StartBattle::GetCoinsLevel = 1000;  // enough for every class at once
    for (const char* hero : {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut"}) s.tap(hero, 0.2);
    w.runFor(6);
    s.shoot("a battle");
    if (level != 9) continue;
    s.tap("MenuBack", 0.3);
    s.shoot("the pause menu");
    s.tap("MenuBack", 0.3);
    engine::broadcast(w.engine().find("MainScript"), "showResult", engine::Value("bad"));
    w.runFor(2.2);
    s.shoot("the result panel");
  }
  engine::testing::World w(test_arena::battleScene(10));
  w.frames(2);
  Screens s(w, 1280, 720);
  w.runFor(1.0);
  s.shoot("a boss dialog");
}

}  // namespace
