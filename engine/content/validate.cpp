// The start-up content check: every template and scene reads as it would build.
#include "engine/content/validate.h"

#include <nlohmann/json.hpp>

#include "engine/content/checkrecord.h"
#include "engine/content/needs.h"
#include "engine/content/nodes.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"

namespace engine {

using nodes::decodeComponent;
using nodes::fieldError;
using nodes::joinPath;
using nodes::nodeName;
using nodes::readNode;

// Lists a node and everything below it, parents first. The root gets the prefix as it stands: ""
// in a template, its own name in a scene. These strings must be formed as checkTree forms objPath,
// so that both call a node the same.
static void collectPaths(const nlohmann::json& node, const std::string& prefix, bool isRoot,
                         std::vector<std::string>& out) {
  std::string here = isRoot ? prefix : joinPath(prefix, nodeName(node));
  out.push_back(here);
  if (node.is_object() && node.contains("children") && node["children"].is_array())
    for (auto& c : node["children"]) collectPaths(c, here, false, out);
}

// Where a node sits for the interface: at the top of its file, under a world object, or under
// an interface object (one with a rect, under a canvas when it is drawn).
enum class Above { nothing, world, ui };

// An interface object under a world object has no canvas above it, so it could never be drawn
// or hit; a copy placed under a canvas at run time starts at its root, which is fine.
static Above interfacePlace(const nlohmann::json& node, Above above, const std::string& source,
                            const std::string& objPath) {
  bool canvas = false, ui = false;
  if (auto it = node.find("rect"); it != node.end()) {
    // Returns before the components are looked at, so the children count as under a world object
    // even beneath a canvas.
    if (it->is_null()) return Above::world;  // opted out of the parent's rect
    ui = true;
  }
  if (auto it = node.find("components"); it != node.end() && it->is_array())
    for (const auto& c : *it) {
      const std::string type = c.value("type", "");
      if (type == "Canvas") canvas = true;
      if (type == "Image" || type == "Text" || type == "Button") ui = true;
    }
  // A Canvas settles it whatever lies above, so one under a world object is fine and serves all
  // its descendants.
  if (canvas) return Above::ui;
  // A root has nothing above it and passes: an Image on the root is accepted, while the same Image
  // on a child of a plain root is an error.
  if (ui && above == Above::world)
    fieldError(source, objPath,
               "an interface object under a world object has no canvas above it and is never drawn: "
               "give it or an ancestor a Canvas, or make it a rect under one");
  // The interface place is inherited, so a plain grouping object between a Canvas and an Image
  // does not break the chain.
  return ui || above == Above::ui ? Above::ui : Above::world;
}

static void checkTree(Engine& e, const nlohmann::json& node, const std::string& objPath, const std::string& source,
                      LoadContext& ctx, Above above = Above::nothing) {
  readNode(node, source, objPath);
  const Above here = interfacePlace(node, above, source, objPath);
  // Kept for the way out: a nested instance replaces the base for its own subtree, and the
  // siblings after it must again be read against the outer one.
  std::string savedBase = ctx.refBasePath;
  bool savedHas = ctx.hasRefBase;
  if (node.contains(kInstanceKey)) {
    ctx.refBasePath = objPath;
    ctx.hasRefBase = true;
  }
  if (node.contains("components")) {
    for (auto& cj : node["components"]) {
      std::string type = cj["type"].get<std::string>();
      const ClassInfo* info = e.registry().findClass(type);
      if (!info) fieldError(source, objPath, "unknown component type \"" + type + "\"");
      // A throwaway component with no object around it: decoding into it is the test, and it dies
      // at the end of this pass.
      std::unique_ptr<Component> c = info->make();
      decodeComponent(*c, *info, cj, ctx, source, objPath);
    }
  }
  if (node.contains("children"))
    for (auto& c : node["children"]) checkTree(e, c, joinPath(objPath, nodeName(c)), source, ctx, here);
  ctx.refBasePath = savedBase;
  ctx.hasRefBase = savedHas;
}

// Templates come first, so an error in one is reported under its own file before a scene that uses
// it is resolved.
void validateAll(Engine& e) {
  Resources& r = e.resources();
  for (const std::string& path : r.paths(ResourceKind::templ)) {
    std::string source = "Resources/" + path + ".json";
    std::vector<std::string> stack;
    nlohmann::json root = r.resolveTemplate(path, stack);
    std::vector<std::string> paths;
    // The whole list is needed before the walk, as a reference may name an object further on. The
    // context only points at it, so it must outlive the check.
    collectPaths(root, "", true, paths);
    LoadContext ctx;
    ctx.validateOnly = true;
    ctx.objectPaths = &paths;
    checkTree(e, root, "", source, ctx);
    // For "Enemies/Bat" the slash is at 7, so the name starts at 8: "Bat". A path without a slash
    // is taken whole.
    std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (nodeName(root) != last)
      throw ContentError("content error: " + source + ": root name \"" + nodeName(root) +
                         "\" differs from the file name \"" + last + "\"");
  }
  for (const std::string& name : e.buildList())
    if (!r.scene(name)) {
      const std::string why = r.misfit("Scenes/" + name, ResourceKind::scene);
      throw ContentError("content error: " + (why.empty() ? "build.json: scene \"" + name +
                                                                "\" has no file Resources/Scenes/" + name + ".json"
                                                          : why + " (build.json lists scene \"" + name + "\")"));
    }
  for (const std::string& path : r.paths(ResourceKind::scene)) {
    std::string source = "Resources/" + path + ".json";
    const ResourceEntry* se = r.entry(path, ResourceKind::scene);
    if (se->json.contains("gravity")) {
      Vec2 g;
      LoadContext none;
      try {
        // Decoded only to see whether it throws; the value is dropped. The error is thrown again
        // because decodeValue is not told which file it reads.
        detail::decodeValue(se->json["gravity"], g, none);
      } catch (const ContentError& err) {
        throw ContentError("content error: " + source + ": gravity: " + err.what());
      }
    }
    // A scene without "roots" counts as an empty list and passes.
    nlohmann::json rootList = se->json.value("roots", nlohmann::json::array());
    if (!rootList.is_array()) throw ContentError("content error: " + source + ": \"roots\" must be a list");
    std::vector<std::string> stack;
    std::vector<nlohmann::json> roots;
    std::vector<std::string> paths;
    // Every root is resolved and listed before one is checked, so the first root may refer to
    // objects in the last.
    for (auto& rn : rootList) {
      roots.push_back(r.resolveNode(rn, source, stack));
      collectPaths(roots.back(), nodeName(roots.back()), true, paths);
    }
    LoadContext ctx;
    ctx.validateOnly = true;
    ctx.objectPaths = &paths;
    for (auto& rn : roots) checkTree(e, rn, nodeName(rn), source, ctx);
  }
  // Every animator, clip, sprite and sound must read cleanly.
  r.loadAllForCheck();
}

void checkAtStart(Engine& e) {
  const EngineConfig& cfg = e.config();
  std::optional<CheckRecord> record;
  if (!cfg.checkRecord.empty())
    record.emplace(cfg.checkRecord, cfg.contentRoot, cfg.checkNeeds ? "with needs" : "engine only");
  if (record && record->passed()) return;
  validateAll(e);
  if (cfg.checkNeeds) checkNeeds(e);
  // Reached only when nothing above threw, so a failed check leaves no pass behind and runs again
  // at the next start.
  if (record) record->recordPass();
}

}  // namespace engine
