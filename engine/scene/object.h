#pragma once
// Objects of a scene: a GameObject holds a name, tag, active flag and its components; its
// Transform places it in the hierarchy (parent, children, local position, rect for the interface).
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/failure.h"
#include "engine/scene/handle.h"
#include "engine/scene/name.h"
#include "engine/scene/types.h"

namespace engine {

namespace detail {
// Calls `f` with each piece of an object path between its slashes, as a line reader gives them:
// an empty piece inside is kept, an empty last one dropped. The views point into `path`; `f`
// returns false to stop, and so does the walk.
template <class F>
bool forEachPathSegment(std::string_view path, F&& f) {
  for (std::size_t from = 0; from < path.size();) {
    std::size_t to = path.find('/', from);
    if (to == std::string_view::npos) to = path.size();
    if (!f(path.substr(from, to - from))) return false;
    from = to + 1;
  }
  return true;
}
// The same pieces as a list.
std::vector<std::string_view> pathSegments(std::string_view path);
}  // namespace detail

struct RectData {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 sizeDelta{100, 100};
};

// 2D transform (no skew). Rotation is degrees about z, counter-clockwise.
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  Vec3 localPosition() const { return localPos_; }
  void setLocalPosition(Vec3 p);
  float localRotation() const { return localRot_; }
  void setLocalRotation(float deg);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  Vec3 position() const;
  void setPosition(Vec3 p);
  float rotation() const;
  void setRotation(float deg);
  Vec3 lossyScale() const;
  Vec2 right() const;
  Vec2 up() const;
  Vec3 worldToLocal(Vec3 world) const;  // a point in world space into this transform's space
  Vec3 localToWorld(Vec3 local) const;

  GameObject* parent() const;
  void setParent(ObjectRef parent, bool keepWorld = true);
  int siblingIndex() const;
  void setSiblingIndex(int i);
  int childCount() const;
  GameObject& child(int i) const;  // IndexOutOfRange
  // Relative path "a/b": first child by sibling index at each segment; finds inactive children.
  ObjectRef find(const std::string& path) const;

  GameObject& gameObject() const { return *owner_; }

  // Rect transforms (objects under a canvas).
  bool isRect() const { return rect_.has_value(); }
  RectData& rect();
  const RectData& rect() const;
  void makeRect() {
    if (!rect_) rect_.emplace();
  }
  Vec2 anchoredPosition() const { return localPos_.xy(); }
  void setAnchoredPosition(Vec2 p) { setLocalPosition({p.x, p.y, localPos_.z}); }
  Vec2 sizeDelta() const { return rect().sizeDelta; }
  void setSizeDelta(Vec2 s) {
    rect().sizeDelta = s;
    touch();
  }
  // Anchors keep anchoredPosition and sizeDelta.
  void setAnchorMin(Vec2 a) {
    rect().anchorMin = a;
    touch();
  }
  void setAnchorMax(Vec2 a) {
    rect().anchorMax = a;
    touch();
  }

  // The engine-wide count of transform changes at this transform's last local change, and at
  // its last change of scale or parent: a cache made at count n is stale if either exceeds n.
  uint64_t version() const { return version_; }
  uint64_t scaleVersion() const { return scaleVersion_; }
  static uint64_t changeCount() { return changes_; }

 private:
  friend class GameObject;
  friend class Engine;
  void touch() { version_ = ++changes_; }
  void touchScale() {
    touch();
    scaleVersion_ = version_;
  }
  static inline uint64_t changes_ = 0;
  GameObject* owner_;
  Vec3 localPos_{};
  float localRot_ = 0;
  Vec3 localScale_{1, 1, 1};
  std::optional<RectData> rect_;
  uint64_t version_ = 0;
  uint64_t scaleVersion_ = 0;
};

class GameObject {
 public:
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  uint64_t id() const { return id_; }
  ObjectRef ref() const { return ObjectRef(slot_, gen_); }
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) {
    tag_ = std::move(tag);
    tagName_ = Name(tag_);
  }
  bool compareTag(const std::string& t) const { return tag_ == t; }
  Name tagName() const { return tagName_; }
  bool hasTag(Name t) const { return tagName_ == t; }  // compareTag without a string compare

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void setActive(bool on);
  bool pendingDestroy() const { return pendingDestroy_; }
  bool sweeping() const { return sweeping_; }
  bool pendingDestroyInHierarchy() const;  // this or an ancestor
  bool kept() const;
  int startOrder() const { return startOrder_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject& root();
  // Bumps whenever a child is added, freed, renamed or moved anywhere below this object: a path
  // looked up from here and not found stays not found until it changes.
  uint64_t treeVersion() const { return treeVersion_; }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* componentBySerial(uint64_t serial) const noexcept;

  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T& require() const {
    if (T* t = getComponent<T>()) return *t;
    throwMissingComponent(typeid(T));
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
    return out;
  }
  // This object and its active descendants, in hierarchy order.
  template <class T>
  std::vector<T*> getComponentsInChildren() {
    std::vector<T*> out;
    collectInChildren<T>(*this, out, true);
    return out;
  }
  template <class T>
  T& addComponent();
  Component& addComponent(const std::string& className);
  // The components a contact hook reaches (its class overrides the hook, given as one
  // ClassInfo::ContactHook bit, or is not registered), in component order. Worked out once per
  // set of components: components are only ever added.
  const std::vector<ComponentAt>& contactReceivers(uint8_t hook) const {
    const int i = std::countr_zero(unsigned(hook)) & 3;
    if (contactReceivers_ && contactReceivers_->components == components_.size()) return contactReceivers_->byHook[i];
    return findContactReceivers(i);
  }
  // The component with this serial, looked for first at the place it was seen.
  Component* componentBySerial(const ComponentAt& r) const noexcept {
    if (r.at < serials_.size() && serials_[r.at] == r.serial) return components_[r.at].get();
    return componentBySerial(r.serial);
  }

 private:
  friend class Engine;
  friend class Transform;
  GameObject() : transform_(*this) {}
  [[noreturn]] void throwMissingComponent(const char* type) const;
  [[noreturn]] void throwMissingComponent(const std::type_info& type) const;  // names the registered class
  template <class T>
  static void collectInChildren(GameObject& o, std::vector<T*>& out, bool first) {
    if (!first && !o.active_) return;
    for (auto& c : o.components_)
      if (auto* t = detail::componentAs<T>(c.get())) out.push_back(t);
    for (GameObject* ch : o.children_) collectInChildren<T>(*ch, out, false);
  }
  Component& attachComponent(std::unique_ptr<Component> c, const ClassInfo& info);

  uint64_t id_ = 0;
  uint32_t slot_ = 0, gen_ = 0;
  std::size_t nameAt_ = 0;                        // its place in the engine's list of objects by its name
  std::vector<GameObject*>* nameList_ = nullptr;  // that list (map nodes stay put), so a removal looks nothing up
  std::string name_;
  std::string tag_ = "Untagged";
  Name tagName_ = untagged();
  static Name untagged();
  bool active_ = true;
  bool pendingDestroy_ = false;
  bool sweeping_ = false;
  bool built_ = false;  // false while a tree is under construction
  int startOrder_ = 0;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  uint64_t treeVersion_ = 0;
  void touchTree() {
    for (GameObject* o = this; o; o = o->parent_) ++o->treeVersion_;
  }
  struct ContactReceivers {
    std::size_t components = 0;
    std::vector<ComponentAt> byHook[4];
  };
  const std::vector<ComponentAt>& findContactReceivers(int hookIndex) const;
  mutable std::unique_ptr<ContactReceivers> contactReceivers_;
  std::vector<uint64_t> serials_;  // the components' serials, side by side: lookups by serial stay in one array
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
