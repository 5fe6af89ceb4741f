#pragma once
// Physics internals shared by the physics sources only; this is where Box2D is seen.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/engine.h"

namespace engine {

namespace physics_detail {

inline constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

// One Box2D body: a Rigidbody's, or a collider's own static body.
struct Host {
  b2Body* body = nullptr;
  GameObject* obj = nullptr;
  Rigidbody* rb = nullptr;  // null for a collider's own body
  std::vector<Collider*> colliders;
  // The object's world pose when last synced, and the body's pose when last set or read.
  Vec2 pos{};
  float rot = 0;
  b2Vec2 bodyPos{0, 0};
  float bodyAngle = 0;
  bool warnedBadPose = false;
  bool restore = false;  // the object took a non-finite pose: a moving body puts it back
  bool going = false;    // its body is being destroyed
  // Transform::changeCount() when the pose was last read: while no transform from the object up
  // to the root has changed since, the pose is the same and is not worked out again.
  uint64_t syncedAt = 0;
  std::size_t index = kNoIndex;  // in the world's host list
};

struct Proxy;

struct ColliderState {
  Host* host = nullptr;  // the body its shapes are on
  std::unique_ptr<Host> own;
  std::vector<Proxy*> proxies;  // one per shape: a box, or an edge's segment
  // Object ids from the collider's object up to its host's object (or up to the root when it
  // has its own body): a changed chain means a reparent, so the host is looked up again.
  std::vector<uint64_t> chain;
  bool ownBody = false;
  std::vector<float> geometry;   // what Box2D was last given, in the host body's frame
  std::size_t index = kNoIndex;  // in the world's collider list
  uint64_t checkedAt = 0;        // Transform::changeCount() when last refreshed
};

struct PairKey {
  uint64_t low, high;
  friend bool operator==(const PairKey& a, const PairKey& b) { return a.low == b.low && a.high == b.high; }
};
// Touching fixture pairs per collider pair: an edge is many fixtures but one collider.
struct PairState {
  int count = 0;
  bool trigger = false;  // the kind of the begin, kept for the end
};

// Collider pairs by key, open addressing with linear probing: a crowd begins and ends hundreds of
// pairs a step, and a node per pair (and a rehash in the middle of a frame) cost more than the
// game's own handling of them.
class PairTable {
 public:
  PairState* find(PairKey k) {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == k) return &s.state;
    }
  }
  PairState& get(PairKey k) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    const uint32_t h = hash(k);
    std::size_t i = h & mask_;
    for (;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.used) break;
      if (s.key == k) return s.state;
    }
    slots_[i] = Slot{k, PairState{}, true, h};
    ++count_;
    return slots_[i].state;
  }
  // Where the key's entry lies, or kNoIndex: an end reads its state and erases it with one probe.
  std::size_t locate(PairKey k) const {
    if (slots_.empty()) return kNoIndex;
    for (std::size_t i = hash(k) & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (!s.used) return kNoIndex;
      if (s.key == k) return i;
    }
  }
  PairState& at(std::size_t i) { return slots_[i].state; }
  void erase(PairKey k) {
    if (const std::size_t i = locate(k); i != kNoIndex) eraseAt(i);
  }
  void eraseAt(std::size_t i) {
    // Backward shift: the entries after the hole that could live in it move up, so no probe
    // sequence is cut. Each entry keeps its hash, so the shift works nothing out again.
    for (std::size_t j = (i + 1) & mask_;; j = (j + 1) & mask_) {
      if (!slots_[j].used) break;
      const std::size_t h = slots_[j].hash & mask_;
      if (((j - h) & mask_) >= ((j - i) & mask_)) {
        slots_[i] = slots_[j];
        i = j;
      }
    }
    slots_[i].used = false;
    --count_;
  }
  std::size_t size() const { return count_; }

 private:
  struct Slot {
    PairKey key{0, 0};
    PairState state;
    bool used = false;
    uint32_t hash = 0;  // of the key, kept for the shifts and the growth
  };
  static uint32_t hash(PairKey k) {
    uint64_t h = (k.low * 0x9E3779B97F4A7C15ull) ^ (k.high + 0x632BE59BD9B4E019ull);
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
    return uint32_t(h);
  }
  void grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    count_ = 0;
    for (const Slot& s : old)
      if (s.used) get(s.key) = s.state;
  }
  std::vector<Slot> slots_;
  std::size_t mask_ = 0, count_ = 0;
};

// One shape of a collider on its body. Pairs with a trigger in them are found by the engine
// (Overlaps) rather than by Box2D: units share one band, so Box2D's pair finding and its overlap
// test of every touching pair each step grew with the square of a crowd. Only a solid shape has
// a Box2D fixture, for the pairs of two solids and for the solver.
struct OverlapPair;

struct Proxy {
  b2Body* body = nullptr;
  b2Fixture* fixture = nullptr;  // while the collider is solid
  b2PolygonShape poly;
  b2EdgeShape edgeShape;
  const b2Shape* shape() const { return edge ? static_cast<const b2Shape*>(&edgeShape) : &poly; }
  Collider* collider = nullptr;
  uint64_t id = 0;       // grows as proxies are made: of a pair whose sides both move, the older tests it
  std::size_t slot = 0;  // in Overlaps::proxies_
  uint16_t category = 0, mask = 0;
  bool sensor = false;
  bool edge = false;
  bool flat = false;      // an unrotated box in its body's frame
  bool recheck = false;   // its filter or kind changed: its pairs are looked at even at rest
  bool stale = true;      // its box must be worked out again
  bool active = false;    // this step: its body is awake and not static
  bool wide = false;      // in its group's wide list rather than the ordered one
  bool refit = true;      // its fat box must be made again, and its candidates looked for
  bool level = false;     // this step: an unrotated box (flat, and its body unturned)
  float magnitude = 0;    // this step: the largest coordinate of its box
  int group = -1;         // Overlaps' group of its category
  std::size_t place = 0;  // in its group's ordered (or wide) list
  b2AABB box{};           // in the world, skin included
  b2AABB lastBox{};       // the box as of the last step
  b2Vec2 stepMove{0, 0};  // how far its box's lower corner moved at the last step
  double travel = 0;      // how far its box's edges have moved in all, each step's largest move added
  b2AABB fat{};           // the box grown by a margin: its candidates are the proxies whose fat boxes meet it
  b2Transform at{};       // the body's pose that box is for
  std::vector<OverlapPair*> partners;  // its candidate pairs, touching or not
  // One search's scratch: marked with that search's number (Overlaps::search_) when it is a
  // partner of the searching proxy. A later search's number clears it.
  uint64_t mark = 0;
};

// A candidate pair (the two fat boxes meet), shared by both sides' partner lists; touching or not.
struct OverlapPair {
  Proxy* a = nullptr;
  Proxy* b = nullptr;
  bool touching = false;
  bool flatSlack = false;        // the slack holds only while both boxes stay unrotated
  std::size_t atA = 0, atB = 0;  // its places in a's and b's partner lists
  // Settled at the last test with room to spare: the answer stands while the two boxes' travel
  // since then adds up to less than `slack`.
  double slack = 0;
  double travelA = 0, travelB = 0;
  Proxy* other(const Proxy* p) const { return p == a ? b : a; }
  std::size_t& placeIn(const Proxy* p) { return p == a ? atA : atB; }
  double travelSince() const { return (a->travel - travelA) + (b->travel - travelB); }
};

struct WorldImpl;

// One end of a removed shape's touching pair, keyed by its partner.
struct Ending {
  uint64_t serial, id;  // the partner's
  OverlapPair* pair;
};
// Puts ends in order of serial, then id; `scratch` is kept by the caller for the next time.
void sortEndings(std::vector<Ending>& v, std::vector<Ending>& scratch);

class Overlaps {
 public:
  explicit Overlaps(WorldImpl& w) : world_(w) {}
  Proxy* add(Collider& c, b2Body* body, const float* geometry, bool box);
  void reshape(Proxy& p, const float* geometry, bool box);
  // A pair that Box2D reports touching, taken over before its fixtures go; no event.
  void adopt(Proxy& a, Proxy& b);
  // Wakes the moving bodies with a shape whose box meets `box`, but `self`.
  void wake(const b2AABB& box, const b2Body* self);
  // Ends every pair of the proxy at once, and frees it.
  void remove(Proxy* p);
  // Begins and ends for the coming step, found at the poses Box2D is about to step from.
  void step();
  void clear();

  // The proxies of one category: candidates are looked for only among groups its mask lets through.
  struct Group {
    uint16_t category = 0;
    // Kept in order of the fat box's left edge (nulls where proxies left, closed up at the next
    // step); boxes wider than the search apart.
    std::vector<Proxy*> byX, wide;
    float widest = 0;    // of the ordered fat boxes, as of the last sort
    bool dirty = false;  // a fat box moved or a proxy came or went since the last sort
  };

 private:
  void link(Proxy& a, Proxy& b);
  void unlink(OverlapPair* pair);
  void join(Proxy& p);
  void leave(Proxy& p);
  void refit(Proxy& p);
  void sortGroups();
  void findCandidates(Proxy& p);
  void scan(Proxy& p, const std::vector<Proxy*>& list, std::size_t from, bool ordered);
  void test(Proxy& p);
  bool decide(Proxy& p, Proxy& o, OverlapPair& pair);
  static void settleApart(const Proxy& p, const Proxy& o, OverlapPair& pair);

  WorldImpl& world_;
  std::vector<std::unique_ptr<Proxy>> proxies_;
  std::vector<Group> groups_;
  std::deque<OverlapPair> pairStore_;
  std::vector<OverlapPair*> freePairs_;
  std::vector<Proxy*> refitted_;  // this step's
  std::vector<OverlapPair*> begins_, ends_;
  std::vector<Ending> endings_, endingScratch_, unheard_;  // remove's scratch
  uint64_t nextId_ = 1;
  uint64_t search_ = 0;  // counts the searches: a partner is marked with the one it is found by
};

struct ContactEvent {
  bool begin = true;
  bool trigger = false;
  bool tellA = true, tellB = true;    // whether each side is told (the other collider's tellsOther)
  uint64_t serialA = 0, serialB = 0;  // A is the lower
  ObjectRef colliderA, bodyA, colliderB, bodyB;
};

struct WorldImpl : b2ContactListener {
  explicit WorldImpl(Engine& e);
  ~WorldImpl() override;

  Engine& engine;
  b2World world;
  Vec2 gravity{0, -9.81f};
  bool gravityStale = false;
  int64_t accumulator = 0;
  uint64_t steps = 0;
  bool stepping = false;
  bool dispatching = false;
  int silent = 0;  // components torn down without a sweep report nothing

  std::vector<Host*> hosts;
  std::vector<Collider*> colliders;
  std::vector<Rigidbody*> rigidbodies;
  PairTable pairs;
  std::vector<ContactEvent> stepEvents;
  struct StepKey {
    uint64_t a, b;
    std::size_t at;
  };
  std::vector<StepKey> stepKeys;  // scratch for ordering a step's events
  // Kept from flush to flush: a death ends hundreds of pairs, and a deque gave its blocks back each time.
  std::vector<ContactEvent> queue;
  std::vector<StepKey> queueKeys;  // scratch for ordering the queue
  std::vector<ContactEvent> queueScratch;
  std::vector<std::size_t> runScratch;  // where the ordered runs of a sort's keys start
  std::vector<std::size_t> flushOrder;  // the order a flush reads its queue in
  void sortQueue(std::size_t from);

  // b2ContactListener: bookkeeping only; never game code, never a world change.
  void BeginContact(b2Contact* c) override { contact(true, c); }
  void EndContact(b2Contact* c) override { contact(false, c); }
  void contact(bool begin, b2Contact* c);
  void pairEvent(bool begin, Collider* a, Collider* b, bool trigger);
  // `heard`: as endHeard() sorted the ends (remove() runs no game code in between).
  void endTouches(const Proxy& gone, const std::vector<Ending>& ends, bool heard);
  // Whether the end of a pair of a going shape's collider with `other` goes to either side: a side
  // being swept is told nothing, and a side is told only if the other collider tells others.
  bool endHeard(const Collider& gone, const Collider& other) const {
    if (silent > 0 || engine.unloading()) return false;
    return gone.tellsOther || (other.tellsOther && !gone.gameObject().sweeping());
  }
  // Whether any end of the going collider's pairs may be heard.
  bool anyEndHeard(const Collider& gone) const {
    if (silent > 0 || engine.unloading()) return false;
    return gone.tellsOther || !gone.gameObject().sweeping();
  }
  // A fixture pair of these two colliders stopped touching, and nobody is told.
  void closePair(const Collider& a, const Collider& b) {
    const PairKey key = a.serial() < b.serial() ? PairKey{a.serial(), b.serial()} : PairKey{b.serial(), a.serial()};
    const std::size_t at = pairs.locate(key);
    if (at != kNoIndex && --pairs.at(at).count == 0) pairs.eraseAt(at);
  }
  Overlaps overlaps{*this};
  void sortTail(std::size_t from);

  void readGravity();
  void applyGravity(Vec2 g);
  void step();
  void syncBeforeStep();
  void writeBack();
  void settle();
  void flush();
  void deliver(const ContactEvent& ev);
  std::vector<ComponentAt> receiverScratch;  // the components a contact goes to
  void warn(const std::string& text, const GameObject* o);

  // Rigidbodies.
  void attach(Rigidbody& rb);
  void refresh(Rigidbody& rb);
  void sweep(Rigidbody& rb);
  void forget(Rigidbody& rb);
  bool wantsBody(const Rigidbody& rb) const;
  Host* bodyFor(Rigidbody& rb);  // makes the body if it may exist
  void destroyBody(Rigidbody& rb);
  void applyMass(Host& h);
  void rehomeSubtree(GameObject& o);

  // Colliders.
  void attach(Collider& c);
  void refresh(Collider& c, bool lookUpHost);
  void update(Collider& c, bool lookUpHost);
  bool movedSinceRefresh(const Collider& c) const;
  void sweep(Collider& c);
  void forget(Collider& c);
  void detach(Collider& c);
  void attachTo(Collider& c, Host& h, std::vector<float> geometry);
  bool chainStillValid(const Collider& c) const;
  Rigidbody* nearestRigidbody(Collider& c, std::vector<uint64_t>& chain) const;
  void computeGeometry(const Collider& c, const Host& h, bool& clamped, bool& bad, std::vector<float>& out) const;
  std::vector<float> scratch;  // the per-step shape check, without an allocation each time
  void createFixtures(Collider& c, Host& h, const std::vector<float>& g);
  void makeFixture(Proxy& p);
  void dropFixture(Proxy& p);
  void dropShapes(ColliderState& s);
  void editFixtures(Collider& c, Host& h, const std::vector<float>& g);
  void wakeAround(b2Body* body);
  void wakeFor(b2Body* body);

  // Hosts.
  Host& makeHost(std::unique_ptr<Host>& slot, GameObject& o, Rigidbody* rb);
  void destroyHost(Host& h);
};

}  // namespace physics_detail

}  // namespace engine
