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

// Sprite paths named by world renderers anywhere in the templates and scenes.
void worldSprites(const json& o, std::set<std::string>& out) {
  if (o.is_object()) {
    const std::string type = o.value("type", "");
    if ((type == "SpriteRenderer" || type == "SkinSprite") && o.contains("sprite") && o["sprite"].is_string())
      out.insert(o["sprite"].get<std::string>());
    for (auto& [k, v] : o.items()) worldSprites(v, out);
  } else if (o.is_array()) {
    for (const json& v : o) worldSprites(v, out);
  }
}

TEST(Pictures, EveryPngDecodesAndKeepsTheSizeItsUseNeeds) {
  const json manifest = readJson(kResources / "manifest.json")["sprites"];
  std::set<std::string> world;
  for (auto& f : fs::recursive_directory_iterator(kResources))
    if (f.path().extension() == ".json") worldSprites(readJson(f.path()), world);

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

}  // namespace
