/*
 * Implements the object tree: placement, parenting, activity, components and the starting of
 * routines. World values are not stored; each read walks the parent links and combines local
 * values, and each world setter converts back to local values first. Changes stamp version
 * counters so that caches elsewhere can tell they are stale, and changes to the tree, names or
 * activity are reported to the current Engine. The parent link and the sibling list must stay in
 * step, so reparenting updates both before any engine hook runs. The first part resolves component
 * handles and words the failure for a dead or none handle.
 */
#include "engine/scene/object.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/routine/scheduler.h"
#include "engine/scene/engine.h"

namespace engine {

namespace detail {
// Dereferences `o` unchecked, so the caller resolves the object first, as Ref::tryGet does.
Component* resolveComponent(GameObject* o, uint64_t serial) noexcept { return o->componentBySerial(serial); }

// "a//b/" gives "a", "" and "b". The views point into the caller's characters, so the list must
// not outlive them.
std::vector<std::string_view> pathSegments(std::string_view path) {
  std::vector<std::string_view> segs;
  forEachPathSegment(path, [&](std::string_view seg) {
    segs.push_back(seg);
    return true;
  });
  return segs;
}

namespace {
// Reasons by number; number 0 is "no reason kept". Lookups by name repeat the same few reasons,
// so the table stays small; it stops growing at a bound all the same.
std::vector<std::string>& reasons() {
  // Starts with one empty entry, so the first reason noted gets number 1.
  static std::vector<std::string> list(1);
  return list;
}
}  // namespace

// The number returned becomes the generation of a handle whose slot is 0. Equal texts share one
// number.
uint32_t noteMissing(const std::string& why) {
  static std::unordered_map<std::string, uint32_t> index;
  if (auto it = index.find(why); it != index.end()) return it->second;
  constexpr std::size_t kMaxReasons = 1 << 16;
  auto& list = reasons();
  // Checked after the lookup, so reasons already known keep resolving once the table is full.
  if (list.size() >= kMaxReasons) return 0;
  list.push_back(why);
  return index[why] = uint32_t(list.size() - 1);
}

// The meaning of `gen` depends on `slot`: with slot 0 it is a reason number, otherwise a
// generation. A default handle (0, 0) gets `what` alone; a live object under a failed component
// handle means the component is what is missing.
void throwMissingObject(uint32_t slot, uint32_t gen, const char* what) {
  std::string line = what;
  if (slot == 0 && gen != 0 && gen < reasons().size()) line += ": " + reasons()[gen];
  else if (slot != 0 && !resolveObject(slot, gen)) line += ": its object was destroyed";
  else if (slot != 0) line += ": the component is gone";
  throw MissingReference(line);
}
}  // namespace detail

// ---- Transform -------------------------------------------------------------------------------

namespace {
// Counter-clockwise: (1, 0) by 90 degrees gives about (0, 1). The early return keeps unrotated
// values exact.
Vec2 rotate(Vec2 v, float deg) {
  if (deg == 0) return v;
  double r = double(deg) * 3.14159265358979323846 / 180.0;
  double c = std::cos(r), s = std::sin(r);
  return {float(c * v.x - s * v.y), float(s * v.x + c * v.y)};
}
float safeDiv(float a, float b) { return b == 0 ? 0.0f : a / b; }
}  // namespace

void Transform::setLocalPosition(Vec3 p) {
  localPos_ = p;
  touch();
}
void Transform::setLocalRotation(float deg) {
  localRot_ = deg;
  touch();
}
// Also moves scaleVersion, unlike the position and rotation setters.
void Transform::setLocalScale(Vec3 s) {
  localScale_ = s;
  touchScale();
}

// Takes a point in the parent's space, the space localPos_ is in: scale, then rotate, then offset.
// With a parent at (10, 0), scale 2 and rotation 90, (1, 0) becomes (2, 0), then (0, 2), then (10,
// 2). z is only offset, never scaled.
Vec3 Transform::localToWorld(Vec3 l) const {
  const GameObject* p = owner_->parent_;
  if (!p) return l;
  const Transform& pt = p->transform_;
  Vec3 ps = pt.lossyScale();
  Vec3 pp = pt.position();
  Vec2 xy = rotate({ps.x * l.x, ps.y * l.y}, pt.rotation());
  return {pp.x + xy.x, pp.y + xy.y, pp.z + l.z};
}

// Recurses through the parent's position() up to the root, and each level walks the ancestors
// again for scale and rotation, so deep trees cost more.
Vec3 Transform::position() const { return localToWorld(localPos_); }

// Undoes localToWorld in reverse order: (10, 2) under that same parent becomes (0, 2), then (2,
// 0), then (1, 0).
Vec3 Transform::worldToLocal(Vec3 w) const {
  // Inverse of the parent's placement; a zero parent scale gives 0 on that axis.
  const GameObject* p = owner_->parent_;
  if (!p) return w;
  const Transform& pt = p->transform_;
  Vec3 ps = pt.lossyScale();
  Vec3 pp = pt.position();
  Vec2 d = rotate({w.x - pp.x, w.y - pp.y}, -pt.rotation());
  return {safeDiv(d.x, ps.x), safeDiv(d.y, ps.y), w.z - pp.z};
}

void Transform::setPosition(Vec3 p) { setLocalPosition(worldToLocal(p)); }

// A plain sum that is not wrapped: 350 under a parent at 20 reads 370.
float Transform::rotation() const {
  float r = localRot_;
  for (const GameObject* p = owner_->parent_; p; p = p->parent_) r += p->transform_.localRot_;
  return r;
}

void Transform::setRotation(float deg) {
  float parentRot = owner_->parent_ ? owner_->parent_->transform_.rotation() : 0.0f;
  setLocalRotation(deg - parentRot);
}

// A product per axis that ignores the rotations in between.
Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  for (const GameObject* p = owner_->parent_; p; p = p->parent_) {
    s.x *= p->transform_.localScale_.x;
    s.y *= p->transform_.localScale_.y;
    s.z *= p->transform_.localScale_.z;
  }
  return s;
}

Vec2 Transform::right() const {
  double r = double(rotation()) * 3.14159265358979323846 / 180.0;
  return {float(std::cos(r)), float(std::sin(r))};
}
Vec2 Transform::up() const {
  double r = double(rotation()) * 3.14159265358979323846 / 180.0;
  return {float(-std::sin(r)), float(std::cos(r))};
}

GameObject* Transform::parent() const { return owner_->parent_; }

// Counts as a change even if the caller only reads, because the returned reference can be written
// through. The const overload leaves the version alone.
RectData& Transform::rect() {
  if (!rect_) throw MissingReference("object \"" + owner_->name() + "\" has no rect transform");
  touch();
  return *rect_;
}
const RectData& Transform::rect() const {
  if (!rect_) throw MissingReference("object \"" + owner_->name() + "\" has no rect transform");
  return *rect_;
}

// A none handle makes this object a root. The new place is last among its siblings.
void Transform::setParent(ObjectRef parentRef, bool keepWorld) {
  GameObject* np = parentRef.tryGet();
  // The walk begins at the new parent itself, so parenting an object to itself is refused too. It
  // runs before any change, so a throw leaves the tree as it was.
  for (GameObject* a = np; a; a = a->parent_)
    if (a == owner_) throw Failure("cannot parent \"" + owner_->name() + "\" under its own descendant");
  Engine& e = Engine::current();
  // These five reads depend on the ancestors, so they must come before the relink.
  bool wasActive = owner_->activeInHierarchy();
  bool wasDying = owner_->pendingDestroyInHierarchy();
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  GameObject* oldParent = owner_->parent_;
  // Fetched while parent_ is still the old one; the second siblingsOf call below needs the new
  // one.
  auto& oldList = e.siblingsOf(*owner_);
  if (auto it = std::find(oldList.begin(), oldList.end(), owner_); it != oldList.end()) oldList.erase(it);
  if (oldParent) oldParent->touchTree();
  owner_->parent_ = np;
  e.siblingsOf(*owner_).push_back(owner_);
  if (np) np->touchTree();
  if (keepWorld && !isRect()) {
    // parent_ is already switched, so these setters convert into the new parent's space.
    setPosition(wp);
    setRotation(wr);
    Vec3 ps = np ? np->transform_.lossyScale() : Vec3{1, 1, 1};
    // A world scale of 2 under a parent scale of 4 gives 0.5; a zero parent scale gives 0.
    localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
  }
  touchScale();  // what lies above changed
  // Rect objects keep their on-screen rect through the interface module's hook.
  e.reparented(*owner_, oldParent, keepWorld);
  // Compares effective activity, so a move between two active parents reports nothing here. The
  // second case needs the object to be free of pending destruction, its own flag included.
  if (wasActive != owner_->activeInHierarchy()) e.activeChanged(*owner_, wasActive);
  else if (wasActive && wasDying && !owner_->pendingDestroyInHierarchy()) e.leftDyingParent(*owner_);
}

int Transform::siblingIndex() const {
  auto& list = Engine::current().siblingsOf(*owner_);
  return int(std::find(list.begin(), list.end(), owner_) - list.begin());
}

// The index counts after removal: in A, B, C, moving A to 1 gives B, A, C. Out-of-range values are
// clamped to the ends.
void Transform::setSiblingIndex(int i) {
  auto& list = Engine::current().siblingsOf(*owner_);
  int n = int(list.size());
  i = std::clamp(i, 0, n - 1);
  list.erase(std::find(list.begin(), list.end(), owner_));
  list.insert(list.begin() + i, owner_);
  // find() takes the first child of a name, so a new order can change what a path leads to.
  if (owner_->parent_) owner_->parent_->touchTree();
  touch();
  Engine::current().orderChanged();
}

int Transform::childCount() const { return int(owner_->children_.size()); }

GameObject& Transform::child(int i) const {
  if (i < 0 || i >= childCount())
    throw IndexOutOfRange("child " + std::to_string(i) + " of \"" + owner_->name() + "\" (has " +
                          std::to_string(childCount()) + ")");
  return *owner_->children_[i];
}

// An empty path gives this object itself. There is no backtracking: if two children are named "a"
// and only the second holds "b", "a/b" is not found.
ObjectRef Transform::find(const std::string& path) const {
  // Segment by segment, with no list: clips look their tracks' paths up whenever they start.
  const GameObject* cur = owner_;
  const bool found = detail::forEachPathSegment(path, [&](std::string_view seg) {
    // Stays on the current object, so "a//b" finds the same as "a/b".
    if (seg.empty()) return true;
    for (GameObject* c : cur->children_)
      if (c->name() == seg) {
        cur = c;
        return true;
      }
    return false;
  });
  return found ? cur->ref() : ObjectRef{};
}

// ---- GameObject ------------------------------------------------------------------------------

GameObject::~GameObject() = default;

void GameObject::setName(std::string n) {
  std::string old = std::move(name_);
  name_ = std::move(n);
  // The name index covers objects still being built too: a copy is renamed "(Clone)" before
  // its hooks run, and must be found under that name. Only built objects trace the rename.
  if (slot_ != 0)
    if (Engine* e = Engine::currentOrNull()) e->nameChanged(*this, old);
}

// Made on first use and then copied, so creating an object does not look the text up again.
Name GameObject::untagged() {
  static const Name name("Untagged");
  return name;
}

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  return true;
}

bool GameObject::pendingDestroyInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (o->pendingDestroy_) return true;
  return false;
}

bool GameObject::kept() const { return Engine::current().isKept(*this); }

GameObject& GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return *o;
}

// Under an inactive ancestor the flag changes but the effective state does not, so nothing is
// reported. While a tree is under construction only the flag is set.
void GameObject::setActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  active_ = on;
  if (built_ && was != activeInHierarchy()) Engine::current().activeChanged(*this, was);
}

// Fills the lists of all four hooks at once. A rebuild clears them, so a list returned earlier
// must not be walked across one.
const std::vector<ComponentAt>& GameObject::findContactReceivers(int hookIndex) const {
  if (!contactReceivers_) contactReceivers_ = std::make_unique<ContactReceivers>();
  ContactReceivers& r = *contactReceivers_;
  for (int i = 0; i < 4; ++i) {
    r.byHook[i].clear();
    for (std::size_t at = 0; at < components_.size(); ++at) {
      const Component& c = *components_[at];
      // A negative class id puts the component in every list, whatever its hook bits say.
      if (c.classId() < 0 || (c.classInfo().contactHooks & (1u << i))) r.byHook[i].push_back({c.serial(), at});
    }
  }
  // contactReceivers() compares this count with the current one to decide whether the lists still
  // hold.
  r.components = components_.size();
  return r.byHook[hookIndex];
}

// serials_ and components_ run in parallel, so an index found in one is used in the other.
Component* GameObject::componentBySerial(uint64_t serial) const noexcept {
  for (std::size_t i = 0; i < serials_.size(); ++i)
    if (serials_[i] == serial) return components_[i].get();
  return nullptr;
}

void GameObject::throwMissingComponent(const char* type) const {
  throw MissingReference("object \"" + name_ + "\" has no component " + type);
}

void GameObject::throwMissingComponent(const std::type_info& type) const {
  // The class name content uses, not the compiler's mangled one.
  throwMissingComponent(detail::componentTypeName(std::type_index(type)).c_str());
}

Component& GameObject::attachComponent(std::unique_ptr<Component> c, const ClassInfo& info) {
  return Engine::current().attach(*this, std::move(c), info);
}

// An unknown class throws before anything is made.
Component& GameObject::addComponent(const std::string& className) {
  const ClassInfo* info = detail::currentRegistry().findClass(className);
  if (!info) throw MissingReference("unknown component class " + className);
  return attachComponent(info->make(), *info);
}

// ---- Component -------------------------------------------------------------------------------

ObjectRef Component::object() const { return owner_->ref(); }
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::className() const { return class_->name; }

// The flag is set first, so both hooks see the new state; the component's own hook runs before the
// engine's.
void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  onEnabledChanged();
  Engine::current().enabledChanged(*this);
}

// Problems found here are logged and give an empty RoutineRef instead of an exception.
RoutineRef Component::startRoutine(const std::string& name, Value arg) {
  Engine& e = Engine::current();
  const HandlerFn* h = class_->findHandler(name);
  if (!h) {
    e.log(LogLevel::error, "no routine \"" + name + "\" on " + className(), object());
    return {};
  }
  if (!owner_->activeInHierarchy()) {
    e.log(LogLevel::error, "cannot start routine \"" + name + "\": object \"" + owner_->name() + "\" is inactive");
    return {};
  }
  std::optional<Routine> r;
  if (!e.guarded("routine start", this, name, [&] { r = (*h)(*this, arg); })) return {};
  // The handler ran but gave no routine, so there is nothing to schedule.
  if (!r) return {};
  return e.routines().start(*this, std::move(*r), name);
}

RoutineRef Component::startRoutine(Routine r) { return Engine::current().routines().start(*this, std::move(r), ""); }
void Component::stopRoutine(const std::string& name) { Engine::current().routines().stopByName(*this, name); }
void Component::stopRoutine(RoutineRef r) { Engine::current().routines().stop(r); }
void Component::stopAllRoutines() { Engine::current().routines().stopAllOn(*this); }

}  // namespace engine
