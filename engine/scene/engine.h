#pragma once
// The engine: objects, scenes, the start queue, messages, routines, time and the frame loop.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/content/refs.h"
#include "engine/content/registry.h"
#include "engine/msg/value.h"
#include "engine/platform/input.h"
#include "engine/platform/trace.h"
#include "engine/routine/routine.h"
#include "engine/scene/api.h"
#include "engine/scene/failure.h"
#include "engine/scene/module.h"
#include "engine/scene/object.h"
#include "engine/services/links.h"
#include "engine/services/services.h"

namespace engine {

class Resources;
namespace nodes {
struct KeptNode;
}
class Store;
class Random;

class RoutineScheduler;

struct EngineConfig {
  std::string contentRoot;  // empty: no content (tests build trees by hand)
  std::string storePath = ":memory:";
  int screenWidth = 1280;
  int screenHeight = 720;
  std::string lang;  // the system language code the game sees
  uint64_t seed = 0;
  bool headless = true;
  bool logToStderr = true;
  bool validateContent = true;
  bool checkNeeds = false;  // also the game's declared needs (Registry::need*, checkContent)
  bool mixAudio = false;    // headless, but decode what plays into the mixer (tests pull the mix)
  // A file that remembers the content the check last passed on; a start on the same content
  // skips the check. Empty: check at every start.
  std::string checkRecord;
  Trace* trace = nullptr;
};

struct Services {
  std::unique_ptr<Analytics> analytics;  // default: traces "analytics"
};

class Engine {
 public:
  Engine(Registry& registry, EngineConfig config, Services services = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine& current();
  static Engine* currentOrNull();

  // Content and first scene.
  void start(const LaunchOptions& options);  // resets, launch hook, first scene
  const EngineConfig& config() const { return config_; }
  Registry& registry() { return registry_; }
  Resources& resources() { return *resources_; }
  const nlohmann::json& settings() const;

  // Objects.
  ObjectRef createObject(const std::string& name, ObjectRef parent = {});
  ObjectRef create(const TemplateRef& t);
  ObjectRef create(const TemplateRef& t, Vec3 position, float rotationDeg);
  ObjectRef create(const TemplateRef& t, ObjectRef parent);
  ObjectRef createFromJson(const nlohmann::json& objectTree, ObjectRef parent = {});
  void destroy(ObjectRef o);
  ObjectRef find(const std::string& nameOrPath) const;
  ObjectRef findWithTag(const std::string& tag) const;
  std::vector<ObjectRef> findAllWithTag(const std::string& tag) const;
  void keepAcrossLoads(ObjectRef o);
  // Kept roots, then scene roots, each depth-first pre-order (active or not).
  std::vector<GameObject*> hierarchy(bool activeOnly) const;
  // Drops the dead (and, if asked, those not active in the hierarchy), and sorts the rest in
  // hierarchy order (and component order on one object): cheaper than a walk when few of many
  // objects matter.
  void sortInHierarchyOrder(std::vector<Ref<Component>>& list, bool activeOnly = true) const;
  // Bumps whenever objects are moved or reordered (re-parented, given a sibling index, kept
  // across loads). Making and freeing objects leaves the others' order as it was, so a list
  // kept in hierarchy order stays in order through them and sorts itself again after a move.
  uint64_t orderVersion() const { return orderVersion_; }
  void orderChanged() { ++orderVersion_; }
  // A component's place in hierarchy order, comparable as a path (lexicographically).
  void hierarchyKey(const Component& c, std::vector<int>& key) const;
  // Keeps a list of live components in hierarchy order across frames: the `added` ones are put
  // in their places, or, when objects have moved since `version`, everything is sorted again.
  // Entries are Component* or Ref<Component>.
  template <class Entry>
  void keepInHierarchyOrder(std::vector<Entry>& list, std::vector<Entry>& added, uint64_t& version) const;
  const std::vector<GameObject*>& keptRoots() const { return keptRoots_; }
  const std::vector<GameObject*>& sceneRoots() const { return sceneRoots_; }

  // Scenes.
  void loadScene(const std::string& name);
  int activeSceneIndex() const { return sceneIndex_; }
  const std::string& activeSceneName() const { return sceneName_; }
  const std::vector<std::string>& buildList() const { return buildList_; }
  void loadSceneNow(const std::string& name);  // start-up and tests

  // Messages.
  void send(ObjectRef target, const std::string& method, const Value& arg = {});
  void broadcast(ObjectRef target, const std::string& method, const Value& arg = {});
  // Calls one component's handler (animation events, data-bound clicks). Returns false if it has none.
  bool callHandler(Component& c, const std::string& method, const Value& arg, const char* boundary);
  // The same with the handler already looked up.
  void callHandler(Component& c, const HandlerFn& h, const std::string& method, const Value& arg, const char* boundary);

  // Frame loop. The clocks count ticks of 1/3 µs, in which a 60th of a second is a whole
  // number: a fixed frame at x3 is exactly 0.05 s, so each 0.05 s wait takes one frame.
  static constexpr int64_t kTicksPerMicro = 3;
  static constexpr int64_t kTicksPerSecond = 1000000 * kTicksPerMicro;
  static constexpr int64_t kFixedFrameTicks = kTicksPerSecond / 60;
  void frame(int64_t realMicros);  // one frame of a measured real duration (windowed)
  void fixedFrame();               // one frame of exactly 1/60 s (headless and tests)
  uint64_t frameNumber() const { return frame_; }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  bool finished() const { return finished_; }

  // Time.
  int64_t realMicros() const { return realTicks_ / kTicksPerMicro; }
  int64_t scaledMicros() const { return scaledTicks_ / kTicksPerMicro; }
  int64_t realTicks() const { return realTicks_; }
  int64_t scaledTicks() const { return scaledTicks_; }
  float timeScale() const { return scale_; }
  void setTimeScale(float v);
  float deltaTime() const { return dt_; }
  float unscaledDeltaTime() const { return udt_; }

  // Services.
  Store& store() { return *store_; }
  Random& random() { return *random_; }
  Analytics& analytics() { return *services_.analytics; }
  Input& input() { return input_; }
  Trace* trace() const { return trace_; }
  void emit(const char* ev, std::initializer_list<TraceField> fields);
  void log(LogLevel level, const std::string& text, ObjectRef context = {});
  void failure(const std::string& text);
  const std::vector<LogLine>& logLines() const { return logLines_; }
  void clearLog() { logLines_.clear(); }
  // Runs f; a Failure or std::exception becomes one failure line:
  //   failure in <boundary> <Class>.<method> on "<object>": <kind>: <what>
  template <class F>
  bool guarded(const char* boundary, const Component* c, std::string_view method, F&& f) {
    try {
      f();
      return true;
    } catch (const Failure& e) {
      reportFailure(boundary, c, method, e.kind(), e.what());
    } catch (const std::exception& e) {
      reportFailure(boundary, c, method, "exception", e.what());
    }
    return false;
  }

  // Screen and application.
  int screenWidth() const { return screenW_; }
  int screenHeight() const { return screenH_; }
  void setScreenSize(int w, int h) {
    screenW_ = w;
    screenH_ = h;
  }
  int screenRatioWhole() const { return screenH_ <= 0 ? 0 : screenW_ / screenH_; }
  const std::string& systemLanguage() const { return config_.lang; }
  bool openLink(const std::string& url);

  // Modules, in phase order of registration.
  void addModule(std::unique_ptr<EngineModule> m);
  template <class M>
  M* module() const {
    for (auto& m : modules_)
      if (auto* p = dynamic_cast<M*>(m.get())) return p;
    return nullptr;
  }

  RoutineScheduler& routines() { return *routines_; }
  // True while objects are removed without running game code (scene unload, shutdown):
  // modules drop contact ends instead of reporting them.
  bool unloading() const { return unloadingScene_ || unloadingAll_; }
  const nlohmann::json* sceneJson() const { return sceneJson_; }

  // Used by the scene model.
  void nameChanged(GameObject& o, const std::string& oldName);
  void activeChanged(GameObject& o, bool wasActiveInHierarchy);
  void enabledChanged(Component& c);
  void leftDyingParent(GameObject& o);  // moved out from under a pending destroy, active all along
  void reparented(GameObject& o);
  void reparented(GameObject& o, GameObject* oldParent, bool keepWorld);
  Component& attach(GameObject& o, std::unique_ptr<Component> c, const ClassInfo& info);
  bool isKept(const GameObject& o) const;
  std::vector<GameObject*>& siblingsOf(GameObject& o);
  std::string objectPath(const GameObject& o) const;

 private:
  // Slots own their objects; handles read them through detail::g_objects.
  using Slot = detail::ObjectSlot;
  struct SlotList : std::vector<Slot> {
    SlotList() = default;
    SlotList(const SlotList&) = delete;
    SlotList& operator=(const SlotList&) = delete;
    ~SlotList();  // frees what a failed construction left
  };
  void publishSlots();
  void hierarchyKey(const Component& c, std::vector<int>& key,
                    const std::unordered_map<const GameObject*, int>* rootPlace) const;
  std::unordered_map<const GameObject*, int> rootPlaces() const;  // each root's place in hierarchy order
  void reportFailure(const char* boundary, const Component* c, std::string_view method, const char* kind,
                     const char* what);
  GameObject& newObject(const std::string& name, GameObject* parent);
  ObjectRef instantiate(const TemplateData& t, GameObject* parent, bool clone, const Vec3* pos, const float* rot);
  GameObject& buildTree(const nlohmann::json& node, GameObject* parent, LoadContext& ctx,
                        std::vector<GameObject*>& made, const std::string& source, const std::string& objPath);
  GameObject& buildKept(const nodes::KeptNode& node, GameObject* parent, LoadContext& ctx,
                        std::vector<GameObject*>& made, const std::string& source);
  void finishBuild(GameObject& root, LoadContext& ctx, std::vector<GameObject*>& made, bool sceneLoad);
  void queueStart(Component& c);
  void runStartQueue();
  void runUpdates();
  void sweep();
  void commitStore();
  void freeObject(GameObject& o);
  void indexName(GameObject& o);
  void unindexName(GameObject& o, const std::string& name);
  void unloadScene();
  void collectSubtree(GameObject& o, std::vector<GameObject*>& out) const;
  void requeueParked(const std::vector<GameObject*>& objects);
  void park(const Ref<Component>& r, Component& c);
  void buildScene(const nlohmann::json& scene, const std::string& source);
  void advance(int64_t realTicks);

  Registry& registry_;
  EngineConfig config_;
  Services services_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<Random> random_;
  LinkOpener links_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  Input input_;
  Trace* trace_ = nullptr;
  std::vector<LogLine> logLines_;

  SlotList slots_;
  std::vector<uint32_t> freeSlots_;
  // Swept objects, out of every list and retired, whose memory goes back a few at a time: a
  // crowd's deaths in one frame free hundreds of objects, a cost the frames after can share.
  std::vector<std::unique_ptr<GameObject>> retired_;
  void releaseRetired(std::size_t most);
  uint64_t nextId_ = 1;
  uint64_t nextSerial_ = 1;
  uint64_t orderVersion_ = 0;
  std::vector<GameObject*> keptRoots_, sceneRoots_;
  // Objects by name, in no order: find ranks them by the hierarchy. Each knows its place, so a
  // crowd's many same-named children leave in one step rather than a search.
  std::unordered_map<std::string, std::vector<GameObject*>> names_;
  std::deque<Ref<Component>> startQueue_;
  // Start entries waiting for their component to be enabled on an active object, by object;
  // the sequence number keeps the order in which they were parked.
  struct Parked {
    uint64_t seq;
    Ref<Component> ref;
  };
  std::unordered_map<const GameObject*, std::vector<Parked>> parked_;
  uint64_t nextParkSeq_ = 0;
  std::vector<ObjectRef> pendingDestroy_;
  // Components whose class has update or lateUpdate, in hierarchy order; new ones wait in
  // updatersAdded_ until the next update phase puts them in their places.
  std::vector<Ref<Component>> updaters_, updatersAdded_;
  uint64_t updatersOrderVersion_ = 0;

  std::vector<std::string> buildList_;
  std::string sceneName_;
  int sceneIndex_ = -1;
  std::string requestedScene_;
  bool hasRequest_ = false;

  uint64_t frame_ = 0;
  int64_t realTicks_ = 0, scaledTicks_ = 0;
  float scale_ = 1.0f;
  float dt_ = 0, udt_ = 0;
  bool quitRequested_ = false;
  bool finished_ = false;
  int screenW_, screenH_;
  bool unloadingScene_ = false, unloadingAll_ = false;
  std::unordered_map<uint64_t, std::vector<std::string>> failuresSeen_;  // by component serial
  std::string saveError_;  // the last failed commit's error, until one succeeds
  int64_t saveErrorLoggedUs_ = 0;
  const nlohmann::json* sceneJson_ = nullptr;
};

}  // namespace engine
