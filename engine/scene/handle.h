#pragma once
// Weak handles. Game code never owns objects; a handle reads as none once the
// object is swept or its scene unloaded.
#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

class GameObject;
class Component;

namespace detail {
// The running engine's objects by slot. Handles are resolved all the time (every contact, every
// animation event), so they read this table inline; the engine republishes it when it grows.
struct ObjectSlot {
  GameObject* obj = nullptr;
  uint32_t gen = 1;
};
struct ObjectTable {
  const ObjectSlot* slots = nullptr;
  uint32_t count = 0;
};
inline ObjectTable g_objects;
inline GameObject* resolveObject(uint32_t slot, uint32_t gen) noexcept {
  if (slot - 1u >= g_objects.count) return nullptr;  // slot 0 wraps round: none
  const ObjectSlot& s = g_objects.slots[slot - 1];
  return s.gen == gen ? s.obj : nullptr;
}
Component* resolveComponent(GameObject* o, uint64_t serial) noexcept;
// "<what>: <why>" for a none handle: the reason it was made with, or that its object is gone.
[[noreturn]] void throwMissingObject(uint32_t slot, uint32_t gen, const char* what);
// Keeps a reason for a none handle and returns its number (0 once there are too many).
uint32_t noteMissing(const std::string& why);
}  // namespace detail

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}
  // A none handle that remembers why it is none (a lookup that found nothing, a field left null
  // in the data), so the failure its use causes names what was missing.
  static ObjectRef none(const std::string& why) { return ObjectRef(0, detail::noteMissing(why)); }

  GameObject* tryGet() const noexcept { return slot_ ? detail::resolveObject(slot_, gen_) : nullptr; }
  GameObject& get() const {
    GameObject* o = tryGet();
    if (!o) detail::throwMissingObject(slot_, gen_, "object reference is none");
    return *o;
  }
  GameObject* operator->() const { return &get(); }
  GameObject& operator*() const { return get(); }
  explicit operator bool() const noexcept { return tryGet() != nullptr; }
  // A dead handle equals none.
  friend bool operator==(const ObjectRef& a, const ObjectRef& b) noexcept { return a.tryGet() == b.tryGet(); }

  uint32_t slot() const { return slot_; }
  uint32_t generation() const { return gen_; }

 private:
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

// A component by serial and the place it was seen at among its object's components, checked
// against the serial before use.
struct ComponentAt {
  uint64_t serial;
  std::size_t at;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(ObjectRef o, uint64_t serial) : object_(o), serial_(serial) {}
  template <class U>
  Ref(const Ref<U>& other) : object_(other.object()), serial_(other.serial()) {}

  T* tryGet() const noexcept {
    GameObject* o = object_.tryGet();
    if (!o) return nullptr;
    Component* c = detail::resolveComponent(o, serial_);
    return c ? dynamic_cast<T*>(c) : nullptr;
  }
  T& get() const {
    T* c = tryGet();
    if (!c) detail::throwMissingObject(object_.slot(), object_.generation(), "component reference is none");
    return *c;
  }
  T* operator->() const { return &get(); }
  T& operator*() const { return get(); }
  explicit operator bool() const noexcept { return tryGet() != nullptr; }
  template <class U>
  friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
    return static_cast<const void*>(a.tryGet()) == static_cast<const void*>(b.tryGet());
  }

  ObjectRef object() const { return object_; }
  uint64_t serial() const { return serial_; }

 private:
  ObjectRef object_;
  uint64_t serial_ = 0;
};

}  // namespace engine
