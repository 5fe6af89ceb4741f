#pragma once
// Weak handles. Game code never owns objects; a handle reads as none once the
// object is swept or its scene unloaded.
#include <cstdint>
#include <string>

namespace engine {

class GameObject;
class Component;

namespace detail {
GameObject* resolveObject(uint32_t slot, uint32_t gen) noexcept;
Component* resolveComponent(GameObject* o, uint64_t serial) noexcept;
[[noreturn]] void throwMissing(const char* what);
}  // namespace detail

class ObjectRef {
 public:
  ObjectRef() = default;
  ObjectRef(uint32_t slot, uint32_t gen) : slot_(slot), gen_(gen) {}

  GameObject* tryGet() const noexcept { return slot_ ? detail::resolveObject(slot_, gen_) : nullptr; }
  GameObject& get() const {
    GameObject* o = tryGet();
    if (!o) detail::throwMissing("object reference is none");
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
    if (!c) detail::throwMissing("component reference is none");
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
