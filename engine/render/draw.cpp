#include "engine/render/draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/render.h"
#include "engine/render/sprite_image.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

constexpr int kLabelPx = 12;
constexpr float kLabelMinWidth = 24;
constexpr uint64_t kTextKeepDraws = 300;     // unused text and scaled textures go after about 5 s
constexpr std::size_t kTextCacheMax = 1024;  // more than any screen shows at once
constexpr std::size_t kLayoutCacheMax = 4096;
constexpr float kMaxExtent = 1e6f;  // pixels; anything larger is off any real screen

Uint8 channel(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return Uint8(std::lround(v * 255.0f));
}

SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

bool finitePoint(SDL_FPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The smallest rect holding every pixel that is not fully transparent (w 0 when there is none),
// which rows hold a half-transparent pixel, and which are opaque all along.
SDL_Rect opaqueBounds(SDL_Surface* s, std::vector<bool>& softRows, std::vector<bool>& opaqueRows) {
  softRows.assign(std::size_t(s->h), true);
  opaqueRows.assign(std::size_t(s->h), false);
  if (!s->format->Amask || s->format->BytesPerPixel != 4) return {0, 0, s->w, s->h};
  if (SDL_LockSurface(s) != 0) return {0, 0, s->w, s->h};
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  const Uint32 amask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const Uint32* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch);
    bool soft = false;
    for (int x = 0; x < s->w && !soft; ++x) soft = (row[x] & amask) != 0 && (row[x] & amask) != amask;
    softRows[std::size_t(y)] = soft;
    bool opaque = true;
    for (int x = 0; x < s->w && opaque; ++x) opaque = (row[x] & amask) == amask;
    opaqueRows[std::size_t(y)] = opaque;
    int first = 0;
    while (first < s->w && !(row[first] & amask)) ++first;
    if (first == s->w) continue;
    int last = s->w - 1;
    while (!(row[last] & amask)) --last;
    x0 = std::min(x0, first), x1 = std::max(x1, last);
    y0 = std::min(y0, y), y1 = y;
  }
  SDL_UnlockSurface(s);
  return x1 < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Horizontal: 0 left, 1 centre, 2 right; vertical: 0 upper, 1 middle, 2 lower.
void alignmentOf(const std::string& a, int& h, int& v) {
  h = 1;
  v = 1;
  std::string rest = a;
  if (a.rfind("upper", 0) == 0) v = 0, rest = a.substr(5);
  else if (a.rfind("middle", 0) == 0) v = 1, rest = a.substr(6);
  else if (a.rfind("lower", 0) == 0) v = 2, rest = a.substr(5);
  else return;
  if (rest == "Left") h = 0;
  else if (rest == "Center") h = 1;
  else if (rest == "Right") h = 2;
}

// Byte length of the first n code points of a UTF-8 string.
std::size_t utf8Prefix(const std::string& s, int n) {
  std::size_t i = 0;
  while (i < s.size() && n > 0) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    i = std::min(s.size(), i + len);
    --n;
  }
  return i;
}

}  // namespace

SceneDrawer::SceneDrawer(SDL_Renderer* r, const std::string& fontPath, SDL_Surface* target) : r_(r), target_(target) {
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (!fontPath.empty()) {
    ttfInit_ = TTF_Init() == 0;
    if (ttfInit_) font_ = TTF_OpenFont(fontPath.c_str(), 14);
    if (!font_ && Engine::currentOrNull())
      Engine::current().log(LogLevel::error, "cannot open font " + fontPath + ": " + TTF_GetError());
    if (font_) fontSize_ = 14;
  }
}

SceneDrawer::~SceneDrawer() {
  freeBackdrop();
  for (auto& [k, t] : texts_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  for (auto& [k, t] : scaled_) freeScaled(t);
  for (auto& [k, t] : sprites_) {
    if (t.tex) SDL_DestroyTexture(t.tex);
    freeConverted(t);
  }
  if (font_) TTF_CloseFont(font_);
  if (ttfInit_) TTF_Quit();
}

// ---- geometry batches ------------------------------------------------------------------------

void SceneDrawer::flush() {
  if (!verts_.empty() && backdrop_.onTarget) {
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (const SDL_Vertex& v : verts_)
      x0 = std::min(x0, v.position.x), y0 = std::min(y0, v.position.y), x1 = std::max(x1, v.position.x),
      y1 = std::max(y1, v.position.y);
    touch(x0, y0, x1, y1);
  }
  if (!verts_.empty())
    SDL_RenderGeometry(r_, batchTex_, verts_.data(), int(verts_.size()), indices_.data(), int(indices_.size()));
  verts_.clear();
  indices_.clear();
}

void SceneDrawer::quad(SDL_Texture* tex, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c) {
  if (c.a == 0) return;
  if (tex != batchTex_) {
    flush();
    batchTex_ = tex;
  }
  int base = int(verts_.size());
  for (int i = 0; i < 4; ++i) verts_.push_back(SDL_Vertex{p[i], c, uv ? uv[i] : SDL_FPoint{0, 0}});
  for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void SceneDrawer::fan(SDL_Texture* tex, const std::vector<Vertex>& pts, SDL_Color c) {
  if (pts.size() < 3 || c.a == 0) return;
  if (tex != batchTex_) {
    flush();
    batchTex_ = tex;
  }
  int base = int(verts_.size());
  for (const Vertex& v : pts) verts_.push_back(SDL_Vertex{{v.x, v.y}, c, {v.u, v.v}});
  for (int i = 1; i + 1 < int(pts.size()); ++i) {
    indices_.push_back(base);
    indices_.push_back(base + i);
    indices_.push_back(base + i + 1);
  }
}

void SceneDrawer::copy(SpriteTexture& st, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c, int flip,
                       double angle) {
  if (c.a == 0 || st.blank) return;
  // SDL 2.26's software renderer writes out of bounds when it scales a copy to 32768 pixels a
  // side or more (a sprite seen from very close): such a copy is cut to the source pixels that
  // reach the screen. A turned one, or one source pixel larger than that, is not drawn.
  constexpr float kSoftwareMaxSide = 32767;
  if (software_ && (dst.w > kSoftwareMaxSide || dst.h > kSoftwareMaxSide)) {
    if (angle != 0 || src.w <= 0 || src.h <= 0) return;
    // Source pixels [first, first + count) of n, drawn from `origin` at `scale` screen pixels
    // each (mirrored: the last one leftmost), that reach [0, screen).
    auto reach = [](float origin, float scale, int n, int screen, bool mirrored, int& first, int& count, float& at) {
      const int a = std::clamp(int(std::floor(-origin / scale)), 0, n);
      const int b = std::clamp(int(std::ceil((float(screen) - origin) / scale)), 0, n);
      first = mirrored ? n - b : a;
      count = b - a;
      at = origin + float(a) * scale;
    };
    const float sx = dst.w / float(src.w), sy = dst.h / float(src.h);
    int fx = 0, cx = 0, fy = 0, cy = 0;
    float ax = 0, ay = 0;
    reach(dst.x, sx, src.w, outW_, flip & SDL_FLIP_HORIZONTAL, fx, cx, ax);
    reach(dst.y, sy, src.h, outH_, flip & SDL_FLIP_VERTICAL, fy, cy, ay);
    const SDL_FRect to{ax, ay, float(cx) * sx, float(cy) * sy};
    if (cx > 0 && cy > 0 && to.w <= kSoftwareMaxSide && to.h <= kSoftwareMaxSide)
      copy(st, SDL_Rect{src.x + fx, src.y + fy, cx, cy}, to, c, flip, angle);
    return;
  }
  flush();
  // The software renderer scales, tints and blends in one general pass over every pixel of a
  // copy's rect, transparent margins too, and it scales a copy that crosses the screen's edge
  // into a fresh picture on every draw (the background layers, wider than the screen). There
  // the scaled copy is kept, and only its visible pixels are blended, pixel for pixel the same:
  // - here, by the same integer steps as that general pass, wherever the renderer would take
  //   it (any scaled copy inside the screen, any tinted one) and the picture drawn on is known;
  // - else by the renderer, from the kept copy, when it crosses the edge.
  // An untinted unscaled copy, or an untinted scaled one over the edge, the renderer blends
  // another way (a different rounding), so those stay its own.
  const int dx = int(dst.x), dy = int(dst.y), dw = int(dst.w), dh = int(dst.h);  // as that renderer rounds
  if (software_ && scaledCacheOn_ && !flip && angle == 0 && dw > 0 && dh > 0) {
    const bool scaled = dw != src.w || dh != src.h;
    const bool edge = dx < 0 || dy < 0 || dx + dw > outW_ || dy + dh > outH_;
    const bool tinted = (c.r & c.g & c.b) != 255;
    const bool ours = target_ && ((scaled && !edge) || tinted);
    if (ours || (scaled && edge))
      if (Scaled* k = scaledCopy(st, src, dw, dh)) {
        if (k->shown.w <= 0 || k->shown.h <= 0) return;  // nothing but transparent pixels at this size
        if (ours && blendOnto(*k, k->shown, dx, dy, c, true)) return;
        if (!ours && copyKept(*k, dx, dy, c)) return;
      }
  }
  // On a GPU, or a CPU driver for one, the cost lies in the pixels a copy covers: only the box
  // of the sprite's visible pixels is drawn, and an opaque one without blending, which reads
  // nothing beneath. Those pixels come out the same.
  if (!software_ && !flip && angle == 0 && src.w > 0 && src.h > 0) {
    const VisibleBox& v = visibleBox(st, src);
    if (v.box.w <= 0 || v.box.h <= 0) return;
    const float sx = dst.w / float(src.w), sy = dst.h / float(src.h);
    const SDL_FRect to{dst.x + float(v.box.x - src.x) * sx, dst.y + float(v.box.y - src.y) * sy, float(v.box.w) * sx,
                       float(v.box.h) * sy};
    SDL_SetTextureBlendMode(st.tex, v.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(st.tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(st.tex, c.a);
    touch(to);
    SDL_RenderCopyF(r_, st.tex, &v.box, &to);
    return;
  }
  SDL_SetTextureBlendMode(st.tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(st.tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(st.tex, c.a);
  if (angle != 0) {  // turned about its centre: within the circle through its corners
    const float cx = dst.x + dst.w * 0.5f, cy = dst.y + dst.h * 0.5f, rad = 0.5f * std::hypot(dst.w, dst.h);
    touch(cx - rad, cy - rad, cx + rad, cy + rad);
  } else {
    touch(dst);
  }
  if (flip || angle != 0) SDL_RenderCopyExF(r_, st.tex, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
  else SDL_RenderCopyF(r_, st.tex, &src, &dst);
}

const SceneDrawer::VisibleBox& SceneDrawer::visibleBox(SpriteTexture& st, const SDL_Rect& src) {
  const uint64_t key = (uint64_t(uint16_t(src.x)) << 48) | (uint64_t(uint16_t(src.y)) << 32) |
                       (uint64_t(uint16_t(src.w)) << 16) | uint64_t(uint16_t(src.h));
  auto it = st.boxes.find(key);
  if (it != st.boxes.end()) return it->second;
  VisibleBox v{src, false};
  SDL_Surface* s = st.keep ? st.keep->pixels() : nullptr;
  SDL_Rect inside{};
  const SDL_Rect whole{0, 0, s ? s->w : 0, s ? s->h : 0};
  if (s && s->format->BytesPerPixel == 4 && SDL_IntersectRect(&src, &whole, &inside) && SDL_RectEquals(&inside, &src)) {
    if (!s->format->Amask) {
      v.opaque = true;
    } else if (SDL_LockSurface(s) == 0) {
      const Uint32 amask = s->format->Amask;
      int x0 = src.x + src.w, y0 = src.y + src.h, x1 = -1, y1 = -1;
      bool opaque = true;
      for (int y = src.y; y < src.y + src.h; ++y) {
        const Uint32* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + std::ptrdiff_t(y) * s->pitch);
        for (int x = src.x; x < src.x + src.w; ++x) {
          const Uint32 a = row[x] & amask;
          opaque = opaque && a == amask;
          if (a) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
      }
      SDL_UnlockSurface(s);
      v.box = x1 < 0 ? SDL_Rect{src.x, src.y, 0, 0} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
      v.opaque = opaque;
    }
  }
  return st.boxes.emplace(key, v).first->second;
}

// Untinted and over the screen's edge, the renderer blends the kept copy by another rounding,
// so that is left to it, except for rows whose pixels are all either opaque or fully
// transparent: those come out the same by any rounding (the sky and most of the ground), and
// this drawer copies them itself, much faster. The renderer gets a texture of only the rows it
// draws.
bool SceneDrawer::copyKept(Scaled& k, int dx, int dy, SDL_Color c) {
  const bool plain = target_ && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255;
  int top = k.shown.y + k.shown.h, bottom = k.shown.y;  // the rows the renderer draws
  for (int y = k.shown.y; y < k.shown.y + k.shown.h; ++y)
    if (!plain || k.softRows[std::size_t(y)]) top = std::min(top, y), bottom = y + 1;
  if (top < bottom && !(k.tex && k.texTop <= top && k.texTop + k.texRows >= bottom)) {
    if (k.tex) top = std::min(top, k.texTop), bottom = std::max(bottom, k.texTop + k.texRows);
    if (!k.pixels || !makeRoom(int64_t(k.pixels->w) * (bottom - top) * 4)) return false;
    if (k.tex) SDL_DestroyTexture(k.tex);
    SDL_Rect rows{0, top, k.pixels->w, bottom - top};
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormat(0, rows.w, rows.h, 32, k.pixels->format->format);
    k.tex = nullptr;
    if (part) {
      SDL_SetSurfaceBlendMode(k.pixels, SDL_BLENDMODE_NONE);
      if (SDL_BlitSurface(k.pixels, &rows, part, nullptr) == 0) k.tex = SDL_CreateTextureFromSurface(r_, part);
      SDL_FreeSurface(part);
    }
    k.texTop = top;
    k.texRows = bottom - top;
    k.texW = rows.w;
    if (k.tex) SDL_SetTextureBlendMode(k.tex, SDL_BLENDMODE_BLEND);
    // Where nothing is blended here, the texture is all that is drawn from.
    if (k.tex && !target_) {
      SDL_FreeSurface(k.pixels);
      k.pixels = nullptr;
    }
    account(k);
    if (!k.tex) return false;
  }
  for (int y = k.shown.y, end = k.shown.y + k.shown.h; y < end;) {
    const bool soft = !plain || k.softRows[std::size_t(y)];
    int next = y + 1;
    while (next < end && (!plain || k.softRows[std::size_t(next)]) == soft) ++next;
    const SDL_Rect part{k.shown.x, y, k.shown.w, next - y};
    if (soft || !blendOnto(k, part, dx, dy, c, false)) {
      const SDL_Rect from{part.x, part.y - k.texTop, part.w, part.h};
      const SDL_FRect to{float(dx + part.x), float(dy + part.y), float(part.w), float(part.h)};
      SDL_SetTextureColorMod(k.tex, c.r, c.g, c.b);
      SDL_SetTextureAlphaMod(k.tex, c.a);
      touch(to);
      SDL_RenderCopyF(r_, k.tex, &from, &to);
    }
    y = next;
  }
  return true;
}

namespace {

// v[a][b] = a * b / 255 rounded down, the renderer's step for tinting and blending.
struct Scale255 {
  Uint8 v[256][256];
  Scale255() {
    for (unsigned a = 0; a < 256; ++a)
      for (unsigned b = 0; b < 256; ++b) v[a][b] = Uint8(a * b / 255);
  }
};
const Scale255 kScale255;

// Each 8-bit channel of p times k / 255, rounded down, as kScale255 gives it: two channels at a
// time in 16-bit lanes, with floor(n / 255) = (n + 1 + (n >> 8)) >> 8 for n up to 255 * 255.
// Without table lookups the compiler runs a row of these in vector registers.
inline Uint32 scaleChannels(Uint32 p, Uint32 k) {
  Uint32 rb = (p & 0x00FF00FFu) * k, ag = ((p >> 8) & 0x00FF00FFu) * k;
  rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  ag = ((ag + 0x00010001u + ((ag >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  return rb | (ag << 8);
}

// Blends premultiplied pixels s (alpha, red, green, blue from the top byte down) onto d:
// each channel of d becomes s's plus d's times (255 - alpha) / 255 rounded down, the renderer's
// steps. Alpha 255 leaves s, and alpha 0 (a premultiplied pixel then is 0) leaves d, so one
// sum does every pixel without a branch; SSE2 takes four at a time in 16-bit lanes.
inline void blendPremultiplied(const Uint32* s, Uint32* d, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), ff = _mm_set1_epi32(255), one = _mm_set1_epi16(1);
  auto scale = [&](__m128i q, __m128i k) {  // 16-bit lanes of q times k / 255, rounded down
    const __m128i n = _mm_mullo_epi16(q, k);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, one), _mm_srli_epi16(n, 8)), 8);
  };
  for (; x + 4 <= n; x += 4) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
    const __m128i a = _mm_srli_epi32(p, 24);
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
    if (clear == 0xFFFF) continue;  // a sprite's margins
    __m128i rest = _mm_sub_epi32(ff, a);
    if (clear == 0 && _mm_movemask_epi8(_mm_cmpeq_epi32(rest, zero)) == 0xFFFF) {  // its body
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), p);
      continue;
    }
    rest = _mm_or_si128(rest, _mm_slli_epi32(rest, 16));
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    const __m128i lo = scale(_mm_unpacklo_epi8(q, zero), _mm_unpacklo_epi32(rest, rest));
    const __m128i hi = scale(_mm_unpackhi_epi8(q, zero), _mm_unpackhi_epi32(rest, rest));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_add_epi8(_mm_packus_epi16(lo, hi), p));
  }
#endif
  for (; x < n; ++x) d[x] = s[x] + scaleChannels(d[x], 255u - (s[x] >> 24));
}

// d's pixels times rest / 255 plus `add` (a premultiplied colour of alpha 255 - rest): a fill.
inline void fillPremultiplied(Uint32 add, unsigned rest, Uint32* d, int n) {
  int x = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), k = _mm_set1_epi16(short(rest)),
                c = _mm_set1_epi32(int(add));
  auto scale = [&](__m128i q) {
    const __m128i m = _mm_mullo_epi16(q, k);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8);
  };
  for (; x + 4 <= n; x += 4) {
    const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
    const __m128i out = _mm_packus_epi16(scale(_mm_unpacklo_epi8(q, zero)), scale(_mm_unpackhi_epi8(q, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_add_epi8(out, c));
  }
#endif
  for (; x < n; ++x) d[x] = scaleChannels(d[x], rest) + add;
}

// The 32-bit formats with 8-bit channels whose tinted and scaled blends the renderer does by
// its general pass.
bool generalFormat(const SDL_PixelFormat* f) {
  switch (f->format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_BGRA8888: return true;
    default: return false;
  }
}

// Where each channel sits in the copy's pixels and the screen's, known when compiled for the
// usual pair (the loop then runs about twice as fast) or read from the formats.
template <int SR, int SG, int SB, int SA, int DR, int DG, int DB, int DA>
struct Shifts {
  static constexpr int sr = SR, sg = SG, sb = SB, sa = SA, dr = DR, dg = DG, db = DB, da = DA;
};
struct RuntimeShifts {
  int sr, sg, sb, sa, dr, dg, db, da;  // -1: no alpha channel
  RuntimeShifts(const SDL_PixelFormat& s, const SDL_PixelFormat& d)
      : sr(s.Rshift), sg(s.Gshift), sb(s.Bshift), sa(s.Amask ? s.Ashift : -1), dr(d.Rshift), dg(d.Gshift), db(d.Bshift),
        da(d.Amask ? d.Ashift : -1) {}
};

// Tints the copy's pixels, then blends them onto the screen, each step rounded down as the
// renderer's general pass rounds it.
template <bool Plain, class F>
void blendPixels(F f, SDL_Surface* src, SDL_Surface* dst, int dx, int dy, int x0, int y0, int x1, int y1, SDL_Color mod,
                 const std::vector<bool>& opaqueRows) {
  const Uint8* const tr = kScale255.v[mod.r];
  const Uint8* const tg = kScale255.v[mod.g];
  const Uint8* const tb = kScale255.v[mod.b];
  const Uint8* const ta = kScale255.v[mod.a];
  for (int y = y0; y < y1; ++y) {
    const Uint32* s =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + std::ptrdiff_t(y - dy) * src->pitch) -
        dx;
    Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + std::ptrdiff_t(y) * dst->pitch);
    if (Plain && opaqueRows[std::size_t(y - dy)]) {  // a row that covers all beneath it: a plain copy
      for (int x = x0; x < x1; ++x) {
        const Uint32 p = s[x];
        d[x] = (((p >> f.sr) & 0xFF) << f.dr) | (((p >> f.sg) & 0xFF) << f.dg) | (((p >> f.sb) & 0xFF) << f.db) |
               (f.da >= 0 ? 255u << f.da : 0u);
      }
      continue;
    }
    for (int x = x0; x < x1; ++x) {
      const Uint32 p = s[x];
      const unsigned rawA = f.sa >= 0 ? (p >> f.sa) & 0xFF : 0xFF;
      const unsigned sA = Plain ? rawA : ta[rawA];
      if (sA == 0) continue;  // leaves the pixel as it was
      const unsigned sR = Plain ? (p >> f.sr) & 0xFF : tr[(p >> f.sr) & 0xFF],
                     sG = Plain ? (p >> f.sg) & 0xFF : tg[(p >> f.sg) & 0xFF],
                     sB = Plain ? (p >> f.sb) & 0xFF : tb[(p >> f.sb) & 0xFF];
      if (sA == 255) {  // covers what lies beneath
        d[x] = (sR << f.dr) | (sG << f.dg) | (sB << f.db) | (f.da >= 0 ? 255u << f.da : 0u);
        continue;
      }
      const Uint8* const k = kScale255.v[sA];
      const Uint8* const rest = kScale255.v[255 - sA];
      const Uint32 q = d[x];
      const unsigned dR = k[sR] + rest[(q >> f.dr) & 0xFF], dG = k[sG] + rest[(q >> f.dg) & 0xFF],
                     dB = k[sB] + rest[(q >> f.db) & 0xFF];
      const unsigned dA = sA + rest[f.da >= 0 ? (q >> f.da) & 0xFF : 0xFF];
      d[x] = (dR << f.dr) | (dG << f.dg) | (dB << f.db) | (f.da >= 0 ? dA << f.da : 0u);
    }
  }
}

}  // namespace

bool SceneDrawer::blendOnto(Scaled& k, const SDL_Rect& part, int dx, int dy, SDL_Color mod, bool premultiplied) {
  SDL_Surface* const src = k.pixels;
  SDL_Surface* const dst = target_;
  if (!generalFormat(src->format) || !generalFormat(dst->format)) return false;
  const int x0 = std::max(dx + part.x, 0), y0 = std::max(dy + part.y, 0);
  const int x1 = std::min(dx + part.x + part.w, dst->w), y1 = std::min(dy + part.y + part.h, dst->h);
  if (x0 >= x1 || y0 >= y1) return true;
  SDL_RenderFlush(r_);  // what was asked before lies under this
  touch(float(x0), float(y0), float(x1), float(y1));
  if (SDL_MUSTLOCK(dst) && SDL_LockSurface(dst) != 0) return false;
  if (SDL_MUSTLOCK(src) && SDL_LockSurface(src) != 0) {
    if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
    return false;
  }
  const Uint32 sf = src->format->format, df = dst->format->format;
  const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
  if ((!plain || premultiplied) && df == SDL_PIXELFORMAT_ARGB8888)
    if (const std::vector<Uint32>* px = tintedPixels(k, mod)) {
      // Kept tinted and premultiplied on the screen's layout: blended without a table or branch.
      for (int y = y0; y < y1; ++y) {
        const Uint32* s = px->data() + std::ptrdiff_t(y - dy - k.shown.y) * k.shown.w - (dx + k.shown.x);
        Uint32* d = reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + std::ptrdiff_t(y) * dst->pitch);
        blendPremultiplied(s + x0, d + x0, x1 - x0);
      }
      if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
      if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
      return true;
    }
  auto run = [&](auto shifts) {
    if (plain) blendPixels<true>(shifts, src, dst, dx, dy, x0, y0, x1, y1, mod, k.opaqueRows);
    else blendPixels<false>(shifts, src, dst, dx, dy, x0, y0, x1, y1, mod, k.opaqueRows);
  };
  if (sf == SDL_PIXELFORMAT_ABGR8888 && df == SDL_PIXELFORMAT_ARGB8888) run(Shifts<0, 8, 16, 24, 16, 8, 0, 24>{});
  else if (sf == SDL_PIXELFORMAT_ARGB8888 && df == SDL_PIXELFORMAT_ARGB8888) run(Shifts<16, 8, 0, 24, 16, 8, 0, 24>{});
  else run(RuntimeShifts(*src->format, *dst->format));
  if (SDL_MUSTLOCK(src)) SDL_UnlockSurface(src);
  if (SDL_MUSTLOCK(dst)) SDL_UnlockSurface(dst);
  return true;
}

// The visible box of a kept copy tinted by `mod`, each pixel premultiplied as the blend takes
// it (alpha, red, green, blue from the top byte down); null for a format it does not know.
const std::vector<Uint32>* SceneDrawer::tintedPixels(Scaled& k, SDL_Color mod) {
  const uint32_t key = (uint32_t(mod.r) << 24) | (uint32_t(mod.g) << 16) | (uint32_t(mod.b) << 8) | mod.a;
  for (Scaled::Tinted& t : k.tinted)
    if (t.tint == key) {
      t.used = drawCount_;
      return &t.px;
    }
  SDL_Surface* const src = k.pixels;
  if (!generalFormat(src->format)) return nullptr;
  // A few tints per copy (a unit's own and its hit flash); the longest unused makes room.
  constexpr std::size_t kTintsKept = 4;
  if (k.tinted.size() >= kTintsKept) {
    k.tinted.erase(
        std::min_element(k.tinted.begin(), k.tinted.end(), [](auto& a, auto& b) { return a.used < b.used; }));
    account(k);
  }
  if (!makeRoom(int64_t(k.shown.w) * k.shown.h * 4)) return nullptr;
  const RuntimeShifts f(*src->format, *src->format);
  const Uint8 *tr = kScale255.v[mod.r], *tg = kScale255.v[mod.g], *tb = kScale255.v[mod.b], *ta = kScale255.v[mod.a];
  Scaled::Tinted t{key, {}, drawCount_};
  t.px.resize(std::size_t(k.shown.w) * std::size_t(k.shown.h));
  for (int y = 0; y < k.shown.h; ++y) {
    const Uint32* s = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                      std::ptrdiff_t(y + k.shown.y) * src->pitch);
    for (int x = 0; x < k.shown.w; ++x) {
      const Uint32 p = s[x + k.shown.x];
      const unsigned a = ta[f.sa >= 0 ? (p >> f.sa) & 0xFF : 0xFF];
      unsigned r = tr[(p >> f.sr) & 0xFF], g = tg[(p >> f.sg) & 0xFF], b = tb[(p >> f.sb) & 0xFF];
      if (a < 255) r = kScale255.v[a][r], g = kScale255.v[a][g], b = kScale255.v[a][b];
      t.px[std::size_t(y) * std::size_t(k.shown.w) + std::size_t(x)] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  k.tinted.push_back(std::move(t));
  account(k);
  return &k.tinted.back().px;
}

void SceneDrawer::account(Scaled& k) {
  int64_t bytes = k.tex ? int64_t(k.texW) * k.texRows * 4 : 0;
  if (k.pixels) bytes += int64_t(k.pixels->pitch) * k.pixels->h;
  for (const Scaled::Tinted& t : k.tinted) bytes += int64_t(t.px.size()) * 4;
  keptBytes_ += bytes - k.bytes;
  k.bytes = bytes;
}

void SceneDrawer::freeScaled(Scaled& k) {
  keptBytes_ -= k.bytes;
  k.bytes = 0;
  if (k.tex) SDL_DestroyTexture(k.tex);
  if (k.pixels) SDL_FreeSurface(k.pixels);
  k.tex = nullptr;
  k.pixels = nullptr;
  k.tinted.clear();
}

void SceneDrawer::freeConverted(SpriteTexture& st) {
  if (!st.converted) return;
  keptBytes_ -= int64_t(st.converted->pitch) * st.converted->h;
  SDL_FreeSurface(st.converted);
  st.converted = nullptr;
}

// Oldest first, but never by dropping a copy this drawing uses: at a size where they do not all
// fit, the plain path is cheaper than remaking them every frame.
bool SceneDrawer::makeRoom(int64_t bytes) {
  if (bytes > kKeptBytesMax) return false;
  while (keptBytes_ + bytes > kKeptBytesMax) {
    auto oldest = std::min_element(scaled_.begin(), scaled_.end(),
                                   [](auto& a, auto& b) { return a.second.used < b.second.used; });
    if (oldest == scaled_.end() || oldest->second.used == drawCount_) return false;
    freeScaled(oldest->second);
    scaled_.erase(oldest);
  }
  return true;
}

SceneDrawer::Scaled* SceneDrawer::scaledCopy(SpriteTexture& st, const SDL_Rect& src, int dw, int dh) {
  ScaledKey key{&st, src.x, src.y, src.w, src.h, dw, dh};
  if (auto it = scaled_.find(key); it != scaled_.end()) {
    it->second.used = drawCount_;
    return &it->second;
  }
  // Only what that renderer does itself: nearest-pixel scaling, in the texture's own format.
  SDL_ScaleMode mode{};
  Uint32 format = 0;
  SDL_BlendMode blend{};
  if (SDL_GetTextureScaleMode(st.tex, &mode) != 0 || mode != SDL_ScaleModeNearest ||
      SDL_QueryTexture(st.tex, &format, nullptr, nullptr, nullptr) != 0 ||
      SDL_GetTextureBlendMode(st.tex, &blend) != 0 || blend != SDL_BLENDMODE_BLEND)
    return nullptr;
  st.convertedUsed = drawCount_;
  if (!st.converted) {
    SDL_Surface* s = st.keep ? st.keep->pixels() : nullptr;
    if (!s || !makeRoom(int64_t(s->w) * s->h * 4 + int64_t(dw) * dh * 4)) return nullptr;
    st.converted = SDL_ConvertSurfaceFormat(s, format, 0);
    if (!st.converted) return nullptr;
    SDL_SetSurfaceBlendMode(st.converted, SDL_BLENDMODE_NONE);
    keptBytes_ += int64_t(st.converted->pitch) * st.converted->h;
  }
  if (!makeRoom(int64_t(dw) * dh * 4)) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, format);
  SDL_Rect whole{0, 0, dw, dh}, from = src;
  if (!out || SDL_BlitScaled(st.converted, &from, out, &whole) != 0) {
    if (out) SDL_FreeSurface(out);
    return nullptr;
  }
  // Blended, fully transparent pixels change nothing: only their bounding box is drawn.
  Scaled& k = scaled_[key];
  k = Scaled{};
  k.pixels = out;
  k.used = drawCount_;
  k.shown = opaqueBounds(out, k.softRows, k.opaqueRows);
  account(k);
  return &k;
}

void SceneDrawer::fillRect(const SDL_FRect& r, SDL_Color c) {
  if (c.a == 0) return;
  flush();
  // On a known software picture the blend is done here, by the renderer's own steps and with
  // its rounding of the rect (the translucent bars over the field cover a sixth of the screen).
  const int x = int(r.x), y = int(r.y), w = int(r.w), h = int(r.h);
  if (software_ && scaledCacheOn_ && target_ && target_->format->format == SDL_PIXELFORMAT_ARGB8888 && w >= 1 &&
      h >= 1 && std::fabs(r.x) < kMaxExtent && std::fabs(r.y) < kMaxExtent && r.w < kMaxExtent && r.h < kMaxExtent) {
    const int x0 = std::max(x, 0), y0 = std::max(y, 0), x1 = std::min(x + w, target_->w),
              y1 = std::min(y + h, target_->h);
    if (x0 >= x1 || y0 >= y1) return;
    SDL_RenderFlush(r_);
    if (!SDL_MUSTLOCK(target_) || SDL_LockSurface(target_) == 0) {
      touch(float(x0), float(y0), float(x1), float(y1));
      const Uint8* const k = kScale255.v[c.a];
      const Uint32 add = (Uint32(c.a) << 24) | (Uint32(k[c.r]) << 16) | (Uint32(k[c.g]) << 8) | k[c.b],
                   rest = 255u - c.a;
      for (int py = y0; py < y1; ++py) {
        Uint32* d =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + std::ptrdiff_t(py) * target_->pitch);
        fillPremultiplied(add, rest, d + x0, x1 - x0);
      }
      if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
      return;
    }
  }
  SDL_SetRenderDrawColor(r_, c.r, c.g, c.b, c.a);
  touch(r);
  SDL_RenderFillRectF(r_, &r);
}

// ---- textures --------------------------------------------------------------------------------

SceneDrawer::SpriteTexture* SceneDrawer::textureFor(const SpriteData& sd) {
  SpriteTexture* st = sd.image ? imageTexture(sd) : nullptr;
  if (!st)  // every caller draws a placeholder in its place
    if (Engine* e = Engine::currentOrNull())
      if (RenderSystem* rs = e->module<RenderSystem>()) rs->placeholderDrawn(sd.image ? sd.image->path : sd.path);
  return st;
}

SceneDrawer::SpriteTexture* SceneDrawer::imageTexture(const SpriteData& sd) {
  auto it = sprites_.find(sd.image.get());
  if (it == sprites_.end()) {
    SpriteTexture st;
    st.keep = sd.image;
    if (SDL_Surface* s = sd.image->pixels()) {
      st.tex = SDL_CreateTextureFromSurface(r_, s);
      st.w = s->w;
      st.h = s->h;
      if (st.tex) SDL_SetTextureBlendMode(st.tex, SDL_BLENDMODE_BLEND);
      else if (Engine* e = Engine::currentOrNull())
        e->log(LogLevel::error, "sprite \"" + sd.image->path + "\": cannot make a texture (" + SDL_GetError() +
                                    "); drawing a placeholder");
    }
    it = sprites_.emplace(sd.image.get(), std::move(st)).first;
    SpriteTexture& made = it->second;
    // A picture with nothing but fully transparent pixels is never drawn.
    if (made.w > 0 && made.h > 0) made.blank = visibleBox(made, SDL_Rect{0, 0, made.w, made.h}).box.w <= 0;
  }
  return it->second.tex && it->second.w > 0 && it->second.h > 0 ? &it->second : nullptr;
}

const SceneDrawer::TextLayout& SceneDrawer::layoutText(const std::string& text, int size, int width) {
  auto key = std::make_tuple(text, size, width);
  auto it = layouts_.find(key);
  if (it != layouts_.end()) return it->second;
  if (layouts_.size() > kLayoutCacheMax) layouts_.clear();
  if (fontSize_ != size) {
    TTF_SetFontSize(font_, size);
    fontSize_ = size;
  }
  auto measure = [&](const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font_, s.c_str(), &w, &h) != 0) return 0;
    return w;
  };
  TextLayout out;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Greedy word wrap; a word wider than the line breaks between characters.
    std::string cur;
    std::size_t pos = 0;
    bool first = true;
    while (pos <= para.size()) {
      std::size_t sp = para.find(' ', pos);
      std::string word = para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
      std::string cand = first ? word : cur + " " + word;
      if (first || measure(cand) <= width) {
        cur = cand;
      } else {
        out.lines.push_back(cur);
        cur = word;
      }
      first = false;
      while (measure(cur) > width) {
        int extent = 0, count = 0;
        TTF_MeasureUTF8(font_, cur.c_str(), width, &extent, &count);
        std::size_t cut = utf8Prefix(cur, std::max(count, 1));
        if (cut >= cur.size()) break;
        out.brokenWord = true;
        out.lines.push_back(cur.substr(0, cut));
        cur = cur.substr(cut);
      }
      if (sp == std::string::npos) break;
      pos = sp + 1;
    }
    out.lines.push_back(cur);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (auto& l : out.lines) out.width = std::max(out.width, measure(l));
  int n = int(out.lines.size());
  out.height = n > 0 ? (n - 1) * TTF_FontLineSkip(font_) + TTF_FontHeight(font_) : 0;
  return layouts_.emplace(key, std::move(out)).first->second;
}

int SceneDrawer::fitSize(const std::string& text, int lo, int hi, int w, int h) {
  auto key = std::make_tuple(text, lo, hi, w, h);
  auto it = bestFit_.find(key);
  if (it != bestFit_.end()) return it->second;
  if (bestFit_.size() > kLayoutCacheMax) bestFit_.clear();
  int chosen = lo;
  for (int s = hi; s >= 1; --s) {
    const TextLayout& l = layoutText(text, s, w);
    if (l.width <= w && l.height <= h && !l.brokenWord) {
      chosen = s;
      break;
    }
  }
  bestFit_[key] = chosen;
  return chosen;
}

const SceneDrawer::TextTexture* SceneDrawer::textTexture(const std::string& text, int size, SDL_Color c, int width,
                                                         int align) {
  TextKey key{text, size, (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b, width, align};
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextTexture tt;
    const TextLayout& l = width > 0 ? layoutText(text, size, width) : layoutText(text, size, 1 << 20);
    std::string joined;
    for (std::size_t i = 0; i < l.lines.size(); ++i) joined += (i ? "\n" : "") + l.lines[i];
    if (fontSize_ != size) {
      TTF_SetFontSize(font_, size);
      fontSize_ = size;
    }
    TTF_SetFontWrappedAlign(font_, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_CENTER);
    // The lines are already broken, so SDL_ttf only splits at the newlines.
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font_, joined.c_str(), SDL_Color{c.r, c.g, c.b, 255}, 0);
    if (s) {
      tt.tex = SDL_CreateTextureFromSurface(r_, s);
      tt.w = s->w;
      tt.h = s->h;
      SDL_FreeSurface(s);
      if (tt.tex) SDL_SetTextureBlendMode(tt.tex, SDL_BLENDMODE_BLEND);
    }
    // Bounded: past the cap the longest unused label goes (never one this drawing uses).
    if (texts_.size() >= kTextCacheMax) {
      auto oldest = std::min_element(texts_.begin(), texts_.end(),
                                     [](auto& a, auto& b) { return a.second.used < b.second.used; });
      if (oldest->second.used != drawCount_) {
        if (oldest->second.tex) SDL_DestroyTexture(oldest->second.tex);
        texts_.erase(oldest);
      }
    }
    it = texts_.emplace(std::move(key), tt).first;
  }
  it->second.used = drawCount_;
  return it->second.tex ? &it->second : nullptr;
}

void SceneDrawer::evict() {
  if (backdrop_.used + kTextKeepDraws < drawCount_ && (backdrop_.tex || !backdrop_.pixels.empty())) freeBackdrop();
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (drawCount_ - it->second.used > kTextKeepDraws) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    if (drawCount_ - it->second.used > kTextKeepDraws) {
      freeScaled(it->second);
      it = scaled_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& [image, st] : sprites_)
    if (st.converted && drawCount_ - st.convertedUsed > kTextKeepDraws) freeConverted(st);
}

// ---- drawing ---------------------------------------------------------------------------------

void SceneDrawer::draw(Engine& e) {
  ++drawCount_;
  Camera* cam = Camera::main();
  SDL_Color bg = cam ? toSdl(cam->background) : SDL_Color{0, 0, 0, 255};
  bg.a = 255;  // the screen itself is opaque
  if (SDL_GetRendererOutputSize(r_, &outW_, &outH_) != 0) outW_ = outH_ = 0;
  batchTex_ = nullptr;
  std::vector<SpriteBase*> world;
  if (RenderSystem* rs = e.module<RenderSystem>()) world = rs->worldDrawOrder();
  const std::size_t under = drawBackdrop(e, world, bg);
  drawWorld(e, world, false, under);
  if (UiSystem* ui = e.module<UiSystem>()) {
    for (GameObject* o : ui->drawOrder()) {
      Image* im = o->getComponent<Image>();
      Text* tx = o->getComponent<Text>();
      if (!(im && im->enabled()) && !(tx && tx->enabled())) continue;
      std::optional<ScreenRect> r = ui->screenRect(*o);
      Canvas* c = ui->canvasOf(*o);
      if (!r || !c) continue;
      float scale = c->scaleFactor();
      if (im && im->enabled()) drawImage(*im, *r, scale);
      if (tx && tx->enabled()) drawText(*tx, *r, scale);
    }
  }
  drawWorld(e, world, true);
  flush();
  evict();
}

void SceneDrawer::drawWorld(Engine& e, const std::vector<SpriteBase*>& order, bool overlay, std::size_t from,
                            std::size_t to) {
  Camera* cam = Camera::main();
  if (!cam) return;
  float upp = cam->unitsPerPixel();
  if (upp <= 0) return;
  Vec3 cp = cam->transform().position();
  float W = float(e.screenWidth()), H = float(e.screenHeight());
  for (std::size_t i = from; i < std::min(to, order.size()); ++i)
    if ((order[i]->sortingLayerIndex() == kOverlaySortingLayer) == overlay)
      drawWorldSprite(*order[i], cp.xy(), upp, W, H);
}

bool SceneDrawer::backdropKey(Engine& e, const std::vector<SpriteBase*>& order, std::size_t n, SDL_Color clear,
                              std::vector<uint32_t>& key) {
  key.clear();
  auto put = [&](auto v) {
    uint32_t w[2] = {0, 0};
    std::memcpy(w, &v, sizeof v);
    key.insert(key.end(), w, w + (sizeof v + 3) / 4);
  };
  const Camera* cam = Camera::main();
  const Vec3 cp = cam->transform().position();
  put((uint32_t(clear.r) << 16) | (uint32_t(clear.g) << 8) | clear.b);
  for (int v : {outW_, outH_, e.screenWidth(), e.screenHeight(), int(software_)}) put(v);
  for (float v : {cp.x, cp.y, cam->unitsPerPixel()}) put(v);
  for (std::size_t i = 0; i < n; ++i) {
    const SpriteBase& s = *order[i];
    const SpriteData* sd = s.sprite.tryGet();
    put(sd);
    if (!sd) continue;  // draws nothing
    if (sd->isPlaceholder()) return false;
    const Transform& t = s.transform();
    const Vec3 pos = t.position(), sc = t.lossyScale();
    put(sd->image.get());
    for (float v : {pos.x, pos.y, sc.x, sc.y, t.rotation(), s.color.r, s.color.g, s.color.b, s.color.a}) put(v);
    put(int(s.flipX) | int(s.flipY) << 1);
  }
  return true;
}

std::size_t SceneDrawer::drawBackdrop(Engine& e, const std::vector<SpriteBase*>& order, SDL_Color clear) {
  Camera* cam = Camera::main();
  std::size_t n = 0;
  if (cam && cam->unitsPerPixel() > 0)
    while (n < order.size() && order[n]->sortingLayerIndex() == 0) ++n;
  auto drawThem = [&] {
    backdrop_.onTarget = false;
    SDL_SetRenderDrawColor(r_, clear.r, clear.g, clear.b, 255);
    SDL_RenderClear(r_);
    drawWorld(e, order, false, 0, n);
    flush();
  };
  Backdrop& b = backdrop_;
  // Kept only where putting it back is cheap: as whole rows of the known picture, or as one
  // texture copy on a renderer that draws into textures (a GPU, or a CPU driver for one).
  const bool keepable = n > 0 && scaledCacheOn_ && outW_ > 0 && outH_ > 0 &&
                        (target_ ? target_->format->BytesPerPixel == 4 && target_->w == outW_ && target_->h == outH_
                                 : !software_ && SDL_RenderTargetSupported(r_));
  if (!keepable || !backdropKey(e, order, n, clear, b.key)) {
    b.last.clear();
    drawThem();
    return n;
  }
  b.used = drawCount_;
  if (b.valid && b.key == b.kept && putBackdrop()) return n;
  // The same as the last drawing: the camera has come to rest, so keep what they make.
  const bool steady = b.key == b.last;
  b.last = b.key;
  if (!steady || !keepBackdrop(drawThem)) drawThem();
  return n;
}

bool SceneDrawer::putBackdrop() {
  Backdrop& b = backdrop_;
  if (!target_) return SDL_RenderCopy(r_, b.tex, nullptr, nullptr) == 0;
  SDL_RenderFlush(r_);
  if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return false;
  // Row by row, the runs of tiles drawn over since the last drawing, or all of them.
  const bool some = b.onTarget;
  for (int ty = 0; ty < b.tilesY; ++ty) {
    const uint8_t* row = b.dirty.data() + std::ptrdiff_t(ty) * b.tilesX;
    const int y0 = ty * Backdrop::kTile, y1 = std::min(b.h, y0 + Backdrop::kTile);
    for (int tx = 0; tx < b.tilesX;) {
      if (some && !row[tx]) {
        ++tx;
        continue;
      }
      int end = tx + 1;
      while (end < b.tilesX && (!some || row[end])) ++end;
      const int x0 = tx * Backdrop::kTile, x1 = std::min(b.w, end * Backdrop::kTile);
      for (int y = y0; y < y1; ++y)
        std::memcpy(static_cast<Uint8*>(target_->pixels) + std::ptrdiff_t(y) * target_->pitch + std::ptrdiff_t(x0) * 4,
                    b.pixels.data() + std::ptrdiff_t(y) * b.w + x0, std::size_t(x1 - x0) * 4);
      tx = end;
    }
  }
  if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
  std::fill(b.dirty.begin(), b.dirty.end(), uint8_t(0));
  b.onTarget = true;
  return true;
}

void SceneDrawer::touch(float x0, float y0, float x1, float y1) {
  Backdrop& b = backdrop_;
  if (!b.onTarget) return;
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) {
    b.onTarget = false;  // all of it goes back
    return;
  }
  // A pixel more on each side: the renderer rounds edges its own way.
  const float fx0 = std::clamp(std::floor(x0) - 1, 0.0f, float(b.w)),
              fx1 = std::clamp(std::ceil(x1) + 1, 0.0f, float(b.w));
  const float fy0 = std::clamp(std::floor(y0) - 1, 0.0f, float(b.h)),
              fy1 = std::clamp(std::ceil(y1) + 1, 0.0f, float(b.h));
  if (!(fx0 < fx1) || !(fy0 < fy1)) return;
  const int tx0 = int(fx0) / Backdrop::kTile, tx1 = (int(fx1) - 1) / Backdrop::kTile;
  const int ty0 = int(fy0) / Backdrop::kTile, ty1 = (int(fy1) - 1) / Backdrop::kTile;
  for (int ty = ty0; ty <= ty1; ++ty)
    std::fill_n(b.dirty.begin() + std::ptrdiff_t(ty) * b.tilesX + tx0, tx1 - tx0 + 1, uint8_t(1));
}

bool SceneDrawer::keepBackdrop(const std::function<void()>& drawThem) {
  Backdrop& b = backdrop_;
  b.valid = false;
  if (target_) {
    drawThem();
    SDL_RenderFlush(r_);
    if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return true;
    b.w = target_->w;
    b.h = target_->h;
    b.pixels.resize(std::size_t(b.w) * std::size_t(b.h));
    b.tilesX = (b.w + Backdrop::kTile - 1) / Backdrop::kTile;
    b.tilesY = (b.h + Backdrop::kTile - 1) / Backdrop::kTile;
    b.dirty.assign(std::size_t(b.tilesX) * std::size_t(b.tilesY), 0);
    for (int y = 0; y < b.h; ++y)
      std::memcpy(b.pixels.data() + std::ptrdiff_t(y) * b.w,
                  static_cast<const Uint8*>(target_->pixels) + std::ptrdiff_t(y) * target_->pitch,
                  std::size_t(b.w) * 4);
    if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    b.onTarget = true;
  } else {
    if (b.tex && (b.w != outW_ || b.h != outH_)) freeBackdrop();
    if (!b.tex) {
      b.tex = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, outW_, outH_);
      if (!b.tex) return false;
      b.w = outW_;
      b.h = outH_;
      SDL_SetTextureBlendMode(b.tex, SDL_BLENDMODE_NONE);
    }
    SDL_Texture* const screen = SDL_GetRenderTarget(r_);
    if (SDL_SetRenderTarget(r_, b.tex) != 0) return false;
    drawThem();
    if (SDL_SetRenderTarget(r_, screen) != 0 || SDL_RenderCopy(r_, b.tex, nullptr, nullptr) != 0) {
      // Whatever the texture holds, the screen did not get it: draw them there after all.
      SDL_SetRenderTarget(r_, screen);
      return false;
    }
  }
  b.valid = true;
  b.kept = b.key;
  return true;
}

void SceneDrawer::freeBackdrop() {
  Backdrop& b = backdrop_;
  if (b.tex) SDL_DestroyTexture(b.tex);
  b.tex = nullptr;
  b.pixels = {};
  b.valid = false;
  b.onTarget = false;
}

void SceneDrawer::drawWorldSprite(const SpriteBase& s, Vec2 cam, float upp, float W, float H) {
  const SpriteData* sd = s.sprite.tryGet();
  Vec2 corners[4];
  if (!sd || !worldCorners(s, corners)) return;
  SDL_FPoint p[4];
  float minX = INFINITY, maxX = -INFINITY, minY = INFINITY, maxY = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    p[i] = {W * 0.5f + (corners[i].x - cam.x) / upp, H * 0.5f - (corners[i].y - cam.y) / upp};
    if (!finitePoint(p[i])) return;
    minX = std::min(minX, p[i].x), maxX = std::max(maxX, p[i].x);
    minY = std::min(minY, p[i].y), maxY = std::max(maxY, p[i].y);
  }
  if (maxX < 0 || maxY < 0 || minX > W || minY > H) return;
  if (maxX - minX > kMaxExtent || maxY - minY > kMaxExtent) return;  // keeps SDL's int conversions in range
  if (toSdl(s.color).a == 0) return;                                 // a faded effect still on its object
  SpriteTexture* st = textureFor(*sd);
  if (st && st->blank) return;
  if (!st) {
    drawPlaceholderQuad(p, *sd, s.color);
    return;
  }
  // Square to the screen (quarter turns, mirrors): one rect copy. Other angles: two textured
  // triangles. The software renderer turns square triangle pairs into rect copies itself and
  // then loses quarter turns of the texture, so those must not reach it as triangles.
  float ux = p[1].x - p[0].x, uy = p[1].y - p[0].y;  // the texture's left to right
  float vx = p[0].x - p[3].x, vy = p[0].y - p[3].y;  // its top to bottom
  float lu = std::sqrt(ux * ux + uy * uy), lv = std::sqrt(vx * vx + vy * vy);
  if (lu < 1e-3f || lv < 1e-3f) return;
  if ((std::fabs(uy) < 0.01f && std::fabs(vx) < 0.01f) || (std::fabs(ux) < 0.01f && std::fabs(vy) < 0.01f)) {
    int quarter = int(std::lround(std::atan2(uy, ux) / (kDegToRad * 90.0f)));  // -2..2, clockwise on screen
    quarter = ((quarter % 4) + 4) % 4;
    static const float cosQ[4] = {1, 0, -1, 0}, sinQ[4] = {0, 1, 0, -1};
    bool flipV = -sinQ[quarter] * vx + cosQ[quarter] * vy < 0;
    int flip = flipV ? SDL_FLIP_VERTICAL : 0;
    if (quarter == 2) {  // a half turn is a pair of flips, which the software renderer does faster
      quarter = 0;
      flip = flipV ? SDL_FLIP_HORIZONTAL : SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
    }
    SDL_Rect src{sd->sliceX, sd->sliceY, sd->width, sd->height};
    float cx = (p[0].x + p[2].x) * 0.5f, cy = (p[0].y + p[2].y) * 0.5f;
    copy(*st, src, {cx - lu * 0.5f, cy - lv * 0.5f, lu, lv}, toSdl(s.color), flip, quarter * 90.0);
    return;
  }
  float u0 = float(sd->sliceX) / float(st->w), u1 = float(sd->sliceX + sd->width) / float(st->w);
  float v0 = float(sd->sliceY) / float(st->h), v1 = float(sd->sliceY + sd->height) / float(st->h);
  const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
  quad(st->tex, p, uv, toSdl(s.color));
}

void SceneDrawer::drawPlaceholderQuad(const SDL_FPoint p[4], const SpriteData& sd, Color tint) {
  Color base = times(sd.placeholderColor(), tint);
  SDL_Color fill = toSdl(base), edge = toSdl({base.r * 0.6f, base.g * 0.6f, base.b * 0.6f, base.a});
  float ex = p[1].x - p[0].x, ey = p[1].y - p[0].y, fx = p[3].x - p[0].x, fy = p[3].y - p[0].y;
  float lx = std::sqrt(ex * ex + ey * ey), ly = std::sqrt(fx * fx + fy * fy);
  if (std::fabs(ey) < 0.01f && std::fabs(fx) < 0.01f) {
    // Unrotated: the 1 px border as four strips around the fill, so a faded one blends evenly.
    float x0 = std::min(p[0].x, p[1].x), y0 = std::min(p[0].y, p[3].y);
    if (lx > 2 && ly > 2) {
      fillRect({x0, y0, lx, 1}, edge);
      fillRect({x0, y0 + ly - 1, lx, 1}, edge);
      fillRect({x0, y0 + 1, 1, ly - 2}, edge);
      fillRect({x0 + lx - 1, y0 + 1, 1, ly - 2}, edge);
      fillRect({x0 + 1, y0 + 1, lx - 2, ly - 2}, fill);
    } else {
      fillRect({x0, y0, lx, ly}, edge);
    }
  } else {
    quad(nullptr, p, nullptr, edge);
    if (lx > 2 && ly > 2) {
      // The fill sits 1 px inside each edge, whatever the rotation or mirroring.
      SDL_FPoint ux{ex / lx, ey / lx}, uy{fx / ly, fy / ly};
      const float sx[4] = {1, -1, -1, 1}, sy[4] = {1, 1, -1, -1};
      SDL_FPoint in[4];
      for (int i = 0; i < 4; ++i) in[i] = {p[i].x + sx[i] * ux.x + sy[i] * uy.x, p[i].y + sx[i] * ux.y + sy[i] * uy.y};
      quad(nullptr, in, nullptr, fill);
    }
  }
  if (lx >= kLabelMinWidth) {
    SDL_FPoint c{(p[0].x + p[2].x) * 0.5f, (p[0].y + p[2].y) * 0.5f};
    drawLabel(sd.label(), c, lx - 2, Color{0.1f, 0.1f, 0.1f, base.a});
  }
}

void SceneDrawer::drawLabel(const std::string& text, SDL_FPoint centre, float maxWidth, Color c) {
  if (!font_ || text.empty() || toSdl(c).a == 0) return;
  const TextTexture* t = textTexture(text, kLabelPx, toSdl(c), 0, 1);
  if (!t) return;
  flush();
  int shownW = std::min(t->w, std::max(0, int(maxWidth)));
  if (shownW <= 0) return;
  SDL_Rect src{(t->w - shownW) / 2, 0, shownW, t->h};
  SDL_FRect dst{std::round(centre.x - float(shownW) * 0.5f), std::round(centre.y - float(t->h) * 0.5f), float(shownW),
                float(t->h)};
  SDL_SetTextureAlphaMod(t->tex, toSdl(c).a);
  touch(dst);
  SDL_RenderCopyF(r_, t->tex, &src, &dst);
}

void SceneDrawer::drawImage(const Image& im, const ScreenRect& r, float canvasScale) {
  if (!(r.w > 0) || !(r.h > 0) || !(std::fabs(r.x) < kMaxExtent) || !(std::fabs(r.y) < kMaxExtent) ||
      !(r.w < kMaxExtent) || !(r.h < kMaxExtent))
    return;
  const SpriteData* sd = im.sprite.tryGet();
  // No sprite at all is a plain colour rect; a sprite path that found nothing draws nothing.
  if (!sd && !im.sprite.path().empty()) return;
  // Off the screen or invisible: nothing to do (all of an image's pixels lie inside its rect).
  if (offScreen(r.x, r.y, r.w, r.h)) return;
  SpriteTexture* st = sd ? textureFor(*sd) : nullptr;
  if (st && st->blank) return;
  bool placeholder = sd && !st;
  Color tint = placeholder ? times(sd->placeholderColor(), im.color) : im.color;
  SDL_Color c = toSdl(tint);
  if (c.a == 0) return;  // a fade panel at rest
  SDL_Texture* tex = st ? st->tex : nullptr;
  // Texture coordinates of the sprite inside its image (v from the top).
  float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
  if (st) {
    u0 = float(sd->sliceX) / float(st->w), u1 = float(sd->sliceX + sd->width) / float(st->w);
    v0 = float(sd->sliceY) / float(st->h), v1 = float(sd->sliceY + sd->height) / float(st->h);
  }
  // A point of the rect in 0..1 with y up, and its texture coordinate.
  auto vert = [&](float nx, float ny) {
    return Vertex{r.x + nx * r.w, r.y + (1 - ny) * r.h, u0 + nx * (u1 - u0), v1 + ny * (v0 - v1)};
  };
  auto rectQuad = [&](float ax, float ay, float bx, float by) {
    Vertex a = vert(ax, ay), b = vert(bx, ay), cc = vert(bx, by), d = vert(ax, by);
    const SDL_FPoint p[4] = {{a.x, a.y}, {b.x, b.y}, {cc.x, cc.y}, {d.x, d.y}};
    const SDL_FPoint uv[4] = {{a.u, a.v}, {b.u, b.v}, {cc.u, cc.v}, {d.u, d.v}};
    quad(tex, p, uv, c);
  };

  if (im.type == "filled") {
    float a = im.fillAmount();
    if (!(a > 0)) return;
    if (im.fillMethod == "vertical") {
      if (im.fillOrigin == 1) rectQuad(0, 1 - a, 1, 1);  // from the top
      else rectQuad(0, 0, 1, a);
    } else if (im.fillMethod == "radial360") {
      // Angles in the unit rect, y up: origin 0 bottom, 1 right, 2 top, 3 left.
      static const float startDeg[4] = {-90, 0, 90, 180};
      int o = im.fillOrigin >= 0 && im.fillOrigin <= 3 ? im.fillOrigin : 0;
      float start = startDeg[o], sign = im.fillClockwise ? -1.0f : 1.0f, sweep = a * 360.0f;
      auto edge = [&](float deg) {
        float th = deg * kDegToRad, dx = std::cos(th), dy = std::sin(th);
        float t = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return vert(0.5f + dx * t, 0.5f + dy * t);
      };
      std::vector<float> steps{0};
      for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        float s = std::fmod((corner - start) * sign + 720.0f, 360.0f);
        if (s > 0 && s < sweep) steps.push_back(s);
      }
      std::sort(steps.begin(), steps.end());
      steps.push_back(sweep);
      std::vector<Vertex> pts{vert(0.5f, 0.5f)};
      for (float s : steps) pts.push_back(edge(start + sign * s));
      fan(tex, pts, c);
    } else {
      if (im.fillOrigin == 1) rectQuad(1 - a, 0, 1, 1);  // from the right
      else rectQuad(0, 0, a, 1);
    }
    return;
  }

  const bool sliced = im.type == "sliced" && sd;
  float xs[4] = {}, ys[4] = {};  // the nine patches' edges, left to right and top to bottom
  if (sliced) {
    float mult =
        im.pixelsPerUnitMultiplier > 0 && std::isfinite(im.pixelsPerUnitMultiplier) ? im.pixelsPerUnitMultiplier : 1.0f;
    float s = canvasScale / mult;
    float bl = sd->border.left * s, br = sd->border.right * s, bb = sd->border.bottom * s, bt = sd->border.top * s;
    // Borders that do not fit shrink together.
    if (bl + br > r.w) {
      float k = r.w / (bl + br);
      bl *= k, br *= k;
    }
    if (bb + bt > r.h) {
      float k = r.h / (bb + bt);
      bb *= k, bt *= k;
    }
    // Edges on whole pixels: neighbouring patches then share each edge, where a renderer that
    // rounds each patch's place and size apart would leave a one-pixel seam between them.
    const float x[4] = {r.x, r.x + bl, r.x + r.w - br, r.x + r.w}, y[4] = {r.y, r.y + bt, r.y + r.h - bb, r.y + r.h};
    for (int i = 0; i < 4; ++i) xs[i] = std::round(x[i]), ys[i] = std::round(y[i]);
  }

  if (sliced && placeholder && !im.fillCenter) {
    // A frame without its art: its border ring in the placeholder's colour, the middle left open.
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i)
        if ((i != 1 || j != 1) && xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
          fillRect({xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c);
    return;
  }

  if (sliced && st) {
    float iw = float(st->w), ih = float(st->h);
    const float us[4] = {u0, (float(sd->sliceX) + sd->border.left) / iw,
                         (float(sd->sliceX + sd->width) - sd->border.right) / iw, u1};
    const float vs[4] = {v0, (float(sd->sliceY) + sd->border.top) / ih,
                         (float(sd->sliceY + sd->height) - sd->border.bottom) / ih, v1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (xs[i + 1] - xs[i] <= 0 || ys[j + 1] - ys[j] <= 0 || (i == 1 && j == 1 && !im.fillCenter)) continue;
        int sx0 = int(std::lround(us[i] * iw)), sx1 = int(std::lround(us[i + 1] * iw));
        int sy0 = int(std::lround(vs[j] * ih)), sy1 = int(std::lround(vs[j + 1] * ih));
        if (sx1 <= sx0 || sy1 <= sy0) continue;
        SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
        copy(*st, src, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, c);
      }
    return;
  }

  if (placeholder) {
    const SDL_FPoint p[4] = {{r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}, {r.x, r.y}};
    drawPlaceholderQuad(p, *sd, im.color);
    return;
  }
  if (!tex) {
    fillRect({r.x, r.y, r.w, r.h}, c);
    return;
  }
  SDL_Rect src{sd->sliceX, sd->sliceY, sd->width, sd->height};
  copy(*st, src, {r.x, r.y, r.w, r.h}, c);
}

void SceneDrawer::drawText(const Text& t, const ScreenRect& r, float canvasScale) {
  if (!font_ || t.text().empty()) return;
  if (!(r.w >= 1) || !(r.h >= 1) || !(r.w < kMaxExtent) || !(r.h < kMaxExtent) || !(std::fabs(r.x) < kMaxExtent) ||
      !(std::fabs(r.y) < kMaxExtent))
    return;
  auto px = [&](int canvasUnits) {
    float v = float(canvasUnits) * canvasScale;
    if (!(v >= 1)) return 1;
    return v > 1000 ? 1000 : int(std::lround(v));
  };
  int W = int(r.w), H = int(r.h);
  // Best fit searches its range; a fixed size holds unless the text would spill out of its box,
  // as a long number in a purse label would, and then shrinks to fit.
  int lo = px(t.fontSize), hi = lo;
  if (t.bestFit) {
    lo = px(t.minSize);
    hi = std::max(lo, px(t.maxSize));
  }
  const int size = fitSize(t.text(), lo, hi, W, H);
  int ha = 1, va = 1;
  alignmentOf(t.alignment, ha, va);
  SDL_Color c = toSdl(t.color);
  if (c.a == 0) return;
  const TextTexture* tt = textTexture(t.text(), size, c, W, ha);
  if (!tt) return;
  float x = ha == 0 ? r.x : ha == 2 ? r.x + r.w - float(tt->w) : r.x + (r.w - float(tt->w)) * 0.5f;
  float y = va == 0 ? r.y : va == 2 ? r.y + r.h - float(tt->h) : r.y + (r.h - float(tt->h)) * 0.5f;
  SDL_FRect dst{std::round(x), std::round(y), float(tt->w), float(tt->h)};
  if (offScreen(dst.x, dst.y, dst.w, dst.h)) return;
  flush();
  SDL_SetTextureAlphaMod(tt->tex, c.a);
  touch(dst);
  SDL_RenderCopyF(r_, tt->tex, nullptr, &dst);
}

}  // namespace engine
