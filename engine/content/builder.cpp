// Building object trees from resolved template and scene data.
#include <algorithm>
#include <optional>

#include "engine/content/resources.h"
#include "engine/content/validate.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

// An empty parent adds no slash: "" and "Arm" give "Arm", then "Arm" and "Hand" give "Arm/Hand".
std::string joinPath(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

// Does not return, so the code after a failed check can use the checked value without testing it
// again.
[[noreturn]] void fieldError(const std::string& source, const std::string& objPath, const std::string& what) {
  throw ContentError("content error: " + source + ": object \"" + objPath + "\": " + what);
}

// The name a node builds with, for paths in messages; a bad name is reported by readNode.
std::string nodeName(const nlohmann::json& node) {
  if (node.is_object())
    if (auto it = node.find("name"); it != node.end() && it->is_string()) return it->get<std::string>();
  return "GameObject";
}

// readNode refuses any key not listed here, so a new key that buildTree is to read must be added
// here too.
const std::vector<std::string> kNodeKeys = {"name", "tag", "active", "position", "rotation", "scale", "rect",
                                            "startOrder", "components", "children", kInstanceKey};

// An unset optional leaves the transform's own value alone. rect is a flag of its own because an
// empty "rect": {} still turns the object into a rect.
struct Placement {
  std::optional<Vec3> position, scale;
  std::optional<float> rotation;
  bool rect = false;
  std::optional<Vec2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
};

// Checks one object node and decodes its placement. Building and the content check share it,
// so whatever would stop a build is caught at start-up.
Placement readNode(const nlohmann::json& node, const std::string& source, const std::string& objPath) {
  if (!node.is_object()) fieldError(source, objPath, "an object must be a JSON object");
  for (auto& [k, v] : node.items())
    if (std::find(kNodeKeys.begin(), kNodeKeys.end(), k) == kNodeKeys.end()) fieldError(source, objPath, "unknown key \"" + k + "\"");
  // A missing key passes. A key that is present must have the right type, so an explicit null
  // fails here, unlike for "rect".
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
    // Decoded only to check it; the value is dropped and buildTree reads it again from the node.
    if (auto it = node.find("startOrder"); it != node.end()) {
      int32_t order = 0;
      detail::decodeValue(*it, order, none);
    }
    if (auto it = node.find("position"); it != node.end()) detail::decodeValue(*it, pl.position.emplace(), none);
    if (auto it = node.find("rotation"); it != node.end()) detail::decodeValue(*it, pl.rotation.emplace(), none);
    // Seeded with ones, so whatever the decoder leaves untouched keeps a scale of 1 rather than
    // the default of Vec3.
    if (auto it = node.find("scale"); it != node.end()) detail::decodeValue(*it, pl.scale.emplace(Vec3{1, 1, 1}), none);
    // A null rect is valid and leaves pl.rect false. buildTree reads the null itself, as the way
    // to opt out of the parent's rect.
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
    // The decoder's message knows nothing of where the value sits, so the source and object path
    // are added here.
    fieldError(source, objPath, e.what());
  }
  if (auto it = node.find("components"); it != node.end())
    for (auto& cj : *it) {
      // buildTree and checkTree read cj["type"] as a string with no test of their own, relying on
      // this check.
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        fieldError(source, objPath, "each component must be an object with a \"type\" string");
      if (cj.contains("enabled") && !cj["enabled"].is_boolean())
        fieldError(source, objPath, cj["type"].get<std::string>() + ".enabled: must be true or false");
    }
  return pl;
}

// makeRect has to come before rect() is used. anchoredPosition is applied last and replaces only x
// and y of the local position: position (1, 2, 5) with anchoredPosition (10, 20) ends at (10, 20,
// 5).
void applyPlacement(const Placement& pl, Transform& t) {
  if (pl.position) t.setLocalPosition(*pl.position);
  if (pl.rotation) t.setLocalRotation(*pl.rotation);
  if (pl.scale) t.setLocalScale(*pl.scale);
  if (!pl.rect) return;
  t.makeRect();
  RectData& r = t.rect();
  if (pl.anchorMin) r.anchorMin = *pl.anchorMin;
  if (pl.anchorMax) r.anchorMax = *pl.anchorMax;
  if (pl.pivot) r.pivot = *pl.pivot;
  if (pl.sizeDelta) r.sizeDelta = *pl.sizeDelta;
  if (pl.anchoredPosition) {
    Vec3 lp = t.localPosition();
    t.setLocalPosition({pl.anchoredPosition->x, pl.anchoredPosition->y, lp.z});
  }
}

}  // namespace

// Decodes one component's fields from data; shared by building and by the content check.
static void decodeComponent(Component& c, const ClassInfo& info, const nlohmann::json& cj, LoadContext& ctx,
                            const std::string& source, const std::string& objPath) {
  // "type" has already picked the class and "enabled" was checked by readNode, so both are passed
  // over; any other key must name a field of the class.
  for (auto& [k, v] : cj.items()) {
    if (k == "type" || k == "enabled") continue;
    const FieldInfo* f = info.findField(k);
    if (!f) fieldError(source, objPath, info.name + "." + k + ": unknown field");
    // Emptied for each field, so nothing set while decoding the previous one carries over.
    ctx.field.clear();
    try {
      f->set(&c, v, ctx);
    } catch (const ContentError& e) {
      fieldError(source, objPath, info.name + "." + k + ": " + e.what());
    } catch (const std::exception& e) {
      // Other exceptions, such as a JSON type error, also leave as a content error that names the
      // class and field.
      fieldError(source, objPath, info.name + "." + k + ": " + e.what());
    }
  }
}

// Builds the node, then its components, then its children depth first. The node is checked before
// its object is made, so a bad node leaves nothing of its own behind. References waiting in
// ctx.pending are not resolved here, since their targets may not exist yet; finishBuild does that
// once the whole tree stands.
GameObject& Engine::buildTree(const nlohmann::json& node, GameObject* parent, LoadContext& ctx, std::vector<GameObject*>& made,
                              const std::string& source, const std::string& objPath) {
  Placement pl = readNode(node, source, objPath);
  GameObject& o = newObject(nodeName(node), parent);
  // Recorded before anything below can throw, so the caller's clean-up finds it. Parents come
  // before their children in made, which is why walking it backwards frees children first.
  made.push_back(&o);
  if (node.contains("tag")) o.tag_ = node["tag"].get<std::string>();
  if (node.contains("active")) o.active_ = node["active"].get<bool>();
  if (node.contains("startOrder")) o.startOrder_ = node["startOrder"].get<int>();
  applyPlacement(pl, o.transform_);
  bool parentRect = parent && parent->transform_.isRect();
  // A child of a rect becomes a rect too, unless its data says "rect": null. This comes after
  // applyPlacement, so a rect given in the data is not made a second time.
  if (parentRect && !o.transform_.isRect() && !(node.contains("rect") && node["rect"].is_null())) o.transform_.makeRect();
  struct BaseScope {  // restores the reference base on the way out, also on errors
    LoadContext& ctx;
    GameObject* saved;
    ~BaseScope() { ctx.refBase = saved; }
  } scope{ctx, ctx.refBase};
  // Set after the scope saved the old base. References in this object's components and in its
  // descendants count from here, while its siblings get the outer base back.
  if (node.contains(kInstanceKey)) ctx.refBase = &o;
  if (node.contains("components")) {
    for (auto& cj : node["components"]) {
      std::string type = cj["type"].get<std::string>();
      const ClassInfo* info = registry_.findClass(type);
      if (!info) fieldError(source, objPath, "unknown component type \"" + type + "\"");
      std::unique_ptr<Component> c = info->make();
      // c is moved from here; ref is the handle to use for the rest of the loop.
      Component& ref = attach(o, std::move(c), *info);
      if (cj.contains("enabled")) ref.enabled_ = cj["enabled"].get<bool>();
      // Done before the children are built, so they see a rect parent and become rects themselves.
      if (type == "Canvas") o.transform_.makeRect();
      decodeComponent(ref, *info, cj, ctx, source, objPath);
    }
  }
  if (node.contains("children"))
    for (auto& cn : node["children"]) buildTree(cn, &o, ctx, made, source, joinPath(objPath, nodeName(cn)));
  return o;
}

// Works in phases, each finished for the whole tree before the next: references, the built flag,
// engineAttach, onAttach, then the Start queue. An onAttach hook can therefore use its references
// and find every object of the tree already marked as built.
void Engine::finishBuild(GameObject& root, LoadContext& ctx, std::vector<GameObject*>& made, bool sceneLoad) {
  // References resolve into the copy (or the scene) just built; inside a nested instance,
  // relative to that instance's root.
  for (auto& p : ctx.pending) {
    ObjectRef target;
    if (p.base) {
      target = p.base->transform_.find(p.path);
    } else if (sceneLoad) {
      // A scene has several roots, so the first part of the path picks one by name:
      // "Arena/Door/Lock" looks for "Door/Lock" under the root "Arena", and "Arena" alone leaves
      // an empty rest. Among roots of the same name the first built wins.
      std::string first = p.path.substr(0, p.path.find('/'));
      std::string rest = p.path.find('/') == std::string::npos ? "" : p.path.substr(p.path.find('/') + 1);
      for (GameObject* r : made)
        if (!r->parent_ && r->name_ == first) {
          target = r->transform_.find(rest);
          break;
        }
    } else {
      target = root.transform_.find(p.path);
    }
    // A missing target does not stop the build. It is logged, and the field gets an empty
    // reference that carries the reason.
    if (!target) {
      log(LogLevel::error, "reference to missing object \"" + p.path + "\"", root.ref());
      target = ObjectRef::none("no object \"" + p.path + "\" under \"" + root.name_ + "\" when it was built");
    }
    p.assign(target);
  }
  for (GameObject* o : made) o->built_ = true;
  for (GameObject* o : made)
    for (auto& c : o->components_) c->engineAttach();
  // The list is complete before the first hook runs, and holds references rather than pointers: a
  // hook may destroy components, and tryGet then skips them.
  std::vector<Ref<Component>> comps;
  for (GameObject* o : made)
    for (auto& c : o->components_) comps.push_back(c->ref<Component>());
  for (auto& r : comps)
    if (Component* c = r.tryGet()) guarded("attach", c, "onAttach", [c] { c->onAttach(); });
  // A copy that destroyed itself (or was destroyed) in its attach hooks never starts.
  if (sceneLoad) {
    // Components start by their object's startOrder, and the stable sort keeps build order among
    // equals: A, B and C with orders 0, -1 and 0 start as B, A, C.
    std::vector<std::pair<int, Ref<Component>>> order;
    for (GameObject* o : made)
      for (auto& c : o->components_) order.push_back({o->startOrder_, c->ref<Component>()});
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [k, r] : order)
      if (Component* c = r.tryGet(); c && !c->owner_->pendingDestroyInHierarchy()) queueStart(*c);
  } else {
    // A copy made from a template starts in build order; startOrder is not looked at here.
    for (auto& r : comps)
      if (Component* c = r.tryGet(); c && !c->owner_->pendingDestroyInHierarchy()) queueStart(*c);
  }
}

ObjectRef Engine::instantiate(const TemplateData& t, GameObject* parent, bool clone, const Vec3* pos, const float* rot) {
  LoadContext ctx;
  std::vector<GameObject*> made;
  std::string source = "Resources/" + t.path + ".json";
  GameObject* rootPtr = nullptr;
  try {
    // The root's path is empty, so messages name objects relative to it: its child is "Arm",
    // without the root's name in front.
    rootPtr = &buildTree(t.root, parent, ctx, made, source, "");
  } catch (...) {
    // Nothing half-made survives a bad tree.
    for (auto it = made.rbegin(); it != made.rend(); ++it) freeObject(**it);
    throw;
  }
  GameObject& root = *rootPtr;
  if (clone) root.setName(root.name_ + "(Clone)");
  // Placed before finishBuild, so attach hooks see the final position. With pos but no rot the
  // rotation becomes 0, replacing the template's; rot without pos is ignored.
  if (pos) {
    root.transform_.setPosition(*pos);
    root.transform_.setRotation(rot ? *rot : 0.0f);
  }
  // Taken before the hooks run, because one of them may destroy the root. After finishBuild it is
  // reached only through ref, and a root that is gone is not traced.
  ObjectRef ref = root.ref();
  uint64_t id = root.id_;
  finishBuild(root, ctx, made, false);
  // Traced once the attach hooks ran and the Start entries are queued.
  if (GameObject* r = ref.tryGet()) emit("create", {{"id", id}, {"name", r->name_}, {"tag", r->tag_}});
  return ref;
}

void Engine::buildScene(const nlohmann::json& scene, const std::string& source) {
  LoadContext ctx;
  std::vector<GameObject*> made;
  std::vector<std::string> stack;
  // A scene without a list of roots builds nothing and raises no error here; validateAll is
  // stricter about a "roots" that is not a list.
  if (!scene.contains("roots") || !scene["roots"].is_array()) return;
  try {
    for (auto& r : scene["roots"]) {
      // Inside the try, so a root that fails to resolve also takes down the roots built before it.
      nlohmann::json node = resources_->resolveNode(r, source, stack);
      buildTree(node, nullptr, ctx, made, source, nodeName(node));
    }
  } catch (...) {
    // No half-built scene: what was made goes, children first.
    for (auto it = made.rbegin(); it != made.rend(); ++it) freeObject(**it);
    throw;
  }
  if (made.empty()) return;
  // In a scene load the first root serves only for the log entry and the message about a missing
  // reference.
  finishBuild(*made.front(), ctx, made, true);
}

// ---- the content check -----------------------------------------------------------------------

static void collectPaths(const nlohmann::json& node, const std::string& prefix, bool isRoot, std::vector<std::string>& out) {
  // A root uses the prefix as given: a template passes "", so its child is "Arm", while a scene
  // passes the root's name, giving "Arena" and "Arena/Door". This runs before readNode has checked
  // the tree, hence the type tests below.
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
static Above interfacePlace(const nlohmann::json& node, Above above, const std::string& source, const std::string& objPath) {
  bool canvas = false, ui = false;
  if (auto it = node.find("rect"); it != node.end()) {
    if (it->is_null()) return Above::world;  // opted out of the parent's rect
    ui = true;
  }
  if (auto it = node.find("components"); it != node.end() && it->is_array())
    for (const auto& c : *it) {
      const std::string type = c.value("type", "");
      if (type == "Canvas") canvas = true;
      if (type == "Image" || type == "Text" || type == "Button") ui = true;
    }
  // Tested before the error below, since a Canvas is allowed under a world object and starts an
  // interface of its own.
  if (canvas) return Above::ui;
  if (ui && above == Above::world)
    fieldError(source, objPath, "an interface object under a world object has no canvas above it and is never drawn: "
                                "give it or an ancestor a Canvas, or make it a rect under one");
  // A plain object under an interface object counts as interface, just as buildTree makes it a
  // rect. A plain one at the top of its file counts as world.
  return ui || above == Above::ui ? Above::ui : Above::world;
}

// Follows buildTree step by step with the same readNode and decodeComponent, but makes no game
// objects. readNode must come first, as the rest relies on its type checks.
static void checkTree(Engine& e, const nlohmann::json& node, const std::string& objPath, const std::string& source,
                      LoadContext& ctx, Above above = Above::nothing) {
  readNode(node, source, objPath);
  const Above here = interfacePlace(node, above, source, objPath);
  std::string savedBase = ctx.refBasePath;
  bool savedHas = ctx.hasRefBase;
  // The counterpart of refBase in buildTree, held as a path. The separate flag is needed because
  // "" is a valid base: the root of a template.
  if (node.contains(kInstanceKey)) {
    ctx.refBasePath = objPath;
    ctx.hasRefBase = true;
  }
  if (node.contains("components")) {
    for (auto& cj : node["components"]) {
      std::string type = cj["type"].get<std::string>();
      const ClassInfo* info = e.registry().findClass(type);
      if (!info) fieldError(source, objPath, "unknown component type \"" + type + "\"");
      // A throwaway component with no owner: its fields are decoded to find errors, then it is
      // dropped.
      std::unique_ptr<Component> c = info->make();
      decodeComponent(*c, *info, cj, ctx, source, objPath);
    }
  }
  if (node.contains("children"))
    for (auto& c : node["children"]) checkTree(e, c, joinPath(objPath, nodeName(c)), source, ctx, here);
  ctx.refBasePath = savedBase;
  ctx.hasRefBase = savedHas;
}

// Stops at the first problem by throwing; returning means that everything passed. Templates come
// first, then the build list, the scenes and the remaining resources.
void validateAll(Engine& e) {
  Resources& r = e.resources();
  for (const std::string& path : r.paths(ResourceKind::templ)) {
    std::string source = "Resources/" + path + ".json";
    std::vector<std::string> stack;
    nlohmann::json root = r.resolveTemplate(path, stack);
    std::vector<std::string> paths;
    collectPaths(root, "", true, paths);
    LoadContext ctx;
    ctx.validateOnly = true;
    // ctx only points at paths, so the list must be complete by now and outlive the check.
    ctx.objectPaths = &paths;
    checkTree(e, root, "", source, ctx);
    // "ui/Hud" gives "Hud", and a path without a slash is taken whole. A root without a name
    // counts as "GameObject", so it passes only in a file of that name.
    std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (nodeName(root) != last)
      throw ContentError("content error: " + source + ": root name \"" + nodeName(root) + "\" differs from the file name \"" + last + "\"");
  }
  for (const std::string& name : e.buildList())
    if (!r.scene(name)) throw ContentError("content error: build.json: scene \"" + name + "\" has no file Resources/Scenes/" + name + ".json");
  for (const std::string& path : r.paths(ResourceKind::scene)) {
    std::string source = "Resources/" + path + ".json";
    const ResourceEntry* se = r.entry(path, ResourceKind::scene);
    if (se->json.contains("gravity")) {
      Vec2 g;
      LoadContext none;
      try {
        detail::decodeValue(se->json["gravity"], g, none);
      } catch (const ContentError& err) {
        throw ContentError("content error: " + source + ": gravity: " + err.what());
      }
    }
    // A scene without "roots" passes as an empty one.
    nlohmann::json rootList = se->json.value("roots", nlohmann::json::array());
    if (!rootList.is_array()) throw ContentError("content error: " + source + ": \"roots\" must be a list");
    std::vector<std::string> stack;
    std::vector<nlohmann::json> roots;
    std::vector<std::string> paths;
    // All roots are resolved and listed before any is checked, because a reference in one root may
    // point into another.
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

}  // namespace engine
