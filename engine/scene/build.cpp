// Building object trees from resolved template and scene data: the engine's copies and scene loads.
#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content/nodes.h"
#include "engine/content/resources.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/engine.h"

namespace engine {

using nodes::applyPlacement;
using nodes::decodeComponent;
using nodes::fieldError;
using nodes::joinPath;
using nodes::nodeName;
using nodes::Placement;
using nodes::readNode;

// Builds one node and then its children, depth first, so a parent enters made before its
// descendants. An object is added to made right after newObject, before anything that can throw,
// because the caller undoes a failed build by freeing that list backwards. No game hook runs here:
// built_ is still false, so attach leaves the hooks to finishBuild.
GameObject& Engine::buildTree(const nlohmann::json& node, GameObject* parent, LoadContext& ctx,
                              std::vector<GameObject*>& made, const std::string& source, const std::string& objPath) {
  Placement pl = readNode(node, source, objPath);
  GameObject& o = newObject(nodeName(node), parent);
  made.push_back(&o);
  if (node.contains("tag")) o.setTag(node["tag"].get<std::string>());
  if (node.contains("active")) o.active_ = node["active"].get<bool>();
  if (node.contains("startOrder")) o.startOrder_ = node["startOrder"].get<int>();
  applyPlacement(pl, o.transform_);
  bool parentRect = parent && parent->transform_.isRect();
  // Under a rect parent a child becomes a rect as well, unless its node says "rect": null
  // outright; a node that just leaves the key out is converted.
  if (parentRect && !o.transform_.isRect() && !(node.contains("rect") && node["rect"].is_null()))
    o.transform_.makeRect();
  struct BaseScope {  // restores the reference base on the way out, also on errors
    LoadContext& ctx;
    GameObject* saved;
    ~BaseScope() { ctx.refBase = saved; }
  } scope{ctx, ctx.refBase};
  // From here on, references in this object's components and descendants are recorded against this
  // object. The scope above puts the old base back before the next sibling is built.
  if (node.contains(kInstanceKey)) ctx.refBase = &o;
  if (node.contains("components")) {
    for (auto& cj : node["components"]) {
      std::string type = cj["type"].get<std::string>();
      const ClassInfo* info = registry_.findClass(type);
      if (!info) fieldError(source, objPath, "unknown component type \"" + type + "\"");
      std::unique_ptr<Component> c = info->make();
      Component& ref = attach(o, std::move(c), *info);
      if (cj.contains("enabled")) ref.enabled_ = cj["enabled"].get<bool>();
      // Done before the children are built, since each child looks at its parent's transform to
      // decide whether it becomes a rect.
      if (type == "Canvas") o.transform_.makeRect();
      decodeComponent(ref, *info, cj, ctx, source, objPath);
    }
  }
  if (node.contains("children"))
    for (auto& cn : node["children"]) buildTree(cn, &o, ctx, made, source, joinPath(objPath, nodeName(cn)));
  return o;
}

// As buildTree, from a node read once: the same steps in the same order.
GameObject& Engine::buildKept(const nodes::KeptNode& node, GameObject* parent, LoadContext& ctx,
                              std::vector<GameObject*>& made, const std::string& source) {
  GameObject& o = newObject(node.name, parent);
  made.push_back(&o);
  if (node.tag) o.setTag(*node.tag);
  if (node.active) o.active_ = *node.active;
  if (node.startOrder) o.startOrder_ = *node.startOrder;
  applyPlacement(node.placement, o.transform_);
  bool parentRect = parent && parent->transform_.isRect();
  if (parentRect && !o.transform_.isRect() && !node.rectNull) o.transform_.makeRect();
  struct BaseScope {
    LoadContext& ctx;
    GameObject* saved;
    ~BaseScope() { ctx.refBase = saved; }
  } scope{ctx, ctx.refBase};
  if (node.instance) ctx.refBase = &o;
  for (const nodes::KeptComponent& kc : node.components) {
    Component& ref = attach(o, kc.info->make(), *kc.info);
    if (kc.enabled) ref.enabled_ = *kc.enabled;
    if (kc.canvas) o.transform_.makeRect();
    // Fields with a copy function write their ready value straight into the component; the rest
    // are decoded for each build, with this build's context and the node's own path for error
    // texts.
    for (const auto& f : kc.fields) {
      if (f.copy) f.copy(static_cast<void*>(&ref));
      else nodes::decodeField(ref, *kc.info, *f.key, *f.info, *f.value, ctx, source, node.objPath);
    }
  }
  for (const nodes::KeptNode& child : node.children) buildKept(child, &o, ctx, made, source);
  return o;
}

// Turns a finished tree into live objects in fixed phases: resolve references, mark all as built,
// engineAttach on all, onAttach on all, then queue the starts. A hook can therefore rely on its
// references and on the engine side of every object in the tree.
void Engine::finishBuild(GameObject& root, LoadContext& ctx, std::vector<GameObject*>& made, bool sceneLoad) {
  // References resolve into the copy (or the scene) just built; inside a nested instance,
  // relative to that instance's root.
  for (auto& p : ctx.pending) {
    ObjectRef target;
    if (p.base) {
      target = p.base->transform_.find(p.path);
    } else if (sceneLoad) {
      // With no single root, the first segment picks a root among the objects just made and the
      // rest is looked up below it: "Level/Door/Handle" gives "Level" and "Door/Handle", while
      // "Level" alone gives an empty rest. The first root of that name wins.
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
    if (!target) {
      log(LogLevel::error, "reference to missing object \"" + p.path + "\"", root.ref());
      // A missing target does not stop the build: the field gets an empty reference that carries
      // the reason.
      target = ObjectRef::none("no object \"" + p.path + "\" under \"" + root.name_ + "\" when it was built");
    }
    p.assign(target);
  }
  // Set on the whole tree before any hook, so a component that a hook adds is attached and queued
  // at once by attach itself.
  for (GameObject* o : made) o->built_ = true;
  for (GameObject* o : made)
    for (auto& c : o->components_) c->engineAttach();
  std::vector<Ref<Component>> comps;
  // Handles, not pointers, because onAttach runs game code. Components added by those hooks are
  // not in this list; attach has already dealt with them.
  for (GameObject* o : made)
    for (auto& c : o->components_) comps.push_back(c->ref<Component>());
  for (auto& r : comps)
    if (Component* c = r.tryGet()) guarded("attach", c, "onAttach", [c] { c->onAttach(); });
  // A copy that destroyed itself (or was destroyed) in its attach hooks never starts.
  if (sceneLoad) {
    std::vector<std::pair<int, Ref<Component>>> order;
    for (GameObject* o : made)
      for (auto& c : o->components_) order.push_back({o->startOrder_, c->ref<Component>()});
    // The sort must be stable: start orders 0, -5, 0 become -5, 0, 0 with the two zeros still in
    // build order.
    std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [k, r] : order)
      if (Component* c = r.tryGet(); c && !c->owner_->pendingDestroyInHierarchy()) queueStart(*c);
  } else {
    for (auto& r : comps)
      if (Component* c = r.tryGet(); c && !c->owner_->pendingDestroyInHierarchy()) queueStart(*c);
  }
}

ObjectRef Engine::instantiate(const TemplateData& t, GameObject* parent, bool clone, const Vec3* pos,
                              const float* rot) {
  LoadContext ctx;
  std::vector<GameObject*> made;
  std::string source = "Resources/" + t.path + ".json";
  GameObject* rootPtr = nullptr;
  // The template's tree is read for keeps on first use only. The flag is set before the attempt,
  // so when keep yields nothing, later copies go straight to buildTree instead of trying again.
  if (!t.keepTried) {
    t.keepTried = true;
    t.kept = nodes::keep(t.root, registry_, source);
  }
  try {
    rootPtr =
        t.kept ? &buildKept(*t.kept, parent, ctx, made, source) : &buildTree(t.root, parent, ctx, made, source, "");
  } catch (...) {
    // Nothing half-made survives a bad tree.
    for (auto it = made.rbegin(); it != made.rend(); ++it) freeObject(**it);
    throw;
  }
  GameObject& root = *rootPtr;
  // Name and placement are settled before finishBuild, so the onAttach hooks already see the final
  // ones.
  if (clone) root.setName(root.name_ + "(Clone)");
  if (pos) {
    root.transform_.setPosition(*pos);
    root.transform_.setRotation(rot ? *rot : 0.0f);
  }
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
  // A scene without a "roots" array builds nothing and raises no error.
  if (!scene.contains("roots") || !scene["roots"].is_array()) return;
  try {
    for (auto& r : scene["roots"]) {
      nlohmann::json node = resources_->resolveNode(r, source, stack);
      // All roots share one context and one made list, so a reference in one root can reach an
      // object in another, whatever their order.
      buildTree(node, nullptr, ctx, made, source, nodeName(node));
    }
  } catch (...) {
    // No half-built scene: what was made goes, children first.
    for (auto it = made.rbegin(); it != made.rend(); ++it) freeObject(**it);
    throw;
  }
  if (made.empty()) return;
  finishBuild(*made.front(), ctx, made, true);
}

}  // namespace engine
