// The window, its events and the final screenshot. Headless runs reach SDL only through the screenshot.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "engine/content/resources.h"
#include "engine/platform/input_script.h"
#include "engine/platform/runner.h"
#include "engine/render/draw.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/files.h"

namespace engine {

namespace {

volatile std::sig_atomic_t g_quitSignal = 0;
void onQuitSignal(int) { g_quitSignal = 1; }

// Our own handlers for the run, put back afterwards, so that a quit signal ends the run cleanly.
class QuitSignals {
 public:
  QuitSignals() {
    g_quitSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, &oldInt_);
    sigaction(SIGTERM, &sa, &oldTerm_);
  }
  ~QuitSignals() {
    sigaction(SIGINT, &oldInt_, nullptr);
    sigaction(SIGTERM, &oldTerm_, nullptr);
  }
  bool raised() const { return g_quitSignal != 0; }

 private:
  struct sigaction oldInt_ {
  }, oldTerm_{};
};

struct SdlWindow {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;
  ~SdlWindow() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
};

// Window coordinates to renderer output pixels (they differ on high-density screens).
Vec2 toPixels(SDL_Window* w, SDL_Renderer* r, int x, int y) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GetRendererOutputSize(r, &ow, &oh);
  float sx = ww > 0 ? float(ow) / float(ww) : 1.0f, sy = wh > 0 ? float(oh) / float(wh) : 1.0f;
  return {float(x) * sx, float(y) * sy};
}

// With a trace, one "fps" line a second of how long frames took, so that a windowed run can be
// measured. A frame counts as long as the game's real clock counts it (a stall past 100 ms counts
// 100 ms), so a line's frames add up to the time since the line before, as "t" tells it.
// Headless frames have a fixed length and draw nothing, so they write none.
class FrameTimes {
 public:
  void add(Engine& e, int64_t frameUs, int64_t drawUs) {
    ++frames_;
    spanUs_ += frameUs;
    drawUs_ += drawUs;
    worstUs_ = std::max(worstUs_, frameUs);
    if (spanUs_ < 1000000) return;
    const double n = double(frames_);
    auto ms = [](double us) { return std::round(us) / 1000.0; };  // to the microsecond
    e.emit("fps", {{"frames", frames_},
                   {"fps", std::round(n * 1e7 / double(spanUs_)) / 10.0},
                   {"mean", ms(double(spanUs_) / n)},
                   {"worst", ms(double(worstUs_))},
                   {"draw", ms(double(drawUs_) / n)}});
    *this = {};
  }

 private:
  int frames_ = 0;
  int64_t spanUs_ = 0, drawUs_ = 0, worstUs_ = 0;
};

void updateScreenSize(Engine& e, SDL_Renderer* r) {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(r, &ow, &oh) == 0 && ow > 0 && oh > 0) e.setScreenSize(ow, oh);
}

}  // namespace

int runWindowed(Engine& e, const CommandLine& cl, ScriptPlayer& script, const std::string& program,
                const std::string& title) {
  auto say = [&](const std::string& line) { std::fprintf(stderr, "%s: %s\n", program.c_str(), line.c_str()); };
  std::string fontError;
  std::string font = findFont(e.resources().root(), &fontError);
  if (font.empty()) {
    say(fontError);
    return 2;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // the first touch drives the one pointer
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    say(std::string("cannot start video: ") + SDL_GetError());
    return 1;
  }
  // On X11, SDL shows a software renderer's picture through an OpenGL renderer of its own unless
  // told not to, and that brings a whole GL driver into the process (over 100 MB with Mesa's CPU
  // driver) to copy one picture a frame. X11 shows the picture itself; a player's setting wins.
  if (const char* driver = SDL_GetCurrentVideoDriver(); driver && std::string(driver) == "x11")
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  SdlWindow win;
  win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cl.width, cl.height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win.window) {
    say(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!win.renderer) win.renderer = SDL_CreateRenderer(win.window, -1, SDL_RENDERER_SOFTWARE);
  if (!win.renderer) {
    say(std::string("no renderer: ") + SDL_GetError());
    return 1;
  }
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(win.renderer, &info) == 0) win.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  SDL_DisableScreenSaver();
  updateScreenSize(e, win.renderer);

  QuitSignals signals;
  SceneDrawer drawer(win.renderer, font);
  int64_t limit = cl.runFor ? std::llround(*cl.runFor * 1e6) : -1;
  using Clock = std::chrono::steady_clock;
  Clock::time_point last = Clock::now();
  bool quitAsked = false;
  FrameTimes times;
  int64_t drawUs = 0;
  std::pair<int, std::string> drawnScene{-1, ""};  // the active scene at the last drawing
  bool drewOnce = false;
  while (!e.finished()) {
    Clock::time_point now = Clock::now();
    const int64_t dR =
        std::clamp<int64_t>(std::chrono::duration_cast<std::chrono::microseconds>(now - last).count(), 0, 100000);
    last = now;

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
      switch (ev.type) {
        case SDL_QUIT: quitAsked = true; break;
        case SDL_WINDOWEVENT:
          if (ev.window.event == SDL_WINDOWEVENT_CLOSE) quitAsked = true;
          else if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) updateScreenSize(e, win.renderer);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (ev.button.button == SDL_BUTTON_LEFT)
            e.input().push({PointerEvent::press, toPixels(win.window, win.renderer, ev.button.x, ev.button.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (ev.button.button == SDL_BUTTON_LEFT)
            e.input().push({PointerEvent::release, toPixels(win.window, win.renderer, ev.button.x, ev.button.y)});
          break;
        case SDL_MOUSEMOTION:
          e.input().push({PointerEvent::move, toPixels(win.window, win.renderer, ev.motion.x, ev.motion.y)});
          break;
        default: break;
      }
    }
    if (signals.raised()) quitAsked = true;
    if (quitAsked && !e.quitRequested()) e.requestQuit();

    script.feed(e, e.realMicros() + dR);
    e.frame(dR);
    // After the frame, so that a line's "t" is the end of the frames it counts. dR spans the last
    // drawing, which counts no longer than dR does.
    if (e.trace()) times.add(e, dR, std::min(drawUs, dR));
    if (e.finished()) break;
    // A scene's first drawing makes its textures, and a GL driver builds what it draws them with
    // (over a tenth of a second on a CPU driver at 2400x1080). It draws twice, the second keeping
    // the backdrop as any two drawings alike do, and the game's clock starts again after it: the
    // scene plays from its first picture instead of a tenth of a second past it.
    std::pair<int, std::string> scene{e.activeSceneIndex(), e.activeSceneName()};
    const bool firstOfScene = !drewOnce || scene != drawnScene;
    Clock::time_point drawStart = Clock::now();
    if (firstOfScene) drawer.draw(e);
    drawer.draw(e);
    SDL_RenderPresent(win.renderer);
    drawUs = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - drawStart).count();
    if (firstOfScene) {
      drewOnce = true;
      drawnScene = std::move(scene);
      last = Clock::now();
      drawUs = 0;
      if (limit >= 0 && e.realMicros() >= limit) break;
      continue;
    }
    if (limit >= 0 && e.realMicros() >= limit) break;
    // Without vsync, hold the loop near 60 frames a second instead of spinning. Some drivers
    // claim vsync and do not wait, so even then a frame takes at least 4 ms.
    int64_t floorUs = win.vsync ? 4000 : 16666;
    int64_t spent = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - now).count();
    if (spent >= 0 && spent + 1000 <= floorUs) SDL_Delay(Uint32((floorUs - spent) / 1000));
  }
  return 0;
}

namespace {

// An SDL stream that appends to a string.
bool encodePng(SDL_Surface* surface, std::string& out) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return false;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &out;
  rw->size = [](SDL_RWops* c) { return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size()); };
  rw->seek = [](SDL_RWops* c, Sint64, int) {
    return Sint64(static_cast<std::string*>(c->hidden.unknown.data1)->size());
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) { return size_t(0); };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t n) {
    try {
      static_cast<std::string*>(c->hidden.unknown.data1)->append(static_cast<const char*>(p), size * n);
    } catch (const std::bad_alloc&) {
      return size_t(0);
    }
    return n;
  };
  rw->close = [](SDL_RWops* c) {
    SDL_FreeRW(c);
    return 0;
  };
  const bool saved = IMG_SavePNG_RW(surface, rw, 1) == 0;
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  return saved && out.size() > 8 && out.compare(0, 8, kSignature, 8) == 0;
}

}  // namespace

bool writeScreenshot(Engine& e, const std::string& path, int width, int height, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (width < 1 || height < 1 || width > 16384 || height > 16384)
    return fail("size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1..16384");
  std::string fontError;
  std::string font = findFont(e.resources().root(), &fontError);
  if (font.empty()) return fail(fontError);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface)
    return fail(std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                " surface: " + SDL_GetError());
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> keepSurface(surface, SDL_FreeSurface);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) return fail(std::string("no software renderer: ") + SDL_GetError());
  std::unique_ptr<SDL_Renderer, void (*)(SDL_Renderer*)> keepRenderer(r, SDL_DestroyRenderer);
  // Lay the scene out at the picture's size, then give the engine its own size back.
  int oldW = e.screenWidth(), oldH = e.screenHeight();
  e.setScreenSize(width, height);
  {
    SceneDrawer drawer(r, font, surface);
    drawer.draw(e);
    SDL_RenderFlush(r);
  }
  e.setScreenSize(oldW, oldH);
  // Encoded in memory first, so that running out of memory or a short write shows as a failure
  // instead of a 0-byte picture.
  std::string png;
  if (!encodePng(surface, png)) return fail(std::string("cannot encode the picture: ") + IMG_GetError());
  std::string writeError;
  if (!writeWholeFile(path, png, &writeError)) return fail("cannot write: " + writeError);
  return true;
}

}  // namespace engine
