#pragma once
// Sprites by path: a PNG under Resources, or a manifest entry (a placeholder until the art exists).
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/refs.h"
#include "engine/scene/types.h"

namespace engine {

namespace detail {
struct SpriteImage;  // the pixels of one file, decoded on first draw
}

struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;  // pixels
};

struct SpriteData {
  std::string path;
  int width = 64, height = 64;  // pixels of this sprite (a slice: its own rect)
  float ppu = 100;              // pixels per world unit
  Vec2 pivot{0.5f, 0.5f};       // 0..1 from the bottom left
  SpriteBorder border;
  int sliceX = 0, sliceY = 0;                  // where the sprite sits in its image, from the top left
  std::shared_ptr<detail::SpriteImage> image;  // null when declared without a file
  std::vector<SpriteData> slices;              // a sheet's sprites in sheet order (manifest "slices")

  // True when there is nothing to show but a placeholder: no file, or a file that would not decode.
  bool isPlaceholder() const;
  Color placeholderColor() const;  // from the path, before the tint
  std::string label() const;       // the path's last word
};

// A sheet's sprites; a plain image is a sheet of one.
class Sprites {
 public:
  Sprites() = default;
  Sprites(std::string path, std::vector<SpriteRef> sprites) : path_(std::move(path)), sprites_(std::move(sprites)) {}
  std::size_t size() const { return sprites_.size(); }
  bool empty() const { return sprites_.empty(); }
  const SpriteRef& at(int i) const;  // IndexOutOfRange
  const SpriteRef& operator[](int i) const { return at(i); }
  std::vector<SpriteRef>::const_iterator begin() const { return sprites_.begin(); }
  std::vector<SpriteRef>::const_iterator end() const { return sprites_.end(); }

 private:
  std::string path_;
  std::vector<SpriteRef> sprites_;
};

// None (empty) when the path is not a sprite.
Sprites loadSprites(const std::string& path);
SpriteRef loadSprite(const std::string& path);

// FNV-1a of the path: hue = hash mod 360, saturation 0.5, value 0.85.
Color placeholderColorFor(const std::string& path);

}  // namespace engine
