#pragma once
// The base of everything the game attaches to an object: the hooks the frame calls (start, update,
// contacts), the ways to reach its object and transform, and the routines it hosts.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/msg/value.h"
#include "engine/routine/routine.h"
#include "engine/scene/handle.h"

namespace engine {

class GameObject;
class Transform;
struct ClassInfo;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Game hooks.
  virtual void onAttach() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onTriggerEnter(ObjectRef /*other*/) {}
  virtual void onTriggerExit(ObjectRef /*other*/) {}
  virtual void onCollisionEnter(ObjectRef /*other*/) {}
  virtual void onCollisionExit(ObjectRef /*other*/) {}

  GameObject& gameObject() const { return *owner_; }
  ObjectRef object() const;
  Transform& transform() const;
  const std::string& name() const;  // the object's name

  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool started() const { return started_; }

  uint64_t serial() const { return serial_; }
  int classId() const { return classId_; }  // of its registered class; -1 before it is attached
  const ClassInfo& classInfo() const { return *class_; }
  const std::string& className() const;

  template <class T = Component>
  Ref<T> ref() const {
    return Ref<T>(object(), serial_);
  }

  // Routines hosted on this component.
  RoutineRef startRoutine(const std::string& name, Value arg = {});
  RoutineRef startRoutine(Routine r);
  void stopRoutine(const std::string& name);
  void stopRoutine(RoutineRef r);
  void stopAllRoutines();

  // Engine components react to life-cycle changes; game components rarely need these.
  virtual void engineAttach() {}                 // after the tree is built, before onAttach
  virtual void onActivation(bool /*active*/) {}  // activeInHierarchy changed
  virtual void onEnabledChanged() {}
  virtual void onSweep() {}  // the object is being destroyed (or its scene unloaded)
  // The object has left the engine; its memory may be given back frames later, so whatever
  // its destructor would undo in a system (a voice, a body, a place in a list) is undone here.
  virtual void engineRetire() {}

 private:
  friend class Engine;
  friend class GameObject;
  GameObject* owner_ = nullptr;
  const ClassInfo* class_ = nullptr;
  uint64_t serial_ = 0;
  int classId_ = -1;
  bool enabled_ = true;
  bool started_ = false;
  bool startQueued_ = false;
};

namespace detail {
// Lookups by type run on every frame: whether a registered class converts to T is found by one
// cast per class and kept (all components of one registered class share one dynamic type).
template <class T>
T* componentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    const int id = c->classId();
    if (id < 0) return dynamic_cast<T*>(c);
    static std::vector<signed char> known;  // by class id: 0 not yet asked, 1 converts, -1 does not
    if (std::size_t(id) >= known.size()) known.resize(std::size_t(id) + 1, 0);
    signed char& k = known[std::size_t(id)];
    if (k == 0) k = dynamic_cast<T*>(c) ? 1 : -1;
    if (k < 0) return nullptr;
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(c);
    else return dynamic_cast<T*>(c);
  }
}
}  // namespace detail

}  // namespace engine
