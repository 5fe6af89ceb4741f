#pragma once
// The screen as the screenshot draws it, in memory: a software renderer on a picture of the
// screen's size, kept for the life of the object so that its pictures and texts are made once.
// Tests compare two drawings to find where something is drawn.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/resources.h"
#include "engine/render/draw.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"

namespace screen_pixels {

// Pixels, x0 y0 inclusive, x1 y1 exclusive, origin at the top left.
struct Box {
  float x0, y0, x1, y1;
};

class Screen {
 public:
  Screen(engine::Engine& e, int width, int height) : e_(e), width_(width), height_(height) {}

  std::vector<uint32_t> draw() {
    drawer_->draw(e_);
    SDL_RenderFlush(renderer_.get());
    std::vector<uint32_t> px(std::size_t(width_) * std::size_t(height_));
    for (int y = 0; y < height_; ++y)
      std::memcpy(&px[std::size_t(y) * std::size_t(width_)],
                  static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch, std::size_t(width_) * 4);
    return px;
  }
  // The last drawing as a PNG.
  void save(const std::string& path) { IMG_SavePNG(surface_.get(), path.c_str()); }

  // Where two drawings differ; none where they do not.
  std::optional<Box> changed(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) const {
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (const std::size_t i = std::size_t(y) * std::size_t(width_) + std::size_t(x); a[i] != b[i])
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    if (x1 < 0) return std::nullopt;
    return Box{float(x0), float(y0), float(x1 + 1), float(y1 + 1)};
  }

 private:
  engine::Engine& e_;
  int width_, height_;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface_{
      SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888), SDL_FreeSurface};
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> renderer_{SDL_CreateSoftwareRenderer(surface_.get()),
                                                                   SDL_DestroyRenderer};
  std::unique_ptr<engine::SceneDrawer> drawer_ =
      std::make_unique<engine::SceneDrawer>(renderer_.get(), engine::findFont(e_.resources().root()), surface_.get());
};

}  // namespace screen_pixels
