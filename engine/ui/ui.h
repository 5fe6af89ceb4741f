#pragma once
// Screen-space interface: canvases, rect layout, images, texts, buttons, hit testing and clicks.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/refs.h"
#include "engine/scene/component.h"
#include "engine/scene/module.h"
#include "engine/scene/types.h"

namespace engine {

class GameObject;
class Registry;
class Engine;

// Pixels, origin at the top left.
struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class Canvas : public Component {
 public:
  int sortOrder = 0;
  float referenceHeight = 0;  // 0: one unit is one pixel
  // > 0: a screen narrower than referenceWidth x referenceHeight scales by its width instead,
  // so a layout made for that width still fits side by side (a 4:3 tablet).
  float referenceWidth = 0;
  float scaleFactor() const;
  // A canvas object is the screen rect its children lay out in.
  void engineAttach() override;
};

class Image : public Component {
 public:
  SpriteRef sprite;
  Color color;
  std::string type = "simple";            // simple | sliced | filled
  std::string fillMethod = "horizontal";  // horizontal | vertical | radial360
  int fillOrigin = 0;
  bool fillClockwise = true;
  float pixelsPerUnitMultiplier = 1;
  bool fillCenter = true;  // sliced: false leaves the middle patch out (a frame round something)
  bool raycastTarget = true;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);  // clamped to [0, 1]; NaN gives 0
  void setSprite(SpriteRef s) { sprite = std::move(s); }

 private:
  friend void registerUi(Registry&);
  float fillAmount_ = 1;
};

class Text : public Component {
 public:
  int fontSize = 14;
  bool bestFit = false;
  int minSize = 10;
  int maxSize = 40;
  Color color{0, 0, 0, 1};
  std::string alignment = "middleCenter";
  bool raycastTarget = false;

  const std::string& text() const { return text_; }
  void setText(std::string t) { text_ = std::move(t); }

 private:
  friend void registerUi(Registry&);
  std::string text_;
};

struct ClickBinding {
  ObjectRef object;
  std::string component;
  std::string method;
  Value arg;
};

class Button : public Component {
 public:
  std::vector<ClickBinding> onClick;  // data bindings, turned into listeners at attach

  // owner none (default) means the listener is not tied to a component.
  void addListener(Ref<Component> owner, std::function<void()> fn);
  void addListener(std::function<void()> fn) { addListener(Ref<Component>(), std::move(fn)); }
  void removeAllListeners() { listeners_.clear(); }
  std::size_t listenerCount() const { return listeners_.size(); }
  void click();  // runs a snapshot of the listeners, each its own failure boundary

  void engineAttach() override;

 private:
  struct Listener {
    Ref<Component> owner;
    bool owned = false;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
};

class UiSystem : public EngineModule {
 public:
  explicit UiSystem(Engine& e) : engine_(e) {}
  void pointerPhase() override;
  void sceneUnloaded() override { pressed_ = {}; }
  void objectReparented(GameObject& o, GameObject* oldParent, bool keepWorld) override;

  // The on-screen rect of a rect object under an active canvas; none otherwise.
  std::optional<ScreenRect> screenRect(const GameObject& o) const;
  Canvas* canvasOf(const GameObject& o) const;
  // Canvases in draw order, then each canvas's objects in hierarchy order.
  std::vector<GameObject*> drawOrder() const;
  // The topmost raycast target under p, or null.
  GameObject* hitTest(Vec2 p) const;
  void addCanvas(Canvas& c);  // from its attach

 private:
  Button* buttonFor(GameObject* hit) const;
  Engine& engine_;
  Ref<Button> pressed_;
  // Every canvas attached, kept in hierarchy order (the dead dropped as the order is asked for):
  // finding them by walking the whole hierarchy cost a crowd's worth of objects per tap.
  mutable std::vector<Ref<Component>> canvases_, canvasesAdded_;
  mutable uint64_t canvasOrder_ = 0;
};

void registerUi(Registry& r);

}  // namespace engine
