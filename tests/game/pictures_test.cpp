// The shipped pictures: a PNG that does not decode is drawn as a placeholder at run time (with one
// log line), and a world sprite's pixels set its size in the world, so a unit's picture drawn at
// another size than its declared one would change the unit's size on the field.
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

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

}  // namespace
