#pragma once
// Inside the render module only: the decoded pixels behind a sprite.
#include <SDL2/SDL.h>

#include <string>

namespace engine::detail {

struct SpriteImage {
  std::string file;           // absolute path of the PNG
  std::string path;           // resource path, for messages
  int width = 0, height = 0;  // from the PNG header
  enum State { untried, decoded, failed } state = untried;
  SDL_Surface* surface = nullptr;

  SpriteImage() = default;
  SpriteImage(const SpriteImage&) = delete;
  SpriteImage& operator=(const SpriteImage&) = delete;
  ~SpriteImage() {
    if (surface) SDL_FreeSurface(surface);
  }
  // Decodes on first use. A file that will not decode is logged once and stays a placeholder.
  SDL_Surface* pixels();
};

}  // namespace engine::detail
