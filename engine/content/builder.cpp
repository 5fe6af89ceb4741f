// Building object trees from resolved template and scene data.
#include <algorithm>

#include "engine/content/resources.h"
#include "engine/content/validate.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

std::string joinPath(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

[[noreturn]] void fieldError(const std::string& source, const std::string& objPath, const std::string& what) {
  throw ContentError("content error: " + source + ": object \"" + objPath + "\": " + what);
}

void readPlacement(const nlohmann::json& node, Transform& t, const std::string& source, const std::string& objPath) {
  LoadContext none;
  try {
    if (node.contains("position")) {
      Vec3 p;
      detail::decodeValue(node["position"], p, none);
      t.setLocalPosition(p);
    }
    if (node.contains("rotation")) {
      float r = 0;
      detail::decodeValue(node["rotation"], r, none);
      t.setLocalRotation(r);
    }
    if (node.contains("scale")) {
      Vec3 s{1, 1, 1};
      detail::decodeValue(node["scale"], s, none);
      t.setLocalScale(s);
    }
    if (node.contains("rect") && node["rect"].is_object()) {
      t.makeRect();
      RectData& r = t.rect();
      const auto& j = node["rect"];
      for (auto& [k, v] : j.items()) {
        if (k == "anchorMin") detail::decodeValue(v, r.anchorMin, none);
        else if (k == "anchorMax") detail::decodeValue(v, r.anchorMax, none);
        else if (k == "pivot") detail::decodeValue(v, r.pivot, none);
        else if (k == "sizeDelta") detail::decodeValue(v, r.sizeDelta, none);
        else if (k == "anchoredPosition") {
          Vec2 a;
          detail::decodeValue(v, a, none);
          Vec3 lp = t.localPosition();
          t.setLocalPosition({a.x, a.y, lp.z});
        } else throw ContentError("unknown rect member \"" + k + "\"");
      }
    }
  } catch (const ContentError& e) {
    fieldError(source, objPath, e.what());
  }
}

const std::vector<std::string> kNodeKeys = {"name", "tag", "active", "position", "rotation", "scale", "rect",
                                            "startOrder", "components", "children"};

}  // namespace

// Decodes one component's fields from data; shared by building and by the content check.
static void decodeComponent(Component& c, const ClassInfo& info, const nlohmann::json& cj, LoadContext& ctx,
                            const std::string& source, const std::string& objPath) {
  for (auto& [k, v] : cj.items()) {
    if (k == "type" || k == "enabled") continue;
    const FieldInfo* f = info.findField(k);
    if (!f) fieldError(source, objPath, info.name + "." + k + ": unknown field");
    try {
      f->set(&c, v, ctx);
    } catch (const ContentError& e) {
      fieldError(source, objPath, info.name + "." + k + ": " + e.what());
    } catch (const std::exception& e) {
      fieldError(source, objPath, info.name + "." + k + ": " + e.what());
    }
  }
}

GameObject& Engine::buildTree(const nlohmann::json& node, GameObject* parent, LoadContext& ctx, std::vector<GameObject*>& made,
                              const std::string& source) {
  static thread_local std::vector<std::string> pathStack;
  std::string name = node.value("name", "GameObject");
  std::string objPath = joinPath(pathStack.empty() ? "" : pathStack.back(), made.empty() && !parent ? "" : name);
  if (!node.is_object()) fieldError(source, objPath, "an object must be a JSON object");
  for (auto& [k, v] : node.items())
    if (std::find(kNodeKeys.begin(), kNodeKeys.end(), k) == kNodeKeys.end()) fieldError(source, objPath, "unknown key \"" + k + "\"");
  GameObject& o = newObject(name, parent);
  made.push_back(&o);
  if (node.contains("tag")) o.tag_ = node["tag"].get<std::string>();
  if (node.contains("active")) o.active_ = node["active"].get<bool>();
  if (node.contains("startOrder")) o.startOrder_ = node["startOrder"].get<int>();
  readPlacement(node, o.transform_, source, objPath);
  bool parentRect = parent && parent->transform_.isRect();
  if (parentRect && !o.transform_.isRect() && !(node.contains("rect") && node["rect"].is_null())) o.transform_.makeRect();
  if (node.contains("components")) {
    for (auto& cj : node["components"]) {
      std::string type = cj.value("type", "");
      const ClassInfo* info = registry_.findClass(type);
      if (!info) fieldError(source, objPath, "unknown component type \"" + type + "\"");
      std::unique_ptr<Component> c = info->make();
      Component& ref = attach(o, std::move(c), *info);
      if (cj.contains("enabled")) ref.enabled_ = cj["enabled"].get<bool>();
      if (type == "Canvas") o.transform_.makeRect();
      decodeComponent(ref, *info, cj, ctx, source, objPath);
    }
  }
  if (node.contains("children")) {
    pathStack.push_back(objPath);
    try {
      for (auto& cn : node["children"]) buildTree(cn, &o, ctx, made, source);
    } catch (...) {
      pathStack.pop_back();
      throw;
    }
    pathStack.pop_back();
  }
  return o;
}

void Engine::finishBuild(GameObject& root, LoadContext& ctx, std::vector<GameObject*>& made, bool sceneLoad) {
  // References resolve into the copy (or the scene) just built.
  for (auto& p : ctx.pending) {
    ObjectRef target;
    if (sceneLoad) {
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
    if (!target) log(LogLevel::error, "reference to missing object \"" + p.path + "\"", root.ref());
    p.assign(target);
  }
  for (GameObject* o : made) o->built_ = true;
  for (GameObject* o : made)
    for (auto& c : o->components_) c->engineAttach();
  std::vector<Ref<Component>> comps;
  for (GameObject* o : made)
    for (auto& c : o->components_) comps.push_back(c->ref<Component>());
  for (auto& r : comps)
    if (Component* c = r.tryGet()) guarded("attach", c, "onAttach", [c] { c->onAttach(); });
  if (sceneLoad) {
    std::vector<std::pair<int, Ref<Component>>> order;
    for (GameObject* o : made)
      for (auto& c : o->components_) order.push_back({o->startOrder_, c->ref<Component>()});
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [k, r] : order)
      if (Component* c = r.tryGet(); c && !c->owner_->pendingDestroy_) queueStart(*c);
  } else {
    for (auto& r : comps)
      if (Component* c = r.tryGet(); c && !c->owner_->pendingDestroy_) queueStart(*c);
  }
}

ObjectRef Engine::instantiate(const TemplateData& t, GameObject* parent, bool clone, const Vec3* pos, const float* rot) {
  LoadContext ctx;
  std::vector<GameObject*> made;
  std::string source = "Resources/" + t.path + ".json";
  GameObject* rootPtr = nullptr;
  try {
    rootPtr = &buildTree(t.root, parent, ctx, made, source);
  } catch (...) {
    // Nothing half-made survives a bad tree.
    for (auto it = made.rbegin(); it != made.rend(); ++it) freeObject(**it);
    throw;
  }
  GameObject& root = *rootPtr;
  if (clone) root.setName(root.name_ + "(Clone)");
  if (pos) {
    root.transform_.setPosition(*pos);
    root.transform_.setRotation(rot ? *rot : 0.0f);
  }
  ObjectRef ref = root.ref();
  emit("create", {{"id", root.id_}, {"name", root.name_}, {"tag", root.tag_}});
  finishBuild(root, ctx, made, false);
  return ref;
}

void Engine::buildScene(const nlohmann::json& scene, const std::string& source) {
  LoadContext ctx;
  std::vector<GameObject*> made;
  std::vector<std::string> stack;
  if (!scene.contains("roots")) return;
  for (auto& r : scene["roots"]) {
    nlohmann::json node = resources_->resolveNode(r, source, stack);
    buildTree(node, nullptr, ctx, made, source);
  }
  if (made.empty()) return;
  finishBuild(*made.front(), ctx, made, true);
}

// ---- the content check -----------------------------------------------------------------------

static void collectPaths(const nlohmann::json& node, const std::string& prefix, bool isRoot, std::vector<std::string>& out) {
  std::string here = isRoot ? prefix : joinPath(prefix, node.value("name", "GameObject"));
  out.push_back(here);
  if (node.contains("children"))
    for (auto& c : node["children"]) collectPaths(c, here, false, out);
}

static void checkTree(Engine& e, const nlohmann::json& node, const std::string& objPath, const std::string& source,
                      LoadContext& ctx) {
  for (auto& [k, v] : node.items())
    if (std::find(kNodeKeys.begin(), kNodeKeys.end(), k) == kNodeKeys.end()) fieldError(source, objPath, "unknown key \"" + k + "\"");
  if (node.contains("components")) {
    if (!node["components"].is_array()) fieldError(source, objPath, "\"components\" must be a list");
    for (auto& cj : node["components"]) {
      std::string type = cj.value("type", "");
      const ClassInfo* info = e.registry().findClass(type);
      if (!info) fieldError(source, objPath, "unknown component type \"" + type + "\"");
      std::unique_ptr<Component> c = info->make();
      decodeComponent(*c, *info, cj, ctx, source, objPath);
    }
  }
  if (node.contains("children"))
    for (auto& c : node["children"]) checkTree(e, c, joinPath(objPath, c.value("name", "GameObject")), source, ctx);
}

void validateAll(Engine& e) {
  Resources& r = e.resources();
  for (const std::string& path : r.paths(ResourceKind::templ)) {
    std::string source = "Resources/" + path + ".json";
    std::vector<std::string> stack;
    nlohmann::json root = r.resolveTemplate(path, stack);
    std::string last = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (root.value("name", "") != last)
      throw ContentError("content error: " + source + ": root name \"" + root.value("name", "") + "\" differs from the file name \"" + last + "\"");
    std::vector<std::string> paths;
    collectPaths(root, "", true, paths);
    LoadContext ctx;
    ctx.validateOnly = true;
    ctx.objectPaths = &paths;
    checkTree(e, root, "", source, ctx);
  }
  for (const std::string& name : e.buildList())
    if (!r.scene(name)) throw ContentError("content error: build.json: scene \"" + name + "\" has no file Resources/Scenes/" + name + ".json");
  for (const std::string& path : r.paths(ResourceKind::scene)) {
    std::string source = "Resources/" + path + ".json";
    const ResourceEntry* se = r.entry(path, ResourceKind::scene);
    std::vector<std::string> stack;
    std::vector<nlohmann::json> roots;
    std::vector<std::string> paths;
    for (auto& rn : se->json.value("roots", nlohmann::json::array())) {
      roots.push_back(r.resolveNode(rn, source, stack));
      collectPaths(roots.back(), roots.back().value("name", "GameObject"), true, paths);
    }
    LoadContext ctx;
    ctx.validateOnly = true;
    ctx.objectPaths = &paths;
    for (auto& rn : roots) checkTree(e, rn, rn.value("name", "GameObject"), source, ctx);
  }
  // Every animator, clip, sprite and sound must read cleanly.
  r.loadAllForCheck();
}

}  // namespace engine
