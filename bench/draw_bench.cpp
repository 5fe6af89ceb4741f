// Drawing a crowded battle on SDL's software renderer, the slowest target we ship to. Level 80
// plays at x3 while extra enemies of its kinds keep the crowd at N live units; once it is there,
// each sample simulates one frame (not timed) and then draws it (timed, flush included), so the
// labels and bars change as they do in play. Prints milliseconds per drawing at each size.
//   draw_bench [units] [samples] [WxH ...] [--png PREFIX] [--window] [--plain]
//   (defaults: 200, 300, 1280x720 2400x1080)
// --png writes the last drawing at each size to PREFIX-WxH.png, to compare pictures across builds.
// Each size also draws its last frame again with nothing kept and no blending of the drawer's own,
// and prints how many pixels differ (0: the kept copies change nothing).
// --window draws in a window with the renderer a player's window gets (a GPU, or under Xvfb
// Mesa's CPU driver), each drawing timed up to its present; --plain keeps nothing between drawings.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/StartBattle.h"
#include "bench/battle_world.h"
#include "engine/render/draw.h"
#include "engine/render/render.h"
#include "engine/testing/world.h"
namespace {

constexpr int kLevel = 80;

struct Size {
  int w = 0, h = 0;
};

// One battle at one screen size; the same seed gives the same frames at every size.
class Battle {
 public:
  Battle(int width, int height) {
    w_ = std::make_unique<engine::testing::World>(bench::battleWorld(kLevel, width, height));
    w_->frame();
    w_->runFor(0.5);
    w_->tap("dialogPanel");  // every fifth level opens with a word from the boss
    flood_ = std::make_unique<bench::Flood>(w_->engine(), kLevel);
  }

  engine::Engine& engine() { return w_->engine(); }
  std::size_t units() const { return bench::liveUnits(); }

  // One simulated frame: heroes whenever the purse allows, enemies up to the crowd.
  void step(std::size_t crowd) {
    flood_->beforeFrame(crowd);
    w_->frame();
  }

 private:
  std::unique_ptr<engine::testing::World> w_;
  std::unique_ptr<bench::Flood> flood_;
};

struct Figures {
  std::vector<double> ms;
  double mean() const {
    double t = 0;
    for (double v : ms) t += v;
    return ms.empty() ? 0 : t / double(ms.size());
  }
  double quantile(double q) const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[std::min(s.size() - 1, std::size_t(q * double(s.size())))];
  }
};

bool parseSize(const std::string& s, Size& out) {
  return std::sscanf(s.c_str(), "%dx%d", &out.w, &out.h) == 2 && out.w > 0 && out.h > 0 && out.w <= 16384 &&
         out.h <= 16384;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t crowd = 200;
  int samples = 300;
  std::vector<Size> sizes;
  std::string png;
  std::vector<std::string> plain;
  bool window = false, keepNothing = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--png" && i + 1 < argc) png = argv[++i];
    else if (a == "--window") window = true;
    else if (a == "--plain") keepNothing = true;
    else plain.push_back(a);
  }
  for (std::size_t i = 0; i < plain.size(); ++i) {
    Size s;
    if (i == 0 && plain[i].find('x') == std::string::npos)
      crowd = std::size_t(std::max(1, std::atoi(plain[i].c_str())));
    else if (i == 1 && plain[i].find('x') == std::string::npos) samples = std::max(1, std::atoi(plain[i].c_str()));
    else if (parseSize(plain[i], s)) sizes.push_back(s);
    else {
      std::fprintf(stderr, "usage: draw_bench [units] [samples] [WxH ...] [--png PREFIX] [--window] [--plain]\n");
      return 2;
    }
  }
  if (sizes.empty()) sizes = {{1280, 720}, {2400, 1080}};
  const std::string font = engine::findFont(FORTYLANES_CONTENT);
  if (window && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "draw_bench: no video: %s\n", SDL_GetError());
    return 1;
  }

  for (const Size& size : sizes) {
    Battle b(size.w, size.h);
    // Let the crowd gather and meet in the middle before timing.
    for (int f = 0; f < 60 * 60 && b.units() < crowd; ++f) b.step(crowd);
    for (int f = 0; f < 120; ++f) b.step(crowd);
    SDL_Window* win = nullptr;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* r = nullptr;
    if (window) {
      win = SDL_CreateWindow("draw_bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, 0);
      r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    } else {
      surface = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
      r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    if (!r) {
      std::fprintf(stderr, "draw_bench: no renderer: %s\n", SDL_GetError());
      return 1;
    }
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(r, &info);
    Figures fig;
    std::size_t fewest = SIZE_MAX, most = 0;
    {
      engine::SceneDrawer drawer(r, font, surface);
      drawer.setScaledCache(!keepNothing);
      // Ends a drawing: the picture is whole once presented (a window) or flushed (a picture).
      auto finish = [&] {
        if (win) SDL_RenderPresent(r);
        else SDL_RenderFlush(r);
      };
      drawer.draw(b.engine());  // the first drawing makes the textures
      finish();
      using Clock = std::chrono::steady_clock;
      for (int i = 0; i < samples; ++i) {
        b.step(crowd);
        fewest = std::min(fewest, b.units());
        most = std::max(most, b.units());
        auto t0 = Clock::now();
        drawer.draw(b.engine());
        finish();
        fig.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    }
    std::printf(
        "%dx%d, %s, %zu..%zu live units, %d drawings: mean %.2f ms, median %.2f ms, 95%% %.2f ms, worst %.2f ms\n",
        size.w, size.h, info.name ? info.name : "?", fewest, most, samples, fig.mean(), fig.quantile(0.5),
        fig.quantile(0.95), fig.quantile(1.0));
    if (surface) {
      SDL_Surface* plainPicture = SDL_CreateRGBSurfaceWithFormat(0, size.w, size.h, 32, SDL_PIXELFORMAT_ARGB8888);
      SDL_Renderer* pr = plainPicture ? SDL_CreateSoftwareRenderer(plainPicture) : nullptr;
      if (pr) {
        engine::SceneDrawer fresh(pr, font);
        fresh.setScaledCache(false);
        fresh.draw(b.engine());
        SDL_RenderFlush(pr);
        long differ = 0;
        for (int y = 0; y < size.h; ++y)
          for (int x = 0; x < size.w; ++x)
            differ += static_cast<const Uint32*>(surface->pixels)[y * (surface->pitch / 4) + x] !=
                      static_cast<const Uint32*>(plainPicture->pixels)[y * (plainPicture->pitch / 4) + x];
        std::printf("  drawn again plainly: %ld pixels differ\n", differ);
        SDL_DestroyRenderer(pr);
      }
      if (plainPicture) SDL_FreeSurface(plainPicture);
      if (!png.empty()) {
        std::string path = png + "-" + std::to_string(size.w) + "x" + std::to_string(size.h) + ".png";
        if (IMG_SavePNG(surface, path.c_str()) != 0)
          std::fprintf(stderr, "draw_bench: %s: %s\n", path.c_str(), IMG_GetError());
      }
    }
    SDL_DestroyRenderer(r);
    if (surface) SDL_FreeSurface(surface);
    if (win) SDL_DestroyWindow(win);
  }
  return 0;
}
