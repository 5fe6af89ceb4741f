/*
 * Holds the lookups behind registered classes, records and enumerations, and the decoders that
 * turn JSON into field values and script arguments into C++ types. The decoders report a mismatch
 * as a ContentError with a bare reason, to which decodeRecord and callers further out add the
 * place. Enumerations and records are found through the one current registry, which must be set
 * before they are decoded. Object references are not resolved here: they are queued in the
 * LoadContext, or only checked against known paths when validating. Resources are taken from the
 * current Engine.
 */
#include "engine/content/registry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/content/resources.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {
// Not owned: setCurrentRegistry stores the bare pointer, so the registry must outlive its use here
// or be replaced first.
Registry* g_registry = nullptr;
}

// Searches from the class up through its bases, so an inherited field is found and a class's own
// field hides a base's of the same name.
const FieldInfo* ClassInfo::findField(const std::string& n) const {
  for (const ClassInfo* c = this; c; c = c->base) {
    auto it = c->fields.find(n);
    if (it != c->fields.end()) return &it->second;
  }
  return nullptr;
}

const HandlerFn* ClassInfo::findHandler(const std::string& n) const {
  std::size_t count = 0;
  for (const ClassInfo* c = this; c; c = c->base) count += c->handlers.size();
  // The flat table is rebuilt when the number of handlers along the chain differs from the last
  // build. With 2 handlers of its own and 3 in the base the count is 5; one more registered in the
  // base makes it 6, and the next lookup picks it up.
  if (count != flatCount_) {
    flatHandlers_.clear();
    // The class's own first, so a handler of the class hides its base's of the same name.
    for (const ClassInfo* c = this; c; c = c->base)
      for (auto& [name, fn] : c->handlers) flatHandlers_.emplace(name, &fn);
    flatCount_ = count;
  }
  auto it = flatHandlers_.find(n);
  return it == flatHandlers_.end() ? nullptr : it->second;
}

namespace detail {
int nextClassId() {
  static int next = 0;
  return next++;
}
}  // namespace detail

const ClassInfo* Registry::findClass(const std::string& name) const {
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second.get();
}
const ClassInfo* Registry::findClass(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}
const RecordInfo* Registry::findRecord(std::type_index t) const {
  auto it = records_.find(t);
  return it == records_.end() ? nullptr : it->second.get();
}
const EnumInfo* Registry::findEnum(std::type_index t) const {
  auto it = enums_.find(t);
  return it == enums_.end() ? nullptr : it->second.get();
}
void Registry::runResets() const {
  for (auto& f : resets_) f();
}
void Registry::runLaunch(const LaunchOptions& o) const {
  for (auto& f : launches_) f(o);
}
void Registry::runSceneLoad(const std::string& scene) const {
  for (auto& f : sceneLoads_) f(scene);
}

// Keeps the order of first declaration, so a need declared twice is checked and reported once, at
// its first position.
static void addOnce(std::vector<std::string>& list, const std::string& v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}
Registry& Registry::needTemplate(const std::string& path) {
  addOnce(needs_.templates, path);
  return *this;
}
Registry& Registry::needSound(const std::string& path) {
  addOnce(needs_.sounds, path);
  return *this;
}
Registry& Registry::needSprite(const std::string& path) {
  addOnce(needs_.sprites, path);
  return *this;
}
Registry& Registry::ownText(const std::string& folder) {
  addOnce(ownTextFolders_, folder);
  return *this;
}
Registry& Registry::needText(const std::string& key) {
  addOnce(needs_.texts, key);
  return *this;
}
// Unlike the needs above, a check is not merged with another of the same name: both run, in the
// order they were added.
Registry& Registry::checkContent(std::string name, std::function<void(ContentCheck&)> check) {
  needs_.checks.emplace_back(std::move(name), std::move(check));
  return *this;
}

namespace detail {

void setCurrentRegistry(Registry* r) { g_registry = r; }
Registry& currentRegistry() {
  if (!g_registry) throw MissingReference("no registry");
  return *g_registry;
}

// Works without a registry or for an unregistered type too, where the language's own type name,
// often mangled, stands in. Messages can therefore use it at any time.
std::string componentTypeName(std::type_index t) {
  const ClassInfo* c = g_registry ? g_registry->findClass(t) : nullptr;
  return c ? c->name : std::string(t.name());
}

[[noreturn]] void typeError(const char* expected, const nlohmann::json& got) {
  std::string g = got.dump();
  // Keeps a large array or object from filling the message: 40 bytes of its text, then dots.
  if (g.size() > 40) g = g.substr(0, 40) + "...";
  throw ContentError(std::string("expected ") + expected + ", got " + g);
}

bool isArray(const nlohmann::json& j) { return j.is_array(); }
std::size_t arraySize(const nlohmann::json& j) { return j.size(); }
const nlohmann::json& arrayAt(const nlohmann::json& j, std::size_t i) { return j.at(i); }

void decodeBool(const nlohmann::json& j, bool& out) {
  if (!j.is_boolean()) typeError("a bool", j);
  out = j.get<bool>();
}
// Large positive literals are stored unsigned; reading them as int64 would wrap them negative.
static bool integerIn(const nlohmann::json& j, int64_t lo, int64_t hi, int64_t& v) {
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    // The cast of hi relies on callers passing a limit that is not negative. For an int32 field,
    // 3000000000 is above 2147483647 and stops here.
    if (u > uint64_t(hi)) return false;
    v = int64_t(u);
    return true;
  }
  v = j.get<int64_t>();
  return v >= lo && v <= hi;
}
// A float field takes any number that fits a float; a larger one is a data error, not an overflow.
static bool floatOf(const nlohmann::json& j, float& out) {
  double d = j.get<double>();
  // Tested as a double, before the cast: 1e39 is finite there but beyond a float's range of about
  // 3.4e38. On false, out keeps its value.
  if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
  out = float(d);
  return true;
}
void decodeInt(const nlohmann::json& j, int32_t& out) {
  // A number written with a fraction part is refused even when whole: 3 passes, 3.0 does not.
  if (!j.is_number_integer()) typeError("an int", j);
  int64_t v = 0;
  if (!integerIn(j, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), v))
    typeError("an int32", j);
  out = int32_t(v);
}
void decodeInt64(const nlohmann::json& j, int64_t& out) {
  if (!j.is_number_integer()) typeError("an int", j);
  int64_t v = 0;
  if (!integerIn(j, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(), v))
    typeError("an int64", j);
  out = v;
}
void decodeFloat(const nlohmann::json& j, float& out) {
  if (!j.is_number() || !floatOf(j, out)) typeError("a number", j);
}
void decodeDouble(const nlohmann::json& j, double& out) {
  if (!j.is_number()) typeError("a number", j);
  out = j.get<double>();
}
void decodeString(const nlohmann::json& j, std::string& out) {
  if (!j.is_string()) typeError("a string", j);
  out = j.get<std::string>();
}
// Accepts minN to n numbers and writes only those given, so the caller's starting values fill the
// rest. The vector and colour decoders pass a local array, which leaves their out unchanged when
// an element is bad.
static void numbers(const nlohmann::json& j, float* out, std::size_t n, std::size_t minN, const char* what) {
  if (!j.is_array() || j.size() < minN || j.size() > n) typeError(what, j);
  for (std::size_t i = 0; i < j.size(); ++i)
    if (!j[i].is_number() || !floatOf(j[i], out[i])) typeError(what, j);
}
void decodeVec2(const nlohmann::json& j, Vec2& out) {
  float v[2];
  numbers(j, v, 2, 2, "[x, y]");
  out = {v[0], v[1]};
}
void decodeVec3(const nlohmann::json& j, Vec3& out) {
  // Two numbers are enough: [4, 7] gives (4, 7, 0).
  float v[3] = {0, 0, 0};
  numbers(j, v, 3, 2, "[x, y, z]");
  out = {v[0], v[1], v[2]};
}
void decodeColor(const nlohmann::json& j, Color& out) {
  // Alpha may be left out and is then 1, so [1, 0, 0] is opaque red.
  float v[4] = {1, 1, 1, 1};
  numbers(j, v, 4, 3, "[r, g, b, a]");
  out = {v[0], v[1], v[2], v[3]};
}
void decodeAnyValue(const nlohmann::json& j, Value& out) {
  if (j.is_null()) out = Value();
  else if (j.is_number_integer()) {
    int32_t i = 0;
    decodeInt(j, i);
    out = i;
  } else if (j.is_number()) {
    float f = 0;
    decodeFloat(j, f);
    out = f;
  } else if (j.is_string()) out = j.get<std::string>();
  else typeError("an int, float or string", j);
}

void decodeEnum(const nlohmann::json& j, std::type_index t, int& out) {
  const EnumInfo* e = currentRegistry().findEnum(t);
  if (!e) throw ContentError(std::string("enumeration not registered: ") + t.name());
  if (!j.is_string()) typeError("a name", j);
  auto it = e->values.find(j.get<std::string>());
  if (it == e->values.end()) throw ContentError("unknown " + e->name + " value \"" + j.get<std::string>() + "\"");
  out = it->second;
}
// Fields missing from the data keep what the record at out already holds; an unknown name is an
// error. out must point to an object of the type t names, since the setters get it untyped.
void decodeRecord(const nlohmann::json& j, std::type_index t, void* out, LoadContext& ctx) {
  const RecordInfo* r = currentRegistry().findRecord(t);
  if (!r) throw ContentError(std::string("record type not registered: ") + t.name());
  if (!j.is_object()) typeError("a record", j);
  for (auto& [k, v] : j.items()) {
    auto it = r->fields.find(k);
    if (it == r->fields.end()) throw ContentError("unknown field " + r->name + "." + k);
    try {
      it->second.set(out, v, ctx);
    } catch (const ContentError& e) {
      // Each level puts its own name in front, so a fault in a nested record reads from the
      // outside in, as "Outer.inner: Inner.x: expected a number, got ...".
      throw ContentError(r->name + "." + k + ": " + e.what());
    }
  }
}
void decodeObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(ObjectRef)> assign,
                     std::string componentType) {
  if (j.is_null()) {
    // When building, the empty reference carries the field's name, so a later failure can say
    // which null in the data caused it.
    assign(ctx.validateOnly || ctx.field.empty() ? ObjectRef() : ObjectRef::none(ctx.field + " is null in the data"));
    return;
  }
  std::string path;
  if (j.is_string()) path = j.get<std::string>();
  else if (j.is_object() && j.contains("object") && j["object"].is_string()) {
    path = j["object"].get<std::string>();
    // A component named in the data replaces the type the caller passed.
    if (j.contains("component") && j["component"].is_string()) componentType = j["component"].get<std::string>();
  } else typeError("an object path", j);
  if (ctx.validateOnly) {
    std::string full = path;
    // With base "Room", the path "Door" is looked up as "Room/Door", an empty path means Room
    // itself, and an empty base leaves the path as it stands.
    if (ctx.hasRefBase)
      full = path.empty() ? ctx.refBasePath : ctx.refBasePath.empty() ? path : ctx.refBasePath + "/" + path;
    // Without a list of object paths the reference passes unchecked. The message shows the path as
    // written in the data, not the joined one.
    if (ctx.objectPaths && std::find(ctx.objectPaths->begin(), ctx.objectPaths->end(), full) == ctx.objectPaths->end())
      throw ContentError("no object at path \"" + path + "\"");
    return;
  }
  // assign has not run when this returns; the reference is filled in only when the pending entries
  // are worked through.
  ctx.pending.push_back({std::move(assign), path, componentType, ctx.refBase});
}
void decodeResource(const nlohmann::json& j, std::type_index kind, const void*& data, std::string& path) {
  data = nullptr;
  // Null is a valid value meaning no resource: data stays null and path is left alone.
  if (j.is_null()) return;
  if (!j.is_string()) typeError("a resource path", j);
  path = j.get<std::string>();
  Engine* e = Engine::currentOrNull();
  if (!e) throw ContentError("no engine to load \"" + path + "\"");
  Resources& r = e->resources();
  // A resource remembered under this type and path skips the entry test and the load below.
  if ((data = r.known(kind, path))) return;
  ResourceKind k = r.kindFor(kind);
  if (!r.entry(path, k)) {
    const std::string why = r.misfit(path, k);
    throw ContentError(std::string("no ") + kindName(k) + " at \"" + path + "\"" + (why.empty() ? "" : ": " + why));
  }
  data = r.loadAny(kind, path);
  if (!data) throw ContentError(std::string("cannot load ") + kindName(k) + " \"" + path + "\"");
  // Reached only after a successful load, so a failed one is never remembered and is reported
  // again at the next use.
  r.remember(kind, path, data);
}

// Takes an int only; a float is refused, not cut to a whole number.
template <>
int32_t convertArg<int32_t>(const Value& v) {
  if (auto* i = std::get_if<int32_t>(&v)) return *i;
  throw Failure(std::string("argument: expected int, got ") + typeName(v));
}
template <>
float convertArg<float>(const Value& v) {
  if (auto* f = std::get_if<float>(&v)) return *f;
  // Ints widen to float, so a script may pass 2 where 2.0 is meant.
  if (auto* i = std::get_if<int32_t>(&v)) return float(*i);
  throw Failure(std::string("argument: expected float, got ") + typeName(v));
}
template <>
bool convertArg<bool>(const Value& v) {
  // Bools arrive as ints: 0 is false and any other number, -1 included, is true.
  if (auto* i = std::get_if<int32_t>(&v)) return *i != 0;
  throw Failure(std::string("argument: expected bool (int), got ") + typeName(v));
}
template <>
std::string convertArg<std::string>(const Value& v) {
  if (auto* s = std::get_if<std::string>(&v)) return *s;
  throw Failure(std::string("argument: expected string, got ") + typeName(v));
}
template <>
ObjectRef convertArg<ObjectRef>(const Value& v) {
  if (auto* o = std::get_if<ObjectRef>(&v)) return *o;
  // None is accepted as an empty reference, which the int, float, bool, string and list
  // conversions do not do.
  if (v.isNone()) return ObjectRef();
  throw Failure(std::string("argument: expected object, got ") + typeName(v));
}
template <>
ValueList convertArg<ValueList>(const Value& v) {
  if (auto* l = std::get_if<ValueList>(&v)) return *l;
  throw Failure(std::string("argument: expected list, got ") + typeName(v));
}
template <>
Value convertArg<Value>(const Value& v) {
  return v;
}

}  // namespace detail
}  // namespace engine
