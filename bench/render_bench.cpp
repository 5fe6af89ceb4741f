// Drawing 500 world sprites (art and placeholders over 40 lanes) per frame, upright or tilted.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/render/draw.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/random.h"
#include "engine/testing/world.h"

namespace {

// Encodes a w by h image of one opaque colour as PNG bytes. IMG_SavePNG writes to a path, so the
// bytes go through a temporary file that is read back and then removed.
std::string pngBytes(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 120, 40, 255));
  auto p = std::filesystem::temp_directory_path() / "fortylanes-bench-unit.png";
  IMG_SavePNG(s, p.c_str());
  SDL_FreeSurface(s);
  std::ifstream in(p, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::filesystem::remove(p);
  return bytes;
}

// The world's file list holds real bytes for Knight, but only a manifest size for Ghost, so both
// kinds of sprite get drawn. The returned World owns the engine and must outlive the drawing.
std::unique_ptr<engine::testing::World> makeScene(int sprites, bool tilted) {
  engine::testing::World::Options o;
  o.files = {{"Resources/Units/Knight.png", pngBytes(96, 128)},
             {"Resources/manifest.json", R"({"sprites": {"Units/Ghost": {"size": [80, 120]}}})"}};
  auto w = std::make_unique<engine::testing::World>(o);
  engine::Engine& e = w->engine();
  e.createObject("Main Camera")->addComponent<engine::Camera>();
  engine::SpriteRef art = engine::loadSprite("Units/Knight"), ghost = engine::loadSprite("Units/Ghost");
  for (int i = 0; i < sprites; ++i) {
    engine::GameObject& u = *e.createObject("Unit" + std::to_string(i));
    u.transform().setPosition({e.random().rangeFloat(-8, 8), e.random().rangeFloat(-4.5f, 4.5f), 0});
    // Takes a third number per sprite from the generator that also places them, so tilted and
    // upright scenes do not share positions.
    if (tilted) u.transform().setLocalRotation(e.random().rangeFloat(-20, 20));
    auto& s = u.addComponent<engine::SpriteRenderer>();
    s.sprite = i % 5 == 0 ? ghost : art;  // every fifth has no art yet
    // Layers run from "1" to "40". Since 40 is a multiple of 5, ghosts fill layers 1, 6, 11 and so
    // on to 36 by themselves; sprites 0, 40 and 80 share layer 1 with orders 0, 5 and 3.
    s.setSortingLayer(std::to_string(1 + i % 40));
    s.order = i % 7;
  }
  return w;
}

// Expects the sprite count as the benchmark's first argument, for the items rate. The drawer is
// gone on return, before the caller destroys the renderer.
void drawFrames(benchmark::State& state, SDL_Renderer* r, engine::Engine& e) {
  engine::SceneDrawer drawer(r, engine::findFont(""));
  drawer.draw(e);  // textures and labels are made on the first draw
  SDL_RenderFlush(r);
  for (auto _ : state) {
    drawer.draw(e);
    // SDL may queue draw calls; flushing inside the loop counts their execution in the time.
    SDL_RenderFlush(r);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RenderSoftware(benchmark::State& state) {
  auto w = makeScene(int(state.range(0)), state.range(1) != 0);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  drawFrames(state, r, w->engine());
  // The renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderSoftware)
    ->ArgsProduct({{500}, {0, 1}})
    ->ArgNames({"sprites", "tilted"})
    ->Unit(benchmark::kMillisecond);

void BM_RenderAccelerated(benchmark::State& state) {
  auto w = makeScene(int(state.range(0)), state.range(1) != 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video");
    return;
  }
  SDL_Window* win = SDL_CreateWindow("bench", 0, 0, 1280, 720, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) {
    // A machine without a suitable driver reports a skip, and the cleanup below still runs.
    state.SkipWithError("no accelerated renderer here");
  } else {
    drawFrames(state, r, w->engine());
    SDL_DestroyRenderer(r);
  }
  if (win) SDL_DestroyWindow(win);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_RenderAccelerated)
    ->ArgsProduct({{500}, {0, 1}})
    ->ArgNames({"sprites", "tilted"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
