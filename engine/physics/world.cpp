// The physics module: the Box2D world, fixed steps, body and fixture life cycles, the
// transform sync, and contact dispatch.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/registry.h"
#include "engine/physics/internal.h"

namespace engine {

using physics_detail::ColliderState;
using physics_detail::ContactEvent;
using physics_detail::Host;
using physics_detail::kNoIndex;
using physics_detail::PairKey;
using physics_detail::PairState;
using physics_detail::Proxy;
using physics_detail::WorldImpl;

namespace {

// Far beyond any field, but small enough that Box2D's products of coordinates stay finite.
constexpr float kMaxCoordinate = 1e8f;
bool usable(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }

// The same rotation the transforms use, so that relative poses agree with world ones.
Vec2 rotate(Vec2 v, float deg) {
  if (deg == 0) return v;
  double r = double(deg) * 3.14159265358979323846 / 180.0;
  double c = std::cos(r), s = std::sin(r);
  return {float(c * v.x - s * v.y), float(s * v.x + c * v.y)};
}

// Below this a segment counts as zero length (Box2D refuses chain links shorter than it).
constexpr float kMinSegment = b2_linearSlop;
constexpr float kMinSide = 0.001f;

b2BodyType toBox2d(BodyType t) {
  switch (t) {
    case BodyType::dynamicBody: return b2_dynamicBody;
    case BodyType::kinematicBody: return b2_kinematicBody;
    case BodyType::staticBody: return b2_staticBody;
  }
  return b2_dynamicBody;
}

uint16_t filterBits(int32_t v) { return uint16_t(uint32_t(v) & 0xFFFFu); }

b2Filter box2dFilter(uint16_t category, uint16_t mask) {
  b2Filter f;
  f.categoryBits = category;
  f.maskBits = mask;
  return f;
}

Proxy* proxyOf(b2Fixture* f) { return reinterpret_cast<Proxy*>(f->GetUserData().pointer); }
Collider* colliderOf(b2Fixture* f) {
  Proxy* p = proxyOf(f);
  return p ? p->collider : nullptr;
}

// The order contact events go out in: by the pair's lower collider serial, then its higher.
bool bySerials(const ContactEvent& a, const ContactEvent& b) {
  return a.serialA != b.serialA ? a.serialA < b.serialA : a.serialB < b.serialB;
}

bool byKey(const WorldImpl::StepKey& x, const WorldImpl::StepKey& y) {
  return x.a != y.a ? x.a < y.a : x.b != y.b ? x.b < y.b : x.at < y.at;
}

// Sorts keys by byKey. Ends come in a few ordered runs (one per removed shape, a step's begins and
// its ends): those are merged, in O(n log runs), rather than sorted afresh. The places make every
// key distinct, so any sort gives the same order.
void sortKeys(std::vector<WorldImpl::StepKey>& keys, std::vector<std::size_t>& runs) {
  constexpr std::size_t kMostRuns = 16;
  runs.clear();
  runs.push_back(0);
  for (std::size_t i = 1; i < keys.size(); ++i)
    if (byKey(keys[i], keys[i - 1])) {
      runs.push_back(i);
      if (runs.size() > kMostRuns) {
        std::sort(keys.begin(), keys.end(), byKey);
        return;
      }
    }
  runs.push_back(keys.size());
  // Neighbouring runs merged pairwise until one is left.
  while (runs.size() > 2) {
    std::size_t out = 1;
    for (std::size_t i = 0; i + 2 < runs.size(); i += 2) {
      std::inplace_merge(keys.begin() + std::ptrdiff_t(runs[i]), keys.begin() + std::ptrdiff_t(runs[i + 1]),
                         keys.begin() + std::ptrdiff_t(runs[i + 2]), byKey);
      runs[out++] = runs[i + 2];
    }
    if (runs.size() % 2 == 0) runs[out++] = runs.back();  // an odd run out waits for the next round
    runs.resize(out);
  }
}

class WakeQuery : public b2QueryCallback {
 public:
  explicit WakeQuery(b2Body* self) : self_(self) {}
  bool ReportFixture(b2Fixture* f) override {
    b2Body* b = f->GetBody();
    if (b != self_ && b->GetType() != b2_staticBody && !b->IsAwake()) b->SetAwake(true);
    return true;
  }

 private:
  b2Body* self_;
};

}  // namespace

// ---- the module ------------------------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e) : engine(e), world(b2Vec2(0.0f, -9.81f)) {
  world.SetContactListener(this);
  world.SetAutoClearForces(true);
}

WorldImpl::~WorldImpl() {
  // Components normally go first; any left must not reach into a dead world.
  overlaps.clear();
  for (Collider* c : colliders) {
    c->world_ = nullptr;
    c->state_->host = nullptr;
    c->state_->proxies.clear();
    c->state_->index = kNoIndex;
  }
  for (Rigidbody* rb : rigidbodies) {
    rb->world_ = nullptr;
    rb->index_ = kNoIndex;
  }
  for (Host* h : hosts) h->body = nullptr;
}

PhysicsWorld::PhysicsWorld(Engine& e) : impl_(std::make_unique<WorldImpl>(e)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec2 PhysicsWorld::gravity() const { return impl_->gravity; }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
std::size_t PhysicsWorld::bodyCount() const { return std::size_t(impl_->world.GetBodyCount()); }
std::size_t PhysicsWorld::contactCount() const { return impl_->pairs.size(); }
std::size_t PhysicsWorld::awakeBodyCount() const {
  std::size_t n = 0;
  for (const b2Body* b = impl_->world.GetBodyList(); b; b = b->GetNext())
    if (b->GetType() != b2_staticBody && b->IsAwake()) ++n;
  return n;
}

void PhysicsWorld::setGravity(Vec2 g) {
  if (!usable(g.x) || !usable(g.y)) {
    impl_->warn("setGravity ignored: gravity must be finite (and within 1e8)", nullptr);
    return;
  }
  impl_->gravityStale = false;
  impl_->applyGravity(g);
}

// An unload marks the next scene's gravity as due; it is read once that scene is in place (at
// the load report, or before the next step at the latest). A setGravity from the new scene's
// attach hooks comes after the scene's data, so it wins.
void PhysicsWorld::sceneLoaded() {
  if (impl_->gravityStale) impl_->readGravity();
}
void PhysicsWorld::sceneUnloaded() { impl_->gravityStale = true; }

void PhysicsWorld::physicsPhase(int64_t dS) {
  WorldImpl& m = *impl_;
  if (m.gravityStale) m.readGravity();
  if (dS <= 0) return;  // time scale 0: no step, and forces wait
  m.accumulator += dS;
  int64_t n = m.accumulator / kStepMicros;
  m.accumulator -= n * kStepMicros;
  if (n > kMaxStepsPerFrame) {
    m.warn("physics: " + std::to_string(n) + " steps were due this frame; " + std::to_string(n - kMaxStepsPerFrame) +
               " dropped",
           nullptr);
    n = kMaxStepsPerFrame;
  }
  for (int64_t i = 0; i < n; ++i) m.step();
}

void PhysicsWorld::step() {
  if (impl_->dispatching || impl_->stepping) {
    impl_->warn("physics step requested from inside a contact dispatch; ignored", nullptr);
    return;
  }
  impl_->step();
}

void WorldImpl::warn(const std::string& text, const GameObject* o) {
  engine.log(LogLevel::warning, text, o ? o->ref() : ObjectRef());
}

void WorldImpl::readGravity() {
  gravityStale = false;
  Vec2 g{0, -9.81f};
  const nlohmann::json* s = engine.sceneJson();
  if (s && s->is_object() && s->contains("gravity")) {
    const nlohmann::json& j = (*s)["gravity"];
    bool ok = j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number();
    if (ok) {
      double x = j[0].get<double>(), y = j[1].get<double>();
      ok = std::isfinite(x) && std::isfinite(y) && std::fabs(x) <= FLT_MAX && std::fabs(y) <= FLT_MAX;
      if (ok) g = {float(x), float(y)};
    }
    if (!ok) {
      warn("scene \"" + engine.activeSceneName() + "\": gravity must be two finite numbers; using (0, -9.81)", nullptr);
      g = {0, -9.81f};
    }
  }
  applyGravity(g);
}

void WorldImpl::applyGravity(Vec2 g) {
  gravity = g;
  world.SetGravity(b2Vec2(g.x, g.y));
}

void WorldImpl::step() {
  syncBeforeStep();
  flush();  // ends from re-homed colliders go out before the step
  stepping = true;
  overlaps.step();
  world.Step(PhysicsWorld::kStepSeconds, 8, 3);
  stepping = false;
  ++steps;
  writeBack();
  settle();
  // Sorted here, where it is cheap; flush finds them in order. Their keys are sorted with their
  // places, which orders them as a stable sort would without moving the events about.
  stepKeys.clear();
  for (std::size_t i = 0; i < stepEvents.size(); ++i)
    stepKeys.push_back({stepEvents[i].serialA, stepEvents[i].serialB, i});
  sortKeys(stepKeys, runScratch);
  for (const StepKey& k : stepKeys) queue.push_back(std::move(stepEvents[k.at]));
  stepEvents.clear();
  flush();
}

namespace {
// Whether the world pose of o may differ from what it was at change count `at`.
bool poseChangedSince(const GameObject& o, uint64_t at) {
  for (const GameObject* g = &o; g; g = g->parent())
    if (g->transform().version() > at) return true;
  return false;
}
}  // namespace

void WorldImpl::syncBeforeStep() {
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    Host& h = *hosts[i];
    if (!h.restore && !poseChangedSince(*h.obj, h.syncedAt)) continue;
    h.syncedAt = Transform::changeCount();
    const Transform& t = h.obj->transform();
    Vec3 p = t.position();
    float r = t.rotation();
    if (p.x == h.pos.x && p.y == h.pos.y && r == h.rot) continue;
    h.pos = {p.x, p.y};
    h.rot = r;
    if (!usable(p.x) || !usable(p.y) || !usable(r) || !usable(r * kDegToRad)) {
      if (!h.warnedBadPose)
        warn("position or rotation of \"" + h.obj->name() + "\" is not finite (or beyond 1e8): its body stays put",
             h.obj);
      h.warnedBadPose = true;
      h.restore = true;
      continue;
    }
    h.restore = false;
    // A static body wakes what it leaves as well as what it reaches, or a sleeping body would
    // keep touching it.
    if (h.body->GetType() == b2_staticBody) wakeAround(h.body);
    h.body->SetTransform(b2Vec2(p.x, p.y), r * kDegToRad);
    h.bodyPos = h.body->GetPosition();
    h.bodyAngle = h.body->GetAngle();
    wakeFor(h.body);
  }
  for (std::size_t i = 0; i < colliders.size(); ++i)
    if (movedSinceRefresh(*colliders[i])) refresh(*colliders[i], false);
}

// Edits, enabling and activation refresh a collider at once; what is left for the step is a
// change of the transforms between it and its body, or of the scale or parent of the body and
// anything above it. A collider without a fixture is looked at every step, as it may now get one.
bool WorldImpl::movedSinceRefresh(const Collider& c) const {
  const ColliderState& s = *c.state_;
  if (!s.host) return true;
  const uint64_t at = s.checkedAt;
  const GameObject* g = &c.gameObject();
  for (; g && g != s.host->obj; g = g->parent())
    if (g->transform().version() > at) return true;
  for (; g; g = g->parent())
    if (g->transform().scaleVersion() > at) return true;
  return false;
}

void WorldImpl::writeBack() {
  for (Host* h : hosts) {
    // Kinematic bodies only move when given a velocity; they follow it like dynamic ones.
    if (!h->rb || h->body->GetType() == b2_staticBody || !h->body->IsAwake()) continue;
    b2Vec2 bp = h->body->GetPosition();
    float ba = h->body->GetAngle();
    bool moved = bp.x != h->bodyPos.x || bp.y != h->bodyPos.y;
    bool turned = ba != h->bodyAngle;
    if (h->restore) moved = turned = true;
    h->restore = false;
    if (!moved && !turned) continue;
    Transform& t = h->obj->transform();
    if (moved) t.setPosition({bp.x, bp.y, t.position().z});
    if (turned) t.setRotation(ba / kDegToRad);
    h->bodyPos = bp;
    h->bodyAngle = ba;
    Vec3 np = t.position();
    h->pos = {np.x, np.y};
    h->rot = t.rotation();
  }
}

// A body of triggers only (it has no Box2D fixture: Box2D holds solids alone) at rest, without
// gravity, has nothing left to move it but a move of its object, a force or a change to its
// colliders, and each of those wakes it. So it sleeps at once rather than after Box2D's half
// second: a walking crowd is awake only in the steps it moved, and its pairs with sleeping units
// are not tested again while neither moves.
void WorldImpl::settle() {
  const bool weightless = world.GetGravity().x == 0 && world.GetGravity().y == 0;
  for (Host* h : hosts) {
    b2Body* b = h->body;
    if (!h->rb || b->GetType() != b2_dynamicBody || !b->IsAwake() || !b->IsSleepingAllowed()) continue;
    if (!weightless && b->GetGravityScale() != 0) continue;
    const b2Vec2 v = b->GetLinearVelocity();
    if (v.x != 0 || v.y != 0 || b->GetAngularVelocity() != 0) continue;
    if (!b->GetFixtureList()) b->SetAwake(false);
  }
}

// ---- contacts --------------------------------------------------------------------------------

void WorldImpl::contact(bool begin, b2Contact* c) {
  b2Fixture* fa = c->GetFixtureA();
  b2Fixture* fb = c->GetFixtureB();
  pairEvent(begin, colliderOf(fa), colliderOf(fb), false);  // Box2D holds solids alone
}

// One fixture pair began or ended touching, found by Box2D or by Overlaps. `kind` says whether a
// begin is a trigger's; an end takes the kind of its begin.
void WorldImpl::pairEvent(bool begin, Collider* a, Collider* b, bool kind) {
  if (!a || !b || a == b) return;
  if (b->serial() < a->serial()) std::swap(a, b);
  PairKey key{a->serial(), b->serial()};
  bool trigger;
  if (begin) {
    PairState& p = pairs.get(key);
    if (p.count++ > 0) return;
    p.trigger = kind;
    trigger = p.trigger;
  } else {
    const std::size_t at = pairs.locate(key);
    if (at == kNoIndex) return;
    PairState& p = pairs.at(at);
    if (--p.count > 0) return;
    trigger = p.trigger;
    pairs.eraseAt(at);
  }
  if (silent > 0 || engine.unloading()) return;
  auto bodyOf = [](Collider* x) {
    Host* h = x->state_->host;
    return h ? h->obj->ref() : x->object();
  };
  // Neither side to tell: nothing to queue.
  if (!a->tellsOther && !b->tellsOther) return;
  ContactEvent ev{begin,    trigger,     b->tellsOther, a->tellsOther, key.low,
                  key.high, a->object(), bodyOf(a),     b->object(),   bodyOf(b)};
  if (stepping) stepEvents.push_back(std::move(ev));
  else queue.push_back(std::move(ev));
}

// A removed shape's touching pairs end, in the order given: its own serial and handles are read
// once, not once an end (a unit dying in a crowd ends hundreds).
void WorldImpl::endTouches(const Proxy& gone, const std::vector<physics_detail::Ending>& ends, bool heard) {
  Collider* const mine = gone.collider;
  const uint64_t serial = mine->serial();
  const ObjectRef object = mine->gameObject().ref();
  const ObjectRef body = mine->state_->host ? mine->state_->host->obj->ref() : object;
  // A side that is being swept is told nothing (a dying unit's reach ends hundreds of pairs
  // that only it reads, and these have nobody to go to).
  const bool mineTold = !mine->gameObject().sweeping();
  const bool theirsTold = mine->tellsOther;
  std::vector<ContactEvent>& out = stepping ? stepEvents : queue;
  for (const physics_detail::Ending& e : ends) {
    e.pair->touching = false;
    Collider* const theirs = e.pair->other(&gone)->collider;
    if (theirs == mine) continue;
    const bool first = serial < e.serial;
    const PairKey key = first ? PairKey{serial, e.serial} : PairKey{e.serial, serial};
    const std::size_t at = pairs.locate(key);
    if (at == kNoIndex) continue;
    PairState& p = pairs.at(at);
    if (--p.count > 0) continue;
    const bool trigger = p.trigger;
    pairs.eraseAt(at);
    if (!heard) continue;
    const bool mineHears = mineTold && theirs->tellsOther;
    const Host* h = theirs->state_->host;
    const ObjectRef other = theirs->gameObject().ref();
    const ObjectRef otherBody = h ? h->obj->ref() : other;
    if (first) out.push_back({false, trigger, mineHears, theirsTold, serial, e.serial, object, body, other, otherBody});
    else out.push_back({false, trigger, theirsTold, mineHears, e.serial, serial, other, otherBody, object, body});
  }
}

namespace {
// The flag first: a dying object (the side of most of a death's ends) is told nothing, without a walk up its parents.
bool receives(const GameObject& o) { return !o.sweeping() && o.activeInHierarchy(); }
}  // namespace

// Ends from one call that join a running dispatch go out in the order a step's would.
void WorldImpl::sortTail(std::size_t from) {
  if (!dispatching || from >= queue.size()) return;
  // A removed shape's ends come in its partners' order, which is the queue's for a one-shape collider.
  if (std::is_sorted(queue.begin() + std::ptrdiff_t(from), queue.end(), bySerials)) return;
  sortQueue(from);
}

// The queue from `from` on, stably sorted by serials: the keys are sorted with their places, and
// the events moved once, as a death's hundreds of ends made moving them about in a sort show.
void WorldImpl::sortQueue(std::size_t from) {
  queueKeys.clear();
  for (std::size_t i = from; i < queue.size(); ++i) queueKeys.push_back({queue[i].serialA, queue[i].serialB, i});
  sortKeys(queueKeys, runScratch);
  queueScratch.clear();
  for (const StepKey& k : queueKeys) queueScratch.push_back(std::move(queue[k.at]));
  for (std::size_t i = 0; i < queueScratch.size(); ++i) queue[from + i] = std::move(queueScratch[i]);
  queueScratch.clear();
}

void WorldImpl::flush() {
  if (dispatching) return;  // the running dispatch takes them
  if (engine.unloading()) {
    queue.clear();
    return;
  }
  // Ends from one call (a switch-off, a sweep) go out in the same order as a step's: the events
  // are read in their keys' order where they lie rather than moved into it. What the receivers
  // add joins behind them.
  const std::size_t first = queue.size();
  flushOrder.clear();
  if (!std::is_sorted(queue.begin(), queue.end(), bySerials)) {
    queueKeys.clear();
    for (std::size_t i = 0; i < first; ++i) queueKeys.push_back({queue[i].serialA, queue[i].serialB, i});
    sortKeys(queueKeys, runScratch);
    for (const StepKey& k : queueKeys) flushOrder.push_back(k.at);
  }
  dispatching = true;
  struct Reset {
    WorldImpl& w;
    ~Reset() {
      w.dispatching = false;
      w.queue.clear();
    }
  } reset{*this};
  // Each event is copied out before it goes: what the receivers add may move the queue.
  for (std::size_t i = 0; i < first; ++i) {
    const ContactEvent ev = queue[flushOrder.empty() ? i : flushOrder[i]];
    deliver(ev);
  }
  for (std::size_t i = first; i < queue.size(); ++i) {
    const ContactEvent ev = queue[i];
    deliver(ev);
  }
}

void WorldImpl::deliver(const ContactEvent& ev) {
  using Hook = void (Component::*)(ObjectRef);
  Hook hook;
  std::string_view method;  // a view made here, not at each receiver
  uint8_t bit;
  if (ev.trigger) {
    hook = ev.begin ? &Component::onTriggerEnter : &Component::onTriggerExit;
    method = ev.begin ? "onTriggerEnter" : "onTriggerExit";
    bit = ev.begin ? ClassInfo::kTriggerEnter : ClassInfo::kTriggerExit;
  } else {
    hook = ev.begin ? &Component::onCollisionEnter : &Component::onCollisionExit;
    method = ev.begin ? "onCollisionEnter" : "onCollisionExit";
    bit = ev.begin ? ClassInfo::kCollisionEnter : ClassInfo::kCollisionExit;
  }
  // Contacts are never dispatched from inside a dispatch, so one list serves every call. It holds
  // serials: a receiver may destroy, add or remove components, so each is looked up again.
  std::vector<ComponentAt>& receivers = receiverScratch;
  auto callAll = [&](GameObject& o, ObjectRef self, ObjectRef other) {
    const std::vector<ComponentAt>& hooked = o.contactReceivers(bit);
    if (hooked.empty()) return;
    // A lone receiver (most objects) runs before anything could change the object, which its
    // caller has just found live and receiving: no copy of the list, no second look.
    if (hooked.size() == 1) {
      if (Component* c = o.componentBySerial(hooked.front()))
        engine.guarded("contact", c, method, [&] { (c->*hook)(other); });
      return;
    }
    receivers.assign(hooked.begin(), hooked.end());
    for (const ComponentAt& r : receivers) {
      GameObject* live = self.tryGet();
      if (!live) return;
      Component* c = live->componentBySerial(r);
      if (!c) continue;
      if (!receives(*live)) return;  // an earlier receiver switched it off
      engine.guarded("contact", c, method, [&] { (c->*hook)(other); });
    }
  };
  auto side = [&](ObjectRef self, ObjectRef body, ObjectRef other) {
    GameObject* o = self.tryGet();
    if (!o || !receives(*o)) return;
    callAll(*o, self, other);
    GameObject* bo = body.tryGet();
    if (bo && bo != o && receives(*bo)) callAll(*bo, body, other);
  };
  if (ev.tellA) side(ev.colliderA, ev.bodyA, ev.colliderB);
  if (ev.tellB) side(ev.colliderB, ev.bodyB, ev.colliderA);
}

// ---- hosts -----------------------------------------------------------------------------------

Host& WorldImpl::makeHost(std::unique_ptr<Host>& slot, GameObject& o, Rigidbody* rb) {
  slot = std::make_unique<Host>();
  Host& h = *slot;
  h.obj = &o;
  h.rb = rb;
  const Transform& t = o.transform();
  Vec3 p = t.position();
  float r = t.rotation();
  h.pos = {p.x, p.y};
  h.rot = r;
  b2BodyDef bd;
  if (!usable(p.x) || !usable(p.y) || !usable(r) || !usable(r * kDegToRad)) {
    warn("position or rotation of \"" + o.name() + "\" is not finite (or beyond 1e8): its body starts at the origin",
         &o);
    h.warnedBadPose = true;
    h.restore = true;
    p = {usable(p.x) ? p.x : 0.0f, usable(p.y) ? p.y : 0.0f, 0};
    r = usable(r * kDegToRad) ? r : 0.0f;
  }
  bd.position.Set(p.x, p.y);
  bd.angle = r * kDegToRad;
  bd.type = b2_staticBody;
  if (rb) {
    bd.type = toBox2d(rb->bodyType);
    auto checked = [&](float v, float fallback, bool nonNegative, const char* field) {
      if (usable(v) && (!nonNegative || v >= 0)) return v;
      warn("Rigidbody." + std::string(field) + " on \"" + o.name() + "\" is out of range; using " +
               std::to_string(fallback),
           &o);
      return fallback;
    };
    bd.gravityScale = checked(rb->gravityScale, 1.0f, false, "gravityScale");
    bd.linearDamping = checked(rb->linearDrag, 0.0f, true, "linearDrag");
    bd.angularDamping = checked(rb->angularDrag, 0.05f, true, "angularDrag");
    bd.fixedRotation = rb->fixedRotation;
    bd.allowSleep = rb->allowSleep;
    bd.linearVelocity.Set(rb->heldVelocity_.x, rb->heldVelocity_.y);
    bd.angularVelocity = rb->heldAngularVelocity_ * kDegToRad;
    rb->heldVelocity_ = {};
    rb->heldAngularVelocity_ = 0;
  }
  bd.awake = true;
  bd.userData.pointer = reinterpret_cast<uintptr_t>(&h);
  h.body = world.CreateBody(&bd);
  h.bodyPos = h.body->GetPosition();
  h.bodyAngle = h.body->GetAngle();
  h.index = hosts.size();
  hosts.push_back(&h);
  applyMass(h);
  return h;
}

void WorldImpl::destroyHost(Host& h) {
  if (h.body) world.DestroyBody(h.body);
  h.body = nullptr;
  if (h.index != kNoIndex) {
    hosts[h.index] = hosts.back();
    hosts[h.index]->index = h.index;
    hosts.pop_back();
    h.index = kNoIndex;
  }
}

// Fixtures carry no density of their own: the mass is worked out here as Box2D would with
// density 1, then scaled to `mass`. Doing it here lets a sliver of a box far from the body's
// origin (whose inertia rounds to nothing) fall back to no rotation instead of an assertion.
void WorldImpl::applyMass(Host& h) {
  if (!h.rb || !h.body || h.body->GetType() != b2_dynamicBody) return;
  float target = h.rb->mass;
  if (!(target > 0) || !usable(target)) {
    warn("Rigidbody.mass on \"" + h.obj->name() + "\" must be positive; using 1", h.obj);
    h.rb->mass = target = 1;
  }
  float mass = 0, inertia = 0;
  b2Vec2 center(0, 0);
  // Newest shape first, the order Box2D keeps fixtures in: the sums come out the same to the bit.
  std::vector<const Proxy*> shapes;
  for (const Collider* c : h.colliders)
    for (const Proxy* p : c->state_->proxies) shapes.push_back(p);
  std::sort(shapes.begin(), shapes.end(), [](const Proxy* a, const Proxy* b) { return a->id > b->id; });
  for (const Proxy* p : shapes) {
    b2MassData md;
    p->shape()->ComputeMass(&md, 1.0f);
    mass += md.mass;
    center += md.mass * md.center;
    inertia += md.I;
  }
  if (mass > 0) center *= 1.0f / mass;
  b2MassData out;
  out.mass = target;
  out.center = center;
  out.I = 0;
  if (mass > 0 && inertia > 0 && !h.rb->fixedRotation) {
    float centroidal = (inertia - mass * b2Dot(center, center)) * (target / mass);
    float I = centroidal + target * b2Dot(center, center);
    // The same expression Box2D asserts on.
    if (centroidal > 0 && I - target * b2Dot(center, center) > 0) out.I = I;
  }
  h.body->SetMassData(&out);
}

// ---- rigidbodies -----------------------------------------------------------------------------

bool WorldImpl::wantsBody(const Rigidbody& rb) const {
  const GameObject& o = rb.gameObject();
  return !rb.swept_ && !o.sweeping() && o.activeInHierarchy();
}

Host* WorldImpl::bodyFor(Rigidbody& rb) {
  if (rb.host_ && rb.host_->body) return rb.host_.get();
  if (!wantsBody(rb)) return nullptr;
  return &makeHost(rb.host_, rb.gameObject(), &rb);
}

void WorldImpl::attach(Rigidbody& rb) {
  if (rb.index_ == kNoIndex) {
    rb.index_ = rigidbodies.size();
    rigidbodies.push_back(&rb);
  }
  refresh(rb);
}

void WorldImpl::refresh(Rigidbody& rb) {
  bool want = wantsBody(rb);
  bool has = rb.host_ && rb.host_->body;
  if (want && !has) {
    bodyFor(rb);
    rehomeSubtree(rb.gameObject());
  } else if (!want && has) {
    destroyBody(rb);
  }
}

void WorldImpl::rehomeSubtree(GameObject& o) {
  for (Collider* c : o.getComponentsInChildren<Collider>()) refresh(*c, true);
}

void WorldImpl::destroyBody(Rigidbody& rb) {
  Host* h = rb.host_.get();
  if (!h || !h->body) return;
  b2Vec2 v = h->body->GetLinearVelocity();
  rb.heldVelocity_ = {v.x, v.y};
  rb.heldAngularVelocity_ = h->body->GetAngularVelocity() / kDegToRad;
  std::vector<Collider*> on = h->colliders;
  h->going = true;  // no mass worked out again for a body about to go
  for (Collider* c : on) detach(*c);
  destroyHost(*h);
  rb.host_.reset();
  // A collider moved out from under this body before it went finds its new host now.
  for (Collider* c : on)
    if (c->state_->index != kNoIndex) refresh(*c, true);
}

void WorldImpl::sweep(Rigidbody& rb) {
  rb.swept_ = true;
  destroyBody(rb);
  if (rb.index_ != kNoIndex) {
    rigidbodies[rb.index_] = rigidbodies.back();
    rigidbodies[rb.index_]->index_ = rb.index_;
    rigidbodies.pop_back();
    rb.index_ = kNoIndex;
  }
}

void WorldImpl::forget(Rigidbody& rb) {
  ++silent;
  sweep(rb);
  --silent;
}

// ---- colliders -------------------------------------------------------------------------------

void WorldImpl::attach(Collider& c) {
  ColliderState& s = *c.state_;
  if (s.index != kNoIndex) return;
  s.index = colliders.size();
  colliders.push_back(&c);
  refresh(c, true);
}

void WorldImpl::sweep(Collider& c) {
  ColliderState& s = *c.state_;
  detach(c);
  if (s.index != kNoIndex) {
    colliders[s.index] = colliders.back();
    colliders[s.index]->state_->index = s.index;
    colliders.pop_back();
    s.index = kNoIndex;
  }
}

void WorldImpl::forget(Collider& c) {
  ++silent;
  sweep(c);
  --silent;
}

bool WorldImpl::chainStillValid(const Collider& c) const {
  const ColliderState& s = *c.state_;
  const GameObject* g = &c.gameObject();
  for (uint64_t id : s.chain) {
    if (!g || g->id() != id) return false;
    g = g->parent();
  }
  return !s.ownBody || g == nullptr;
}

Rigidbody* WorldImpl::nearestRigidbody(Collider& c, std::vector<uint64_t>& chain) const {
  chain.clear();
  for (GameObject* g = &c.gameObject(); g; g = g->parent()) {
    chain.push_back(g->id());
    if (Rigidbody* rb = g->getComponent<Rigidbody>()) return rb;
  }
  return nullptr;
}

void WorldImpl::refresh(Collider& c, bool lookUpHost) {
  update(c, lookUpHost);
  c.state_->checkedAt = Transform::changeCount();
}

void WorldImpl::update(Collider& c, bool lookUpHost) {
  ColliderState& s = *c.state_;
  if (s.index == kNoIndex) return;
  GameObject& o = c.gameObject();
  if (!c.enabled() || o.sweeping() || !o.activeInHierarchy()) {
    detach(c);
    return;
  }
  if (lookUpHost || !s.host || !chainStillValid(c)) {
    std::vector<uint64_t> chain;
    Rigidbody* rb = nearestRigidbody(c, chain);
    Host* target = rb ? bodyFor(*rb) : (s.ownBody && s.host ? s.host : nullptr);
    if (!target || target != s.host) {
      detach(c);
      if (rb && !target) return;  // its body cannot exist now
      if (!target) target = &makeHost(s.own, o, nullptr);
      s.chain = std::move(chain);
      s.ownBody = rb == nullptr;
      bool clamped = false, bad = false;
      std::vector<float> g;
      computeGeometry(c, *target, clamped, bad, g);
      if (clamped) warn(c.className() + " on \"" + o.name() + "\": a box side outside [0.001, 1e8] was clamped", &o);
      if (bad) warn(c.className() + " on \"" + o.name() + "\": non-finite or missing shape data was ignored", &o);
      attachTo(c, *target, std::move(g));
      return;
    }
    s.chain = std::move(chain);
  }
  Host& h = *s.host;
  bool clamped = false, bad = false;
  computeGeometry(c, h, clamped, bad, scratch);
  if (scratch != s.geometry) {
    if (clamped) warn(c.className() + " on \"" + o.name() + "\": a box side outside [0.001, 1e8] was clamped", &o);
    if (bad) warn(c.className() + " on \"" + o.name() + "\": non-finite or missing shape data was ignored", &o);
    editFixtures(c, h, scratch);
    s.geometry = scratch;
  }
  if (!s.proxies.empty()) {
    const uint16_t category = filterBits(c.category), mask = filterBits(c.mask);
    const Proxy& was = *s.proxies.front();
    const bool kindChanged = was.sensor != c.isTrigger;
    if (!kindChanged && was.category == category && was.mask == mask) return;
    for (Proxy* p : s.proxies) {
      p->sensor = c.isTrigger;
      p->category = category;
      p->mask = mask;
      p->recheck = true;
    }
    if (kindChanged) {
      if (c.isTrigger) {
        // The pairs Box2D has with other solids carry on here, as one contact would in Box2D.
        for (b2ContactEdge* e = h.body->GetContactList(); e; e = e->next) {
          b2Contact* k = e->contact;
          if (!k->IsTouching()) continue;
          Proxy* a = proxyOf(k->GetFixtureA());
          Proxy* b = proxyOf(k->GetFixtureB());
          if (a && b && (a->collider == &c || b->collider == &c)) overlaps.adopt(*a, *b);
        }
        for (Proxy* p : s.proxies) dropFixture(*p);
      } else {
        for (Proxy* p : s.proxies) makeFixture(*p);
      }
      applyMass(h);
      wakeFor(h.body);
    } else if (!c.isTrigger) {
      for (Proxy* p : s.proxies) p->fixture->SetFilterData(box2dFilter(category, mask));
    }
  }
}

// A solid shape's Box2D fixture, for the solver and for the pairs of two solids.
void WorldImpl::makeFixture(Proxy& p) {
  if (p.fixture) return;
  b2FixtureDef fd;
  fd.shape = p.shape();
  fd.density = 0;  // see applyMass
  fd.isSensor = false;
  fd.filter = box2dFilter(p.category, p.mask);
  fd.userData.pointer = reinterpret_cast<uintptr_t>(&p);
  p.fixture = p.body->CreateFixture(&fd);
}

// A collider's shapes go, and the ends of their pairs with them.
void WorldImpl::dropShapes(ColliderState& s) {
  const std::size_t mark = queue.size();
  for (Proxy* p : s.proxies) {
    dropFixture(*p);
    overlaps.remove(p);
  }
  sortTail(mark);
  s.proxies.clear();
}

void WorldImpl::dropFixture(Proxy& p) {
  if (!p.fixture) return;
  p.body->DestroyFixture(p.fixture);
  p.fixture = nullptr;
}

void WorldImpl::detach(Collider& c) {
  ColliderState& s = *c.state_;
  Host* h = s.host;
  if (!h) return;
  // The listener reads the host while the ends are reported, so it is cleared after.
  dropShapes(s);
  s.geometry.clear();
  h->colliders.erase(std::remove(h->colliders.begin(), h->colliders.end(), &c), h->colliders.end());
  s.host = nullptr;
  if (h->rb) {
    if (!h->going) applyMass(*h);
  } else {
    destroyHost(*h);
    s.own.reset();
  }
}

void WorldImpl::attachTo(Collider& c, Host& h, std::vector<float> g) {
  ColliderState& s = *c.state_;
  s.host = &h;
  h.colliders.push_back(&c);
  createFixtures(c, h, g);
  s.geometry = std::move(g);
}

// The collider's shapes in its host body's frame: a box is {cx, cy, hx, hy, angle}, an edge
// {x1, y1, x2, y2} per kept segment. The pose comes from local values down the hierarchy, so
// that it stays bit-identical while nothing between the body and the collider changes.
void WorldImpl::computeGeometry(const Collider& c, const Host& h, bool& clamped, bool& bad,
                                std::vector<float>& out) const {
  const GameObject& o = c.gameObject();
  const GameObject* path[32];
  std::vector<const GameObject*> longPath;
  int n = 0;
  for (const GameObject* g = &o; g && g != h.obj; g = g->parent()) {
    if (n < 32) path[n++] = g;
    else longPath.push_back(g);
  }
  Vec2 pos{0, 0};
  float rot = 0;
  Vec3 sc = h.obj->transform().lossyScale();
  auto down = [&](const GameObject* g) {
    const Transform& t = g->transform();
    Vec3 lp = t.localPosition();
    pos = pos + rotate({sc.x * lp.x, sc.y * lp.y}, rot);
    rot += t.localRotation();
    Vec3 ls = t.localScale();
    sc = {sc.x * ls.x, sc.y * ls.y, sc.z * ls.z};
  };
  for (auto it = longPath.rbegin(); it != longPath.rend(); ++it) down(*it);
  for (int i = n - 1; i >= 0; --i) down(path[i]);
  auto clean = [&](float v) {
    if (usable(v)) return v;
    bad = true;
    return 0.0f;
  };
  out.clear();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    float w = std::fabs(box->size.x * sc.x), hgt = std::fabs(box->size.y * sc.y);
    auto side = [&](float v) {
      if (v >= kMinSide && v <= kMaxCoordinate) return v;
      clamped = true;
      return v > kMaxCoordinate ? kMaxCoordinate : kMinSide;  // NaN too
    };
    w = side(w);
    hgt = side(hgt);
    Vec2 center = pos + rotate({c.offset.x * sc.x, c.offset.y * sc.y}, rot);
    out = {clean(center.x), clean(center.y), w * 0.5f, hgt * 0.5f, clean(rot * kDegToRad)};
  } else if (auto* edge = dynamic_cast<const EdgeCollider*>(&c)) {
    const auto& pts = edge->points;
    if (pts.size() < 2) bad = true;
    auto at = [&](Vec2 p) { return pos + rotate({(p.x + c.offset.x) * sc.x, (p.y + c.offset.y) * sc.y}, rot); };
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
      Vec2 a = at(pts[i]), b = at(pts[i + 1]);
      if (!usable(a.x) || !usable(a.y) || !usable(b.x) || !usable(b.y)) {
        bad = true;
        continue;
      }
      float dx = b.x - a.x, dy = b.y - a.y;
      if (!(dx * dx + dy * dy >= kMinSegment * kMinSegment)) continue;
      out.insert(out.end(), {a.x, a.y, b.x, b.y});
    }
  }
}

void WorldImpl::createFixtures(Collider& c, Host& h, const std::vector<float>& g) {
  ColliderState& s = *c.state_;
  bool box = dynamic_cast<const BoxCollider*>(&c) != nullptr;
  std::size_t stride = box ? 5 : 4;
  if (c.category < 0 || c.category > 0xFFFF || c.mask < 0 || c.mask > 0xFFFF)
    warn(c.className() + " on \"" + c.gameObject().name() + "\": category and mask keep their low 16 bits",
         &c.gameObject());
  for (std::size_t i = 0; i + stride <= g.size(); i += stride) {
    Proxy* p = overlaps.add(c, h.body, &g[i], box);
    s.proxies.push_back(p);
    if (!c.isTrigger) makeFixture(*p);
  }
  applyMass(h);
  wakeFor(h.body);
}

void WorldImpl::editFixtures(Collider& c, Host& h, const std::vector<float>& g) {
  ColliderState& s = *c.state_;
  bool box = dynamic_cast<const BoxCollider*>(&c) != nullptr;
  std::size_t stride = box ? 5 : 4;
  if (g.size() / stride != s.proxies.size()) {
    // An edge that gained or lost segments is rebuilt.
    dropShapes(s);
    createFixtures(c, h, g);
    return;
  }
  bool solid = false;
  for (std::size_t i = 0; i < s.proxies.size(); ++i) {
    Proxy& p = *s.proxies[i];
    overlaps.reshape(p, &g[i * stride], box);
    if (!p.fixture) continue;
    solid = true;
    b2Shape* shape = p.fixture->GetShape();
    if (box) *static_cast<b2PolygonShape*>(shape) = p.poly;
    else *static_cast<b2EdgeShape*>(shape) = p.edgeShape;
  }
  applyMass(h);
  // The same place again: Box2D refreshes the broad-phase proxies from the edited shapes.
  if (solid) h.body->SetTransform(h.body->GetPosition(), h.body->GetAngle());
  wakeFor(h.body);
}

// Box2D updates a contact only while one of its bodies is awake: a moving body wakes itself, a
// static one (never awake) wakes what it overlaps.
void WorldImpl::wakeFor(b2Body* body) {
  if (body->GetType() == b2_staticBody) wakeAround(body);
  else body->SetAwake(true);
}

void WorldImpl::wakeAround(b2Body* body) {
  WakeQuery q(body);
  const Host* h = reinterpret_cast<const Host*>(body->GetUserData().pointer);
  if (!h) return;
  for (const Collider* c : h->colliders)
    for (const Proxy* p : c->state_->proxies) {
      b2AABB box;
      p->shape()->ComputeAABB(&box, body->GetTransform(), 0);
      world.QueryAABB(&q, box);  // solid shapes
      overlaps.wake(box, body);
    }
}

}  // namespace engine
