#pragma once
// World drawing: cameras, sprite renderers and sorting layers. The SDL side lives in
// engine/render/draw.h and engine/platform/sdl/; nothing here needs SDL.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/content/refs.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"
#include "engine/scene/module.h"
#include "engine/scene/types.h"

namespace engine {

class Engine;
class Registry;

// Sorting layers, bottom to top: "Background", "Default", "1" .. "40", "Foreground", "Overlay".
// The world draws below every canvas, except "Overlay", which draws above them all: a world
// object shown on an interface page (the bestiary's unit model) sits there.
inline constexpr int kSortingLayerCount = 44;
inline constexpr int kDefaultSortingLayer = 1;
inline constexpr int kForegroundSortingLayer = 42;
inline constexpr int kOverlaySortingLayer = 43;
std::optional<int> sortingLayerIndex(const std::string& name);

class Camera : public Component {
 public:
  float orthographicSize = 5;  // half the view height in world units
  Color background{0, 0, 0, 1};

  // Pixels have their origin at the top left with y down; world y is up. z comes out 0.
  Vec3 screenToWorld(Vec2 px) const;
  Vec2 worldToScreen(Vec3 world) const;
  float unitsPerPixel() const;  // 0 when the size or the screen height is unusable

  // The first active, enabled camera in hierarchy order, or null.
  static Camera* main();
};

// The fields SpriteRenderer and SkinSprite share.
class SpriteBase : public Component {
 public:
  SpriteRef sprite;
  Color color;
  int order = 0;
  bool flipX = false, flipY = false;

  const std::string& sortingLayer() const { return layerName_; }
  int sortingLayerIndex() const { return layer_; }
  // An unknown name draws on "Default" and warns once per name.
  void setSortingLayer(std::string name);
  void setSprite(SpriteRef s) { sprite = std::move(s); }

 private:
  std::string layerName_ = "Default";
  int layer_ = kDefaultSortingLayer;
};

// The corners of the sprite's picture in the world as it is drawn: its bottom left, bottom right,
// top right and top left before flips. False without a sprite.
bool worldCorners(const SpriteBase& s, Vec2 out[4]);

class SpriteRenderer final : public SpriteBase {};
// A unit's body segment: its own type so that the body can be listed without bars and icons.
class SkinSprite final : public SpriteBase {};

class RenderSystem : public EngineModule {
 public:
  explicit RenderSystem(Engine& e) : engine_(e) {}
  // Enabled renderers on active objects, by (layer, order, hierarchy order).
  std::vector<SpriteBase*> worldDrawOrder() const;
  void warnUnknownLayer(const std::string& name);
  // Every placeholder drawn for a sprite without a picture, by sprite path: a development aid that
  // warns at the first draw of each path, and that tests read to prove a screen is fully drawn.
  void placeholderDrawn(const std::string& path);
  const std::map<std::string, uint64_t>& placeholdersDrawn() const { return placeholders_; }

 private:
  Engine& engine_;
  std::set<std::string> warnedLayers_;
  std::map<std::string, uint64_t> placeholders_;
};

// The font for every text: <content>/Resources/Fonts/DejaVuSans.ttf, else the system DejaVu Sans.
// Empty, with the reason naming both paths, when neither exists.
std::string findFont(const std::string& contentRoot, std::string* error = nullptr);

void registerRender(Registry& r);
void addRenderModule(Engine& e);

}  // namespace engine
