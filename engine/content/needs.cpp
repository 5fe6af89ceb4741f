/*
 * Confirms that the templates, sounds and sprites the registry lists as needed have an entry in
 * the resources, then runs the registered callbacks with one shared ContentCheck. Callbacks read
 * the content through forEachComponent, which goes through the template trees first and the
 * resolved scene roots after them. A finding either leaves as a ContentError, which ends the run
 * at the first one, or goes to the engine's log as a warning and the check carries on. Needed
 * language keys are not tested here, only handed out through neededTexts.
 */
#include "engine/content/needs.h"

#include <nlohmann/json.hpp>

#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/scene/failure.h"

namespace engine {

Resources& ContentCheck::resources() { return e_.resources(); }
const Registry& ContentCheck::registry() const { return e_.registry(); }
const std::vector<std::string>& ContentCheck::neededTexts() const { return e_.registry().needs().texts; }

void ContentCheck::fail(const std::string& file, const std::string& what) const {
  throw ContentError("content error: " + file + ": " + what);
}

void ContentCheck::fail(const Place& at, const std::string& what) const {
  fail(at.file, "object \"" + at.object + "\": " + what);
}

void ContentCheck::warn(const std::string& file, const std::string& what) const {
  e_.log(LogLevel::warning, "content: " + file + ": " + what);
}

namespace {

std::string childName(const nlohmann::json& node) {
  auto it = node.find("name");
  return it != node.end() && it->is_string() ? it->get<std::string>() : "GameObject";
}

// The trees were checked before this runs, so their shape can be trusted.
void walk(const nlohmann::json& node, const std::string& path, const std::string& file, const std::string& type,
          const std::function<void(const nlohmann::json&, const ContentCheck::Place&)>& fn) {
  if (auto comps = node.find("components"); comps != node.end())
    for (const nlohmann::json& c : *comps)
      if (c.value("type", "") == type) fn(c, ContentCheck::Place{file, path});
  // The empty path stands for a template's root, so its child Door gets "Door" and a Knob below
  // that "Door/Knob". A scene root passes its own name instead, which gives "Room/Door".
  if (auto kids = node.find("children"); kids != node.end())
    for (const nlohmann::json& k : *kids)
      walk(k, path.empty() ? childName(k) : path + "/" + childName(k), file, type, fn);
}

}  // namespace

void ContentCheck::forEachComponent(const std::string& type,
                                    const std::function<void(const nlohmann::json&, const Place&)>& fn) {
  Resources& r = resources();
  for (const std::string& path : r.paths(ResourceKind::templ))
    walk(r.loadTemplate(path)->root, "", "Resources/" + path + ".json", type, fn);
  for (const std::string& path : r.paths(ResourceKind::scene)) {
    const std::string file = "Resources/" + path + ".json";
    const nlohmann::json& scene = r.entry(path, ResourceKind::scene)->json;
    auto roots = scene.find("roots");
    if (roots == scene.end()) continue;
    std::vector<std::string> stack;
    for (const nlohmann::json& root : *roots) {
      // The scene's JSON holds its roots unresolved, so each is expanded into a local copy before
      // the walk. The component handed to fn lives in that copy: a callback must not keep a
      // reference to it after it returns.
      nlohmann::json node = r.resolveNode(root, file, stack);
      walk(node, childName(node), file, type, fn);
    }
  }
}

void checkNeeds(Engine& e) {
  const Registry::Needs& n = e.registry().needs();
  Resources& r = e.resources();
  auto need = [&](const std::vector<std::string>& paths, ResourceKind kind, const char* file, const char* verb) {
    for (const std::string& p : paths)
      if (!r.entry(p, kind)) {
        // A non-empty text from misfit takes the place of the "missing ..." wording.
        const std::string why = r.misfit(p, kind);
        throw ContentError(
            "content error: " +
            (why.empty() ? "missing " + std::string(kindName(kind)) + " \"" + p + "\" (Resources/" + p + file + ")"
                         : why) +
            ", which the game " + verb + " by name");
      }
  };
  need(n.templates, ResourceKind::templ, ".json", "creates");
  need(n.sounds, ResourceKind::sound, ".wav, .ogg or a manifest entry", "plays");
  need(n.sprites, ResourceKind::sprite, ".png or a manifest entry", "shows");
  ContentCheck check(e);
  for (const auto& [name, fn] : n.checks) {
    try {
      fn(check);
    } catch (const ContentError&) {
      // Already carries its full line; the handler below would put a second "content error:" in
      // front of it.
      throw;
    } catch (const std::exception& ex) {
      throw ContentError("content error: " + name + ": " + ex.what());
    }
  }
}

}  // namespace engine
