/*
 * Runs the game world: it owns the objects and their slots, drives each frame, loads and unloads
 * scenes, delivers messages and keeps the log. A frame moves the clocks, then goes through input,
 * starts, physics, updates, routines and animation before it sweeps destroyed objects, commits the
 * store and carries out a requested scene load. Destroys and scene loads are requests that wait
 * for that end of frame, so game code in the middle of a frame keeps its objects. Handles stay
 * checkable because each slot has a generation that changes when its object is freed. The free
 * functions at the end forward to the single running engine.
 */
#include "engine/scene/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/content/resources.h"
#include "engine/content/validate.h"
#include "engine/platform/builtins.h"
#include "engine/platform/trace.h"
#include "engine/routine/scheduler.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "engine/store/store.h"

namespace engine {

namespace detail {
void setCurrentRegistry(Registry* r);
}

namespace {
// The one running engine. The constructor sets it, and the destructor or a failed constructor
// clears it.
Engine* g_engine = nullptr;
// Swept objects whose memory goes back each frame, at least (about one unit and its parts).
constexpr std::size_t kRetiredPerFrame = 24;

// Stands in when the services bring no analytics: events go to the trace only, and are dropped
// when no engine is running.
class TracingAnalytics : public Analytics {
 public:
  void event(const std::string& name) override {
    if (Engine* e = Engine::currentOrNull()) e->emit("analytics", {{"name", name}});
  }
};
}  // namespace

Engine& Engine::current() {
  if (!g_engine) throw MissingReference("no engine is running");
  return *g_engine;
}
Engine* Engine::currentOrNull() { return g_engine; }

Engine::Engine(Registry& registry, EngineConfig config, Services services)
    : registry_(registry), config_(std::move(config)), services_(std::move(services)), screenW_(config_.screenWidth),
      screenH_(config_.screenHeight) {
  // Handles and free functions go through process-wide state, so two engines at a time cannot
  // work; this aborts rather than throws.
  if (g_engine) {
    std::fprintf(stderr, "engine: a second engine was constructed\n");
    std::abort();
  }
  // Published before the rest is set up, so code run during construction can already reach the
  // engine through current().
  g_engine = this;
  detail::g_objects = {};
  trace_ = config_.trace;
  detail::setCurrentRegistry(&registry_);
  if (!services_.analytics) services_.analytics = std::make_unique<TracingAnalytics>();
  random_ = std::make_unique<Random>(config_.seed);
  routines_ = std::make_unique<RoutineScheduler>(*this);
  resources_ = std::make_unique<Resources>(config_.contentRoot);
  try {
    // A registry that served an earlier engine already holds the engine's components; finding
    // "Camera" there avoids registering them twice.
    if (!registry_.findClass("Camera")) registerEngineComponents(registry_);
    addEngineModules(*this);
    resources_->index(registry_.ownTextFolders());
    for (auto& s : resources_->buildList()) buildList_.push_back(s.get<std::string>());
    if (config_.validateContent && !resources_->empty()) checkAtStart(*this);
    std::string moved;
    // Odd values read at open (clamped or ignored) are each worth a line: the store warns once per key.
    store_ = Store::open(config_.storePath, &moved, [this](const std::string& w) { log(LogLevel::warning, w); });
    if (!moved.empty()) log(LogLevel::error, moved);
    store_->onSet = [this](const std::string& k, int32_t v) { emit("save", {{"key", k}, {"value", v}}); };
    // Reconnections keep to the game's clock, so a headless run is the same every time.
    store_->clock = [this] { return realMicros(); };
  } catch (...) {
    // A constructor that throws never gets its destructor run, so the globals set above are undone
    // here; otherwise they would point at a dead engine.
    g_engine = nullptr;
    detail::g_objects = {};
    detail::setCurrentRegistry(nullptr);
    throw;
  }
}

Engine::~Engine() {
  // The store goes first, while the log it reports to is still there.
  if (store_) {
    std::string err;
    // Last chance for pending changes: if this commit fails it is logged, and the changes are
    // discarded.
    if (store_->hasPending() && !store_->commit(&err)) log(LogLevel::error, "final save failed: " + err);
    store_->discardPending();
    // These callbacks capture the engine, so they are cut before the store is destroyed.
    store_->onSet = nullptr;
    store_->onWarning = nullptr;
    store_->clock = nullptr;
    store_.reset();
  }
  // Tear down without running game code.
  for (auto* roots : {&sceneRoots_, &keptRoots_}) {
    std::vector<GameObject*> all;
    for (GameObject* r : *roots) collectSubtree(*r, all);
    // All objects are marked before routines end and onSweep runs, so lookups such as find already
    // pass over them.
    for (GameObject* o : all) o->sweeping_ = true;
  }
  unloadingAll_ = true;
  routines_->endAll(false);
  routines_->collect();
  for (auto* roots : {&sceneRoots_, &keptRoots_}) {
    std::vector<GameObject*> all;
    for (GameObject* r : *roots) collectSubtree(*r, all);
    for (GameObject* o : all)
      for (auto& c : o->components_) c->onSweep();
  }
  routines_.reset();
  // Retired objects go while the slots and modules still exist, then the live ones below.
  releaseRetired(retired_.size());
  for (Slot& s : slots_) {
    GameObject* o = s.obj;
    s.obj = nullptr;  // a handle read while it goes finds none
    delete o;
  }
  slots_.clear();
  detail::g_objects = {};
  modules_.clear();
  g_engine = nullptr;
  detail::setCurrentRegistry(nullptr);
}

void Engine::addModule(std::unique_ptr<EngineModule> m) { modules_.push_back(std::move(m)); }

const nlohmann::json& Engine::settings() const { return resources_->settings(); }

// Resets run first, then the launch functions, then the first scene is loaded. The scene named in
// the options wins over the head of the build list; with neither, the engine starts with no scene.
void Engine::start(const LaunchOptions& options) {
  registry_.runResets();
  registry_.runLaunch(options);
  std::string first = options.scene;
  if (first.empty()) first = buildList_.empty() ? std::string() : buildList_[0];
  if (!first.empty()) loadSceneNow(first);
}

// ---- objects -------------------------------------------------------------------------------

Engine::SlotList::~SlotList() {
  // Frees what is left when the engine's constructor throws, since ~Engine does not run then. The
  // slot is emptied before the delete, so a destructor that looks up the handle finds nothing.
  for (Slot& s : *this) delete std::exchange(s.obj, nullptr);
}

// Handles read the slots through this raw pointer and count, so it must be refreshed after each
// growth of slots_: push_back may move the array.
void Engine::publishSlots() { detail::g_objects = {slots_.data(), uint32_t(slots_.size())}; }

bool Engine::isKept(const GameObject& o) const {
  const GameObject* r = &o;
  while (r->parent_) r = r->parent_;
  // Only roots are listed as kept, hence the climb first; a child counts as kept through its root.
  return std::find(keptRoots_.begin(), keptRoots_.end(), r) != keptRoots_.end();
}

// Returns the very list that holds the object, so callers can erase from it. For a root that is
// either the kept list or the scene's.
std::vector<GameObject*>& Engine::siblingsOf(GameObject& o) {
  if (o.parent_) return o.parent_->children_;
  if (std::find(keptRoots_.begin(), keptRoots_.end(), &o) != keptRoots_.end()) return keptRoots_;
  return sceneRoots_;
}

// Creates a bare object in a free slot. Slot numbers start at 1 (the first object has slot 1 at
// index 0), which leaves 0 to mean no object.
GameObject& Engine::newObject(const std::string& name, GameObject* parent) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slots_.push_back({});
    slot = uint32_t(slots_.size());
    // Must come right after the growth, before any handle to the new object is read.
    publishSlots();
  }
  Slot& s = slots_[slot - 1];
  s.obj = new GameObject();
  GameObject& o = *s.obj;
  o.slot_ = slot;
  // A reused slot had its generation raised by freeObject, so handles to the former object do not
  // match this one.
  o.gen_ = s.gen;
  o.id_ = nextId_++;
  o.name_ = name;
  o.parent_ = parent;
  if (parent) {
    parent->children_.push_back(&o);
    parent->touchTree();
  } else {
    // New roots belong to the scene and go with it, until keepAcrossLoads moves them.
    sceneRoots_.push_back(&o);
  }
  indexName(o);
  return o;
}

void Engine::indexName(GameObject& o) {
  auto& v = names_[o.name_];
  // The object remembers its list and its place there so that unindexName needs neither a hash nor
  // a search. This relies on names_ leaving a list at the same address while other names come and
  // go.
  o.nameAt_ = v.size();
  o.nameList_ = &v;
  v.push_back(&o);
}

void Engine::unindexName(GameObject& o, const std::string& name) {
  // The object's own list: a death frame frees dozens, and hashing each name cost more than the rest.
  std::vector<GameObject*>* list = o.nameList_;
  o.nameList_ = nullptr;
  if (!list) return;
  auto& v = *list;
  const std::size_t at = o.nameAt_;
  if (at >= v.size() || v[at] != &o) return;
  // The last entry fills the gap: removing A from [A, B, C] leaves [C, B] with C's place set to 0.
  // Order in these lists therefore means nothing, which is why find compares hierarchy positions.
  v[at] = v.back();
  v[at]->nameAt_ = at;
  v.pop_back();
  if (!v.empty()) return;
  // The name is needed only here, to drop an emptied list; the address check makes sure it is this
  // object's list and not another's.
  if (auto it = names_.find(name); it != names_.end() && &it->second == list) names_.erase(it);
}

// Called once name_ holds the new name; oldName is the key under which an emptied list is removed.
// Renames while a tree is being built are not traced.
void Engine::nameChanged(GameObject& o, const std::string& oldName) {
  if (o.parent_) o.parent_->touchTree();
  unindexName(o, oldName);
  indexName(o);
  if (o.built_) emit("rename", {{"id", o.id_}, {"name", o.name_}});
}

// Takes ownership of the component and gives it its class and serial. On an object still being
// built it stops there, because finishBuild runs the hooks once the fields are filled; on a built
// object the hooks run now and the start is queued.
Component& Engine::attach(GameObject& o, std::unique_ptr<Component> c, const ClassInfo& info) {
  c->owner_ = &o;
  c->class_ = &info;
  c->classId_ = info.id;
  c->serial_ = nextSerial_++;
  Component& ref = *c;
  o.components_.push_back(std::move(c));
  o.serials_.push_back(ref.serial_);
  // Only classes with a per-frame hook are listed, and runUpdates places the new entries in order.
  if (info.hasUpdate || info.hasLateUpdate) updatersAdded_.push_back(ref.ref<Component>());
  if (o.built_) {
    Ref<Component> r = ref.ref<Component>();
    ref.engineAttach();
    guarded("attach", &ref, "onAttach", [&] { ref.onAttach(); });
    // onAttach is game code, so the start is queued only if the handle still finds the component.
    if (r) queueStart(ref);
  }
  return ref;
}

ObjectRef Engine::createObject(const std::string& name, ObjectRef parent) {
  GameObject* p = nullptr;
  // An empty handle (slot 0) makes a root. Any other parent is resolved before the object is
  // created.
  if (parent.slot() != 0) p = &parent.get();
  GameObject& o = newObject(name, p);
  if (p && p->transform_.isRect()) o.transform_.makeRect();
  o.built_ = true;
  emit("create", {{"id", o.id_}, {"name", o.name_}, {"tag", o.tag_}});
  return o.ref();
}

ObjectRef Engine::create(const TemplateRef& t) { return instantiate(t.get(), nullptr, true, nullptr, nullptr); }
ObjectRef Engine::create(const TemplateRef& t, Vec3 pos, float rot) {
  return instantiate(t.get(), nullptr, true, &pos, &rot);
}
ObjectRef Engine::create(const TemplateRef& t, ObjectRef parent) {
  // Template and parent are both resolved before anything is built, so a failure here leaves
  // nothing to undo.
  const TemplateData& d = t.get();
  GameObject& p = parent.get();
  return instantiate(d, &p, true, nullptr, nullptr);
}

ObjectRef Engine::createFromJson(const nlohmann::json& tree, ObjectRef parent) {
  TemplateData d;
  d.path = "(code)";
  d.keepTried = true;  // built once: reading it for keeps would only add work
  std::vector<std::string> stack;
  d.root = resources_->resolveNode(tree, "(code)", stack);
  GameObject* p = parent.slot() ? &parent.get() : nullptr;
  // No "(Clone)" is added: the object keeps the name given in the tree.
  return instantiate(d, p, false, nullptr, nullptr);
}

std::string Engine::objectPath(const GameObject& o) const {
  std::string path = o.name_;
  // Walks upward and prepends, so Handle in Door in Level reads "Level/Door/Handle".
  for (const GameObject* p = o.parent_; p; p = p->parent_) path = p->name_ + "/" + path;
  return path;
}

// Parents come before their children in the result; callers that free objects walk it backwards.
void Engine::collectSubtree(GameObject& o, std::vector<GameObject*>& out) const {
  out.push_back(&o);
  for (GameObject* c : o.children_) collectSubtree(*c, out);
}

void Engine::queueStart(Component& c) {
  // The flag stays set while the entry is parked, so a component has a single entry however often
  // it is switched on and off.
  if (c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(c.ref<Component>());
}

// Only a request: the object stays usable until sweep at the end of the frame. Repeated requests
// and dead handles are ignored.
void Engine::destroy(ObjectRef o) {
  GameObject* g = o.tryGet();
  if (!g || g->pendingDestroy_) return;
  g->pendingDestroy_ = true;
  pendingDestroy_.push_back(o);
}

void Engine::keepAcrossLoads(ObjectRef ref) {
  GameObject& o = ref.get();
  // Only whole trees are kept, so a child brings its root and everything under it.
  GameObject* r = &o.root();
  if (r != &o) log(LogLevel::warning, "keepAcrossLoads on a child keeps its root \"" + r->name_ + "\"", ref);
  if (std::find(keptRoots_.begin(), keptRoots_.end(), r) != keptRoots_.end()) return;
  sceneRoots_.erase(std::remove(sceneRoots_.begin(), sceneRoots_.end(), r), sceneRoots_.end());
  keptRoots_.push_back(r);
  // Kept roots come before scene roots in hierarchy order, so moving one makes the sorted
  // component lists stale.
  orderChanged();
}

void Engine::reparented(GameObject& o) {
  // A root that moves under another becomes part of that tree; one that becomes a root joins the scene's.
  (void)o;
  orderChanged();
}

void Engine::reparented(GameObject& o, GameObject* oldParent, bool keepWorld) {
  reparented(o);
  // Rect objects keep their on-screen rect through the interface module.
  for (auto& m : modules_) m->objectReparented(o, oldParent, keepWorld);
}

// ---- hierarchy and finding -------------------------------------------------------------------

static void preorder(GameObject* o, std::vector<GameObject*>& out, bool activeOnly) {
  // An inactive object cuts off its whole subtree, because nothing below it can be active in the
  // hierarchy.
  if (activeOnly && !o->activeSelf()) return;
  out.push_back(o);
  for (GameObject* c : o->children()) preorder(c, out, activeOnly);
}

std::vector<GameObject*> Engine::hierarchy(bool activeOnly) const {
  std::vector<GameObject*> out;
  // The slot count is an upper bound for the live objects, so the list does not grow while it is
  // filled.
  out.reserve(slots_.size());
  for (GameObject* r : keptRoots_) preorder(r, out, activeOnly);
  for (GameObject* r : sceneRoots_) preorder(r, out, activeOnly);
  return out;
}

namespace {
// An object's position in hierarchy order, comparable lexicographically: the root's place, then
// the child index at each level down. rootPlace, when given, holds the roots' places.
void objectKey(const GameObject* o, const std::vector<GameObject*>& kept, const std::vector<GameObject*>& scene,
               const std::unordered_map<const GameObject*, int>* rootPlace, std::vector<int>& key) {
  // Worked out from the object upward and then reversed. With 2 kept roots, the first child of the
  // fifth child of the second scene root collects 0, 4, then 3 (2 + 1), which gives [3, 4, 0].
  key.clear();
  const GameObject* cur = o;
  for (; cur->parent(); cur = cur->parent()) {
    auto& sib = cur->parent()->children();
    key.push_back(int(std::find(sib.begin(), sib.end(), cur) - sib.begin()));
  }
  int root = -1;
  if (rootPlace)
    if (auto at = rootPlace->find(cur); at != rootPlace->end()) root = at->second;
  // Without a table, or for a root that is not in it, the lists are searched; the numbering is the
  // same either way.
  if (root < 0) {
    auto k = std::find(kept.begin(), kept.end(), cur);
    root = k != kept.end() ? int(k - kept.begin())
                           : int(kept.size() + (std::find(scene.begin(), scene.end(), cur) - scene.begin()));
  }
  key.push_back(root);
  std::reverse(key.begin(), key.end());
}
}  // namespace

ObjectRef Engine::find(const std::string& nameOrPath) const {
  // A leading slash ties the path to a root: "/A/B" needs A to be a root, while "A/B" matches
  // wherever a B sits directly under an A.
  const bool anchored = !nameOrPath.empty() && nameOrPath[0] == '/';
  std::vector<std::string_view> segs;
  if (nameOrPath.find('/') == std::string::npos) segs.push_back(nameOrPath);  // "" is a name too
  else segs = detail::pathSegments(std::string_view(nameOrPath).substr(anchored ? 1 : 0));
  auto miss = [&] { return ObjectRef::none("no active object \"" + nameOrPath + "\""); };
  if (segs.empty()) return miss();
  // The last segment names the object itself, so the name index gives the candidates and the loop
  // below climbs from each one to check the segments before it.
  auto it = names_.find(std::string(segs.back()));
  if (it == names_.end()) return miss();
  // The first in hierarchy order wins; its key is worked out only when there is a rival.
  const GameObject* best = nullptr;
  std::vector<int> bestKey, key;
  for (const GameObject* o : it->second) {
    if (!o->activeInHierarchy() || o->sweeping_) continue;
    const GameObject* cur = o;
    bool ok = true;
    for (int i = int(segs.size()) - 2; i >= 0; --i) {
      cur = cur->parent();
      if (!cur || cur->name() != segs[std::size_t(i)]) {
        ok = false;
        break;
      }
    }
    if (ok && anchored && cur->parent()) ok = false;
    if (!ok) continue;
    if (!best) {
      best = o;
      continue;
    }
    // The first match's key is built when a second one turns up and is kept for further rivals, so
    // a unique name costs no key at all.
    if (bestKey.empty()) objectKey(best, keptRoots_, sceneRoots_, nullptr, bestKey);
    key.clear();
    objectKey(o, keptRoots_, sceneRoots_, nullptr, key);
    if (key < bestKey) {
      best = o;
      bestKey.swap(key);
    }
  }
  return best ? best->ref() : miss();
}

ObjectRef Engine::findWithTag(const std::string& tag) const {
  // Goes through the active objects in hierarchy order, so with several of the same tag the first
  // one wins. Unlike names, tags have no index, and each call walks the hierarchy.
  for (GameObject* o : hierarchy(true))
    if (o->tag_ == tag && !o->sweeping_) return o->ref();
  return ObjectRef::none("no active object tagged \"" + tag + "\"");
}

std::vector<ObjectRef> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<ObjectRef> out;
  for (GameObject* o : hierarchy(true))
    if (o->tag_ == tag && !o->sweeping_) out.push_back(o->ref());
  return out;
}

// ---- activation and enabling -----------------------------------------------------------------

namespace {
// The object and the descendants that share its activity.
void activeSubtree(GameObject& g, std::vector<GameObject*>& out) {
  // The object itself is taken without a test. A child switched off by its own flag is left out
  // with its descendants, since their activity does not change with the parent's.
  out.push_back(&g);
  for (GameObject* c : g.children())
    if (c->activeSelf()) activeSubtree(*c, out);
}
}  // namespace

void Engine::activeChanged(GameObject& o, bool wasActive) {
  bool now = o.activeInHierarchy();
  // Compares activity in the hierarchy, not the object's own flag: switching a child under an
  // inactive parent changes nothing and calls no hook.
  if (now == wasActive) return;
  std::vector<GameObject*> affected;
  activeSubtree(o, affected);
  for (GameObject* g : affected) {
    // Going inactive ends the routines hosted on each affected object before its components hear
    // of the change.
    if (!now) routines_->endHostedOn(*g);
    // A hook may run game code that adds components: walk a copy.
    std::vector<Component*> comps;
    for (auto& c : g->components_) comps.push_back(c.get());
    for (Component* c : comps) c->onActivation(now);
  }
  // Starts that waited for activity go back to the queue only after all the activation hooks have
  // run.
  if (now) requeueParked(affected);
}

void Engine::enabledChanged(Component& c) {
  // Only switching on can make a parked start eligible. The object may still be inactive, which
  // requeueParked checks.
  if (c.enabled_) requeueParked({c.owner_});
}

void Engine::leftDyingParent(GameObject& o) {
  // Starts are not requeued under a dying tree, so an object that moves out of one has its parked
  // entries looked at again here.
  std::vector<GameObject*> affected;
  activeSubtree(o, affected);
  requeueParked(affected);
}

// The sequence number records the order of parking, so entries from different objects can later be
// put back in that order.
void Engine::park(const Ref<Component>& r, Component& c) { parked_[c.owner_].push_back({nextParkSeq_++, r}); }

// Only the objects whose state just changed can hold entries that became eligible: every other
// parked entry was already ineligible after the last change. The ones that go back join the
// queue's tail in the order they were parked.
void Engine::requeueParked(const std::vector<GameObject*>& objects) {
  if (parked_.empty()) return;
  std::vector<Parked> ready;
  for (GameObject* g : objects) {
    auto it = parked_.find(g);
    if (it == parked_.end()) continue;
    if (!g->activeInHierarchy() || g->pendingDestroyInHierarchy()) continue;
    // Sorts the list out in place: enabled components move to ready, disabled ones close up at the
    // front, dead ones are dropped. From enabled A, disabled B and dead C, A goes to ready and B
    // stays alone at index 0.
    auto& list = it->second;
    std::size_t kept = 0;
    for (Parked& p : list) {
      Component* c = p.ref.tryGet();
      if (!c) continue;
      if (c->enabled_) ready.push_back(std::move(p));
      else list[kept++] = std::move(p);
    }
    list.resize(kept);
    if (list.empty()) parked_.erase(it);
  }
  // Entries were gathered object by object; the sort brings back the order in which they were
  // parked.
  std::sort(ready.begin(), ready.end(), [](const Parked& a, const Parked& b) { return a.seq < b.seq; });
  for (Parked& p : ready) startQueue_.push_back(std::move(p.ref));
}

// ---- frame -----------------------------------------------------------------------------------

void Engine::setTimeScale(float v) {
  if (!(v >= 0)) v = 0;  // NaN too
  if (v > 100) v = 100;
  // Compared after clamping, so asking for 250 while the scale is already 100 leaves no trace
  // line.
  if (v == scale_) return;
  scale_ = v;
  emit("timescale", {{"value", v}});
}

void Engine::runStartQueue() {
  // Runs until the queue is empty, so a component created inside a start can itself start in the
  // same frame.
  while (!startQueue_.empty()) {
    Ref<Component> r = startQueue_.front();
    startQueue_.pop_front();
    Component* c = r.tryGet();
    if (!c || c->started_) continue;
    // Dropped when the object goes at the next sweep, also as part of a dying tree.
    if (c->owner_->pendingDestroyInHierarchy()) continue;
    if (!c->enabled_ || !c->owner_->activeInHierarchy()) {
      // Set aside instead of kept in the queue, which would never empty; activeChanged and
      // enabledChanged bring it back.
      park(r, *c);
      continue;
    }
    // Set before the call, so a start that fails is not tried again.
    c->started_ = true;
    guarded("Start", c, "start", [c] { c->start(); });
  }
}

void Engine::runUpdates() {
  // Few classes have per-frame hooks: their components are kept aside rather than found by a
  // walk over every object each frame. The list stays in hierarchy order through creations and
  // frees; new entries are put in their places, and only a move of objects sorts it all again.
  auto dead = [](const Ref<Component>& r) { return !r.tryGet(); };
  // Dead handles must go first: the ordering code below dereferences each entry without a check.
  updaters_.erase(std::remove_if(updaters_.begin(), updaters_.end(), dead), updaters_.end());
  updatersAdded_.erase(std::remove_if(updatersAdded_.begin(), updatersAdded_.end(), dead), updatersAdded_.end());
  keepInHierarchyOrder(updaters_, updatersAdded_, updatersOrderVersion_);
  // The pass works on a snapshot, because hooks can create, destroy or disable components. One
  // that becomes ready during the pass waits for the next frame.
  std::vector<Ref<Component>> snap;
  snap.reserve(updaters_.size());
  for (auto& r : updaters_)
    if (Component* c = r.tryGet(); c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy()) snap.push_back(r);
  for (auto& r : snap) {
    Component* c = r.tryGet();
    // Asked again just before each call, since an earlier update may have removed, disabled or
    // deactivated this component.
    if (c && c->class_->hasUpdate && c->enabled_ && c->owner_->activeInHierarchy())
      guarded("update", c, "update", [c] { c->update(); });
  }
  // A second pass, so every update of the frame is over before the first lateUpdate.
  for (auto& r : snap) {
    Component* c = r.tryGet();
    if (c && c->class_->hasLateUpdate && c->enabled_ && c->owner_->activeInHierarchy())
      guarded("late update", c, "lateUpdate", [c] { c->lateUpdate(); });
  }
}

void Engine::hierarchyKey(const Component& c, std::vector<int>& key) const { hierarchyKey(c, key, nullptr); }

// Roots are many (every unit is one): their places are looked up once, not searched per key.
std::unordered_map<const GameObject*, int> Engine::rootPlaces() const {
  std::unordered_map<const GameObject*, int> place;
  place.reserve(keptRoots_.size() + sceneRoots_.size());
  int n = 0;
  // Kept roots take the first numbers and scene roots follow, the same numbering as objectKey
  // uses.
  for (auto* roots : {&keptRoots_, &sceneRoots_})
    for (const GameObject* r : *roots) place.emplace(r, n++);
  return place;
}

namespace {
Component& entryComponent(Component* c) { return *c; }
// The handle must be live; runUpdates removes dead ones before it gets here.
Component& entryComponent(const Ref<Component>& r) { return *r.tryGet(); }
void setEntry(Component*& e, const Ref<Component>& r) { e = r.tryGet(); }
void setEntry(Ref<Component>& e, const Ref<Component>& r) { e = r; }
}  // namespace

// Merges added into list in hierarchy order and empties added. If objects have moved since version
// was taken, everything is sorted afresh; otherwise list is still in order and each new entry is
// placed by binary search. All entries must be live.
template <class Entry>
void Engine::keepInHierarchyOrder(std::vector<Entry>& list, std::vector<Entry>& added, uint64_t& version) const {
  if (version != orderVersion_) {
    std::vector<Ref<Component>> all;
    all.reserve(list.size() + added.size());
    for (auto* from : {&list, &added})
      for (const Entry& e : *from) all.push_back(entryComponent(e).template ref<Component>());
    sortInHierarchyOrder(all, false);
    list.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) setEntry(list[i], all[i]);
    added.clear();
    version = orderVersion_;
    return;
  }
  if (added.empty()) return;
  // Each placement searches the roots a dozen times; past a few placements a table of the roots'
  // places, made once, costs less.
  constexpr std::size_t kTableFrom = 8;
  std::unordered_map<const GameObject*, int> table;
  if (added.size() >= kTableFrom) table = rootPlaces();
  const auto* rootPlace = added.size() >= kTableFrom ? &table : nullptr;
  std::vector<int> key, probe;
  for (const Entry& n : added) {
    hierarchyKey(entryComponent(n), key, rootPlace);
    // The existing entries' keys are computed during the search instead of stored, so only those
    // the search touches cost anything.
    auto at = std::upper_bound(list.begin(), list.end(), key, [&](const std::vector<int>& k, const Entry& e) {
      hierarchyKey(entryComponent(e), probe, rootPlace);
      return k < probe;
    });
    list.insert(at, n);
  }
  added.clear();
}

// The template's body lives in this source file, so the two entry types in use are instantiated
// here for callers elsewhere.
template void Engine::keepInHierarchyOrder(std::vector<Component*>&, std::vector<Component*>&, uint64_t&) const;
template void Engine::keepInHierarchyOrder(std::vector<Ref<Component>>&, std::vector<Ref<Component>>&, uint64_t&) const;

void Engine::hierarchyKey(const Component& c, std::vector<int>& key,
                          const std::unordered_map<const GameObject*, int>* rootPlace) const {
  objectKey(c.owner_, keptRoots_, sceneRoots_, rootPlace, key);
  // For an object at [3, 4], its component 1 gets [3, 4, -1, 1] and the first component of its
  // first child gets [3, 4, 0, -1, 0]; -1 sorts below 0, so the object's own come first.
  key.push_back(-1);  // an object's own components before any of its children
  const auto& comps = c.owner_->components_;
  for (std::size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == &c) key.push_back(int(i));
}

void Engine::sortInHierarchyOrder(std::vector<Ref<Component>>& list, bool activeOnly) const {
  struct Keyed {
    std::vector<int> key;
    Ref<Component> ref;
  };
  // Each key is built once before the sort, with the table of roots, rather than in every
  // comparison. Dead handles drop out of the list here, and with activeOnly so do components on
  // inactive objects.
  const std::unordered_map<const GameObject*, int> rootPlace = rootPlaces();
  std::vector<Keyed> keyed;
  keyed.reserve(list.size());
  for (auto& r : list) {
    Component* c = r.tryGet();
    if (!c || (activeOnly && !c->owner_->activeInHierarchy())) continue;
    keyed.push_back({{}, r});
    hierarchyKey(*c, keyed.back().key, &rootPlace);
  }
  // Keys compare as paths, and -1 puts an object before its children: pre-order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  list.clear();
  for (auto& k : keyed) list.push_back(std::move(k.ref));
}

// Takes one object out of every index and ends its handles; the memory goes to retired_ for later.
// It does not touch the object's children, so callers free those first.
void Engine::freeObject(GameObject& o) {
  if (!failuresSeen_.empty())
    for (auto& c : o.components_) failuresSeen_.erase(c->serial());
  // Parked entries are keyed by address, which a later object may get again, so they must not
  // outlive this one.
  if (!parked_.empty()) parked_.erase(&o);
  // An object is among its siblings once: the search stops there (a scene has hundreds of roots).
  auto& sib = siblingsOf(o);
  if (auto it = std::find(sib.begin(), sib.end(), &o); it != sib.end()) sib.erase(it);
  if (o.parent_) o.parent_->touchTree();
  unindexName(o, o.name_);
  Slot& s = slots_[o.slot_ - 1];
  uint32_t slot = o.slot_;
  std::unique_ptr<GameObject> dying(s.obj);
  s.obj = nullptr;
  // From here old handles no longer match the slot, which may be reused at once even though the
  // object's memory is still waiting.
  ++s.gen;
  freeSlots_.push_back(slot);
  // Runs with the object already out of its slot, so a handle to it finds nothing during this
  // hook.
  for (auto& c : dying->components_) c->engineRetire();
  retired_.push_back(std::move(dying));
}

void Engine::releaseRetired(std::size_t most) {
  // Frees at most this many, from the back of the list. The sweep asks for the larger of 24 and an
  // eighth of those waiting: 24 out of 80, but 50 out of 400.
  for (std::size_t n = std::min(most, retired_.size()); n > 0; --n) retired_.pop_back();
}

void Engine::sweep() {
  // Hooks may destroy more objects, and each round takes those requests in turn. The limit of 8
  // stops hooks that keep destroying from holding up the frame forever; what is left stays queued.
  for (int round = 0; round < 8 && !pendingDestroy_.empty(); ++round) {
    std::vector<ObjectRef> requested;
    // Emptied by the swap, so requests made by the hooks below land in a fresh list for the next
    // round.
    requested.swap(pendingDestroy_);
    std::vector<GameObject*> heads;
    for (auto& r : requested)
      if (GameObject* g = r.tryGet(); g && !g->sweeping_) heads.push_back(g);
    // Each head goes with its descendants as they are now, each object once, in request order
    // (never pointer order: the hooks below reach game code and the trace).
    std::vector<GameObject*> all;
    std::function<void(GameObject&)> take = [&](GameObject& g) {
      if (g.sweeping_) return;
      g.sweeping_ = true;
      all.push_back(&g);
      for (GameObject* c : g.children_) take(*c);
    };
    for (GameObject* h : heads) take(*h);
    // Routines on dying objects end before the onSweep hooks run and while the objects can still
    // be reached.
    routines_->endSweeping();
    std::vector<Component*> comps;  // hooks may run game code that adds components
    for (GameObject* g : all) {
      comps.clear();
      for (auto& c : g->components_) comps.push_back(c.get());
      for (Component* c : comps) c->onSweep();
    }
    // Freeing goes through handles, because one head's tree may contain another head, which is
    // then gone before its turn.
    std::vector<ObjectRef> headRefs;
    for (GameObject* g : heads) {
      emit("destroy", {{"id", g->id_}, {"name", g->name_}});
      headRefs.push_back(g->ref());
    }
    // Children before parents, so no freed parent is reached through a child. A head inside
    // another head's tree is already gone when its own turn comes.
    std::function<void(GameObject&)> freeTree = [&](GameObject& g) {
      while (!g.children_.empty()) freeTree(*g.children_.back());
      if (!g.sweeping_) {  // made under a dying parent during the hooks above
        g.sweeping_ = true;
        for (auto& c : g.components_) c->onSweep();
      }
      freeObject(g);
    };
    for (auto& r : headRefs)
      if (GameObject* g = r.tryGet()) freeTree(*g);
  }
  if (!pendingDestroy_.empty()) log(LogLevel::warning, "destroys left for the next frame after 8 rounds");
  routines_->collect();
  // Enough each frame that a steady stream of deaths never piles up.
  releaseRetired(std::max<std::size_t>(kRetiredPerFrame, retired_.size() / 8));
}

// A negative step counts as zero: the frame still runs, but time does not go backwards.
void Engine::frame(int64_t dR) { advance(dR < 0 ? 0 : dR * kTicksPerMicro); }

void Engine::fixedFrame() { advance(kFixedFrameTicks); }

void Engine::advance(int64_t dR) {
  if (finished_) return;
  // Both clocks move before any phase runs, so the whole frame sees one time. The scale is read
  // once here, and a change made during the frame acts from the next one.
  ++frame_;
  realTicks_ += dR;
  const int64_t scaledUsBefore = scaledMicros();
  // Rounded to whole ticks, and dt_ is taken from the rounded value so it agrees with the clock.
  // At scale 0.5 a step of 1000 ticks adds 500.
  const int64_t dS = std::llround(double(dR) * double(scale_));
  scaledTicks_ += dS;
  dt_ = float(double(dS) / double(kTicksPerSecond));
  udt_ = float(double(dR) / double(kTicksPerSecond));
  // 1. events, pointer, clicks
  input_.beginFrame();
  for (auto& m : modules_) m->pointerPhase();
  // 2. advert reports
  for (auto& m : modules_) m->reportPhase();
  // 3. start queue
  runStartQueue();
  // 4. physics
  for (auto& m : modules_) m->physicsPhase(scaledMicros() - scaledUsBefore);
  // 5. updates
  runUpdates();
  // 6. routines
  routines_->resumeDue();
  routines_->collect();
  // 7. animation
  for (auto& m : modules_) m->animationPhase(dt_);
  // 8. end of frame
  sweep();
  // Committed after the sweep, so changes made in its hooks are included, and before the quit
  // check, so the last frame's are too.
  commitStore();
  if (quitRequested_) {
    // Quitting wins over a scene load asked for in the same frame; further calls to advance return
    // at once.
    finished_ = true;
    return;
  }
  if (hasRequest_) {
    // Cleared before the load, so a loadScene called by the new scene's hooks is accepted and
    // carried out at the end of the next frame.
    hasRequest_ = false;
    loadSceneNow(requestedScene_);
  }
}

// Another program holding the save's lock, a full disk or a read-only file fail the commit; the
// changes stay pending and are tried again, next frame for a lock, else about once a second. One
// line says so, and one more when the cause changes, every few seconds while it lasts, and when
// saving works again.
void Engine::commitStore() {
  if (!store_->hasPending()) return;
  constexpr int64_t kRepeatUs = 5'000'000;
  std::string err;
  if (store_->commit(&err)) {
    if (!saveError_.empty()) log(LogLevel::info, "saving works again");
    // Forgetting the cause means that a later failure, even the same one, is logged at once
    // instead of waiting out the interval.
    saveError_.clear();
    return;
  }
  if (err != saveError_ || realMicros() - saveErrorLoggedUs_ >= kRepeatUs) {
    log(LogLevel::error, "save failed: " + err + "; the changes are kept and tried again");
    saveError_ = err;
    saveErrorLoggedUs_ = realMicros();
  }
}

// ---- scenes ----------------------------------------------------------------------------------

void Engine::loadScene(const std::string& name) {
  // A scene must be both in the build list and present in the resources. Refusing it here leaves
  // the current scene and any earlier request untouched.
  if (std::find(buildList_.begin(), buildList_.end(), name) == buildList_.end() || !resources_->scene(name)) {
    log(LogLevel::error, "loadScene: unknown scene \"" + name + "\"");
    return;
  }
  if (hasRequest_) {
    log(LogLevel::info, "loadScene \"" + name + "\" ignored: \"" + requestedScene_ + "\" was asked first this frame");
    return;
  }
  // Only noted; advance does the load at the end of the frame. The first request of a frame holds
  // and later ones are logged and ignored.
  hasRequest_ = true;
  requestedScene_ = name;
}

void Engine::unloadScene() {
  std::vector<GameObject*> all;
  // Only the scene's roots are collected, so kept trees live through the unload.
  for (GameObject* r : sceneRoots_) collectSubtree(*r, all);
  unloadingScene_ = true;
  // Marked before routines end and hooks run, so code called from there does not find objects that
  // are about to go.
  for (GameObject* g : all) g->sweeping_ = true;
  routines_->endAll(true);
  for (GameObject* g : all)
    for (auto& c : g->components_) c->onSweep();
  // The list has parents first, so walking it backwards frees children before their parents.
  for (auto it = all.rbegin(); it != all.rend(); ++it) freeObject(**it);
  unloadingScene_ = false;
  releaseRetired(retired_.size());
  routines_->collect();
  // Only dead handles are dropped: kept objects may still have starts or destroys waiting, and
  // those stay.
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), [](auto& r) { return !r; }),
                    startQueue_.end());
  pendingDestroy_.erase(std::remove_if(pendingDestroy_.begin(), pendingDestroy_.end(), [](auto& r) { return !r; }),
                        pendingDestroy_.end());
  for (auto& m : modules_) m->sceneUnloaded();
}

void Engine::loadSceneNow(const std::string& name) {
  // Looked up again because start passes a name that loadScene has not checked. An unknown name
  // returns before the unload, so the present scene stays.
  const nlohmann::json* s = resources_->scene(name);
  if (!s) {
    log(LogLevel::error, "loadScene: unknown scene \"" + name + "\"");
    return;
  }
  unloadScene();
  // Runs between the two scenes: the old objects are gone, the new ones are not built, and
  // sceneName_ still holds the old name.
  registry_.runSceneLoad(name);
  sceneName_ = name;
  auto it = std::find(buildList_.begin(), buildList_.end(), name);
  // The index is -1 for a scene outside the build list, which a launch option can name.
  sceneIndex_ = it == buildList_.end() ? -1 : int(it - buildList_.begin());
  sceneJson_ = s;
  buildScene(*s, "Resources/Scenes/" + name + ".json");
  // By now the attach hooks have run, but the starts are only queued; the next frame's start queue
  // runs them.
  for (auto& m : modules_) m->sceneLoaded();
  emit("scene", {{"name", name}});
}

// ---- messages --------------------------------------------------------------------------------

bool Engine::callHandler(Component& c, const std::string& method, const Value& arg, const char* boundary) {
  // Returns false when the class has no such handler, and true once the call was made, whether or
  // not it succeeded.
  const HandlerFn* h = c.class_->findHandler(method);
  if (!h) return false;
  callHandler(c, *h, method, arg, boundary);
  return true;
}

void Engine::callHandler(Component& c, const HandlerFn& h, const std::string& method, const Value& arg,
                         const char* boundary) {
  Ref<Component> self = c.ref<Component>();
  guarded(boundary, &c, method, [&] {
    // A handler may hand back a routine. It is started on the component under the method's name,
    // but only if the component is still there after the call.
    std::optional<Routine> r = h(c, arg);
    if (r && self) routines_->start(c, std::move(*r), method);
  });
}

void Engine::send(ObjectRef target, const std::string& method, const Value& arg) {
  GameObject& o = target.get();
  if (!o.activeInHierarchy()) return;
  // The receivers are fixed before the first handler runs, so a component added by a handler does
  // not get this message.
  std::vector<Ref<Component>> comps;
  for (auto& c : o.components_)
    if (c->class_->findHandler(method)) comps.push_back(c->ref<Component>());
  // Checked again before each call, as an earlier handler may have removed the component or
  // deactivated the object. Being disabled does not keep a component from receiving messages.
  for (auto& r : comps)
    if (Component* c = r.tryGet(); c && c->owner_->activeInHierarchy()) callHandler(*c, method, arg, "message");
}

void Engine::broadcast(ObjectRef target, const std::string& method, const Value& arg) {
  GameObject& o = target.get();
  if (!o.activeInHierarchy()) return;
  std::vector<GameObject*> objs;
  // The receiving objects are the active ones at this moment, parents first; objects created by
  // the handlers are not added.
  preorder(&o, objs, true);
  std::vector<ObjectRef> refs;
  for (GameObject* g : objs) refs.push_back(g->ref());
  for (auto& r : refs) {
    GameObject* g = r.tryGet();
    if (!g || !g->activeInHierarchy()) continue;
    send(r, method, arg);
  }
}

// ---- log and failures -------------------------------------------------------------------------

const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "?";
}

void Engine::emit(const char* ev, std::initializer_list<TraceField> fields) {
  // Does nothing without a trace. Each event is stamped with the real clock and the frame number,
  // not with scaled time.
  if (trace_) trace_->write(realMicros(), frame_, ev, std::vector<TraceField>(fields));
}

static void stderrLine(int64_t realUs, uint64_t frame, const char* level, const std::string& text) {
  // Microseconds are printed as seconds and milliseconds: 12345678 gives 12 and 345, shown as
  // t=12.345.
  std::fprintf(stderr, "[t=%lld.%03lld f=%llu] %s: %s\n", (long long)(realUs / 1000000),
               (long long)(realUs / 1000 % 1000), (unsigned long long)frame, level, text.c_str());
}

void Engine::log(LogLevel level, const std::string& text, ObjectRef context) {
  std::string line = text;
  // The context only adds a name to the text, and a dead or empty handle adds nothing.
  if (GameObject* c = context.tryGet()) line += " (context: \"" + c->name() + "\")";
  if (config_.logToStderr) stderrLine(realMicros(), frame_, levelName(level), line);
  logLines_.push_back({level, line, false});
  emit("log", {{"level", levelName(level)}, {"text", line}});
}

void Engine::failure(const std::string& text) {
  if (config_.logToStderr) stderrLine(realMicros(), frame_, "error", text);
  // The last field marks the line as a failure, which log leaves false even for errors.
  logLines_.push_back({LogLevel::error, text, true});
  emit("failure", {{"text", text}});
}

void Engine::reportFailure(const char* boundary, const Component* c, std::string_view method, const char* kind,
                           const char* what) {
  std::string cls = c ? c->className() : std::string("?");
  std::string obj = c && c->owner_ ? c->owner_->name() : std::string("?");
  std::string line = std::string("failure in ") + boundary + " " + cls + "." + std::string(method) + " on \"" + obj +
                     "\": " + kind + ": " + what;
  // A component that fails the same way every frame says so once; its object's end forgets it.
  if (c) {
    // Remembered by component serial and compared as the whole line, so a different message from
    // the same component is still reported. Failures without a component are reported each time.
    auto& seen = failuresSeen_[c->serial()];
    if (std::find(seen.begin(), seen.end(), line) != seen.end()) return;
    seen.push_back(line);
  }
  failure(line);
}

// ---- application -----------------------------------------------------------------------------

bool Engine::openLink(const std::string& url) {
  bool listed = false;
  const nlohmann::json& s = settings();
  if (s.contains("links") && s["links"].is_object())
    for (auto& [k, v] : s["links"].items())
      if (v.is_string() && v.get<std::string>() == url) listed = true;
  // rfind with position 0 tests only the start of the text, so this asks whether the address
  // begins with either scheme.
  bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
  if (!listed || !web) {
    log(LogLevel::warning, "openLink refused for \"" + url + "\": not a listed web address");
    return false;
  }
  // A headless run logs the address and reports success without opening anything.
  if (config_.headless) {
    log(LogLevel::info, "openLink " + url);
    return true;
  }
  // A fixed argument vector: the address never reaches a shell.
  std::string note;
  const bool started = links_.open(url, &note);
  if (!note.empty()) log(LogLevel::error, note);
  return started;
}

// ---- free functions --------------------------------------------------------------------------

ObjectRef find(const std::string& name) { return Engine::current().find(name); }
GameObject& need(const std::string& name) {
  ObjectRef o = find(name);
  if (!o) throw MissingReference("no active object \"" + name + "\"");
  return *o;
}
// The forwards from here on go through Engine::current, so calling one while no engine is running
// throws MissingReference.
ObjectRef findWithTag(const std::string& tag) { return Engine::current().findWithTag(tag); }
Random& random() { return Engine::current().random(); }
Store& store() { return Engine::current().store(); }
Analytics& analytics() { return Engine::current().analytics(); }
Resources& resources() { return Engine::current().resources(); }
TemplateRef loadTemplate(const std::string& path) { return Engine::current().resources().loadTemplate(path); }
std::vector<ObjectRef> findAllWithTag(const std::string& tag) { return Engine::current().findAllWithTag(tag); }
ObjectRef create(const TemplateRef& t) { return Engine::current().create(t); }
ObjectRef create(const TemplateRef& t, Vec3 p, float r) { return Engine::current().create(t, p, r); }
ObjectRef create(const TemplateRef& t, ObjectRef parent) { return Engine::current().create(t, parent); }
ObjectRef createObject(const std::string& name, ObjectRef parent) {
  return Engine::current().createObject(name, parent);
}
void destroy(ObjectRef o) { Engine::current().destroy(o); }
void send(ObjectRef o, const std::string& m, const Value& a) { Engine::current().send(o, m, a); }
void broadcast(ObjectRef o, const std::string& m, const Value& a) { Engine::current().broadcast(o, m, a); }
void loadScene(const std::string& name) { Engine::current().loadScene(name); }
void keepAcrossLoads(ObjectRef o) { Engine::current().keepAcrossLoads(o); }

namespace Time {
float scale() { return Engine::current().timeScale(); }
// The engine clamps the value to 0 to 100, so scale() may read back something other than what was
// set.
void setScale(float v) { Engine::current().setTimeScale(v); }
float deltaTime() { return Engine::current().deltaTime(); }
float unscaledDeltaTime() { return Engine::current().unscaledDeltaTime(); }
// The clocks are read in microseconds and returned in seconds: 2500000 becomes 2.5. This one
// follows the time scale, realTime does not.
double time() { return double(Engine::current().scaledMicros()) / 1e6; }
double realTime() { return double(Engine::current().realMicros()) / 1e6; }
uint64_t frame() { return Engine::current().frameNumber(); }
}  // namespace Time

namespace log {
void info(const std::string& t, ObjectRef c) { Engine::current().log(LogLevel::info, t, c); }
void warning(const std::string& t, ObjectRef c) { Engine::current().log(LogLevel::warning, t, c); }
void error(const std::string& t, ObjectRef c) { Engine::current().log(LogLevel::error, t, c); }
}  // namespace log

}  // namespace engine
