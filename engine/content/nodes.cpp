/*
 * Turns the JSON of an object node into checked, typed data and puts that data on transforms and
 * components. readNode refuses bad shapes and decodes the placement into optionals, so
 * applyPlacement touches only what the data gave. Component fields go through decodeField, which
 * adds source, object path and field name to a failure. keep runs readNode over a whole tree and
 * stores the outcome beside pointers into the JSON, with null in place of an error. Code that
 * reads a node's keys by type relies on readNode having run on that node first.
 */
#include "engine/content/nodes.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/object.h"

namespace engine::nodes {

std::string joinPath(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "/" + name;
}

[[noreturn]] void fieldError(const std::string& source, const std::string& objPath, const std::string& what) {
  throw ContentError("content error: " + source + ": object \"" + objPath + "\": " + what);
}

// Takes any value, even one that is no object, because keepInto builds a child's path with it
// before readNode has looked at that child.
std::string nodeName(const nlohmann::json& node) {
  if (node.is_object())
    if (auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
  return "GameObject";
}

namespace {
// readNode refuses every key outside this list, so a new node key has to be added here too.
const std::vector<std::string> kNodeKeys = {"name", "tag",        "active",     "position", "rotation",  "scale",
                                            "rect", "startOrder", "components", "children", kInstanceKey};
}  // namespace

Placement readNode(const nlohmann::json& node, const std::string& source, const std::string& objPath) {
  if (!node.is_object()) fieldError(source, objPath, "an object must be a JSON object");
  for (auto& [k, v] : node.items())
    if (std::find(kNodeKeys.begin(), kNodeKeys.end(), k) == kNodeKeys.end())
      fieldError(source, objPath, "unknown key \"" + k + "\"");
  // An absent key passes, but a null one does not: "tag": null fails is_string and is reported.
  auto check = [&](const char* key, bool (nlohmann::json::*is)() const noexcept, const char* what) {
    if (auto it = node.find(key); it != node.end() && !((*it).*is)())
      fieldError(source, objPath, std::string("\"") + key + "\" must be " + what);
  };
  check("name", &nlohmann::json::is_string, "a string");
  check("tag", &nlohmann::json::is_string, "a string");
  check("active", &nlohmann::json::is_boolean, "true or false");
  check("components", &nlohmann::json::is_array, "a list");
  check("children", &nlohmann::json::is_array, "a list");
  Placement pl;
  LoadContext none;
  try {
    // Decoded only to refuse a bad value; the number is dropped, since Placement has no place for
    // it, and keepInto reads it again from the node.
    if (auto it = node.find("startOrder"); it != node.end()) {
      int32_t order = 0;
      detail::decodeValue(*it, order, none);
    }
    if (auto it = node.find("position"); it != node.end()) detail::decodeValue(*it, pl.position.emplace(), none);
    if (auto it = node.find("rotation"); it != node.end()) detail::decodeValue(*it, pl.rotation.emplace(), none);
    if (auto it = node.find("scale"); it != node.end()) detail::decodeValue(*it, pl.scale.emplace(Vec3{1, 1, 1}), none);
    // A null rect passes with pl.rect still false, while an empty object sets it, so {} gives a
    // rect transform with no member changed.
    if (auto it = node.find("rect"); it != node.end() && !it->is_null()) {
      if (!it->is_object()) throw ContentError("\"rect\" must be an object or null");
      pl.rect = true;
      for (auto& [k, v] : it->items()) {
        if (k == "anchorMin") detail::decodeValue(v, pl.anchorMin.emplace(), none);
        else if (k == "anchorMax") detail::decodeValue(v, pl.anchorMax.emplace(), none);
        else if (k == "pivot") detail::decodeValue(v, pl.pivot.emplace(), none);
        else if (k == "sizeDelta") detail::decodeValue(v, pl.sizeDelta.emplace(), none);
        else if (k == "anchoredPosition") detail::decodeValue(v, pl.anchoredPosition.emplace(), none);
        else throw ContentError("unknown rect member \"" + k + "\"");
      }
    }
  } catch (const ContentError& e) {
    // The errors thrown inside the try hold only the bare reason; source and object path are added
    // here once for all of them.
    fieldError(source, objPath, e.what());
  }
  if (auto it = node.find("components"); it != node.end())
    for (auto& cj : *it) {
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        fieldError(source, objPath, "each component must be an object with a \"type\" string");
      // Comes after the test for "type" because its message names the component by that string.
      // Whether the class exists and has the fields is not looked at here.
      if (cj.contains("enabled") && !cj["enabled"].is_boolean())
        fieldError(source, objPath, cj["type"].get<std::string>() + ".enabled: must be true or false");
    }
  return pl;
}

void applyPlacement(const Placement& pl, Transform& t) {
  if (pl.position) t.setLocalPosition(*pl.position);
  if (pl.rotation) t.setLocalRotation(*pl.rotation);
  if (pl.scale) t.setLocalScale(*pl.scale);
  if (!pl.rect) return;
  // Has to come before rect() is read, as the members below are written into the data it returns.
  t.makeRect();
  RectData& r = t.rect();
  if (pl.anchorMin) r.anchorMin = *pl.anchorMin;
  if (pl.anchorMax) r.anchorMax = *pl.anchorMax;
  if (pl.pivot) r.pivot = *pl.pivot;
  if (pl.sizeDelta) r.sizeDelta = *pl.sizeDelta;
  // Runs after position was set, so it wins in x and y and keeps z: position [1, 2, 5] with
  // anchoredPosition [10, 20] ends at (10, 20, 5).
  if (pl.anchoredPosition) {
    Vec3 lp = t.localPosition();
    t.setLocalPosition({pl.anchoredPosition->x, pl.anchoredPosition->y, lp.z});
  }
}

void decodeField(Component& c, const ClassInfo& info, const std::string& key, const FieldInfo& f,
                 const nlohmann::json& value, LoadContext& ctx, const std::string& source, const std::string& objPath) {
  // The context is shared by all fields of a component, and decodeObjectRef puts ctx.field into
  // the reference it makes for null. Clearing it keeps an earlier field's name out of this one.
  ctx.field.clear();
  try {
    f.set(&c, value, ctx);
  } catch (const ContentError& e) {
    fieldError(source, objPath, info.name + "." + key + ": " + e.what());
  } catch (const std::exception& e) {
    // Failures of other kinds, such as the JSON library's own type errors, get the same place and
    // become a ContentError as well.
    fieldError(source, objPath, info.name + "." + key + ": " + e.what());
  }
}

// Fields the data does not name are left as they are. The first bad field throws, with those
// before it already written to c.
void decodeComponent(Component& c, const ClassInfo& info, const nlohmann::json& cj, LoadContext& ctx,
                     const std::string& source, const std::string& objPath) {
  for (auto& [k, v] : cj.items()) {
    if (k == "type" || k == "enabled") continue;
    const FieldInfo* f = info.findField(k);
    if (!f) fieldError(source, objPath, info.name + "." + k + ": unknown field");
    decodeField(c, info, k, *f, v, ctx, source, objPath);
  }
}

namespace {
// False (or a throw) at the first thing a build from data would stop at.
bool keepInto(KeptNode& out, const nlohmann::json& node, const Registry& registry, const std::string& source,
              const std::string& objPath) {
  // Must come first: the typed reads below use get without testing, on shapes this call has
  // checked.
  out.placement = readNode(node, source, objPath);
  out.name = nodeName(node);
  out.objPath = objPath;
  if (node.contains("tag")) out.tag = node["tag"].get<std::string>();
  if (node.contains("active")) out.active = node["active"].get<bool>();
  if (node.contains("startOrder")) out.startOrder = node["startOrder"].get<int>();
  out.rectNull = node.contains("rect") && node["rect"].is_null();
  out.instance = node.contains(kInstanceKey);
  if (node.contains("components"))
    for (auto& cj : node["components"]) {
      const std::string type = cj["type"].get<std::string>();
      KeptComponent& kc = out.components.emplace_back();
      kc.info = registry.findClass(type);
      // A false return drops the whole tree, as keep then gives null; what is already in out is
      // thrown away with it.
      if (!kc.info) return false;
      if (cj.contains("enabled")) kc.enabled = cj["enabled"].get<bool>();
      kc.canvas = type == "Canvas";
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        const std::string& k = it.key();
        if (k == "type" || k == "enabled") continue;
        const FieldInfo* f = kc.info->findField(k);
        if (!f) return false;
        // Key and value are pointers into the node's JSON, so the kept tree is valid only while
        // that JSON stays alive and unchanged.
        auto& kept = kc.fields.emplace_back(KeptComponent::Field{&k, f, &*it, {}});
        if (f->decodeOnce) {
          // A value that does not decode is left to each copy, which reports it as a build from data does.
          LoadContext ctx;
          try {
            kept.copy = f->decodeOnce(*it, ctx);
          } catch (...) {
            kept.copy = nullptr;
          }
        }
      }
    }
  if (node.contains("children"))
    for (auto& cn : node["children"])
      if (!keepInto(out.children.emplace_back(), cn, registry, source, joinPath(objPath, nodeName(cn)))) return false;
  return true;
}
}  // namespace

std::shared_ptr<const KeptNode> keep(const nlohmann::json& node, const Registry& registry, const std::string& source) {
  auto kept = std::make_shared<KeptNode>();
  try {
    if (!keepInto(*kept, node, registry, source, "")) return nullptr;
  } catch (...) {
    // The error itself is dropped on purpose; the build from data meets it again and reports it.
    return nullptr;
  }
  return kept;
}

}  // namespace engine::nodes
