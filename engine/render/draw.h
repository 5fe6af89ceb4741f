#pragma once
// Inside the engine only: draws the current scene (world sprites, then canvases) with an SDL renderer.
// One drawer per renderer; it keeps that renderer's textures.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/scene/types.h"

namespace engine {

class Engine;
class GameObject;
class Image;
class Text;
class SpriteBase;
struct SpriteData;
struct ScreenRect;
namespace detail {
struct SpriteImage;
}

class SceneDrawer {
 public:
  // fontPath may be empty: texts are then skipped (the start-up check makes sure it is not).
  // `target` is the picture a software renderer draws on, when the caller made it: the drawer
  // then blends sprite copies onto it itself where that is faster. Nothing else may draw on it
  // between drawings (a kept backdrop is put back only where the last drawing covered it).
  SceneDrawer(SDL_Renderer* r, const std::string& fontPath, SDL_Surface* target = nullptr);
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  bool fontLoaded() const { return font_ != nullptr; }
  // Draws one frame at the engine's screen size; does not present.
  void draw(Engine& e);
  // Off: every sprite goes to the renderer as it is, with no scaled copies kept and no blending
  // of its own. The picture is the same either way; tests compare the two.
  void setScaledCache(bool on) { scaledCacheOn_ = on; }
  // Tests: draw as for a GPU renderer (visible boxes only, opaque sprites unblended) on any.
  void setGpuPaths(bool on) { software_ = !on; }
  std::size_t textCacheSize() const { return texts_.size(); }
  // Bytes held by kept sprite copies (scaled, tinted, in the renderer's format), at most
  // kKeptBytesMax: the longest unused go first to make room. At 2400x1080 the field's backdrop
  // layers take about 36 MB of it while the camera moves, a crowd's units and their tints the rest.
  int64_t keptBytes() const { return keptBytes_; }
  static constexpr int64_t kKeptBytesMax = int64_t(48) << 20;
  // Whether a picture of the screen's backdrop is kept (see drawBackdrop).
  bool backdropKept() const { return backdrop_.valid; }

 private:
  struct Vertex {
    float x, y, u, v;
  };
  struct TextLayout {
    std::vector<std::string> lines;
    int width = 0, height = 0;
    bool brokenWord = false;  // a word wider than the line was split between characters
  };
  struct TextKey {
    std::string text;
    int size;
    uint32_t rgb;
    int width;
    int align;
    bool operator<(const TextKey& o) const {
      return std::tie(text, size, rgb, width, align) < std::tie(o.text, o.size, o.rgb, o.width, o.align);
    }
  };
  struct TextTexture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  struct VisibleBox {
    SDL_Rect box;  // the sprite's pixels that are not fully transparent
    bool opaque;   // all of them opaque
  };
  struct SpriteTexture {
    std::shared_ptr<detail::SpriteImage> keep;  // the image outlives the engine that loaded it
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool blank = false;                              // every pixel fully transparent
    std::unordered_map<uint64_t, VisibleBox> boxes;  // by the sprite's rect in the image
    SDL_Surface* converted = nullptr;                // the pixels in the texture's format, made for scaled copies
    uint64_t convertedUsed = 0;
  };
  const VisibleBox& visibleBox(SpriteTexture& st, const SDL_Rect& src);
  // A sprite scaled once to the size it is drawn at (see copy()).
  struct ScaledKey {
    const SpriteTexture* from;
    int x, y, w, h, dw, dh;
    bool operator<(const ScaledKey& o) const {
      return std::tie(from, x, y, w, h, dw, dh) < std::tie(o.from, o.x, o.y, o.w, o.h, o.dw, o.dh);
    }
  };
  struct Scaled {
    SDL_Surface* pixels = nullptr;  // in the sprite texture's format; null once the texture is all that is drawn from
    SDL_Texture* tex = nullptr;     // its rows [texTop, texTop + texRows), made when the renderer copies them
    int texTop = 0, texRows = 0, texW = 0;
    uint64_t used = 0;
    int64_t bytes = 0;             // what it holds, counted against the budget
    SDL_Rect shown{};              // the part with any visible pixel
    std::vector<bool> softRows;    // rows with a half-transparent pixel
    std::vector<bool> opaqueRows;  // rows with nothing but opaque pixels
    struct Tinted {
      uint32_t tint;
      std::vector<Uint32> px;
      uint64_t used;
    };
    std::vector<Tinted> tinted;  // see tintedPixels()
  };

  // The sprites of `order` from `from` on whose layer is below (overlay false) or on "Overlay"
  // (overlay true).
  void drawWorld(Engine& e, const std::vector<SpriteBase*>& order, bool overlay, std::size_t from = 0,
                 std::size_t to = SIZE_MAX);
  // Clears the screen and draws the sprites on "Background" that lead `order` (the field's sky,
  // scenery and ground), from a kept picture of them while they draw as before; returns how many
  // of `order` it drew.
  std::size_t drawBackdrop(Engine& e, const std::vector<SpriteBase*>& order, SDL_Color clear);
  // What the first n sprites of `order` are drawn from, into `key`; false when one of them is a
  // placeholder (those are counted at each drawing, so they are drawn each time).
  bool backdropKey(Engine& e, const std::vector<SpriteBase*>& order, std::size_t n, SDL_Color clear,
                   std::vector<uint32_t>& key);
  bool putBackdrop();  // false when it could not: draw them instead
  // The renderer, or this drawer, draws on [x0, x1) x [y0, y1) of the screen: there the backdrop
  // must go back at the next drawing.
  void touch(float x0, float y0, float x1, float y1);
  void touch(const SDL_FRect& r) { touch(r.x, r.y, r.x + r.w, r.y + r.h); }
  // Draws them through `drawThem` and keeps the picture; false when nothing reached the screen.
  bool keepBackdrop(const std::function<void()>& drawThem);
  void freeBackdrop();
  void drawWorldSprite(const SpriteBase& s, Vec2 camPos, float upp, float W, float H);
  void drawImage(const Image& im, const ScreenRect& r, float canvasScale);
  void drawText(const Text& t, const ScreenRect& r, float canvasScale);
  void drawPlaceholderQuad(const SDL_FPoint p[4], const SpriteData& sd, Color tint);
  void drawLabel(const std::string& text, SDL_FPoint centre, float maxWidth, Color c);

  SpriteTexture* textureFor(const SpriteData& sd);    // null: draw a placeholder (counted)
  SpriteTexture* imageTexture(const SpriteData& sd);  // sd.image's texture, made on first use
  const TextTexture* textTexture(const std::string& text, int size, SDL_Color c, int width, int align);
  const TextLayout& layoutText(const std::string& text, int size, int width);
  // The largest size in [lo, hi] at which the text fits w x h with no word split; when none
  // does, the largest smaller one that fits, so a label never spills out of its box; lo when
  // not even 1 px fits.
  int fitSize(const std::string& text, int lo, int hi, int w, int h);

  // Geometry goes out in batches that share a texture.
  void quad(SDL_Texture* tex, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c);
  void fan(SDL_Texture* tex, const std::vector<Vertex>& pts, SDL_Color c);  // pts[0] is the centre
  void flush();
  void evict();
  // Axis-aligned rects take the renderer's rect paths, much faster than triangles in software.
  void copy(SpriteTexture& st, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c, int flip = 0, double angle = 0);
  // The sprite scaled to dw x dh as the renderer scales it, made once and kept; null when it
  // cannot be (the plain path then draws).
  Scaled* scaledCopy(SpriteTexture& st, const SDL_Rect& src, int dw, int dh);
  void freeScaled(Scaled& k);  // its texture, pixels and tints, and their count
  void freeConverted(SpriteTexture& st);
  void account(Scaled& k);  // counts what k holds now
  // Frees the longest unused kept copies until `bytes` more fit; false when they cannot.
  bool makeRoom(int64_t bytes);
  bool offScreen(float x, float y, float w, float h) const {
    return x >= float(outW_) || y >= float(outH_) || x + w <= 0 || y + h <= 0;
  }
  // Blends a kept copy, tinted, onto target_ at (dx, dy) as the renderer would; false when the
  // formats are not ones it knows (the renderer then draws). `premultiplied`: an untinted one
  // is also kept premultiplied (see tintedPixels), for a sprite's size, not a backdrop layer's.
  bool blendOnto(Scaled& k, const SDL_Rect& part, int dx, int dy, SDL_Color mod, bool premultiplied);
  const std::vector<Uint32>* tintedPixels(Scaled& k, SDL_Color mod);
  // Has the renderer copy a kept copy, untinted, over the screen's edge; false when it cannot.
  bool copyKept(Scaled& k, int dx, int dy, SDL_Color c);
  void fillRect(const SDL_FRect& r, SDL_Color c);

  SDL_Renderer* r_;
  SDL_Surface* target_ = nullptr;
  bool software_ = false;
  int outW_ = 0, outH_ = 0;  // the renderer's output, read at each drawing
  bool scaledCacheOn_ = true;
  TTF_Font* font_ = nullptr;
  int fontSize_ = -1;
  bool ttfInit_ = false;
  uint64_t drawCount_ = 0;
  SDL_Texture* batchTex_ = nullptr;
  std::vector<SDL_Vertex> verts_;
  std::vector<int> indices_;
  std::unordered_map<const detail::SpriteImage*, SpriteTexture> sprites_;
  std::map<TextKey, TextTexture> texts_;
  std::map<ScaledKey, Scaled> scaled_;
  int64_t keptBytes_ = 0;  // kept copies' pixels, textures and tints, and converted pictures
  // The screen after the clear and the leading "Background" sprites, kept once they have drawn the
  // same twice in a row: the drawn-on picture's own pixels where the drawer knows it, else a
  // render target texture.
  struct Backdrop {
    std::vector<uint32_t> key, last, kept;  // this drawing's, the last one's, and the kept picture's
    bool valid = false;
    std::vector<Uint32> pixels;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
    // The picture drawn on holds the kept pixels but for the tiles drawn over since they were
    // put (kTile pixels a side), which are all that go back.
    static constexpr int kTile = 32;
    bool onTarget = false;
    int tilesX = 0, tilesY = 0;
    std::vector<uint8_t> dirty;
  };
  Backdrop backdrop_;
  std::map<std::tuple<std::string, int, int>, TextLayout> layouts_;
  std::map<std::tuple<std::string, int, int, int, int>, int> bestFit_;
  uint64_t layoutsUsedAt_ = 0;
};

}  // namespace engine
