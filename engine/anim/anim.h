#pragma once
// Keyframed clips, animator controllers (parameters, states, transitions), clip players,
// and the module that advances them on scaled time and fires their events.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/content/refs.h"
#include "engine/content/registry.h"
#include "engine/msg/value.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/module.h"
#include "engine/scene/name.h"
#include "engine/scene/types.h"

namespace engine {

class Engine;
class Registry;
class AnimationSystem;

// ---- clips (kind "clip") ------------------------------------------------------------------------

// "alpha" and "color.r", "color.g", "color.b", "color.a" are one channel of a colour each.
enum class AnimProperty { position, scale, color, channel, active, fill };

struct AnimKey {
  float t = 0;
  float v[4] = {0, 0, 0, 0};
};

struct AnimTrack {
  std::string object;  // relative to the animated object; "" is the object itself
  AnimProperty property = AnimProperty::position;
  int dims = 1;               // values per key: 2 keeps z (position, scale), 3 keeps alpha (color)
  int channel = 0;            // of a channel track: 0 red, 1 green, 2 blue, 3 alpha
  std::vector<AnimKey> keys;  // ascending time

  // Linear between keys, held beyond them; "active" is stepped.
  void sample(float t, float out[4]) const;
  // The same, starting from the key `at` found last time (time mostly moves within one pair of
  // keys); `at` is checked before use and left at the key found.
  void sample(float t, float out[4], std::size_t& at) const;
};

struct AnimEvent {
  float time = 0;
  std::string function;
  Value arg;
  // The handler of `function` per component class (by class id; null: none), looked up at the
  // first crossing on that class. Classes register their handlers before anything plays.
  mutable std::vector<std::pair<int, const HandlerFn*>> handlers;

  const HandlerFn* handlerOf(const ClassInfo& c) const;
};

struct AnimationClip {
  std::string path;
  float length = 1;
  bool loop = false;
  std::vector<AnimTrack> tracks;
  std::vector<AnimEvent> events;  // ascending time, data order among equal times
};
using AnimClipRef = ResourceRef<AnimationClip>;

// ---- animator controllers (kind "animator") -------------------------------------------------------

struct AnimatorParameter {
  std::string name;
  Name key;  // the name, interned
  bool isFloat = false;
  float defaultValue = 0;  // bools as 0 / 1
};

struct AnimatorState {
  std::string name;
  AnimClipRef clip;     // none: a state that animates nothing
  int speedParam = -1;  // index of a float parameter, or -1
};

struct AnimatorCondition {
  int param = 0;
  bool value = true;
};

struct AnimatorTransition {
  int from = -1;  // -1: any state ("*")
  int to = 0;
  std::vector<AnimatorCondition> when;
};

struct AnimatorController {
  std::string path;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // data order
  int entry = -1;                               // -1 only when there are no states

  int findParameter(const std::string& name) const;
  int findParameter(Name name) const;
  int findState(const std::string& name) const;
};
using AnimatorRef = ResourceRef<AnimatorController>;

// ---- colour targets --------------------------------------------------------------------------------

// How colour and channel tracks reach a component class. Image and Text are known here;
// other modules add theirs (world sprites) at registration. A class without an entry but with
// a registered "color" field still takes full RGBA writes through that field.
struct ColorAccess {
  std::function<Color(const Component&)> get;
  std::function<void(Component&, Color)> set;
};
void registerColorTarget(const std::string& className, ColorAccess access);

// ---- playback state shared by animators and clip players ------------------------------------------

namespace detail {
inline constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);

struct ClipCursor {
  const AnimationClip* clip = nullptr;
  float time = 0;
  bool fresh = true;  // no advance yet since the (re)start: events at 0 still fire
  bool finished = false;
  uint32_t generation = 0;         // bumps on every (re)start, so a handler's restart ends the old batch
  std::size_t nextEvent = 0;       // where the last advance stopped among the clip's events
  std::vector<ObjectRef> targets;  // one per track, resolved lazily
  std::vector<std::size_t> keyAt;  // per track, the key its last sample started from
  // The targets as of the animated object's GameObject::treeVersion() `resolvedAt` (null: missing).
  // Targets lie below the object, so while it holds, each is still there and each missing one
  // still missing: a rig's unused tracks are looked up once, not every frame.
  std::vector<GameObject*> live;
  uint64_t resolvedAt = 0;
  bool resolved = false;
  void resolve(GameObject& self);
  // Per event: the components of the animated object that handle it (serial, place and handler),
  // as of a component count. Components are only ever added to an object, so a new count means a
  // look again.
  struct Receivers {
    std::size_t components = 0;
    std::vector<std::pair<ComponentAt, const HandlerFn*>> list;
  };
  struct ClipReceivers {
    const AnimationClip* clip = nullptr;
    std::vector<Receivers> byEvent;  // in the clip's event order
  };
  std::vector<ClipReceivers> receivers;  // per clip played, the few a model has
  Receivers& receiversOf(const AnimEvent* ev);

  void restart(const AnimationClip* c);
  // Moves time by delta; appends the crossed events in time order.
  void advance(float delta, std::vector<const AnimEvent*>& crossed);
  void writeTracks(GameObject& self);
};
}  // namespace detail

// ---- components -----------------------------------------------------------------------------------

using detail::kNoSlot;

class Animator : public Component {
 public:
  Animator();
  ~Animator() override;
  void engineRetire() override;

  // Unknown names (and the other type's names) read false / 0; setting them does nothing.
  bool getBool(const std::string& name) const;
  void setBool(const std::string& name, bool v);
  float getFloat(const std::string& name) const;
  void setFloat(const std::string& name, float v);
  // The same by an interned name, for callers that ask every frame: no string compares.
  bool getBool(Name name) const;
  void setBool(Name name, bool v);

  float speed() const { return speed_; }
  void setSpeed(float v);  // negative or NaN acts as 0

  const std::string& stateName() const;  // "" without a controller or states
  float stateTime() const { return cursor_.time; }

  const AnimatorRef& controller() const { return controller_; }

  // Phase 7: transitions, then time, then tracks, then events.
  void advance(float scaledDt);

  void engineAttach() override;
  void onActivation(bool active) override;

 private:
  friend void registerAnimation(Registry&);
  friend class AnimationSystem;
  AnimationSystem* system_ = nullptr;
  std::size_t slot_ = kNoSlot;  // in the system's list, once placed there
  bool dormant_ = false;        // slot_ is then in its list of those set aside
  void resetParameters();
  void enterState(int state);
  void syncController();
  bool conditionsHold(const AnimatorTransition& t) const;
  void setValue(int param, float v);  // param -1: nothing

  AnimatorRef controller_;
  float speed_ = 1;
  const AnimatorController* boundTo_ = nullptr;  // the controller the parameters belong to
  std::vector<float> values_;
  int state_ = -1;
  // No transition held for the current state and parameter values: until one of them changes,
  // none will, and the checks are left out.
  bool settled_ = false;
  detail::ClipCursor cursor_;
};

// Named clips for a ClipPlayer ("clips": {name: path}).
struct ClipTable {
  std::map<std::string, AnimClipRef> clips;
};

class ClipPlayer : public Component {
 public:
  ClipPlayer();
  ~ClipPlayer() override;
  void engineRetire() override;

  void play(const std::string& name);  // from 0, replacing what plays; unknown name: a warning
  void play();                         // the default clip
  void stop();
  bool isPlaying() const { return playing_; }
  const std::string& clipName() const { return current_; }  // the last clip started
  float time() const { return cursor_.time; }

  bool hasClip(const std::string& name) const { return table_.clips.count(name) != 0; }
  void setClip(const std::string& name, AnimClipRef clip);
  const std::string& defaultClip() const { return defaultClip_; }
  bool playAutomatically() const { return playAutomatically_; }

  void advance(float scaledDt);

  void engineAttach() override;
  void onActivation(bool active) override;

 private:
  friend void registerAnimation(Registry&);
  friend class AnimationSystem;
  AnimationSystem* system_ = nullptr;
  std::size_t slot_ = kNoSlot;
  bool dormant_ = false;
  ClipTable table_;
  std::string defaultClip_;
  bool playAutomatically_ = true;
  bool playing_ = false;
  std::string current_;
  detail::ClipCursor cursor_;
};

// ---- the module -----------------------------------------------------------------------------------

class AnimationSystem : public EngineModule {
 public:
  explicit AnimationSystem(Engine& e);
  void animationPhase(float scaledDt) override;
  bool firstTime(const std::string& warningKey) { return warned_.insert(warningKey).second; }
  void add(Component& animated);     // an Animator or ClipPlayer, once it is attached
  void remove(Component& animated);  // from its destructor, in constant time once placed
  void wake(Component& animated);    // its object became active in the hierarchy

 private:
  std::size_t& slotOf(Component& animated) const;
  bool& dormantOf(Component& animated) const;
  void place();

  Engine& engine_;
  // Every animator and clip player, in hierarchy order (those on inactive objects are skipped
  // as the phase walks it), and those attached since the last phase. Each leaves the lists
  // from its destructor: a placed one knows its slot, which the phase renumbers after a change.
  std::vector<Component*> animated_, added_;
  // Those found on inactive objects, set aside until their object turns active (their activation
  // hook wakes them): a pool of hidden units costs the phase nothing. Slots index this list.
  std::vector<Component*> dormant_;
  const ClassInfo* animatorClass_ = nullptr;
  const ClassInfo* playerClass_ = nullptr;
  bool holes_ = false;  // animated_ holds nulls where components went
  uint64_t orderVersion_ = 0;
  std::set<std::string> warned_;  // content warnings are given once per run
};

void registerAnimation(Registry& r);
void addAnimationModule(Engine& e);  // also registers the "clip" and "animator" loaders

}  // namespace engine
