#pragma once
// What the game tells the engine at start-up: its component classes with their
// data fields and message handlers, records, enumerations, reset and launch hooks.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/refs.h"
#include "engine/msg/value.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/failure.h"
#include "engine/scene/object.h"
#include "engine/scene/types.h"

namespace engine {

class Registry;
struct LaunchOptions;
class ContentCheck;  // engine/content/needs.h

// Collects object references while a tree is built; they resolve once it is whole.
struct LoadContext {
  struct Pending {
    std::function<void(ObjectRef)> assign;
    std::string path;
    std::string componentType;   // for Ref<T>; empty for ObjectRef
    GameObject* base = nullptr;  // the instance root the path is relative to; null: the tree's own rule
  };
  std::vector<Pending> pending;
  bool validateOnly = false;                        // content check: decode and check, resolve nothing
  std::vector<std::string>* objectPaths = nullptr;  // known object paths, when validating
  // Paths inside a nested instance are relative to that instance's root.
  GameObject* refBase = nullptr;  // while building
  std::string refBasePath;        // while validating: the instance root's full path
  bool hasRefBase = false;
  std::string field;  // the field being decoded, e.g. "LevelCreate.m_Level12.enemy1Pref"
};

// One data field of a component or record. `set` takes a Component* for components, the record itself for records.
struct FieldInfo {
  std::string name;
  std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> set;
  // For a value that is the same in every copy (no object references in it): decodes it once and
  // gives what writes it into a copy. A template's copies are made by the hundred in a battle, and
  // decoding the same data again for each showed. Null where every copy must decode for itself.
  using Copier = std::function<void(void* self)>;
  std::function<Copier(const nlohmann::json& value, LoadContext& ctx)> decodeOnce;
};

using HandlerFn = std::function<std::optional<Routine>(Component& self, const Value& arg)>;

struct ClassInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> make;
  std::map<std::string, FieldInfo> fields;
  std::map<std::string, HandlerFn> handlers;
  const ClassInfo* base = nullptr;
  int id = -1;  // unique among all classes registered in this process
  // Whether the class overrides the per-frame hooks: the frame calls only those that do.
  bool hasUpdate = true;
  bool hasLateUpdate = true;
  // Likewise the contact hooks, one bit each: a contact reaches only the components that take it.
  enum ContactHook : uint8_t { kTriggerEnter = 1, kTriggerExit = 2, kCollisionEnter = 4, kCollisionExit = 8 };
  uint8_t contactHooks = kTriggerEnter | kTriggerExit | kCollisionEnter | kCollisionExit;

  const FieldInfo* findField(const std::string& n) const;
  const HandlerFn* findHandler(const std::string& n) const;

 private:
  // Every event and message asks each component of its object: one hash lookup over the class
  // and its bases, built at the first ask and again if handlers were added since.
  mutable std::unordered_map<std::string, const HandlerFn*> flatHandlers_;
  mutable std::size_t flatCount_ = std::size_t(-1);
};

struct RecordInfo {
  std::string name;
  std::map<std::string, FieldInfo> fields;
};

struct EnumInfo {
  std::string name;
  std::map<std::string, int> values;
};

namespace detail {
Registry& currentRegistry();
int nextClassId();

// Argument conversion for handlers: any other pairing is a failure at that receiver.
template <class P>
P convertArg(const Value& v);

void decodeBool(const nlohmann::json& j, bool& out);
void decodeInt(const nlohmann::json& j, int32_t& out);
void decodeInt64(const nlohmann::json& j, int64_t& out);
void decodeFloat(const nlohmann::json& j, float& out);
void decodeDouble(const nlohmann::json& j, double& out);
void decodeString(const nlohmann::json& j, std::string& out);
void decodeVec2(const nlohmann::json& j, Vec2& out);
void decodeVec3(const nlohmann::json& j, Vec3& out);
void decodeColor(const nlohmann::json& j, Color& out);
void decodeEnum(const nlohmann::json& j, std::type_index t, int& out);
void decodeAnyValue(const nlohmann::json& j, Value& out);
void decodeRecord(const nlohmann::json& j, std::type_index t, void* out, LoadContext& ctx);
void decodeObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(ObjectRef)> assign,
                     std::string componentType);
void decodeResource(const nlohmann::json& j, std::type_index kind, const void*& data, std::string& path);
bool isArray(const nlohmann::json& j);
std::size_t arraySize(const nlohmann::json& j);
const nlohmann::json& arrayAt(const nlohmann::json& j, std::size_t i);
[[noreturn]] void typeError(const char* expected, const nlohmann::json& got);
std::string componentTypeName(std::type_index t);

// Appends to ctx.field for the time of one decode, errors included.
struct FieldScope {
  LoadContext& ctx;
  std::size_t keep;
  FieldScope(LoadContext& c, const std::string& part) : ctx(c), keep(c.field.size()) { c.field += part; }
  ~FieldScope() { ctx.field.resize(keep); }
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsResource : std::false_type {};
template <class D>
struct IsResource<ResourceRef<D>> : std::true_type {};

// Values decoded the same for every copy: no object reference can be in them. Records and
// messages' values are left out, as they may hold one.
template <class T>
constexpr bool copyAlike() {
  if constexpr (IsVector<T>::value) return copyAlike<typename T::value_type>();
  else
    return std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t> ||
           std::is_same_v<T, float> || std::is_same_v<T, double> || std::is_same_v<T, std::string> ||
           std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> || std::is_same_v<T, Color> || std::is_enum_v<T> ||
           IsResource<T>::value;
}

template <class T>
void decodeValue(const nlohmann::json& j, T& out, LoadContext& ctx) {
  if constexpr (std::is_same_v<T, bool>) decodeBool(j, out);
  else if constexpr (std::is_same_v<T, int32_t>) decodeInt(j, out);
  else if constexpr (std::is_same_v<T, int64_t>) decodeInt64(j, out);
  else if constexpr (std::is_same_v<T, float>) decodeFloat(j, out);
  else if constexpr (std::is_same_v<T, double>) decodeDouble(j, out);
  else if constexpr (std::is_same_v<T, std::string>) decodeString(j, out);
  else if constexpr (std::is_same_v<T, Vec2>) decodeVec2(j, out);
  else if constexpr (std::is_same_v<T, Vec3>) decodeVec3(j, out);
  else if constexpr (std::is_same_v<T, Color>) decodeColor(j, out);
  else if constexpr (std::is_same_v<T, Value>) decodeAnyValue(j, out);
  else if constexpr (std::is_enum_v<T>) {
    int v = 0;
    decodeEnum(j, typeid(T), v);
    out = static_cast<T>(v);
  } else if constexpr (std::is_same_v<T, ObjectRef>) {
    decodeObjectRef(
        j, ctx, [&out](ObjectRef r) { out = r; }, "");
  } else if constexpr (IsRef<T>::value) {
    using C = std::remove_cvref_t<decltype(*std::declval<T>().tryGet())>;
    decodeObjectRef(
        j, ctx,
        [&out](ObjectRef r) {
          out = r.slot() == 0 ? T(r, 0) : T();  // a none handle keeps why it is none
          if (GameObject* o = r.tryGet())
            if (auto* c = o->template getComponent<C>()) out = c->template ref<C>();
        },
        componentTypeName(typeid(C)));
  } else if constexpr (IsResource<T>::value) {
    const void* data = nullptr;
    std::string path;
    using D = std::remove_cvref_t<decltype(*std::declval<T>().tryGet())>;
    decodeResource(j, typeid(const D*), data, path);
    out = T(static_cast<const D*>(data), path);
    if (!data) out.setUnsetIn(ctx.field);
  } else if constexpr (IsVector<T>::value) {
    if (!isArray(j)) typeError("a list", j);
    out.clear();
    out.resize(arraySize(j));
    for (std::size_t i = 0; i < out.size(); ++i) {
      FieldScope scope(ctx, "[" + std::to_string(i) + "]");
      decodeValue(arrayAt(j, i), out[i], ctx);
    }
  } else {
    decodeRecord(j, typeid(T), &out, ctx);
  }
}

template <>
int32_t convertArg<int32_t>(const Value& v);
template <>
float convertArg<float>(const Value& v);
template <>
bool convertArg<bool>(const Value& v);
template <>
std::string convertArg<std::string>(const Value& v);
template <>
ObjectRef convertArg<ObjectRef>(const Value& v);
template <>
ValueList convertArg<ValueList>(const Value& v);
template <>
Value convertArg<Value>(const Value& v);

template <class F>
struct MemberHandler;

template <class C, class R>
struct MemberHandler<R (C::*)()> {
  static HandlerFn make(R (C::*m)()) {
    return [m](Component& self, const Value&) -> std::optional<Routine> {
      if constexpr (std::is_same_v<R, Routine>) return (static_cast<C&>(self).*m)();
      else {
        (static_cast<C&>(self).*m)();
        return std::nullopt;
      }
    };
  }
};
template <class C, class R, class P>
struct MemberHandler<R (C::*)(P)> {
  static HandlerFn make(R (C::*m)(P)) {
    return [m](Component& self, const Value& arg) -> std::optional<Routine> {
      using Arg = std::remove_cvref_t<P>;
      if constexpr (std::is_same_v<R, Routine>) return (static_cast<C&>(self).*m)(convertArg<Arg>(arg));
      else {
        (static_cast<C&>(self).*m)(convertArg<Arg>(arg));
        return std::nullopt;
      }
    };
  }
};
}  // namespace detail

template <class T>
class FieldOwnerBuilder {
 public:
  FieldOwnerBuilder(std::map<std::string, FieldInfo>& fields, std::string owner)
      : fields_(&fields), owner_(std::move(owner)) {}
  template <class M>
  FieldOwnerBuilder& field(const std::string& name, M T::*member) {
    if (fields_->count(name)) throw BadArguments("duplicate field " + owner_ + "." + name);
    // The field's path in messages, made once rather than at each decode.
    FieldInfo info{name,
                   [member, top = owner_ + "." + name, nested = "." + name](void* self, const nlohmann::json& j,
                                                                            LoadContext& ctx) {
                     // Records nest under the component's field: "LevelCreate.m_Level12.enemy1Pref".
                     detail::FieldScope scope(ctx, ctx.field.empty() ? top : nested);
                     detail::decodeValue(j, owner(self)->*member, ctx);
                   },
                   {}};
    if constexpr (detail::copyAlike<M>())
      info.decodeOnce = [member, top = owner_ + "." + name](const nlohmann::json& j,
                                                            LoadContext& ctx) -> FieldInfo::Copier {
        M value{};
        {
          detail::FieldScope scope(ctx, top);
          detail::decodeValue(j, value, ctx);
        }
        return [member, value = std::move(value)](void* self) { owner(self)->*member = value; };
      };
    (*fields_)[name] = std::move(info);
    return *this;
  }

 private:
  // Components arrive as Component*: cast through it, since Component need not be T's first
  // base. Records arrive as T*.
  static T* owner(void* self) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(self));
    else return static_cast<T*>(self);
  }

 protected:
  std::map<std::string, FieldInfo>* fields_;
  std::string owner_;
};

template <class T>
class ClassBuilder : public FieldOwnerBuilder<T> {
 public:
  explicit ClassBuilder(ClassInfo& info) : FieldOwnerBuilder<T>(info.fields, info.name), info_(&info) {}
  ClassBuilder(ClassInfo& info, const Registry& owner) : ClassBuilder(info) { registry_ = &owner; }
  template <class M>
  ClassBuilder& field(const std::string& name, M T::*member) {
    FieldOwnerBuilder<T>::field(name, member);
    return *this;
  }
  // A message / animation-event handler; a method returning Routine can also be started by name.
  template <class F>
  ClassBuilder& handler(const std::string& name, F method) {
    if (info_->handlers.count(name)) throw BadArguments("duplicate handler " + info_->name + "." + name);
    info_->handlers[name] = detail::MemberHandler<F>::make(method);
    return *this;
  }
  template <class F>
  ClassBuilder& routine(const std::string& name, F method) {
    return handler(name, method);
  }
  // A handler that is not a member function, e.g. a routine bound to a number.
  ClassBuilder& handlerFn(const std::string& name, std::function<std::optional<Routine>(T&, const Value&)> fn) {
    if (info_->handlers.count(name)) throw BadArguments("duplicate handler " + info_->name + "." + name);
    info_->handlers[name] = [fn = std::move(fn)](Component& self, const Value& arg) {
      return fn(static_cast<T&>(self), arg);
    };
    return *this;
  }
  template <class B>
  ClassBuilder& base();

 private:
  ClassInfo* info_;
  const Registry* registry_ = nullptr;  // the registry being filled; registerGame runs before any engine exists
};

struct LaunchOptions {
  std::optional<int32_t> level;
  uint64_t seed = 0;
  std::string scene;
  std::string lang;
  bool headless = false;
};

class Registry {
 public:
  template <class T>
  ClassBuilder<T> component(const std::string& name) {
    static_assert(std::is_base_of_v<Component, T>);
    if (classes_.count(name)) throw BadArguments("duplicate component class " + name);
    auto info = std::make_unique<ClassInfo>();
    info->name = name;
    info->type = typeid(T);
    info->id = detail::nextClassId();
    info->make = [] { return std::unique_ptr<Component>(new T()); };
    // &T::update names Component's own hook unless T or a base between overrides it.
    info->hasUpdate = !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    info->hasLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>;
    using Hook = void (Component::*)(ObjectRef);
    info->contactHooks =
        uint8_t((std::is_same_v<decltype(&T::onTriggerEnter), Hook> ? 0 : ClassInfo::kTriggerEnter) |
                (std::is_same_v<decltype(&T::onTriggerExit), Hook> ? 0 : ClassInfo::kTriggerExit) |
                (std::is_same_v<decltype(&T::onCollisionEnter), Hook> ? 0 : ClassInfo::kCollisionEnter) |
                (std::is_same_v<decltype(&T::onCollisionExit), Hook> ? 0 : ClassInfo::kCollisionExit));
    ClassInfo& ref = *info;
    byType_[typeid(T)] = &ref;
    classes_[name] = std::move(info);
    return ClassBuilder<T>(ref, *this);
  }
  // Adds fields and handlers to a class registered earlier (another file of the same class).
  template <class T>
  ClassBuilder<T> extend() {
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) throw BadArguments(std::string("extend: class not registered yet: ") + typeid(T).name());
    return ClassBuilder<T>(*it->second, *this);
  }
  template <class T>
  FieldOwnerBuilder<T> record(const std::string& name) {
    auto& info = records_[typeid(T)];
    if (!info) info = std::make_unique<RecordInfo>();
    info->name = name;
    return FieldOwnerBuilder<T>(info->fields, name);
  }
  template <class E>
  void enumeration(const std::string& name, std::initializer_list<std::pair<std::string, E>> values) {
    auto info = std::make_unique<EnumInfo>();
    info->name = name;
    for (auto& [k, v] : values) info->values[k] = static_cast<int>(v);
    enums_[typeid(E)] = std::move(info);
  }
  void onReset(std::function<void()> f) { resets_.push_back(std::move(f)); }
  void onLaunch(std::function<void(const LaunchOptions&)> f) { launches_.push_back(std::move(f)); }
  // At every scene load, the first included: after the old scene is gone, before the new one is
  // built (so before any of its attach hooks), with the new scene's name.
  void onSceneLoad(std::function<void(const std::string&)> f) { sceneLoads_.push_back(std::move(f)); }

  // What the game needs from its content beyond what the data itself names: resources its code
  // loads by a fixed path, language keys it looks up, and checks of its own over the loaded data.
  // All are checked at start-up on the game's own content (engine/content/needs.h); declaring
  // one twice is harmless.
  Registry& needTemplate(const std::string& path);
  Registry& needSound(const std::string& path);
  Registry& needSprite(const std::string& path);
  Registry& needText(const std::string& key);
  // Runs after the engine's own checks; reports through ContentCheck::fail.
  Registry& checkContent(std::string name, std::function<void(ContentCheck&)> check);
  struct Needs {
    std::vector<std::string> templates, sounds, sprites, texts;
    std::vector<std::pair<std::string, std::function<void(ContentCheck&)>>> checks;
  };
  const Needs& needs() const { return needs_; }
  // The game reads the text assets under `folder` ("Languages/") itself: their .json files are
  // indexed as text and never parsed by the engine, so one that does not parse stops nothing.
  Registry& ownText(const std::string& folder);
  const std::vector<std::string>& ownTextFolders() const { return ownTextFolders_; }

  const ClassInfo* findClass(const std::string& name) const;
  const ClassInfo* findClass(std::type_index t) const;
  const RecordInfo* findRecord(std::type_index t) const;
  const EnumInfo* findEnum(std::type_index t) const;
  void runResets() const;
  void runLaunch(const LaunchOptions& o) const;
  void runSceneLoad(const std::string& scene) const;

 private:
  std::map<std::string, std::unique_ptr<ClassInfo>> classes_;
  std::map<std::type_index, ClassInfo*> byType_;
  std::map<std::type_index, std::unique_ptr<RecordInfo>> records_;
  std::map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
  std::vector<std::function<void()>> resets_;
  std::vector<std::function<void(const LaunchOptions&)>> launches_;
  std::vector<std::function<void(const std::string&)>> sceneLoads_;
  Needs needs_;
  std::vector<std::string> ownTextFolders_;
};

template <class T>
template <class B>
ClassBuilder<T>& ClassBuilder<T>::base() {
  static_assert(std::is_base_of_v<B, T>);
  info_->base = (registry_ ? *registry_ : detail::currentRegistry()).findClass(typeid(B));
  if (!info_->base) throw BadArguments(info_->name + ": base class registered after it");
  return *this;
}

template <class T>
T& GameObject::addComponent() {
  const ClassInfo* info = detail::currentRegistry().findClass(typeid(T));
  if (!info) throw MissingReference(std::string("component class not registered: ") + typeid(T).name());
  return static_cast<T&>(attachComponent(info->make(), *info));
}

}  // namespace engine
