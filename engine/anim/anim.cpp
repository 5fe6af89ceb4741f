#include "engine/anim/anim.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/anim/load.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/ui.h"

namespace engine {

// "clips": {name: path}. Declared before registration instantiates the field decoder.
namespace detail {
template <>
void decodeValue<ClipTable>(const nlohmann::json& j, ClipTable& out, LoadContext&) {
  if (!j.is_object()) typeError("{name: clip path}", j);
  out.clips.clear();
  for (auto& [name, v] : j.items()) {
    const void* data = nullptr;
    std::string path;
    try {
      decodeResource(v, typeid(const AnimationClip*), data, path);
    } catch (const ContentError& e) {
      throw ContentError("clip \"" + name + "\": " + e.what());
    }
    out.clips[name] = AnimClipRef(static_cast<const AnimationClip*>(data), path);
  }
}
}  // namespace detail

namespace {

constexpr int kMaxWraps = 100;

// Animated components alive anywhere; the phase skips its hierarchy walk when there are none.
int g_animated = 0;

std::map<std::string, ColorAccess>& colorTargets() {
  static std::map<std::string, ColorAccess> m;
  return m;
}

const ColorAccess* colorAccessFor(const ClassInfo& info) {
  auto& m = colorTargets();
  for (const ClassInfo* c = &info; c; c = c->base) {
    auto it = m.find(c->name);
    if (it != m.end()) return &it->second;
  }
  return nullptr;
}

void warnOnce(const std::string& key, const std::string& text, ObjectRef context) {
  Engine* e = Engine::currentOrNull();
  AnimationSystem* sys = e ? e->module<AnimationSystem>() : nullptr;
  if (sys && sys->firstTime(key)) e->log(LogLevel::warning, text, context);
}

void writeColor(GameObject& o, const AnimTrack& track, const float v[4]) {
  for (auto& c : o.components()) {
    const ColorAccess* a = colorAccessFor(c->classInfo());
    if (!a) continue;
    Color cur = a->get(*c);
    Color next = cur;
    if (track.property == AnimProperty::channel) {
      float* channels[] = {&next.r, &next.g, &next.b, &next.a};
      *channels[track.channel & 3] = v[0];
    } else {
      next.r = v[0], next.g = v[1], next.b = v[2];
      if (track.dims >= 4) next.a = v[3];
    }
    if (!(next == cur)) a->set(*c, next);
    return;
  }
  // A class nobody described: its "color" field can still take a whole colour.
  for (auto& c : o.components()) {
    const FieldInfo* f = c->classInfo().findField("color");
    if (!f) continue;
    if (track.property == AnimProperty::channel || track.dims < 4) {
      warnOnce("partial:" + c->className(),
               "animation: " + c->className() + " takes only whole [r, g, b, a] colours from clips", o.ref());
      return;
    }
    try {
      LoadContext ctx;
      f->set(c.get(), nlohmann::json::array({v[0], v[1], v[2], v[3]}), ctx);
    } catch (const std::exception& e) {
      warnOnce("field:" + c->className(), "animation: cannot set " + c->className() + ".color: " + e.what(), o.ref());
    }
    return;
  }
}

void apply(GameObject& o, const AnimTrack& track, const float v[4]) {
  Transform& tr = o.transform();
  switch (track.property) {
    case AnimProperty::position: {
      Vec3 cur = tr.localPosition();
      Vec3 next{v[0], v[1], track.dims >= 3 ? v[2] : cur.z};
      if (!(next == cur)) tr.setLocalPosition(next);
      break;
    }
    case AnimProperty::scale: {
      Vec3 cur = tr.localScale();
      Vec3 next{v[0], v[1], track.dims >= 3 ? v[2] : cur.z};
      if (!(next == cur)) tr.setLocalScale(next);
      break;
    }
    case AnimProperty::color:
    case AnimProperty::channel: writeColor(o, track, v); break;
    case AnimProperty::active: o.setActive(v[0] != 0); break;
    case AnimProperty::fill:
      if (Image* img = o.getComponent<Image>(); img && img->fillAmount() != v[0]) img->setFillAmount(v[0]);
      break;
  }
}

// Each crossed event goes to every component of the animated object, in time order. The batch
// ends early if the object turns inactive or a handler restarts or stops the cursor's owner.
// Lists reused from one advance to the next, so a frame of a few hundred animators does not
// allocate for each; a nested use (not expected) takes a fresh one.
template <class T>
class Scratch {
 public:
  Scratch() : list_(std::move(spare_)) { list_.clear(); }
  ~Scratch() { spare_ = std::move(list_); }
  std::vector<T>& operator*() { return list_; }

 private:
  static inline std::vector<T> spare_;  // not a function's static: no guard to check per use
  std::vector<T> list_;
};

void fireEvents(Component& owner, detail::ClipCursor& cursor, const std::vector<const AnimEvent*>& events) {
  if (events.empty()) return;
  Engine& e = Engine::current();
  Ref<Component> self = owner.ref<Component>();
  ObjectRef obj = owner.object();
  const uint32_t generation = cursor.generation;
  Scratch<std::pair<ComponentAt, const HandlerFn*>> scratch;
  std::vector<std::pair<ComponentAt, const HandlerFn*>>& receivers = *scratch;
  for (const AnimEvent* ev : events) {
    GameObject* o = obj.tryGet();
    if (!o || !self.tryGet() || !o->activeInHierarchy() || cursor.generation != generation) return;
    // Only those with a handler for it: most events (the walk's steps) have one receiver of many.
    auto& known = cursor.receiversOf(ev);
    if (known.components != o->components().size()) {
      known.list.clear();
      for (std::size_t at = 0; at < o->components().size(); ++at) {
        const Component& c = *o->components()[at];
        if (const HandlerFn* h = ev->handlerOf(c.classInfo())) known.list.push_back({{c.serial(), at}, h});
      }
      known.components = o->components().size();
    }
    receivers.assign(known.list.begin(), known.list.end());  // a handler may add components
    for (const auto& [place, h] : receivers) {
      GameObject* g = obj.tryGet();
      Component* c = g ? g->componentBySerial(place) : nullptr;
      if (!c || !g->activeInHierarchy()) continue;
      e.callHandler(*c, *h, ev->function, ev->arg, "animation event");
    }
  }
}

}  // namespace

const HandlerFn* AnimEvent::handlerOf(const ClassInfo& c) const {
  for (auto& [id, h] : handlers)
    if (id == c.id) return h;
  const HandlerFn* h = c.findHandler(function);
  handlers.emplace_back(c.id, h);
  return h;
}

void registerColorTarget(const std::string& className, ColorAccess access) {
  colorTargets()[className] = std::move(access);
}

// ---- tracks and the cursor --------------------------------------------------------------------------

void AnimTrack::sample(float t, float out[4]) const {
  std::size_t at = 0;
  sample(t, out, at);
}

void AnimTrack::sample(float t, float out[4], std::size_t& at) const {
  if (keys.empty()) return std::fill(out, out + 4, 0.0f);
  auto copy = [&](const AnimKey& k) { std::copy(k.v, k.v + 4, out); };
  if (std::isnan(t) || t <= keys.front().t) return copy(keys.front());
  if (t >= keys.back().t) return copy(keys.back());
  // keys.front().t < t < keys.back().t: the last key at or before t has a successor.
  std::size_t i = at;
  if (!(i + 1 < keys.size() && keys[i].t <= t && t < keys[i + 1].t)) {
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.t; });
    i = std::size_t(it - keys.begin()) - 1;
  }
  at = i;
  const AnimKey& a = keys[i];
  const AnimKey& b = keys[i + 1];
  if (property == AnimProperty::active) return copy(a);
  const float f = (t - a.t) / (b.t - a.t);  // b.t > t >= a.t
  for (int i = 0; i < 4; ++i) out[i] = a.v[i] + (b.v[i] - a.v[i]) * f;
}

namespace detail {

// The event's receivers, looked up by its place in its clip: an event is one of the current clip's.
ClipCursor::Receivers& ClipCursor::receiversOf(const AnimEvent* ev) {
  ClipReceivers* own = nullptr;
  for (ClipReceivers& r : receivers)
    if (r.clip == clip) {
      own = &r;
      break;
    }
  if (!own) {
    own = &receivers.emplace_back();
    own->clip = clip;
  }
  if (own->byEvent.size() != clip->events.size()) own->byEvent.assign(clip->events.size(), Receivers{});
  return own->byEvent[std::size_t(ev - clip->events.data())];
}

void ClipCursor::restart(const AnimationClip* c) {
  clip = c;
  time = 0;
  fresh = true;
  finished = false;
  ++generation;
  nextEvent = 0;
  targets.clear();
  resolved = false;
}

void ClipCursor::advance(float delta, std::vector<const AnimEvent*>& crossed) {
  if (!clip || finished || !(delta > 0) || !std::isfinite(delta)) return;
  const float len = clip->length;
  // Events are in time order (the loader sorts them): start at the first one past `from`.
  auto collect = [&](float from, float to, bool inclusive) {
    const auto& evs = clip->events;
    const std::size_t n = evs.size();
    auto before = [&](const AnimEvent& e) { return inclusive ? e.time < from : e.time <= from; };
    // Mostly where the last advance stopped; checked, as a restart or a wrap moves it.
    std::size_t i = nextEvent;
    if (!(i <= n && (i == 0 || before(evs[i - 1])) && (i == n || !before(evs[i]))))
      i = std::size_t(std::partition_point(evs.begin(), evs.end(), before) - evs.begin());
    for (; i < n && evs[i].time <= to; ++i) crossed.push_back(&evs[i]);
    nextEvent = i;
  };
  float t0 = time;
  float rest = delta;
  bool inclusive = fresh;
  fresh = false;
  for (int wraps = 0;; ++wraps) {
    const float t1 = t0 + rest;
    if (t1 < len || (clip->loop && t1 == len)) {
      collect(t0, t1, inclusive);
      time = t1;
      return;
    }
    collect(t0, len, inclusive);
    if (!clip->loop) {
      time = len;
      finished = true;
      return;
    }
    if (wraps == kMaxWraps) {
      // The rest of this advance is dropped; the next one wraps from the end as usual.
      time = len;
      return;
    }
    rest = t1 - len;
    t0 = 0;
    inclusive = true;
  }
}

void ClipCursor::resolve(GameObject& self) {
  resolvedAt = self.treeVersion();
  resolved = true;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    GameObject* target = targets[i].tryGet();
    if (!target) {
      // Paths may name children made later; keep looking until one is there.
      targets[i] = self.transform().find(clip->tracks[i].object);
      target = targets[i].tryGet();
    }
    live[i] = target;
  }
}

void ClipCursor::writeTracks(GameObject& self) {
  if (!clip) return;
  const std::size_t n = clip->tracks.size();
  if (targets.size() != n) {
    targets.assign(n, ObjectRef());
    live.assign(n, nullptr);
    keyAt.assign(n, 0);
    resolved = false;
  }
  float v[4];
  if (!resolved || resolvedAt != self.treeVersion()) resolve(self);
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* target = live[i];
    if (!target) continue;
    const AnimTrack& tr = clip->tracks[i];
    // One key holds at every time: a rig's parts the clip keeps still.
    if (tr.keys.size() == 1) std::copy(tr.keys[0].v, tr.keys[0].v + 4, v);
    else tr.sample(time, v, keyAt[i]);
    apply(*target, tr, v);
    // Turning an object on or off runs game code, which may change the tree; moves and
    // scales run none.
    if (tr.property != AnimProperty::position && tr.property != AnimProperty::scale && resolvedAt != self.treeVersion())
      resolve(self);
  }
}

}  // namespace detail

// ---- controllers ---------------------------------------------------------------------------------

int AnimatorController::findParameter(const std::string& name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return int(i);
  return -1;
}

int AnimatorController::findParameter(Name name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].key == name) return int(i);
  return -1;
}

int AnimatorController::findState(const std::string& name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return int(i);
  return -1;
}

// ---- Animator ------------------------------------------------------------------------------------

Animator::Animator() { ++g_animated; }
Animator::~Animator() {
  --g_animated;
  if (system_) system_->remove(*this);
}

void Animator::engineRetire() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

void Animator::engineAttach() {
  if ((system_ = Engine::current().module<AnimationSystem>())) system_->add(*this);
  setSpeed(speed_);
  boundTo_ = nullptr;
  syncController();
}

void Animator::onActivation(bool active) {
  if (active && system_) system_->wake(*this);
  if (active && boundTo_) enterState(boundTo_->entry);
}

void Animator::syncController() {
  if (controller_.tryGet() == boundTo_) return;
  boundTo_ = controller_.tryGet();
  resetParameters();
  enterState(boundTo_ ? boundTo_->entry : -1);
}

void Animator::resetParameters() {
  settled_ = false;
  values_.clear();
  if (boundTo_)
    for (const AnimatorParameter& p : boundTo_->parameters) values_.push_back(p.defaultValue);
}

void Animator::enterState(int s) {
  const AnimatorController* c = boundTo_;
  state_ = c && s >= 0 && std::size_t(s) < c->states.size() ? s : -1;
  settled_ = false;
  cursor_.restart(state_ >= 0 ? c->states[std::size_t(state_)].clip.tryGet() : nullptr);
}

namespace {
// Index of a parameter of the wanted type, or -1.
template <class Key>
int paramIndex(const AnimatorController* c, const std::vector<float>& values, const Key& name, bool wantFloat) {
  if (!c) return -1;
  int i = c->findParameter(name);
  if (i < 0 || std::size_t(i) >= values.size() || c->parameters[std::size_t(i)].isFloat != wantFloat) return -1;
  return i;
}
}  // namespace

bool Animator::getBool(const std::string& name) const {
  int i = paramIndex(boundTo_, values_, name, false);
  return i >= 0 && values_[std::size_t(i)] != 0;
}

void Animator::setValue(int i, float v) {
  if (i < 0) return;
  float& slot = values_[std::size_t(i)];
  // Game code sets the same values every frame; only a change can make a transition hold.
  if (slot != v) settled_ = false;
  slot = v;
}

void Animator::setBool(const std::string& name, bool v) {
  setValue(paramIndex(boundTo_, values_, name, false), v ? 1.0f : 0.0f);
}

float Animator::getFloat(const std::string& name) const {
  int i = paramIndex(boundTo_, values_, name, true);
  return i >= 0 ? values_[std::size_t(i)] : 0.0f;
}

void Animator::setFloat(const std::string& name, float v) { setValue(paramIndex(boundTo_, values_, name, true), v); }

bool Animator::getBool(Name name) const {
  int i = paramIndex(boundTo_, values_, name, false);
  return i >= 0 && values_[std::size_t(i)] != 0;
}

void Animator::setBool(Name name, bool v) { setValue(paramIndex(boundTo_, values_, name, false), v ? 1.0f : 0.0f); }

void Animator::setSpeed(float v) { speed_ = v >= 0 ? v : 0.0f; }

const std::string& Animator::stateName() const {
  static const std::string none;
  if (!boundTo_ || state_ < 0 || std::size_t(state_) >= boundTo_->states.size()) return none;
  return boundTo_->states[std::size_t(state_)].name;
}

bool Animator::conditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.when) {
    if (c.param < 0 || std::size_t(c.param) >= values_.size()) return false;
    if ((values_[std::size_t(c.param)] != 0) != c.value) return false;
  }
  return true;
}

void Animator::advance(float scaledDt) {
  syncController();
  const AnimatorController* c = boundTo_;
  if (!c || state_ < 0) return;
  // "*" first, then the current state's own; the first that holds wins, one per update.
  if (!settled_) {
    int next = -1;
    for (const AnimatorTransition& t : c->transitions)
      if (t.from < 0 && t.to != state_ && conditionsHold(t)) {
        next = t.to;
        break;
      }
    if (next < 0)
      for (const AnimatorTransition& t : c->transitions)
        if (t.from == state_ && conditionsHold(t)) {
          next = t.to;
          break;
        }
    if (next >= 0) enterState(next);
    else settled_ = true;
  }

  const AnimatorState& st = c->states[std::size_t(state_)];
  float multiplier = 1;
  if (st.speedParam >= 0 && std::size_t(st.speedParam) < values_.size())
    multiplier = values_[std::size_t(st.speedParam)];
  const float delta = scaledDt * (speed_ >= 0 ? speed_ : 0.0f) * multiplier;
  Scratch<const AnimEvent*> scratch;
  std::vector<const AnimEvent*>& crossed = *scratch;
  cursor_.advance(delta, crossed);
  cursor_.writeTracks(gameObject());
  if (!crossed.empty()) fireEvents(*this, cursor_, crossed);
}

// ---- ClipPlayer ----------------------------------------------------------------------------------

ClipPlayer::ClipPlayer() { ++g_animated; }
ClipPlayer::~ClipPlayer() {
  --g_animated;
  if (system_) system_->remove(*this);
}

void ClipPlayer::engineRetire() {
  if (system_) system_->remove(*this);
  system_ = nullptr;
}

void ClipPlayer::engineAttach() {
  if ((system_ = Engine::current().module<AnimationSystem>())) system_->add(*this);
  if (playAutomatically_ && !defaultClip_.empty() && gameObject().activeInHierarchy()) play();
}

void ClipPlayer::onActivation(bool active) {
  if (active && system_) system_->wake(*this);
  if (active && playAutomatically_ && !defaultClip_.empty()) play();
}

void ClipPlayer::play(const std::string& name) {
  auto it = table_.clips.find(name);
  if (it == table_.clips.end() || !it->second) {
    Engine::current().log(LogLevel::warning, "ClipPlayer: no clip \"" + name + "\"", object());
    return;
  }
  current_ = name;
  playing_ = true;
  cursor_.restart(it->second.tryGet());
}

void ClipPlayer::play() {
  if (defaultClip_.empty()) {
    Engine::current().log(LogLevel::warning, "ClipPlayer: no default clip", object());
    return;
  }
  play(defaultClip_);
}

void ClipPlayer::stop() {
  playing_ = false;
  ++cursor_.generation;
}

void ClipPlayer::setClip(const std::string& name, AnimClipRef clip) { table_.clips[name] = std::move(clip); }

void ClipPlayer::advance(float scaledDt) {
  if (!playing_) return;
  Scratch<const AnimEvent*> scratch;
  std::vector<const AnimEvent*>& crossed = *scratch;
  cursor_.advance(scaledDt, crossed);
  cursor_.writeTracks(gameObject());
  if (cursor_.finished) playing_ = false;
  if (!crossed.empty()) fireEvents(*this, cursor_, crossed);
}

// ---- module and registration ---------------------------------------------------------------------

AnimationSystem::AnimationSystem(Engine& e) : engine_(e) {}

void AnimationSystem::add(Component& animated) { added_.push_back(&animated); }

void AnimationSystem::remove(Component& animated) {
  std::size_t& slot = slotOf(animated);
  if (bool& dormant = dormantOf(animated); dormant) {
    dormant = false;
    Component* last = dormant_.back();
    dormant_[slot] = last;
    slotOf(*last) = slot;
    dormant_.pop_back();
    slot = kNoSlot;
    return;
  }
  if (slot != kNoSlot) {
    // A hole, closed at the next phase: erasing from the middle of a crowd's list moved it all.
    animated_[slot] = nullptr;
    slot = kNoSlot;
    holes_ = true;
    return;
  }
  // Not placed yet: among the few attached since the last phase.
  if (auto it = std::find(added_.begin(), added_.end(), &animated); it != added_.end()) added_.erase(it);
}

// Back among those the phase walks, in its place in hierarchy order.
void AnimationSystem::wake(Component& animated) {
  if (!dormantOf(animated)) return;
  remove(animated);
  add(animated);
}

bool& AnimationSystem::dormantOf(Component& c) const {
  const ClassInfo* k = &c.classInfo();
  if (k && k == animatorClass_) return static_cast<Animator&>(c).dormant_;
  if (k && k == playerClass_) return static_cast<ClipPlayer&>(c).dormant_;
  if (auto* a = dynamic_cast<Animator*>(&c)) return a->dormant_;
  return dynamic_cast<ClipPlayer&>(c).dormant_;
}

std::size_t& AnimationSystem::slotOf(Component& c) const {
  const ClassInfo* k = &c.classInfo();
  if (k && k == animatorClass_) return static_cast<Animator&>(c).slot_;
  if (k && k == playerClass_) return static_cast<ClipPlayer&>(c).slot_;
  if (auto* a = dynamic_cast<Animator*>(&c)) return a->slot_;
  return dynamic_cast<ClipPlayer&>(c).slot_;
}

// The list closed up and in hierarchy order, each entry knowing its slot.
void AnimationSystem::place() {
  if (!holes_ && added_.empty() && engine_.orderVersion() == orderVersion_) return;
  if (holes_) {
    animated_.erase(std::remove(animated_.begin(), animated_.end(), nullptr), animated_.end());
    holes_ = false;
  }
  // The list stays in hierarchy order through creations and frees; the walk touches no other object.
  engine_.keepInHierarchyOrder(animated_, added_, orderVersion_);
  for (std::size_t i = 0; i < animated_.size(); ++i) slotOf(*animated_[i]) = i;
}

void AnimationSystem::animationPhase(float scaledDt) {
  if (g_animated <= 0) return;
  // Told apart by their class records: a cast per component per frame showed in profiles.
  const ClassInfo* animatorClass = animatorClass_ = engine_.registry().findClass(typeid(Animator));
  const ClassInfo* playerClass = playerClass_ = engine_.registry().findClass(typeid(ClipPlayer));
  place();
  for (Component*& c : animated_) {
    if (!c->gameObject().activeInHierarchy()) {
      // Set aside until its object is active again.
      std::size_t& slot = slotOf(*c);
      slot = dormant_.size();
      dormantOf(*c) = true;
      dormant_.push_back(c);
      c = nullptr;
      holes_ = true;
    }
  }
  // Work created by events this phase waits for the next frame: those attached meanwhile wait in
  // added_, and one freed meanwhile leaves a null in its slot, so the list itself tells who is
  // still there.
  for (std::size_t i = 0; i < animated_.size(); ++i) {
    Component* c = animated_[i];
    if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
    const ClassInfo* k = &c->classInfo();
    if (k == animatorClass) {
      auto* a = static_cast<Animator*>(c);
      engine_.guarded("animation", c, "advance", [&] { a->advance(scaledDt); });
    } else if (k == playerClass) {
      auto* p = static_cast<ClipPlayer*>(c);
      engine_.guarded("animation", c, "advance", [&] { p->advance(scaledDt); });
    }
  }
}

void registerAnimation(Registry& r) {
  r.component<Animator>("Animator").field("controller", &Animator::controller_).field("speed", &Animator::speed_);
  r.component<ClipPlayer>("ClipPlayer")
      .field("clips", &ClipPlayer::table_)
      .field("defaultClip", &ClipPlayer::defaultClip_)
      .field("playAutomatically", &ClipPlayer::playAutomatically_);
  registerColorTarget("Image", {[](const Component& c) { return static_cast<const Image&>(c).color; },
                                [](Component& c, Color v) { static_cast<Image&>(c).color = v; }});
  registerColorTarget("Text", {[](const Component& c) { return static_cast<const Text&>(c).color; },
                               [](Component& c, Color v) { static_cast<Text&>(c).color = v; }});
}

void addAnimationModule(Engine& e) {
  Resources& res = e.resources();
  res.registerLoader(typeid(const AnimationClip*), ResourceKind::clip,
                     [](const std::string& path, const ResourceEntry& entry,
                        const nlohmann::json&) -> std::shared_ptr<void> { return anim::loadClip(path, entry.json); });
  res.registerLoader(
      typeid(const AnimatorController*), ResourceKind::animator,
      [&res](const std::string& path, const ResourceEntry& entry, const nlohmann::json&) -> std::shared_ptr<void> {
        return anim::loadController(path, entry.json, res);
      });
  e.addModule(std::make_unique<AnimationSystem>(e));
}

}  // namespace engine
