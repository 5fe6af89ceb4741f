// What the three cutscenes of "VideoScane" show: backdrops that fill the screen of every phone shape
// we ship for, and the heroes and enemies as their whole battle bodies, walking on the ground.
// (Which scene follows each cutscene is in menu_start_test.cpp.)
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/ui.h"
#include "menu_world.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::testing::World;
using nlohmann::json;
using namespace menu_test;

const fs::path kResources = fs::path(FORTYLANES_CONTENT) / "Resources";
const char* const kCutscenes[] = {"Intro", "CastleCut", "Outro"};  // clipNum 1, 2, 3

json readJson(const fs::path& file) {
  std::ifstream in(file);
  return json::parse(in, nullptr, false);
}

double clipLength(const std::string& cutscene) {
  return readJson(kResources / "UI/Video/Clips" / (cutscene + ".json"))["length"].get<double>();
}

void imagesUnder(GameObject& o, std::vector<GameObject*>& out) {
  if (o.getComponent<engine::Image>()) out.push_back(&o);
  for (GameObject* c : o.children()) imagesUnder(*c, out);
}

// An image the frame draws: shown, with a picture and some opacity, and on the screen.
std::optional<engine::ScreenRect> drawnRect(World& w, GameObject& o) {
  const engine::Image* im = o.getComponent<engine::Image>();
  if (!im || !im->enabled() || !o.activeInHierarchy() || im->sprite.path().empty() || im->color.a <= 0)
    return std::nullopt;
  auto r = w.engine().module<engine::UiSystem>()->screenRect(o);
  const float W = float(w.engine().screenWidth()), H = float(w.engine().screenHeight());
  if (!r || r->x >= W || r->x + r->w <= 0 || r->y >= H || r->y + r->h <= 0 || r->w <= 0 || r->h <= 0)
    return std::nullopt;
  return r;
}

// A cutscene playing on the shipped content at a screen size.
struct Playing {
  SaveFile save;
  World w;
  GameObject* stage;
  Playing(int clip, int width, int height) : w(unstarted(save, width, height)) {
    startAt(w, "VideoScane", clip);
    w.frame();
    stage = &need(w, std::string(kCutscenes[clip - 1]) + "/Stage");
  }
  static GameObject& need(World& w, const std::string& path) {
    engine::ObjectRef o = w.engine().find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
};

// ---- the backdrops ----------------------------------------------------------------------------------

// Watched every few frames, whatever backdrop layer a cutscene draws spans the whole width of the
// screen (no strip of a backdrop sliding in or left behind), and the layers drawn together cover the
// whole height: at no moment does the black behind them or a piece of another shot show.
TEST(CutsceneShots, EveryBackdropDrawnCoversTheWholeScreen) {
  const std::pair<int, int> sizes[] = {{1280, 720}, {1920, 1080}, {2160, 1080}, {2400, 1080}};
  for (auto [width, height] : sizes) {
    for (int clip = 1; clip <= 3; ++clip) {
      SCOPED_TRACE(std::string(kCutscenes[clip - 1]) + " at " + std::to_string(width) + "x" + std::to_string(height));
      Playing p(clip, width, height);
      std::vector<GameObject*> backdrops, all;
      imagesUnder(*p.stage, all);
      for (GameObject* o : all)
        if (o->require<engine::Image>().sprite.path().rfind("Backgrounds/", 0) == 0) backdrops.push_back(o);
      ASSERT_FALSE(backdrops.empty());
      int faults = 0;
      for (double t = 0; t < clipLength(kCutscenes[clip - 1]) - 0.1 && faults < 3; t += 0.05) {
        std::vector<std::pair<float, float>> rows;  // the screen rows each drawn layer covers
        for (GameObject* o : backdrops) {
          auto r = drawnRect(p.w, *o);
          if (!r) continue;
          if (r->x > 0.5f || r->x + r->w < width - 0.5f) {
            ++faults;
            ADD_FAILURE() << "at " << t << " s the backdrop layer " << o->parent()->name() << "/" << o->name()
                          << " covers only x " << r->x << ".." << r->x + r->w << " of " << width;
          }
          rows.push_back({r->y, r->y + r->h});
        }
        std::sort(rows.begin(), rows.end());
        float covered = 0;
        for (auto [y0, y1] : rows)
          if (y0 <= covered + 0.5f) covered = std::max(covered, y1);
        if (covered < height - 0.5f) {
          ++faults;
          ADD_FAILURE() << "at " << t << " s the backdrops cover the screen down to y " << covered << " of " << height;
        }
        p.w.frames(3);
      }
    }
  }
}

// ---- the cast -----------------------------------------------------------------------------------------

struct Size {
  double w = 0, h = 0;
};

Size pngSize(const std::string& path) {
  SDL_Surface* s = IMG_Load((kResources / (path + ".png")).c_str());
  if (!s) return {};
  Size out{double(s->w), double(s->h)};
  SDL_FreeSurface(s);
  return out;
}

// A part of a unit as the battle draws it: its picture and its centre and size in battle pixels (y up).
struct Part {
  std::string sprite;
  double x = 0, y = 0, w = 0, h = 0;
};

// The parts a unit's template shows at rest: its body's pictures and an enemy's shadow, not its health
// bar nor a part kept invisible until a cast.
void templateParts(const json& node, double x, double y, double sx, double sy, const json& manifest,
                   std::map<std::string, Part>& out) {
  json p = node.value("position", json::array({0, 0, 0})), s = node.value("scale", json::array({1, 1, 1}));
  x += p[0].get<double>() * 100 * sx;
  y += p[1].get<double>() * 100 * sy;
  sx *= s[0].get<double>();
  sy *= s[1].get<double>();
  const std::string name = node.value("name", "");
  for (const json& c : node.value("components", json::array())) {
    const std::string type = c.value("type", "");
    if (!c.contains("sprite") || !c["sprite"].is_string()) continue;
    if (type != "SkinSprite" && !(type == "SpriteRenderer" && name == "shadow")) continue;
    if (c.value("color", json::array({1, 1, 1, 1}))[3].get<double>() <= 0) continue;
    const std::string sprite = c["sprite"];
    Size size = pngSize(sprite);
    json pivot =
        manifest.contains(sprite) ? manifest[sprite].value("pivot", json::array({0.5, 0.5})) : json::array({0.5, 0.5});
    const double w = size.w * sx, h = size.h * sy;
    out[name] = {sprite, x + (0.5 - pivot[0].get<double>()) * w, y + (0.5 - pivot[1].get<double>()) * h, w, h};
  }
  for (const json& c : node.value("children", json::array())) templateParts(c, x, y, sx, sy, manifest, out);
}

const json* child(const json& node, const std::string& name) {
  auto kids = node.find("children");
  if (kids == node.end()) return nullptr;
  for (const json& c : *kids)
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

// The cast of every cutscene are units drawn whole, not portraits: each figure is named after a unit
// template and is that template's body part for part, with the same names, laid out as the template
// lays them out at one scale for the whole cast (so a boss stands as much taller than a hero as on
// the field), each part's picture the battle's drawing drawn larger, in its proportions.
TEST(CutsceneCast, EveryFigureIsItsUnitsWholeBody) {
  const json scene = readJson(kResources / "Scenes/VideoScane.json");
  const json manifest = readJson(kResources / "manifest.json")["sprites"];
  const std::string text = scene.dump();
  for (std::size_t at = text.find("\"UI/Icons/"); at != std::string::npos; at = text.find("\"UI/Icons/", at + 1))
    ADD_FAILURE() << "a cutscene shows the portrait " << text.substr(at, text.find('"', at + 1) - at + 1);

  const json* canvas = nullptr;
  for (const json& r : scene["roots"])
    if (r.value("name", "") == "Canvas") canvas = &r;
  ASSERT_TRUE(canvas);
  double scale = 0;  // canvas units per battle pixel, one for the whole cast
  for (const char* cutscene : kCutscenes) {
    const json* cut = child(*canvas, cutscene);
    const json* cast = cut ? child(*child(*cut, "Stage"), "Cast") : nullptr;
    ASSERT_TRUE(cast) << cutscene << " has no Stage/Cast";
    ASSERT_GE(cast->value("children", json::array()).size(), 3u) << cutscene;
    for (const json& fig : (*cast)["children"]) {
      const std::string tag = fig["name"];
      SCOPED_TRACE(std::string(cutscene) + "/" + tag);
      json tpl;
      for (const char* side : {"Good", "Bad"})
        if (fs::exists(kResources / "Animations" / side / tag / (tag + ".json")))
          tpl = readJson(kResources / "Animations" / side / tag / (tag + ".json"));
      ASSERT_TRUE(tpl.is_object()) << "no unit template is named " << tag;
      std::map<std::string, Part> want;
      json root = tpl["root"];
      root["position"] = json::array({0, 0, 0});
      templateParts(root, 0, 0, 1, 1, manifest, want);
      ASSERT_FALSE(want.empty());

      const json* body = child(fig, "body");
      ASSERT_TRUE(body) << "a figure's parts sit in its body";
      const json& size = fig["rect"]["sizeDelta"];
      std::map<std::string, Part> got;
      for (const json& c : (*body)["children"]) {
        const std::string name = c["name"];
        const json& r = c["rect"];
        ASSERT_EQ(r["anchorMin"], r["anchorMax"]) << name;
        json pivot = r.value("pivot", json::array({0.5, 0.5}));
        std::string sprite;
        for (const json& comp : c.value("components", json::array()))
          if (comp.value("type", "") == "Image") sprite = comp.value("sprite", "");
        const double w = r["sizeDelta"][0], h = r["sizeDelta"][1];
        Part part{sprite,
                  r["anchorMin"][0].get<double>() * size[0].get<double>() + r["anchoredPosition"][0].get<double>() +
                      (0.5 - pivot[0].get<double>()) * w,
                  r["anchorMin"][1].get<double>() * size[1].get<double>() + r["anchoredPosition"][1].get<double>() +
                      (0.5 - pivot[1].get<double>()) * h,
                  w, h};
        if (c.value("active", true)) {
          got[name] = part;
        } else {  // a walking pose of a part stands where the part does
          const std::string of = name.substr(0, name.find('_'));
          ASSERT_TRUE(want.count(of)) << name << " is a pose of no part";
          EXPECT_TRUE(fs::exists(kResources / (sprite + ".png"))) << sprite;
        }
      }
      std::vector<std::string> wantNames, gotNames;
      for (auto& [n, _] : want) wantNames.push_back(n);
      for (auto& [n, _] : got) gotNames.push_back(n);
      ASSERT_EQ(gotNames, wantNames) << "the figure's parts are the template's";

      const Part& w0 = want.begin()->second;
      const Part& g0 = got.begin()->second;
      if (scale == 0) scale = g0.w / w0.w;
      for (auto& [name, w] : want) {
        const Part& g = got[name];
        SCOPED_TRACE(name);
        EXPECT_NEAR(g.w, w.w * scale, 0.5);
        EXPECT_NEAR(g.h, w.h * scale, 0.5);
        EXPECT_NEAR(g.x - g0.x, (w.x - w0.x) * scale, 0.5) << "laid out as the template lays it out";
        EXPECT_NEAR(g.y - g0.y, (w.y - w0.y) * scale, 0.5) << "laid out as the template lays it out";
        const Size battle = pngSize(w.sprite), drawn = pngSize(g.sprite);
        ASSERT_GT(drawn.w, 0) << g.sprite << " has no picture";
        EXPECT_GE(drawn.w, 2 * battle.w) << g.sprite << " is drawn no larger than the battle's " << w.sprite;
        EXPECT_NEAR(drawn.w / drawn.h, battle.w / battle.h, 0.04 * battle.w / battle.h)
            << g.sprite << " is not drawn in the proportions of " << w.sprite;
      }
    }
  }
  EXPECT_GE(scale, 1.5) << "the cast is drawn larger than on the field";
}

// A figure that moves over the ground walks: while its feet travel, its body bobs, and a figure with
// walking poses changes pose as it goes; and wherever it is drawn, its feet are on the backdrop's ground.
TEST(CutsceneCast, FiguresWalkOnTheGroundRatherThanGlide) {
  for (int clip = 1; clip <= 3; ++clip) {
    SCOPED_TRACE(kCutscenes[clip - 1]);
    Playing p(clip, 1280, 720);
    GameObject& cast = Playing::need(p.w, std::string(kCutscenes[clip - 1]) + "/Stage/Cast");
    struct Seen {
      float x, bob;
      std::string pose;  // the parts of its body shown
    };
    std::map<std::string, std::vector<Seen>> seen;
    std::set<std::string> posed;  // figures with walking poses: parts hidden while they stand
    std::vector<GameObject*> grounds, all;
    imagesUnder(*p.stage, all);
    for (GameObject* o : all)
      if (o->name() == "ground") grounds.push_back(o);
    for (double t = 0; t < clipLength(kCutscenes[clip - 1]) - 0.1; t += 1.0 / 60) {
      for (GameObject* fig : cast.children()) {
        GameObject* body = fig->transform().find("body").tryGet();
        ASSERT_TRUE(body) << fig->name();
        Seen s{fig->transform().anchoredPosition().x, body->transform().anchoredPosition().y, ""};
        for (GameObject* c : body->children()) {
          if (c->activeSelf()) s.pose += c->name() + " ";
          else if (t == 0) posed.insert(fig->name());
        }
        seen[fig->name()].push_back(s);

        std::vector<GameObject*> parts;
        imagesUnder(*fig, parts);
        if (std::none_of(parts.begin(), parts.end(), [&](GameObject* o) { return drawnRect(p.w, *o).has_value(); }))
          continue;
        // The feet: the root rect's pivot, where the figure stands.
        auto r = p.w.engine().module<engine::UiSystem>()->screenRect(*fig);
        ASSERT_TRUE(r);
        const float feet = r->y + r->h * (1 - fig->transform().rect().pivot.y);
        bool onGround = false;
        for (GameObject* g : grounds)
          if (auto gr = drawnRect(p.w, *g)) onGround |= feet >= gr->y && feet <= gr->y + gr->h;
        EXPECT_TRUE(onGround) << fig->name() << " at " << t << " s stands at y " << feet << ", off the ground";
      }
      p.w.frame();
    }
    // Walking, the body is never still for long: no stretch of its way longer than a stride's worth
    // passes with one bob height, or (with walking poses) one pose.
    for (auto& [name, frames] : seen) {
      float sinceBob = 0, sincePose = 0;
      for (std::size_t i = 1; i < frames.size(); ++i) {
        const float moved = std::fabs(frames[i].x - frames[i - 1].x);
        sinceBob = frames[i].bob != frames[i - 1].bob ? 0 : sinceBob + moved;
        sincePose = frames[i].pose != frames[i - 1].pose ? 0 : sincePose + moved;
        if (sinceBob > 60 || (posed.count(name) && sincePose > 60)) {
          ADD_FAILURE() << name << " glides at " << i / 60.0
                        << " s: " << (sinceBob > 60 ? "its body does not bob" : "its legs keep one pose");
          break;
        }
      }
    }
  }
}

}  // namespace
