#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/platform/input_script.h"
#include "engine/platform/runner.h"
#include "engine/render/draw.h"
#include "engine/render/render.h"
#include "engine/render/sprite.h"
#include "engine/scene/engine.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

namespace fs = std::filesystem;
using engine::testing::World;

namespace {

void useDummyDrivers() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
}

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path tempPath(const std::string& name) {
  return fs::temp_directory_path() / ("fortylanes-render-" + std::to_string(::getpid()) + "-" + name);
}

// The bytes of a PNG of the picture, which it frees.
std::string pngOf(SDL_Surface* s) {
  fs::path p = tempPath("src.png");
  IMG_SavePNG(s, p.c_str());
  SDL_FreeSurface(s);
  std::string bytes = readFile(p);
  fs::remove(p);
  return bytes;
}

// The bytes of a PNG of one colour, or of two: the left half, then the right.
std::string pngBytes(int w, int h, SDL_Color c, std::optional<SDL_Color> right = {}) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
  if (right) {
    SDL_Rect half{w / 2, 0, w - w / 2, h};
    SDL_FillRect(s, &half, SDL_MapRGBA(s->format, right->r, right->g, right->b, right->a));
  }
  return pngOf(s);
}

struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const fs::path& p) {
    if (SDL_Surface* raw = IMG_Load(p.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() {
    if (s) SDL_FreeSurface(s);
  }
  SDL_Color at(int x, int y) const {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  SDL_Color at(engine::Vec2 v) const { return at(int(std::floor(v.x)), int(std::floor(v.y))); }
};

SDL_Color expect8(engine::Color c) {
  auto ch = [](float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {ch(c.r), ch(c.g), ch(c.b), 255};
}

bool near(SDL_Color a, SDL_Color b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

std::string show(SDL_Color c) {
  std::ostringstream o;
  o << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
  return o.str();
}

World::Options options(std::map<std::string, std::string> files, std::string scene = "", int width = 1280,
                       int height = 720) {
  World::Options o;
  o.files = std::move(files);
  o.scene = std::move(scene);
  o.width = width;
  o.height = height;
  return o;
}

const SDL_Color kRed{230, 20, 20, 255}, kBlue{20, 20, 230, 255}, kGreen{20, 200, 20, 255};

const char* kShotScene = R"({
  "kind": "scene",
  "roots": [
    { "name": "Main Camera", "position": [0, 0, -10],
      "components": [ { "type": "Camera", "orthographicSize": 5, "background": [0.1, 0.1, 0.1, 1] } ] },
    { "name": "Blue", "position": [-2.5, 0, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Blue", "sortingLayer": "2" } ] },
    { "name": "Red", "position": [-3, 0, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Red", "sortingLayer": "1", "order": 100 } ] },
    { "name": "Ghost", "position": [3, 1, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Ghost" } ] },
    { "name": "Ground", "position": [3, 1, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Green", "sortingLayer": "Background", "order": 999 } ] },
    { "name": "Flip", "position": [-1, 2, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Halves", "flipX": true } ] },
    { "name": "Turn", "position": [1, 2, 0], "rotation": 90,
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Halves" } ] },
    { "name": "Junk", "position": [0, -3, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Junk" } ] },
    { "name": "Torn", "position": [3, -3, 0],
      "components": [ { "type": "SkinSprite", "sprite": "Art/Torn" } ] },
    { "name": "Over", "position": [-1.5, 4, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Red", "sortingLayer": "Overlay" } ] },
    { "name": "Fore", "position": [-3.5, 4, 0],
      "components": [ { "type": "SpriteRenderer", "sprite": "Art/Blue", "sortingLayer": "Foreground", "order": 999 } ] },
    { "name": "Canvas",
      "components": [ { "type": "Canvas", "referenceHeight": 360 } ],
      "children": [
        { "name": "Gone", "rect": { "anchoredPosition": [0, -150], "sizeDelta": [40, 20] },
          "components": [ { "type": "Image", "color": [1, 0, 1, 1] } ] },
        { "name": "Frame",
          "rect": { "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-10, 10], "sizeDelta": [100, 60] },
          "components": [ { "type": "Image", "sprite": "Art/Frame", "imageType": "sliced", "fillCenter": false } ] },
        { "name": "Panel",
          "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "anchoredPosition": [10, -10], "sizeDelta": [300, 60] },
          "components": [ { "type": "Image", "color": [0.1, 0.2, 0.6, 1] } ],
          "children": [
            { "name": "Label",
              "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-10, 0] },
              "components": [ { "type": "Text", "text": "Уровень: 12", "fontSize": 24, "color": [1, 1, 1, 1],
                                "alignment": "middleLeft" } ] } ] } ] }
  ]
})";

}  // namespace

// One scene through the software screenshot: layers, placeholders, broken art, an image and Cyrillic text.
TEST(RenderScreenshot, DrawsWorldThenCanvasAt640x360) {
  useDummyDrivers();
  std::string red = pngBytes(100, 100, kRed);
  World w(options(
      {{"build.json", R"({"scenes": ["Shot"]})"},
       {"Resources/Scenes/Shot.json", kShotScene},
       {"Resources/manifest.json",
        R"({"sprites": {"Art/Ghost": {"size": [200, 100]}, "Art/Frame": {"size": [64, 64], "border": [8, 8, 8, 8]}}})"},
       {"Resources/Art/Red.png", red},
       {"Resources/Art/Blue.png", pngBytes(100, 100, kBlue)},
       {"Resources/Art/Green.png", pngBytes(400, 20, kGreen)},
       {"Resources/Art/Halves.png", pngBytes(100, 100, kRed, kBlue)},
       {"Resources/Art/Junk.png", "this is not a picture"},
       {"Resources/Art/Torn.png", red.substr(0, 40)}},
      "Shot", 640, 360));
  w.frame();
  engine::Engine& e = w.engine();
  // An image pointed at a path with no sprite draws nothing at all.
  e.find("Gone")->getComponent<engine::Image>()->setSprite(engine::loadSprite("Art/Nothing"));
  fs::path out = tempPath("shot.png");
  std::string err;
  ASSERT_TRUE(engine::writeScreenshot(e, out.string(), 640, 360, &err)) << err;
  ASSERT_TRUE(engine::writeScreenshot(e, out.string(), 640, 360, &err)) << err;  // broken art is reported once
  Picture pic(out);
  fs::remove(out);
  ASSERT_NE(pic.s, nullptr) << IMG_GetError();
  EXPECT_EQ(pic.s->w, 640);
  EXPECT_EQ(pic.s->h, 360);

  std::set<uint32_t> colours;
  for (int y = 0; y < 360; y += 2)
    for (int x = 0; x < 640; x += 2) {
      SDL_Color c = pic.at(x, y);
      colours.insert((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b);
    }
  EXPECT_GE(colours.size(), 8u);

  auto* cam = engine::Camera::main();
  ASSERT_NE(cam, nullptr);
  auto px = [&](float x, float y) { return cam->worldToScreen({x, y, 0}); };
  const SDL_Color background{25, 25, 25, 255};
  EXPECT_TRUE(near(pic.at(px(0, 4)), background));
  EXPECT_TRUE(near(pic.at(320, 330), background)) << show(pic.at(320, 330));

  // Red on "1" with a high order stays under blue on "2", whatever their hierarchy order.
  EXPECT_TRUE(near(pic.at(px(-3.25f, 0)), kRed)) << show(pic.at(px(-3.25f, 0)));
  EXPECT_TRUE(near(pic.at(px(-2.75f, 0)), kBlue)) << show(pic.at(px(-2.75f, 0)));
  EXPECT_TRUE(near(pic.at(px(-2.25f, 0)), kBlue));

  // A mirrored sprite (rect path) and a quarter turn counter-clockwise (triangle path).
  EXPECT_TRUE(near(pic.at(px(-1, 2) + engine::Vec2{-9, 0}), kBlue));
  EXPECT_TRUE(near(pic.at(px(-1, 2) + engine::Vec2{9, 0}), kRed));
  EXPECT_TRUE(near(pic.at(px(1, 2) + engine::Vec2{0, 9}), kRed)) << show(pic.at(px(1, 2) + engine::Vec2{0, 9}));
  EXPECT_TRUE(near(pic.at(px(1, 2) + engine::Vec2{0, -9}), kBlue)) << show(pic.at(px(1, 2) + engine::Vec2{0, -9}));

  // The declared sprite without art: 200x100 px at ppu 100, its own colour, over the ground.
  SDL_Color ghost = expect8(engine::placeholderColorFor("Art/Ghost"));
  engine::Vec2 g = px(3, 1);
  for (engine::Vec2 off : {engine::Vec2{-28, 0}, engine::Vec2{28, 0}, engine::Vec2{0, -13}, engine::Vec2{0, 13}})
    EXPECT_TRUE(near(pic.at(g + off), ghost)) << show(pic.at(g + off)) << " want " << show(ghost);
  engine::Color dark = engine::placeholderColorFor("Art/Ghost");
  SDL_Color edge = expect8({dark.r * 0.6f, dark.g * 0.6f, dark.b * 0.6f, 1});
  bool edgeSeen = false;
  for (int x = int(g.x) - 37; x <= int(g.x) - 35; ++x) edgeSeen = edgeSeen || near(pic.at(x, int(g.y)), edge, 4);
  EXPECT_TRUE(edgeSeen) << "no darker border at the left edge";
  int label = 0;  // the "Ghost" label sits in the middle
  for (int y = int(g.y) - 6; y <= int(g.y) + 6; ++y)
    for (int x = int(g.x) - 16; x <= int(g.x) + 16; ++x) label += pic.at(x, y).r < 80;
  EXPECT_GT(label, 10);
  EXPECT_TRUE(near(pic.at(px(3 + 1.5f, 1)), kGreen));  // the ground shows beside it

  // A file that is not a PNG, and one whose pixels will not decode: placeholders, each logged once.
  EXPECT_TRUE(near(pic.at(px(0, -3)), expect8(engine::placeholderColorFor("Art/Junk"))));
  EXPECT_TRUE(near(pic.at(px(3, -3) + engine::Vec2{-13, -13}), expect8(engine::placeholderColorFor("Art/Torn"))));
  int junk = 0, torn = 0;
  for (const std::string& l : w.logs(engine::LogLevel::error)) {
    junk += l.find("Art/Junk") != std::string::npos;
    torn += l.find("Art/Torn") != std::string::npos;
  }
  EXPECT_EQ(junk, 1);
  EXPECT_EQ(torn, 1);
  // Every placeholder is counted at each of the two draws, and each path warns at its first.
  auto* rs = e.module<engine::RenderSystem>();
  ASSERT_NE(rs, nullptr);
  EXPECT_EQ(rs->placeholdersDrawn(),
            (std::map<std::string, uint64_t>{{"Art/Frame", 2}, {"Art/Ghost", 2}, {"Art/Junk", 2}, {"Art/Torn", 2}}));
  for (const char* path : {"Art/Frame", "Art/Ghost", "Art/Junk", "Art/Torn"}) {
    int warned = 0;
    for (const std::string& l : w.logs(engine::LogLevel::warning))
      warned += l.find(std::string("\"") + path + "\" has no picture") != std::string::npos;
    EXPECT_EQ(warned, 1) << path;
  }

  // The canvas: a plain colour panel and white text inside the label's rect.
  auto* ui = e.module<engine::UiSystem>();
  auto panel = ui->screenRect(*e.find("Panel"));
  auto text = ui->screenRect(*e.find("Label"));
  ASSERT_TRUE(panel && text);
  SDL_Color panelColour = expect8({0.1f, 0.2f, 0.6f, 1});
  EXPECT_TRUE(near(pic.at(int(panel->x + panel->w - 3), int(panel->y + 3)), panelColour));
  int white = 0, plain = 0;
  for (int y = int(text->y); y < int(text->y + text->h); ++y)
    for (int x = int(text->x); x < int(text->x + text->w); ++x) {
      SDL_Color c = pic.at(x, y);
      white += c.r > 200 && c.g > 200 && c.b > 200;
      plain += near(c, panelColour);
    }
  EXPECT_GT(white, 100);
  EXPECT_GT(plain, white);  // text, not a filled box
  // A sliced frame without its art and without its middle: the ring only.
  auto frame = ui->screenRect(*e.find("Frame"));
  ASSERT_TRUE(frame);
  EXPECT_TRUE(near(pic.at(int(frame->x + 3), int(frame->y + 30)), expect8(engine::placeholderColorFor("Art/Frame"))));
  EXPECT_TRUE(near(pic.at(int(frame->x + 50), int(frame->y + 30)), background))
      << show(pic.at(int(frame->x + 50), int(frame->y + 30)));
  // The canvas covers the world up to "Foreground"; "Overlay" draws over the canvas.
  EXPECT_TRUE(near(pic.at(px(-3.5f, 4)), panelColour)) << show(pic.at(px(-3.5f, 4)));
  EXPECT_TRUE(near(pic.at(px(-1.5f, 4)), kRed)) << show(pic.at(px(-1.5f, 4)));
}

TEST(RenderCamera, ScreenAndWorldRoundTrip) {
  struct Case {
    int w, h;
    engine::Vec3 cam;
    float size;
  } cases[] = {{640, 360, {0, 0, -10}, 5}, {1280, 720, {4.5f, -2, -10}, 5}, {333, 777, {-100, 50, 3}, 0.75f}};
  for (const Case& c : cases) {
    World w(options({}, "", c.w, c.h));
    engine::GameObject& o = *w.engine().createObject("Main Camera");
    o.transform().setPosition(c.cam);
    auto& cam = o.addComponent<engine::Camera>();
    cam.orthographicSize = c.size;
    float upp = 2 * c.size / float(c.h);
    engine::Vec3 centre = cam.screenToWorld({c.w / 2.0f, c.h / 2.0f});
    EXPECT_NEAR(centre.x, c.cam.x, 1e-4);
    EXPECT_NEAR(centre.y, c.cam.y, 1e-4);
    engine::Vec3 topLeft = cam.screenToWorld({0, 0});
    EXPECT_NEAR(topLeft.x, c.cam.x - c.w / 2.0f * upp, 1e-3);
    EXPECT_NEAR(topLeft.y, c.cam.y + c.size, 1e-3);  // y up in the world, down on screen
    for (engine::Vec2 p : {engine::Vec2{0, 0}, engine::Vec2{17.5f, 300}, engine::Vec2{float(c.w), float(c.h)}}) {
      engine::Vec2 back = cam.worldToScreen(cam.screenToWorld(p));
      EXPECT_NEAR(back.x, p.x, 2e-2);
      EXPECT_NEAR(back.y, p.y, 2e-2);
    }
    EXPECT_EQ(engine::Camera::main(), &cam);
    cam.orthographicSize = 0;  // unusable: no division by zero, the screen centre
    engine::Vec2 mid = cam.worldToScreen({1, 1, 0});
    EXPECT_EQ(mid.x, c.w / 2.0f);
    EXPECT_EQ(mid.y, c.h / 2.0f);
  }
}

TEST(RenderSorting, LayerThenOrderThenHierarchy) {
  World w;
  engine::Engine& e = w.engine();
  auto add = [&](const std::string& name, const std::string& layer, int order) -> engine::SpriteRenderer& {
    auto& s = e.createObject(name)->addComponent<engine::SpriteRenderer>();
    s.setSortingLayer(layer);
    s.order = order;
    return s;
  };
  auto& a = add("A", "Foreground", 0);
  add("O", "Overlay", -5);
  add("B", "1", 5);
  add("C", "1", -1);
  add("D", "Default", 0);
  add("E", "40", 0);
  add("F", "Background", 100);
  add("G", "1", 5);
  add("Off", "2", 0).setEnabled(false);
  add("Hidden", "2", 0).gameObject().setActive(false);
  auto names = [&] {
    std::string s;
    for (auto* r : e.module<engine::RenderSystem>()->worldDrawOrder()) s += r->gameObject().name();
    return s;
  };
  EXPECT_EQ(names(), "FDCBGEAO");
  EXPECT_TRUE(w.logs(engine::LogLevel::warning).empty());

  // Unknown names set by code draw on "Default" and warn once per name.
  a.setSortingLayer("20.0");
  a.setSortingLayer("20.0");
  a.setSortingLayer("41");
  EXPECT_EQ(a.sortingLayer(), "41");
  EXPECT_EQ(a.sortingLayerIndex(), engine::kDefaultSortingLayer);
  EXPECT_EQ(names(), "FADCBGEO");
  EXPECT_EQ(w.logs(engine::LogLevel::warning).size(), 2u);
  a.setSortingLayer("20");
  EXPECT_EQ(names(), "FDCBGAEO");
}

TEST(RenderContent, UnknownLayerInDataNamesFileObjectAndField) {
  struct Case {
    const char* type;
    const char* layer;
    const char* want;
  } cases[] = {{"SpriteRenderer", R"("41")", R"(SpriteRenderer.sortingLayer: unknown layer "41")"},
               {"SkinSprite", R"("20.0")", R"(SkinSprite.sortingLayer: unknown layer "20.0")"},
               {"SpriteRenderer", R"("default")", R"(unknown layer "default")"},
               {"SkinSprite", "7", "SkinSprite.sortingLayer: expected a sorting layer name"}};
  for (const Case& c : cases) {
    std::string knight = std::string(R"({"kind": "template", "root": {"name": "Knight", "children": [
        {"name": "Health", "children": [{"name": "barHealth", "components": [{"type": ")") +
                         c.type + R"(", "sortingLayer": )" + c.layer + "}]}]}]}}";
    std::string what;
    try {
      World w(options({{"Resources/Units/Knight.json", knight}}));
    } catch (const engine::ContentError& err) {
      what = err.what();
    }
    EXPECT_NE(what.find("Resources/Units/Knight.json: object \"Health/barHealth\""), std::string::npos) << what;
    EXPECT_NE(what.find(c.want), std::string::npos) << what;
  }
}

TEST(RenderContent, SheetSlicesAndBadManifest) {
  {
    World w(options({{"Resources/manifest.json", R"({"sprites": {
      "Sheets/Level": {"size": [300, 100], "ppu": 50, "slices": [[0, 0, 100, 100], [100, 0, 100, 100], [200, 0, 100, 50]]},
      "Art/Plain": {}}})"}}));
    engine::Sprites sheet = engine::loadSprites("Sheets/Level");
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_EQ(sheet.at(2)->height, 50);
    EXPECT_EQ(sheet.at(1)->ppu, 50);
    EXPECT_TRUE(sheet.at(0)->isPlaceholder());
    EXPECT_THROW(sheet.at(3), engine::IndexOutOfRange);
    EXPECT_THROW(sheet.at(-1), engine::IndexOutOfRange);
    EXPECT_EQ(engine::loadSprites("Art/Plain").size(), 1u);  // a plain sprite is a sheet of one
    EXPECT_EQ(engine::loadSprites("Art/Plain").at(0)->width, 64);
    EXPECT_TRUE(engine::loadSprites("Art/Missing").empty());
  }

  for (const char* bad :
       {R"({"sprites": {"A": {"ppu": 0}}})", R"({"sprites": {"A": {"size": [0, 5]}}})",
        R"({"sprites": {"A": {"slices": [[0, 0, 4]]}}})", R"({"sprites": {"A": {"pivott": [0, 0]}}})"}) {
    std::string what;
    try {
      World bw(options({{"Resources/manifest.json", bad}}));
    } catch (const engine::ContentError& err) {
      what = err.what();
    }
    EXPECT_NE(what.find("Resources/manifest.json: sprites \"A\""), std::string::npos) << bad << " -> " << what;
  }
}

TEST(RenderImage, FillAmountIsClamped) {
  World w;
  auto& im = w.engine().createObject("Fill")->addComponent<engine::Image>();
  struct Case {
    float in, out;
  } cases[] = {{1.04f, 1}, {-0.2f, 0}, {NAN, 0}, {0.25f, 0.25f}};
  for (const Case& c : cases) {
    im.setFillAmount(c.in);
    EXPECT_EQ(im.fillAmount(), c.out) << c.in;
  }
}

// A label too small for its text at its size is drawn smaller, never spilling out of its box:
// a ten-digit purse stays inside its panel, with a fixed size or a best fit whose least size
// is still too big. A label that fits keeps its size.
TEST(RenderText, LabelsShrinkToStayInsideTheirBox) {
  useDummyDrivers();
  auto label = [](const char* name, int y, int w, const char* text, const char* fit) {
    return std::string(R"({ "name": ")") + name +
           R"(", "rect": { "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
        "anchoredPosition": [20, )" +
           std::to_string(-y) + R"(], "sizeDelta": [)" + std::to_string(w) + R"(, 40] },
        "components": [ { "type": "Text", "text": ")" +
           text + R"(", "color": [1, 1, 1, 1], "alignment": "middleLeft", )" + fit + " } ] }";
  };
  const std::string scene = R"({"kind": "scene", "roots": [
      { "name": "Main Camera", "components": [ { "type": "Camera", "background": [0, 0, 0, 1] } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ )" +
                            label("Fixed", 20, 120, "1234567890", R"("fontSize": 36)") + ", " +
                            label("Best", 100, 120, "1234567890", R"("bestFit": true, "minSize": 30, "maxSize": 40)") +
                            ", " + label("Roomy", 180, 400, "1234567890", R"("fontSize": 36)") + " ] } ] }";
  World w(
      options({{"build.json", R"({"scenes": ["Shot"]})"}, {"Resources/Scenes/Shot.json", scene}}, "Shot", 640, 360));
  w.frame();
  fs::path out = tempPath("labels.png");
  std::string err;
  ASSERT_TRUE(engine::writeScreenshot(w.engine(), out.string(), 640, 360, &err)) << err;
  Picture pic(out);
  fs::remove(out);
  ASSERT_NE(pic.s, nullptr);
  auto* ui = w.engine().module<engine::UiSystem>();
  std::map<std::string, int> inside, width;
  int outside = 0;
  std::vector<std::pair<std::string, engine::ScreenRect>> boxes;
  for (const char* n : {"Fixed", "Best", "Roomy"}) boxes.push_back({n, *ui->screenRect(*w.engine().find(n))});
  for (int y = 0; y < 360; ++y)
    for (int x = 0; x < 640; ++x) {
      if (pic.at(x, y).r < 128) continue;
      bool in = false;
      for (auto& [n, r] : boxes)
        if (r.contains({float(x) + 0.5f, float(y) + 0.5f})) {
          ++inside[n];
          width[n] = std::max(width[n], x - int(r.x) + 1);
          in = true;
        }
      outside += !in;
    }
  EXPECT_EQ(outside, 0) << "text drawn outside its box";
  for (const char* n : {"Fixed", "Best", "Roomy"}) EXPECT_GT(inside[n], 50) << n;
  EXPECT_GT(width["Roomy"], 150) << "a label that fits keeps its size";
}

// The windowed loop on SDL's dummy driver: the input script taps a button, and a quit signal
// raised by the click ends the run cleanly.
TEST(RenderWindow, ScriptTapsAndSignalQuits) {
  useDummyDrivers();
  World w(
      options({{"build.json", R"({"scenes": ["Menu"]})"}, {"Resources/Scenes/Menu.json", R"({"kind": "scene", "roots": [
      {"name": "Main Camera", "components": [{"type": "Camera"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Go", "rect": {"sizeDelta": [100, 40]}, "components": [{"type": "Image"}, {"type": "Button"}]}]}]})"}},
              "Menu"));
  engine::Engine& e = w.engine();
  int clicks = 0;
  std::string title;
  e.find("Go")->getComponent<engine::Button>()->addListener([&] {
    ++clicks;
    // SDL2 has no list of windows: the one open now is found by its number.
    for (Uint32 id = 1; id < 1000 && title.empty(); ++id)
      if (SDL_Window* win = SDL_GetWindowFromID(id)) title = SDL_GetWindowTitle(win);
    std::raise(SIGTERM);
  });
  engine::CommandLine cl;
  cl.width = 320;
  cl.height = 200;
  cl.runFor = 5.0;  // a safety net; the signal should end the run long before
  engine::ScriptPlayer script(engine::parseInputScript("0.05 tap Go\n", "script"));
  EXPECT_EQ(engine::runWindowed(e, cl, script, "prog", "A Title"), 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(title, "A Title");
  EXPECT_TRUE(e.finished());
  EXPECT_LT(e.realMicros(), 4000000);
  EXPECT_EQ(e.screenWidth(), 320);
  EXPECT_EQ(e.screenHeight(), 200);
  EXPECT_EQ(w.traceEvents("click").size(), 1u);
}

namespace {

// A 16x16 picture with transparent margins, soft (half transparent) edges and two colours.
std::string spriteBytes() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, 0);
  for (int y = 2; y < 14; ++y)
    for (int x = 3; x < 13; ++x) {
      bool rim = x == 3 || x == 12 || y == 2 || y == 13;
      SDL_Rect px{x, y, 1, 1};
      SDL_FillRect(s, &px, SDL_MapRGBA(s->format, x < 8 ? 240 : 60, 180, y < 8 ? 40 : 220, rim ? 110 : 255));
    }
  return pngOf(s);
}

// A 32x16 band: opaque rows top and bottom (the bottom with a notch), one half transparent
// row, clear between.
std::string bandBytes() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, 0);
  SDL_Rect top{0, 0, 32, 2}, soft{0, 12, 32, 1}, bottom{0, 13, 32, 3}, notch{10, 13, 5, 2};
  SDL_FillRect(s, &top, SDL_MapRGBA(s->format, 30, 60, 200, 255));
  SDL_FillRect(s, &soft, SDL_MapRGBA(s->format, 250, 250, 250, 120));
  SDL_FillRect(s, &bottom, SDL_MapRGBA(s->format, 120, 40, 90, 255));
  SDL_FillRect(s, &notch, 0);
  return pngOf(s);
}

// What a software drawing of the engine's scene looks like, pixel by pixel.
struct Canvas32 {
  SDL_Surface* s;
  SDL_Renderer* r;
  Canvas32(int w, int h)
      : s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)), r(SDL_CreateSoftwareRenderer(s)) {}
  ~Canvas32() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
  }
  void draw(engine::SceneDrawer& d, engine::Engine& e) {
    d.draw(e);
    SDL_RenderFlush(r);
  }
  Uint32 at(int x, int y) const { return static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x]; }
};

// Draws the scene afresh on `plain`, keeping nothing, and expects `kept` to hold the same picture.
void expectSamePicture(const Canvas32& kept, Canvas32& plain, engine::Engine& e, const std::string& contentRoot) {
  engine::SceneDrawer fresh(plain.r, engine::findFont(contentRoot));
  fresh.setScaledCache(false);
  plain.draw(fresh, e);
  int differ = 0, worst = 0;
  for (int y = 0; y < plain.s->h; ++y)
    for (int x = 0; x < plain.s->w; ++x) {
      Uint32 a = kept.at(x, y), b = plain.at(x, y);
      int d = 0;
      for (int sh = 0; sh < 32; sh += 8) d = std::max(d, std::abs(int((a >> sh) & 255) - int((b >> sh) & 255)));
      differ += d > 0;
      worst = std::max(worst, d);
    }
  EXPECT_EQ(worst, 0) << differ << " pixels differ";
}

}  // namespace

// The drawer keeps scaled and tinted copies, skips what is off screen or invisible and caches
// labels. Drawn on after the scene changes, its picture must match a drawing that keeps
// nothing: a stale copy, a copy at the wrong size or tint, or a stale label would show.
TEST(RenderCache, PictureMatchesADrawingThatKeepsNothing) {
  useDummyDrivers();
  std::string roots =
      R"({ "name": "Main Camera", "components": [ { "type": "Camera", "background": [0.2, 0.3, 0.25, 1] } ] },
      { "name": "Sky", "components": [ { "type": "SpriteRenderer", "sprite": "Art/Wide", "sortingLayer": "Background" } ] },
      { "name": "Band", "position": [0.5, -0.3, 0], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Band", "sortingLayer": "Foreground" } ] },
      { "name": "Gone", "components": [ { "type": "SpriteRenderer", "sprite": "Art/Soft", "color": [1, 1, 1, 0] } ] },
      { "name": "Empty", "position": [1, 1, 0], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Clear" } ] },
      { "name": "Ghost", "position": [-6.1, 2.2, 0], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Ghost", "sortingLayer": "3", "order": 9, "color": [1, 1, 1, 0.7] } ] })";
  for (int i = 0; i < 40; ++i) {
    float x = -8.5f + float(i % 10) * 1.9f, y = -4.0f + float(i / 10) * 2.4f, sc = 0.6f + float(i % 7) * 0.23f;
    std::ostringstream o;
    o << R"(, { "name": "U)" << i << R"(", "position": [)" << x << ", " << y << R"(, 0], "scale": [)" << sc << ", "
      << sc * 1.1f << R"(, 1], "components": [ { "type": "SkinSprite", "sprite": "Art/Soft", "sortingLayer": ")"
      << 1 + i % 3 << R"(", "order": )" << i % 4 << R"(, "color": [)"
      << (i % 3 == 0 ? 1.0f : 0.3f + float(i % 5) * 0.15f) << ", " << (i % 2 ? 0.8f : 1.0f) << ", 0.9, "
      << (i % 6 == 5 ? 0.5f : 1.0f) << "] } ] }";
    roots += o.str();
  }
  roots += R"(, { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Veil", "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1] }, "components": [ { "type": "Image", "color": [0, 0, 0, 0] } ] },
      { "name": "Haze", "rect": { "anchoredPosition": [30, 10], "sizeDelta": [170.6, 90.3] }, "components": [ { "type": "Image", "color": [0.9, 0.3, 0.5, 0.6] } ] },
      { "name": "Badge", "rect": { "anchoredPosition": [-40, 20], "sizeDelta": [70, 52] },
        "components": [ { "type": "Image", "sprite": "Art/Soft", "color": [0.5, 0.9, 1, 1] } ] },
      { "name": "Away", "rect": { "anchoredPosition": [900, 0], "sizeDelta": [70, 52] },
        "components": [ { "type": "Image", "sprite": "Art/Soft" } ] },
      { "name": "Score", "rect": { "anchoredPosition": [60, -60], "sizeDelta": [150, 30] },
        "components": [ { "type": "Text", "text": "Score 10", "fontSize": 18, "color": [1, 1, 0.6, 1] } ] } ] })";
  World w(
      options({{"build.json", R"({"scenes": ["Crowd"]})"},
               {"Resources/Scenes/Crowd.json", R"({"kind": "scene", "roots": [)" + roots + "]}"},
               {"Resources/manifest.json",
                R"({"sprites": {"Art/Wide": {"ppu": 2}, "Art/Band": {"ppu": 1.5}, "Art/Ghost": {"size": [90, 60]}}})"},
               {"Resources/Art/Wide.png", pngBytes(64, 16, kGreen, SDL_Color{200, 90, 30, 160})},
               {"Resources/Art/Soft.png", spriteBytes()},
               {"Resources/Art/Band.png", bandBytes()},
               {"Resources/Art/Clear.png", pngBytes(8, 8, SDL_Color{0, 0, 0, 0})}},
              "Crowd", 320, 180));
  w.frame();
  engine::Engine& e = w.engine();
  Canvas32 kept(320, 180), plain(320, 180);
  engine::SceneDrawer keeping(kept.r, engine::findFont(w.contentRoot()), kept.s);
  ASSERT_TRUE(keeping.fontLoaded());
  kept.draw(keeping, e);
  kept.draw(keeping, e);

  // Between drawings: a label, a tint, a size and a place change; the sky scrolls.
  e.find("Score")->getComponent<engine::Text>()->setText("Score 2048");
  e.find("U7")->getComponent<engine::SkinSprite>()->color = {0.9f, 0.2f, 0.2f, 1};
  e.find("U12")->transform().setLocalScale({1.7f, 1.2f, 1});
  e.find("U20")->transform().setPosition({0.3f, 0.2f, 0});
  e.find("Sky")->transform().setPosition({-1.3f, 0.4f, 0});
  e.find("Band")->transform().setPosition({-0.7f, 0.35f, 0});
  kept.draw(keeping, e);
  expectSamePicture(kept, plain, e, w.contentRoot());

  // The sky at rest: at its second drawing in one place its picture is kept, and then put back
  // under units that go on changing.
  kept.draw(keeping, e);
  EXPECT_TRUE(keeping.backdropKept());
  e.find("U7")->getComponent<engine::SkinSprite>()->color = {0.4f, 0.9f, 0.2f, 1};
  e.find("U20")->transform().setPosition({-2.1f, 1.2f, 0});
  kept.draw(keeping, e);
  expectSamePicture(kept, plain, e, w.contentRoot());
  // The camera moves: the sky is drawn again where it now lies.
  e.find("Main Camera")->transform().setPosition({0.8f, -0.3f, 0});
  kept.draw(keeping, e);
  expectSamePicture(kept, plain, e, w.contentRoot());
  // The sky and the units are really there: the picture is not one flat colour.
  std::set<Uint32> colours;
  for (int y = 0; y < 180; y += 3)
    for (int x = 0; x < 320; x += 3) colours.insert(plain.at(x, y));
  EXPECT_GT(colours.size(), 20u);
}

// Once kept, the backdrop goes back only where the drawing before covered it. Each thing drawn
// over a wide sky moves, turns, shrinks or changes between drawings: any place it left that did
// not go back would keep its old pixels.
TEST(RenderCache, BackdropGoesBackWhereverTheLastDrawingCoveredIt) {
  useDummyDrivers();
  const std::string roots =
      R"({ "name": "Main Camera", "components": [ { "type": "Camera" } ] },
      { "name": "Sky", "scale": [6, 6, 1], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Wide", "sortingLayer": "Background" } ] },
      { "name": "Walker", "components": [ { "type": "SpriteRenderer", "sprite": "Art/Soft", "color": [1, 0.6, 0.6, 1] } ] },
      { "name": "Spin", "rotation": 30, "scale": [1.5, 1.5, 1], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Soft" } ] },
      { "name": "Turn", "rotation": 90, "components": [ { "type": "SpriteRenderer", "sprite": "Art/Band" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Dial", "rect": { "anchoredPosition": [-100, -40], "sizeDelta": [60, 60] },
          "components": [ { "type": "Image", "sprite": "Art/Soft", "imageType": "filled", "fillMethod": "radial360" } ] },
        { "name": "Veil", "rect": { "anchoredPosition": [100, 60], "sizeDelta": [50.5, 20.5] }, "components": [ { "type": "Image", "color": [0, 0, 0.3, 0.5] } ] },
        { "name": "Score", "rect": { "anchoredPosition": [90, -60], "sizeDelta": [150, 30] },
          "components": [ { "type": "Text", "text": "Score 10", "fontSize": 18 } ] } ] })";
  World w(options({{"build.json", R"({"scenes": ["Sky"]})"},
                   {"Resources/Scenes/Sky.json", R"({"kind": "scene", "roots": [)" + roots + "]}"},
                   {"Resources/manifest.json",
                    R"({"sprites": {"Art/Wide": {"ppu": 2}, "Art/Soft": {"ppu": 8}, "Art/Band": {"ppu": 8}}})"},
                   {"Resources/Art/Wide.png", pngBytes(64, 16, kGreen, SDL_Color{200, 90, 30, 255})},
                   {"Resources/Art/Soft.png", spriteBytes()},
                   {"Resources/Art/Band.png", bandBytes()}},
                  "Sky", 320, 180));
  w.frame();
  engine::Engine& e = w.engine();
  Canvas32 kept(320, 180), plain(320, 180);
  engine::SceneDrawer keeping(kept.r, engine::findFont(w.contentRoot()), kept.s);
  kept.draw(keeping, e);
  kept.draw(keeping, e);
  ASSERT_TRUE(keeping.backdropKept());
  engine::ObjectRef veil = e.find("Veil");
  for (int step = 0; step < 3; ++step) {
    const float t = float(step);
    e.find("Walker")->transform().setPosition({-6 + t * 4, 3, 0});
    e.find("Spin")->transform().setPosition({-1 - t * 0.5f, 0, 0});
    e.find("Spin")->transform().setLocalScale({1.5f - t * 0.3f, 1.5f, 1});
    e.find("Turn")->transform().setPosition({7 - t * 0.5f, -1.6f, 0});
    e.find("Dial")->getComponent<engine::Image>()->setFillAmount(0.9f - t * 0.4f);
    veil->setActive(step != 1);
    e.find("Score")->getComponent<engine::Text>()->setText(step == 1 ? "S" : "Score " + std::to_string(step));
    kept.draw(keeping, e);
    EXPECT_TRUE(keeping.backdropKept());
    expectSamePicture(kept, plain, e, w.contentRoot());
  }
}

// For a GPU only the box of a sprite's visible pixels is drawn, and an opaque sprite without
// blending. At one texel a pixel the software renderer shows the same: a box placed wrong, or
// a sprite with clear pixels taken for opaque, would show.
TEST(RenderCache, GpuBoxesDrawTheSamePixels) {
  useDummyDrivers();
  std::string roots =
      R"({ "name": "Main Camera", "components": [ { "type": "Camera", "background": [0.2, 0.3, 0.25, 1] } ] },
      { "name": "Sky", "scale": [3, 2, 1], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Band", "sortingLayer": "Background" } ] })";
  const char* art[] = {"Art/Soft", "Art/Red", "Art/Band"};
  for (int i = 0; i < 12; ++i) {
    std::ostringstream o;
    o << R"(, { "name": "S)" << i << R"(", "position": [)" << -7.0f + float(i) * 1.2f << ", "
      << -2.0f + float(i % 4) * 1.1f << R"(, 0], "components": [ { "type": "SpriteRenderer", "sprite": ")" << art[i % 3]
      << R"(", "order": )" << i << R"(, "color": [1, )" << (i % 2 ? 0.6f : 1.0f) << ", 1, "
      << (i % 5 == 4 ? 0.5f : 1.0f) << "] } ] }";
    roots += o.str();
  }
  World w(options({{"build.json", R"({"scenes": ["Boxes"]})"},
                   {"Resources/Scenes/Boxes.json", R"({"kind": "scene", "roots": [)" + roots + "]}"},
                   {"Resources/manifest.json",
                    R"({"sprites": {"Art/Soft": {"ppu": 18}, "Art/Red": {"ppu": 18}, "Art/Band": {"ppu": 18}}})"},
                   {"Resources/Art/Soft.png", spriteBytes()},
                   {"Resources/Art/Red.png", pngBytes(20, 12, kRed)},
                   {"Resources/Art/Band.png", bandBytes()}},
                  "Boxes", 320, 180));
  w.frame();
  Canvas32 gpu(320, 180), plain(320, 180);
  engine::SceneDrawer boxes(gpu.r, ""), fresh(plain.r, "");
  boxes.setGpuPaths(true);
  fresh.setScaledCache(false);
  plain.draw(fresh, w.engine());
  // The third drawing puts back the backdrop kept in a texture at the second.
  for (int i = 0; i < 3; ++i) {
    gpu.draw(boxes, w.engine());
    EXPECT_EQ(boxes.backdropKept(), i > 0);
    int differ = 0;
    for (int y = 0; y < 180; ++y)
      for (int x = 0; x < 320; ++x) differ += gpu.at(x, y) != plain.at(x, y);
    EXPECT_EQ(differ, 0) << "drawing " << i + 1;
  }
}

// Kept copies stay within their byte budget: more than fits in one drawing are drawn plainly
// (the picture is the same), and copies no drawing uses go.
TEST(RenderCache, KeptCopiesStayWithinTheirBudget) {
  useDummyDrivers();
  std::string roots = R"({ "name": "Main Camera", "components": [ { "type": "Camera", "orthographicSize": 5 } ] })";
  for (int i = 0; i < 40; ++i) {
    // Each about 560x400 px on screen, at its own size and tint: about 0.9 MB a copy, 36 MB in
    // all, and as much again for their tints.
    const float sc = 2.6f + float(i) * 0.01f;
    std::ostringstream o;
    o << R"(, { "name": "Big)" << i << R"(", "position": [)" << -3.0f + float(i % 8) * 0.8f << ", "
      << -1.0f + float(i / 8) * 0.4f << R"(, 0], "scale": [)" << sc << ", " << sc * 0.7f
      << R"(, 1], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Soft", "order": )" << i
      << R"(, "color": [1, )" << 0.5f + float(i) * 0.01f << ", 1, 1] } ] }";
    roots += o.str();
  }
  World w(options({{"build.json", R"({"scenes": ["Big"]})"},
                   {"Resources/Scenes/Big.json", R"({"kind": "scene", "roots": [)" + roots + "]}"},
                   {"Resources/manifest.json", R"({"sprites": {"Art/Soft": {"ppu": 7.5}}})"},
                   {"Resources/Art/Soft.png", spriteBytes()}},
                  "Big", 1600, 1000));
  w.frame();
  engine::Engine& e = w.engine();
  Canvas32 kept(1600, 1000), plain(1600, 1000);
  engine::SceneDrawer keeping(kept.r, "", kept.s);
  for (int i = 0; i < 3; ++i) {
    kept.draw(keeping, e);
    EXPECT_GT(keeping.keptBytes(), 24 << 20);
    EXPECT_LE(keeping.keptBytes(), 48 << 20);  // the budget docs/engine.md §13 gives
  }
  expectSamePicture(kept, plain, e, "");
  for (int i = 0; i < 40; ++i) e.destroy(e.find("Big" + std::to_string(i)));
  w.frame();
  for (int i = 0; i < 301; ++i) kept.draw(keeping, e);
  EXPECT_EQ(keeping.keptBytes(), 0);
}

// A sprite seen from very close, scaled past what the software renderer can scale (it wrote out of
// bounds at 32768 pixels a side), is cut to what reaches the screen: no crash, and the part of
// it in view, mirrored as asked.
TEST(RenderCache, HugeCloseUpsAreCutToTheScreen) {
  useDummyDrivers();
  World w(options({{"build.json", R"({"scenes": ["Near"]})"},
                   {"Resources/Scenes/Near.json", R"({"kind": "scene", "roots": [
      { "name": "Main Camera", "components": [ { "type": "Camera" } ] },
      { "name": "Wall", "scale": [150, 150, 1], "components": [ { "type": "SpriteRenderer", "sprite": "Art/Halves" } ] } ]})"},
                   {"Resources/manifest.json", R"({"sprites": {"Art/Halves": {"ppu": 1}}})"},
                   {"Resources/Art/Halves.png", pngBytes(16, 16, kRed, kBlue)}},
                  "Near", 320, 180));
  w.frame();
  engine::Engine& e = w.engine();
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "mirrored" : "as it is");
    e.find("Wall")->getComponent<engine::SpriteRenderer>()->flipX = flipped;
    Canvas32 kept(320, 180), plain(320, 180);
    engine::SceneDrawer keeping(kept.r, "", kept.s);
    kept.draw(keeping, e);  // about 43000 pixels a side
    expectSamePicture(kept, plain, e, "");
    const Uint32 red = SDL_MapRGB(kept.s->format, kRed.r, kRed.g, kRed.b),
                 blue = SDL_MapRGB(kept.s->format, kBlue.r, kBlue.g, kBlue.b);
    EXPECT_EQ(kept.at(100, 90), flipped ? blue : red);
    EXPECT_EQ(kept.at(220, 90), flipped ? red : blue);
  }
}

// Labels are cached, but not without end: many changing labels keep the cache bounded.
TEST(RenderCache, LabelCacheStaysBounded) {
  useDummyDrivers();
  World w(options(
      {{"build.json", R"({"scenes": ["Labels"]})"}, {"Resources/Scenes/Labels.json", R"({"kind": "scene", "roots": [
      { "name": "Main Camera", "components": [ { "type": "Camera" } ] },
      { "name": "Canvas", "components": [ { "type": "Canvas" } ] } ]})"}},
      "Labels", 320, 180));
  w.frame();
  engine::Engine& e = w.engine();
  std::vector<engine::Text*> labels;
  for (int i = 0; i < 100; ++i) {
    engine::GameObject& o = *e.createObject("L" + std::to_string(i));
    o.transform().setParent(e.find("Canvas"), false);
    o.transform().makeRect();
    o.transform().setSizeDelta({60, 20});
    labels.push_back(&o.addComponent<engine::Text>());
  }
  Canvas32 c(320, 180);
  engine::SceneDrawer d(c.r, engine::findFont(w.contentRoot()));
  for (int f = 0; f < 30; ++f) {
    for (std::size_t i = 0; i < labels.size(); ++i) labels[i]->setText(std::to_string(f * 1000 + int(i)));
    c.draw(d, e);
  }
  EXPECT_LE(d.textCacheSize(), 1024u);
  EXPECT_GE(d.textCacheSize(), 100u);  // this drawing's labels stay
}

// Holds one frame up for longer than the game's clock takes a frame to be.
struct Stall : engine::Component {
  int frames = 0;
  void update() override {
    if (++frames == 20) std::this_thread::sleep_for(std::chrono::milliseconds(400));
  }
};

// A windowed run with a trace reads out its frame times once a second, each line within its own
// span of "t": a stalled frame once claimed 160 s as the worst of a line 15 s into the run.
TEST(RenderWindow, TraceReadsOutFrameTimes) {
  useDummyDrivers();
  World::Options o =
      options({{"build.json", R"({"scenes": ["Menu"]})"}, {"Resources/Scenes/Menu.json", R"({"kind": "scene", "roots": [
      {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "Stall"}]}]})"}},
              "Menu");
  o.registerGame = [](engine::Registry& r) { r.component<Stall>("Stall"); };
  World w(o);
  engine::CommandLine cl;
  cl.width = 320;
  cl.height = 200;
  cl.runFor = 2.2;
  engine::ScriptPlayer script;
  ASSERT_EQ(engine::runWindowed(w.engine(), cl, script, "prog", "T"), 0);
  std::vector<std::string> lines = w.traceEvents("fps");
  ASSERT_GE(lines.size(), 1u);
  double lineStart = 0;
  for (const std::string& l : lines) {
    auto j = nlohmann::json::parse(l);
    double frames = j.at("frames").get<double>(), mean = j.at("mean").get<double>();
    const double spanMs = (j.at("t").get<double>() - lineStart) * 1000;
    lineStart = j.at("t").get<double>();
    EXPECT_GE(frames, 1) << l;
    EXPECT_GE(frames * mean, 999.0) << "a line covers at least a second: " << l;
    EXPECT_NEAR(frames * mean, spanMs, 1.5) << "a line's frames fill the time since the last line: " << l;
    EXPECT_NEAR(j.at("fps").get<double>(), 1000.0 / mean, 0.2) << l;
    EXPECT_GE(j.at("worst").get<double>(), mean) << l;
    EXPECT_LE(j.at("worst").get<double>(), 100.0) << l;
    EXPECT_LE(j.at("draw").get<double>(), mean) << l;
  }
}
