#pragma once
// Inside the engine only: one object node of a template or scene, read the same way by the
// builder (engine/scene/build.cpp) and by the start-up content check (engine/content/validate.cpp),
// so that whatever would stop a build is caught at start-up.
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/types.h"

namespace engine {

class Component;
class Transform;
struct ClassInfo;
struct LoadContext;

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

}  // namespace nodes
}  // namespace engine
