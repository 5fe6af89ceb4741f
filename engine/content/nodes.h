#pragma once
// Inside the engine only: one object node of a template or scene, read the same way by the
// builder (engine/scene/build.cpp) and by the start-up content check (engine/content/validate.cpp),
// so that whatever would stop a build is caught at start-up.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/types.h"

namespace engine {

class Component;
class Transform;
struct ClassInfo;
struct FieldInfo;
struct LoadContext;
class Registry;

namespace nodes {

std::string joinPath(const std::string& parent, const std::string& name);
// Throws ContentError "content error: <source>: object "<objPath>": <what>".
[[noreturn]] void fieldError(const std::string& source, const std::string& objPath, const std::string& what);
// The name a node builds with, for paths in messages; a bad name is reported by readNode.
std::string nodeName(const nlohmann::json& node);

struct Placement {
  std::optional<Vec3> position, scale;
  std::optional<float> rotation;
  bool rect = false;
  std::optional<Vec2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};
// Checks one object node and decodes its placement.
Placement readNode(const nlohmann::json& node, const std::string& source, const std::string& objPath);
void applyPlacement(const Placement& pl, Transform& t);
// Decodes one component's fields from data.
void decodeComponent(Component& c, const ClassInfo& info, const nlohmann::json& cj, LoadContext& ctx,
                     const std::string& source, const std::string& objPath);
// Decodes one field; errors as decodeComponent gives them.
void decodeField(Component& c, const ClassInfo& info, const std::string& key, const FieldInfo& f,
                 const nlohmann::json& value, LoadContext& ctx, const std::string& source, const std::string& objPath);

// A template node read once: what every copy is built from without looking at keys again. A
// field whose value is the same in every copy is decoded here, once; the others stay in the
// template's data (they point into it) and are decoded per copy.
struct KeptComponent {
  const ClassInfo* info = nullptr;
  std::optional<bool> enabled;
  bool canvas = false;
  struct Field {
    const std::string* key;
    const FieldInfo* info;
    const nlohmann::json* value;
    std::function<void(void* self)> copy;  // writes the value decoded once; empty: decode per copy
  };
  std::vector<Field> fields;  // in data order
};
struct KeptNode {
  std::string name, objPath;
  std::optional<std::string> tag;
  std::optional<bool> active;
  std::optional<int> startOrder;
  Placement placement;
  bool rectNull = false;  // "rect": null keeps a plain transform under a rect parent
  bool instance = false;
  std::vector<KeptComponent> components;
  std::vector<KeptNode> children;
};
// The node kept, or null when anything in it would stop a build: such a tree is built from its
// data as it stands, so that its error is the one a build from data gives, at the same point.
std::shared_ptr<const KeptNode> keep(const nlohmann::json& node, const Registry& registry, const std::string& source);

}  // namespace nodes
}  // namespace engine
