/*
 * Turns a sprite path into SpriteData and, on demand, into pixels. Loading checks the manifest
 * fields, then reads just the PNG header for the size; decoding waits until SpriteImage::pixels()
 * is called. Bad input takes one of two ways: a wrong manifest value throws ContentError, while an
 * unreadable picture is logged and leaves a placeholder coloured from the path. A sheet and its
 * slices share one SpriteImage, so one decode, or one failure, counts for them together.
 * loadSprite goes through Resources, which gets the loader from registerSpriteLoader.
 */
#include "engine/render/sprite.h"

#include <SDL2/SDL_image.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/content/resources.h"
#include "engine/render/sprite_image.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

void logError(const std::string& text) {
  if (Engine* e = Engine::currentOrNull()) e->log(LogLevel::error, text);
  else std::fprintf(stderr, "error: %s\n", text.c_str());
}

uint32_t readBE32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads the size from the PNG header, so that loading and the content check never decode pixels.
bool readPngSize(const std::string& file, int& w, int& h, std::string& why) {
  // 24 bytes reach exactly to the end of the height: 8 of signature, 4 of chunk length, 4 of chunk
  // type at offset 12, then width at 16 and height at 20, both big-endian. The bytes 00 00 01 00
  // read as 256.
  std::ifstream in(file, std::ios::binary);
  unsigned char b[24];
  if (!in.read(reinterpret_cast<char*>(b), sizeof b)) {
    why = "too short for a PNG";
    return false;
  }
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (std::memcmp(b, sig, 8) != 0) {
    why = "no PNG signature";
    return false;
  }
  if (std::memcmp(b + 12, "IHDR", 4) != 0) {
    why = "no PNG header chunk";
    return false;
  }
  uint32_t uw = readBE32(b + 16), uh = readBE32(b + 20);
  // Tested while still unsigned, so a value beyond the int range is refused here and the casts
  // below cannot turn negative.
  if (uw < 1 || uh < 1 || uw > 65535 || uh > 65535) {
    why = "image size " + std::to_string(uw) + "x" + std::to_string(uh) + " out of range";
    return false;
  }
  w = int(uw);
  h = int(uh);
  return true;
}

[[noreturn]] void manifestError(const std::string& path, const std::string& what) {
  throw ContentError("content error: Resources/manifest.json: sprites \"" + path + "\": " + what);
}

std::string shown(const nlohmann::json& j) {
  std::string s = j.dump();
  return s.size() > 40 ? s.substr(0, 40) + "..." : s;
}

int intIn(const std::string& path, const char* key, const nlohmann::json& j, int lo, int hi) {
  if (!j.is_number_integer()) manifestError(path, std::string(key) + ": expected a whole number, got " + shown(j));
  int64_t v = j.get<int64_t>();
  if (v < lo || v > hi)
    manifestError(path, std::string(key) + ": " + std::to_string(v) + " is outside " + std::to_string(lo) + ".." +
                            std::to_string(hi));
  return int(v);
}

float finite(const std::string& path, const char* key, const nlohmann::json& j) {
  if (!j.is_number()) manifestError(path, std::string(key) + ": expected a number, got " + shown(j));
  double v = j.get<double>();
  if (!std::isfinite(v) || std::fabs(v) > 1e6)
    manifestError(path, std::string(key) + ": " + shown(j) + " is not usable");
  return float(v);
}

const nlohmann::json& listOf(const std::string& path, const char* key, const nlohmann::json& j, std::size_t n) {
  if (!j.is_array() || j.size() != n)
    manifestError(path, std::string(key) + ": expected a list of " + std::to_string(n) + " numbers, got " + shown(j));
  return j;
}

std::shared_ptr<void> loadSpriteResource(const std::string& path, const ResourceEntry& entry,
                                         const nlohmann::json& man) {
  auto s = std::make_shared<SpriteData>();
  s->path = path;
  // The key loop only collects the rectangles. The slices are built at the end, as each copies the
  // sheet's ppu and pivot and shares its image, which are settled only once the keys and the file
  // have been read.
  std::vector<std::array<int, 4>> slices;
  if (!man.is_null()) {
    if (!man.is_object()) manifestError(path, "expected an object, got " + shown(man));
    for (auto& [k, v] : man.items()) {
      if (k == "size") {
        listOf(path, "size", v, 2);
        s->width = intIn(path, "size", v[0], 1, 65535);
        s->height = intIn(path, "size", v[1], 1, 65535);
      } else if (k == "ppu") {
        s->ppu = finite(path, "ppu", v);
        // finite() lets zero and negative numbers through, so ppu needs its own test. It runs on
        // the stored float, which also catches a tiny value such as 1e-50 that became 0 in the
        // conversion.
        if (!(s->ppu > 0)) manifestError(path, "ppu: must be above 0, got " + shown(v));
      } else if (k == "pivot") {
        listOf(path, "pivot", v, 2);
        s->pivot = {finite(path, "pivot", v[0]), finite(path, "pivot", v[1])};
      } else if (k == "border") {
        listOf(path, "border", v, 4);
        float b[4];
        for (int i = 0; i < 4; ++i) {
          b[i] = finite(path, "border", v[i]);
          if (b[i] < 0) manifestError(path, "border: values must be 0 or more, got " + shown(v));
        }
        s->border = {b[0], b[1], b[2], b[3]};
      } else if (k == "slices") {
        if (!v.is_array()) manifestError(path, "slices: expected a list of [x, y, w, h], got " + shown(v));
        for (auto& r : v) {
          listOf(path, "slices", r, 4);
          slices.push_back({intIn(path, "slices", r[0], 0, 65535), intIn(path, "slices", r[1], 0, 65535),
                            intIn(path, "slices", r[2], 1, 65535), intIn(path, "slices", r[3], 1, 65535)});
        }
      } else {
        manifestError(path, "unknown key \"" + k + "\"");
      }
    }
  }
  if (!entry.file.empty()) {
    int w = 0, h = 0;
    std::string why;
    // A file damaged after its header still passes here and fails only in pixels(). With a bad
    // header, image stays null and the declared size, or 64x64 without one, remains.
    if (readPngSize(entry.file, w, h, why)) {
      auto img = std::make_shared<detail::SpriteImage>();
      img->file = entry.file;
      img->path = path;
      img->width = w;
      img->height = h;
      s->image = img;
      s->width = w;  // the file's own size wins over the declared one
      s->height = h;
    } else {
      logError("sprite \"" + path + "\": " + entry.file + " is not a readable PNG (" + why +
               "); drawing a placeholder");
    }
  }
  for (std::size_t i = 0; i < slices.size(); ++i) {
    auto [x, y, w, h] = slices[i];
    // Without an image there is no real size to compare with, so the slices of a placeholder sheet
    // are not held to its bounds. In an image 128 wide, x 96 with w 32 fits and x 97 does not.
    if (s->image && (x + w > s->width || y + h > s->height))
      manifestError(path, "slices: [" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(w) + ", " +
                              std::to_string(h) + "] reaches outside the " + std::to_string(s->width) + "x" +
                              std::to_string(s->height) + " image");
    SpriteData sl;
    sl.path = path + "_" + std::to_string(i);
    sl.width = w;
    sl.height = h;
    sl.ppu = s->ppu;
    sl.pivot = s->pivot;
    sl.sliceX = x;
    sl.sliceY = y;
    sl.image = s->image;
    s->slices.push_back(std::move(sl));
  }
  return s;
}

}  // namespace

namespace detail {

SDL_Surface* SpriteImage::pixels() {
  // Both outcomes stick: after a failure the file is not opened again, even if it is replaced on
  // disk. The surface stays owned by this object, whose destructor frees it, so callers must not.
  if (state == decoded) return surface;
  if (state == failed) return nullptr;
  surface = IMG_Load(file.c_str());
  if (!surface) {
    state = failed;
    logError("sprite \"" + path + "\": cannot decode " + file + " (" + IMG_GetError() + "); drawing a placeholder");
    return nullptr;
  }
  state = decoded;
  return surface;
}

}  // namespace detail

// The answer can change from false to true: a file with a good header counts as a picture until
// pixels() has tried it.
bool SpriteData::isPlaceholder() const { return !image || image->state == detail::SpriteImage::failed; }

Color placeholderColorFor(const std::string& path) {
  uint32_t h = 2166136261u;
  for (unsigned char c : path) {
    h ^= c;
    h *= 16777619u;
  }
  float hue = float(h % 360u);
  const float s = 0.5f, v = 0.85f;
  // HSV to RGB, with c and m both about 0.425, so channels stay between 0.425 and 0.85. Hue 90
  // gives hp 1.5 and x 0.2125, takes case 1 and returns (0.6375, 0.85, 0.425).
  float c = v * s;
  float hp = hue / 60.0f;
  float x = c * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  float r = 0, g = 0, b = 0;
  switch (int(hp)) {
    case 0:
      r = c;
      g = x;
      break;
    case 1:
      r = x;
      g = c;
      break;
    case 2:
      g = c;
      b = x;
      break;
    case 3:
      g = x;
      b = c;
      break;
    case 4:
      r = x;
      b = c;
      break;
    default:
      r = c;
      b = x;
      break;
  }
  float m = v - c;
  return {r + m, g + m, b + m, 1};
}

Color SpriteData::placeholderColor() const { return placeholderColorFor(path); }

std::string SpriteData::label() const {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

const SpriteRef& Sprites::at(int i) const {
  if (i < 0 || std::size_t(i) >= sprites_.size())
    throw IndexOutOfRange("sprite sheet \"" + path_ + "\": index " + std::to_string(i) + " of " +
                          std::to_string(sprites_.size()));
  return sprites_[std::size_t(i)];
}

SpriteRef loadSprite(const std::string& path) { return Engine::current().resources().load<SpriteData>(path); }

Sprites loadSprites(const std::string& path) {
  SpriteRef whole = loadSprite(path);
  if (!whole) return Sprites(path, {});
  std::vector<SpriteRef> out;
  // A sheet yields only its slices, not the whole picture. Each ref is built from the address of
  // an element in whole->slices, so that vector must not grow or shrink once loaded.
  if (whole->slices.empty()) out.push_back(whole);
  for (const SpriteData& s : whole->slices) out.push_back(SpriteRef(&s, s.path));
  return Sprites(path, std::move(out));
}

void registerSpriteLoader(Resources& r) {
  r.registerLoader(typeid(const SpriteData*), ResourceKind::sprite, &loadSpriteResource);
}

}  // namespace engine
