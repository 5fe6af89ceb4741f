/*
 * Works out what the world drawing needs from the scene: which sprites are drawn and in what
 * order, where their corners lie, and how pixels map to world units. Content decoding passes a
 * layer name through sortingLayerIndex, and setSortingLayer stores the resulting number, which
 * worldDrawOrder later sorts by. The camera conversions share unitsPerPixel, whose 0 means there
 * is no usable scale. RenderSystem holds the record of warnings already given, and setSortingLayer
 * reaches it through the current engine, so addRenderModule must have run before an unknown layer
 * can be reported.
 */
#include "engine/render/render.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/anim/anim.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"

namespace engine {

void registerSpriteLoader(Resources& r);  // sprite.cpp

// ---- sorting layers --------------------------------------------------------------------------

std::optional<int> sortingLayerIndex(const std::string& name) {
  if (name == "Background") return 0;
  if (name == "Default") return 1;
  if (name == "Foreground") return kForegroundSortingLayer;
  if (name == "Overlay") return kOverlaySortingLayer;
  // "1".."40" exactly: no sign, no leading zero, no fraction.
  if (name.empty() || name.size() > 2 || name[0] == '0') return std::nullopt;
  // At most two characters get here, so the sum cannot overflow. "40" goes 4, then 40, and returns
  // 41: numbered layers take 2 to 41, just after "Default" at 1.
  int v = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v < 1 || v > 40) return std::nullopt;
  return 1 + v;
}

void SpriteBase::setSortingLayer(std::string name) {
  std::optional<int> i = engine::sortingLayerIndex(name);
  // An unknown name is not an error here: the sprite falls back to the default layer but keeps the
  // name it was given. With no current engine or no render module the fallback is silent.
  if (!i) {
    if (Engine* e = Engine::currentOrNull())
      if (RenderSystem* rs = e->module<RenderSystem>()) rs->warnUnknownLayer(name);
  }
  layer_ = i.value_or(kDefaultSortingLayer);
  layerName_ = std::move(name);
}

// Corners run (left, bottom), (right, bottom), (right, top), (left, top) in the unflipped sprite.
// Without a sprite it returns false and leaves out untouched.
bool worldCorners(const SpriteBase& s, Vec2 out[4]) {
  const SpriteData* sd = s.sprite.tryGet();
  if (!sd) return false;
  const Transform& t = s.transform();
  Vec3 pos = t.position();
  Vec3 sc = t.lossyScale();
  float rad = t.rotation() * kDegToRad;
  float cs = std::cos(rad), sn = std::sin(rad);
  float ppu = sd->ppu > 0 ? sd->ppu : 100.0f;
  float w = float(sd->width) / ppu, h = float(sd->height) / ppu;
  // The pivot is a fraction of the size and becomes the local origin, so scale, flips and rotation
  // all act about it. A 200x100 sprite at 100 pixels per unit with pivot (0.5, 0.5) spans -1 to 1
  // by -0.5 to 0.5.
  float x0 = -sd->pivot.x * w, y0 = -sd->pivot.y * h;
  float fx = sc.x * (s.flipX ? -1.0f : 1.0f), fy = sc.y * (s.flipY ? -1.0f : 1.0f);
  const float lx[4] = {x0, x0 + w, x0 + w, x0}, ly[4] = {y0, y0, y0 + h, y0 + h};
  for (int i = 0; i < 4; ++i) {
    float ax = lx[i] * fx, ay = ly[i] * fy;
    out[i] = {pos.x + cs * ax - sn * ay, pos.y + sn * ax + cs * ay};
  }
  return true;
}

void RenderSystem::warnUnknownLayer(const std::string& name) {
  // insert reports true only for a name not yet in the set, so each name is logged once.
  if (warnedLayers_.insert(name).second)
    engine_.log(LogLevel::warning, "unknown sorting layer \"" + name + "\"; drawing on \"Default\"");
}

void RenderSystem::placeholderDrawn(const std::string& path) {
  // Each call is counted, but only the first for a path is logged.
  if (++placeholders_[path] == 1)
    engine_.log(LogLevel::warning, "sprite \"" + path + "\" has no picture; drawing a labelled placeholder");
}

std::vector<SpriteBase*> RenderSystem::worldDrawOrder() const {
  std::vector<SpriteBase*> out;
  for (GameObject* o : engine_.hierarchy(true))
    for (auto& c : o->components())
      if (auto* s = dynamic_cast<SpriteBase*>(c.get()); s && s->enabled()) out.push_back(s);
  // The sort must be stable: sprites equal in layer and order keep their hierarchy order, then
  // their component order, so ties draw the same way each frame.
  std::stable_sort(out.begin(), out.end(), [](const SpriteBase* a, const SpriteBase* b) {
    if (a->sortingLayerIndex() != b->sortingLayerIndex()) return a->sortingLayerIndex() < b->sortingLayerIndex();
    return a->order < b->order;
  });
  return out;
}

// ---- camera ----------------------------------------------------------------------------------

float Camera::unitsPerPixel() const {
  Engine* e = Engine::currentOrNull();
  if (!e || e->screenHeight() <= 0) return 0;
  // orthographicSize is half the visible height: size 5.4 on a 1080-pixel screen gives 0.01 units
  // per pixel. A zero, negative or non-finite result becomes 0, which callers test for.
  float upp = 2.0f * orthographicSize / float(e->screenHeight());
  return std::isfinite(upp) && upp > 0 ? upp : 0.0f;
}

Vec3 Camera::screenToWorld(Vec2 px) const {
  Engine& e = Engine::current();
  Vec3 c = transform().position();
  float upp = unitsPerPixel();
  // Screen y grows downwards and world y upwards, hence the reversed subtraction. At 1920x1080 and
  // 0.01 units per pixel, pixel (1160, 440) lies 2 right of and 1 above the camera. With a scale
  // of 0, every pixel maps to the camera's position.
  return {c.x + (px.x - float(e.screenWidth()) * 0.5f) * upp, c.y + (float(e.screenHeight()) * 0.5f - px.y) * upp, 0};
}

Vec2 Camera::worldToScreen(Vec3 w) const {
  Engine& e = Engine::current();
  float cx = float(e.screenWidth()) * 0.5f, cy = float(e.screenHeight()) * 0.5f;
  float upp = unitsPerPixel();
  // Avoids dividing by zero; every point then lands at the screen's centre.
  if (upp <= 0) return {cx, cy};
  Vec3 c = transform().position();
  return {cx + (w.x - c.x) / upp, cy - (w.y - c.y) / upp};
}

// The first enabled camera in hierarchy order wins. Nothing is cached, so each call walks the
// hierarchy again, and the result may be null.
Camera* Camera::main() {
  Engine* e = Engine::currentOrNull();
  if (!e) return nullptr;
  for (GameObject* o : e->hierarchy(true))
    if (Camera* c = o->getComponent<Camera>(); c && c->enabled()) return c;
  return nullptr;
}

// ---- registration ----------------------------------------------------------------------------

namespace {

// The layer is checked while the data is decoded, so a bad name fails the content check
// with the file, object and field named.
template <class T>
struct LayerField : ClassBuilder<T> {
  explicit LayerField(const ClassBuilder<T>& b) : ClassBuilder<T>(b) {}
  void add() {
    auto checked = [](const nlohmann::json& j) {
      if (!j.is_string()) detail::typeError("a sorting layer name", j);
      std::string name = j.get<std::string>();
      if (!sortingLayerIndex(name)) throw ContentError("unknown layer \"" + name + "\"");
      return name;
    };
    (*this->fields_)["sortingLayer"] =
        FieldInfo{"sortingLayer",
                  [checked](void* self, const nlohmann::json& j, LoadContext&) {
                    static_cast<T*>(self)->setSortingLayer(checked(j));
                  },
                  [checked](const nlohmann::json& j, LoadContext&) -> FieldInfo::Copier {
                    // The name is checked once, when the copier is made; the copier owns its
                    // string and no longer needs the JSON.
                    return [name = checked(j)](void* self) { static_cast<T*>(self)->setSortingLayer(name); };
                  }};
  }
};

template <class T>
void registerSpriteClass(Registry& r, const std::string& name) {
  auto b = r.component<T>(name);
  // For an inherited member, &T::sprite has the base class's pointer type; the cast makes it a
  // member pointer of T.
  b.field("sprite", static_cast<SpriteRef T::*>(&T::sprite))
      .field("color", static_cast<Color T::*>(&T::color))
      .field("order", static_cast<int T::*>(&T::order))
      .field("flipX", static_cast<bool T::*>(&T::flipX))
      .field("flipY", static_cast<bool T::*>(&T::flipY));
  LayerField<T>(b).add();
}

}  // namespace

void registerRender(Registry& r) {
  r.component<Camera>("Camera")
      .field("orthographicSize", &Camera::orthographicSize)
      .field("background", &Camera::background);
  registerSpriteClass<SpriteRenderer>(r, "SpriteRenderer");
  registerSpriteClass<SkinSprite>(r, "SkinSprite");
  // Clips tint world sprites as they do images, one channel at a time too (effects fade out).
  registerColorTarget("SpriteRenderer", {[](const Component& c) { return static_cast<const SpriteRenderer&>(c).color; },
                                         [](Component& c, Color v) { static_cast<SpriteRenderer&>(c).color = v; }});
  // The casts are unchecked, so the registered name must belong to the class its two functions
  // cast to.
  registerColorTarget("SkinSprite", {[](const Component& c) { return static_cast<const SkinSprite&>(c).color; },
                                     [](Component& c, Color v) { static_cast<SkinSprite&>(c).color = v; }});
}

void addRenderModule(Engine& e) {
  e.addModule(std::make_unique<RenderSystem>(e));
  registerSpriteLoader(e.resources());
}

// The content's own font wins over the system one. On failure it returns an empty string and fills
// error if one was passed; on success error is left alone.
std::string findFont(const std::string& contentRoot, std::string* error) {
  namespace fs = std::filesystem;
  static const char* kSystem = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  // Taking an error code keeps is_regular_file from throwing; a path that cannot be examined
  // counts as not found.
  std::error_code ec;
  std::string own =
      contentRoot.empty() ? "" : (fs::path(contentRoot) / "Resources" / "Fonts" / "DejaVuSans.ttf").string();
  if (!own.empty() && fs::is_regular_file(own, ec)) return own;
  if (fs::is_regular_file(kSystem, ec)) return kSystem;
  if (error)
    *error = "no font: neither " + (own.empty() ? std::string("<content>/Resources/Fonts/DejaVuSans.ttf") : own) +
             " nor " + kSystem + " exists (install fonts-dejavu-core)";
  return "";
}

}  // namespace engine
