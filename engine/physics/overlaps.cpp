// The engine's own finder of pairs with a trigger in them. It keeps Box2D's rules for when such
// a pair touches and when it is looked at:
// - the pair passes both filters, its shapes are on different bodies and one body is dynamic;
// - it is tested only while one of its bodies is awake and not static, else it keeps its state;
// - a filter that no longer lets it through ends it even at rest;
// - "touching" is Box2D's own overlap test (shapes with their skin), at the poses the step starts
//   from; an unrotated box against another is settled by arithmetic wherever the answer is
//   plain, and by Box2D's test only within a hair of the skin's edge.
// Two edges never touch, as in Box2D. A pair whose two shapes both became solid while touching
// is kept here, tested as Box2D tests solids, until it parts.
//
// Pairs are kept from step to step. Each shape has a fat box, its box grown by a margin, and its
// candidates are the shapes whose fat boxes meet it; only a shape whose box left its fat box (or
// that is new, or changed its filter) looks for candidates again, in the fat boxes of its groups
// kept in order of their left edges (an insertion sort of a nearly sorted list). Each step a
// moving shape tests only its candidates.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/physics/internal.h"

namespace engine::physics_detail {

namespace {

// Boxes wider than this are searched for apart from the ordered lists (field-wide walls).
constexpr float kWide = 10.0f;
// Boxes within this of each other may touch: the skin is in the boxes already.
constexpr float kReach = 1e-3f;
// How far a box may move inside its fat box before its candidates are looked for again: a walking
// unit steps 0.0075 at a time.
constexpr float kMargin = 0.1f;
// How many steps ahead a moving shape's fat box reaches at its last step's pace, at most this far.
constexpr float kLookAhead = 24.0f;
constexpr float kMostAhead = 1.0f;

// Box2D's overlap test works in single precision on world coordinates: this close to the edge of
// the skin it may round either way, so its own test decides.
double hair(double coordinate) { return 1e-4 + 64.0 * FLT_EPSILON * coordinate; }

bool near(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x + kReach && b.lowerBound.x <= a.upperBound.x + kReach &&
         a.lowerBound.y <= b.upperBound.y + kReach && b.lowerBound.y <= a.upperBound.y + kReach;
}

bool inside(const b2AABB& box, const b2AABB& fat) {
  return box.lowerBound.x >= fat.lowerBound.x && box.lowerBound.y >= fat.lowerBound.y &&
         box.upperBound.x <= fat.upperBound.x && box.upperBound.y <= fat.upperBound.y;
}

bool dynamic(const Proxy& p) { return p.body->GetType() == b2_dynamicBody; }

// Whether the two may ever touch, whatever their places: what a candidate must pass.
bool mayPair(const Proxy& a, const Proxy& b) {
  return a.body != b.body && (a.mask & b.category) != 0 && (a.category & b.mask) != 0 && (dynamic(a) || dynamic(b)) &&
         !(a.edge && b.edge);
}

bool filtersPass(const Proxy& a, const Proxy& b) { return (a.mask & b.category) != 0 && (a.category & b.mask) != 0; }

// How Box2D decides that two solid shapes touch: its manifold has points.
bool solidTouch(const Proxy& pa, const Proxy& pb) {
  const b2Shape* a = pa.shape();
  const b2Shape* b = pb.shape();
  const b2Transform& xa = pa.body->GetTransform();
  const b2Transform& xb = pb.body->GetTransform();
  b2Manifold m;
  m.pointCount = 0;
  const bool polyA = a->GetType() == b2Shape::e_polygon, polyB = b->GetType() == b2Shape::e_polygon;
  if (polyA && polyB)
    b2CollidePolygons(&m, static_cast<const b2PolygonShape*>(a), xa, static_cast<const b2PolygonShape*>(b), xb);
  else if (!polyA && polyB)
    b2CollideEdgeAndPolygon(&m, static_cast<const b2EdgeShape*>(a), xa, static_cast<const b2PolygonShape*>(b), xb);
  else if (polyA && !polyB)
    b2CollideEdgeAndPolygon(&m, static_cast<const b2EdgeShape*>(b), xb, static_cast<const b2PolygonShape*>(a), xa);
  return m.pointCount > 0;
}

float magnitude(const b2AABB& b) {
  return std::max(std::max(std::fabs(b.lowerBound.x), std::fabs(b.upperBound.x)),
                  std::max(std::fabs(b.lowerBound.y), std::fabs(b.upperBound.y)));
}

}  // namespace

Proxy* Overlaps::add(Collider& c, b2Body* body, const float* g, bool box) {
  auto p = std::make_unique<Proxy>();
  p->body = body;
  p->collider = &c;
  p->id = nextId_++;
  p->slot = proxies_.size();
  p->category = uint16_t(uint32_t(c.category) & 0xFFFFu);
  p->mask = uint16_t(uint32_t(c.mask) & 0xFFFFu);
  p->sensor = c.isTrigger;
  reshape(*p, g, box);
  Proxy* raw = p.get();
  proxies_.push_back(std::move(p));
  join(*raw);
  return raw;
}

void Overlaps::reshape(Proxy& p, const float* g, bool box) {
  p.edge = !box;
  p.flat = box && g[4] == 0.0f;
  if (box) p.poly.SetAsBox(g[2], g[3], b2Vec2(g[0], g[1]), g[4]);
  else p.edgeShape.SetTwoSided(b2Vec2(g[0], g[1]), b2Vec2(g[2], g[3]));
  p.shape()->ComputeAABB(&p.box, p.body->GetTransform(), 0);  // for a wake before the next step
  p.stale = true;
}

void Overlaps::join(Proxy& p) {
  std::size_t i = 0;
  while (i < groups_.size() && groups_[i].category != p.category) ++i;
  if (i == groups_.size()) {
    groups_.emplace_back();
    groups_.back().category = p.category;
  }
  Group& g = groups_[i];
  p.group = int(i);
  auto& v = p.wide ? g.wide : g.byX;
  p.place = v.size();
  v.push_back(&p);
  g.dirty = true;
  p.refit = true;
}

// In constant time: the place is left empty until the next sort.
void Overlaps::leave(Proxy& p) {
  if (p.group < 0) return;
  Group& g = groups_[std::size_t(p.group)];
  (p.wide ? g.wide : g.byX)[p.place] = nullptr;
  g.dirty = true;
  p.group = -1;
}

void Overlaps::link(Proxy& a, Proxy& b) {
  OverlapPair* pair;
  if (!freePairs_.empty()) {
    pair = freePairs_.back();
    freePairs_.pop_back();
  } else {
    pair = &pairStore_.emplace_back();
    // Room for every pair to come back at once (a death in a crowd frees thousands): grown here,
    // while the list is empty, rather than copied in the middle of a burst.
    if (freePairs_.capacity() < pairStore_.size()) freePairs_.reserve(2 * pairStore_.size());
  }
  *pair = OverlapPair{};
  pair->a = &a;
  pair->b = &b;
  pair->atA = a.partners.size();
  pair->atB = b.partners.size();
  a.partners.push_back(pair);
  b.partners.push_back(pair);
}

namespace {
// Swap-remove: each pair knows its place in both ends' lists.
void dropFrom(Proxy& from, OverlapPair* pair) {
  auto& v = from.partners;
  const std::size_t at = pair->placeIn(&from);
  OverlapPair* last = v.back();
  v[at] = last;
  last->placeIn(&from) = at;
  v.pop_back();
}
}  // namespace

void Overlaps::unlink(OverlapPair* pair) {
  dropFrom(*pair->a, pair);
  dropFrom(*pair->b, pair);
  freePairs_.push_back(pair);
}

void Overlaps::adopt(Proxy& a, Proxy& b) {
  OverlapPair* found = nullptr;
  for (OverlapPair* pair : a.partners)
    if (pair->other(&a) == &b) found = pair;
  if (found && found->touching) return;
  if (!found) {
    link(a, b);
    found = a.partners.back();
  }
  found->touching = true;
  world_.pairEvent(true, a.collider, b.collider, false);
}

void Overlaps::wake(const b2AABB& box, const b2Body* self) {
  b2AABB fat = box;
  // Box2D's own query met its boxes grown by this margin.
  fat.lowerBound -= b2Vec2(b2_aabbExtension, b2_aabbExtension);
  fat.upperBound += b2Vec2(b2_aabbExtension, b2_aabbExtension);
  for (auto& up : proxies_) {
    b2Body* b = up->body;
    if (b != self && b->GetType() != b2_staticBody && !b->IsAwake() && b2TestOverlap(fat, up->box)) b->SetAwake(true);
  }
}

// By the partners' serials, then their ids. A death sorts hundreds: serials are small numbers, so
// a radix sort on their low bytes (as many as the largest has) beats comparisons; it keeps the
// order of equal serials, which are then put in id order (a partner of several shapes).
void sortEndings(std::vector<Ending>& v, std::vector<Ending>& scratch) {
  const auto before = [](const Ending& a, const Ending& b) {
    return a.serial != b.serial ? a.serial < b.serial : a.id < b.id;
  };
  if (v.size() < 64) {
    std::sort(v.begin(), v.end(), before);
    return;
  }
  uint64_t most = 0;
  for (const Ending& e : v) most = std::max(most, e.serial);
  scratch.resize(v.size());
  for (unsigned shift = 0; shift < 64 && (most >> shift) != 0; shift += 8) {
    std::size_t start[257] = {};
    for (const Ending& e : v) ++start[((e.serial >> shift) & 0xFF) + 1];
    for (std::size_t i = 1; i < 257; ++i) start[i] += start[i - 1];
    for (const Ending& e : v) scratch[start[(e.serial >> shift) & 0xFF]++] = e;
    v.swap(scratch);
  }
  for (std::size_t i = 1; i < v.size(); ++i)
    for (std::size_t j = i; j > 0 && v[j - 1].serial == v[j].serial && v[j - 1].id > v[j].id; --j)
      std::swap(v[j - 1], v[j]);
}

void Overlaps::remove(Proxy* p) {
  // The ends go out in the order of the partners' serials, whatever order the pairs began in.
  // Their keys are worked out once, into a list kept from removal to removal (a death ends hundreds).
  // Ends that nobody hears (a dying reach's) only need their pairs closed, in any order; when
  // none can be heard, that is done on the way out below.
  const bool anyHeard = world_.anyEndHeard(*p->collider);
  std::vector<Ending>& mine = endings_;
  mine.clear();
  unheard_.clear();
  if (anyHeard)
    for (OverlapPair* pair : p->partners)
      if (pair->touching) {
        const Proxy* o = pair->other(p);
        (world_.endHeard(*p->collider, *o->collider) ? mine : unheard_).push_back({o->collider->serial(), o->id, pair});
      }
  sortEndings(mine, endingScratch_);
  world_.endTouches(*p, mine, true);
  world_.endTouches(*p, unheard_, false);
  // Its own list goes with it: each pair leaves only its partner's (last first, as ever).
  for (auto it = p->partners.rbegin(); it != p->partners.rend(); ++it) {
    OverlapPair* pair = *it;
    if (!anyHeard && pair->touching) {
      pair->touching = false;
      world_.closePair(*p->collider, *pair->other(p)->collider);
    }
    dropFrom(*pair->other(p), pair);
    freePairs_.push_back(pair);
  }
  p->partners.clear();
  leave(*p);
  std::size_t slot = p->slot;
  proxies_[slot] = std::move(proxies_.back());
  proxies_[slot]->slot = slot;
  proxies_.pop_back();
}

void Overlaps::clear() {
  proxies_.clear();
  groups_.clear();
  pairStore_.clear();
  freePairs_.clear();
  refitted_.clear();
}

namespace {

// The largest d for which |(max(0, x + d), max(0, y + d))| stays below c, for a point inside.
double roomInside(double x, double y, double c) {
  const double m = std::max(x, y), n = std::min(x, y);
  if (c - m <= -n) return c - m;
  return (-(m + n) + std::sqrt(std::max(0.0, 2 * c * c - (m - n) * (m - n)))) / 2;
}

// The largest d for which |(max(0, x - d), max(0, y - d))| stays above c, for a point outside.
double roomOutside(double x, double y, double c) {
  const double m = std::max(x, y), n = std::min(x, y);
  if (n <= 0 || m - n >= c) return m - c;
  return ((m + n) - std::sqrt(std::max(0.0, 2 * c * c - (m - n) * (m - n)))) / 2;
}

// A slack as far as it can be trusted: the room left, halved (both edges of a box's span move),
// less what the hair's growth with the coordinates and the rounding could take.
double trusted(double room) {
  constexpr double kMost = 0.5;  // a slack never reaches further than this
  return std::min(room / 2 - 1e-5, kMost);
}

// Two unrotated boxes, one of them a trigger, settled by arithmetic: 1 touching, 0 apart, -1 within
// a hair of the skin's edge (or not such a pair), where Box2D's own test decides. Each box carries
// its skin: the gap between the two cores comes from the boxes' own edges. `slack` is how far
// the boxes may move in all before the answer could change.
int flatVerdict(const Proxy& a, const Proxy& b, double& slack) {
  slack = 0;
  if (!(a.sensor || b.sensor) || !a.level || !b.level) return -1;
  const b2AABB& ba = a.box;
  const b2AABB& bb = b.box;
  const double skin = double(a.shape()->m_radius) + b.shape()->m_radius;
  const double sx = double(std::max(ba.lowerBound.x, bb.lowerBound.x)) - std::min(ba.upperBound.x, bb.upperBound.x);
  const double sy = double(std::max(ba.lowerBound.y, bb.lowerBound.y)) - std::min(ba.upperBound.y, bb.upperBound.y);
  const double dx = std::max(0.0, sx + skin), dy = std::max(0.0, sy + skin);
  const double gap2 = dx * dx + dy * dy;
  const double h = hair(std::max(a.magnitude, b.magnitude));
  if (skin > h) {
    if (gap2 < (skin - h) * (skin - h)) {
      slack = trusted(roomInside(sx + skin, sy + skin, skin - h));
      return 1;
    }
    if (gap2 > (skin + h) * (skin + h)) {
      slack = trusted(roomOutside(sx + skin, sy + skin, skin + h));
      return 0;
    }
  }
  return -1;
}

// How far apart two boxes are beyond the reach, along the axis that parts them most (0 or less
// when they are near).
double apart(const b2AABB& a, const b2AABB& b) {
  const double x = std::max(double(b.lowerBound.x) - a.upperBound.x, double(a.lowerBound.x) - b.upperBound.x);
  const double y = std::max(double(b.lowerBound.y) - a.upperBound.y, double(a.lowerBound.y) - b.upperBound.y);
  return std::max(x, y) - kReach;
}

double boxMove(const b2AABB& from, const b2AABB& to) {
  return std::max(std::max(std::fabs(double(to.lowerBound.x) - from.lowerBound.x),
                           std::fabs(double(to.lowerBound.y) - from.lowerBound.y)),
                  std::max(std::fabs(double(to.upperBound.x) - from.upperBound.x),
                           std::fabs(double(to.upperBound.y) - from.upperBound.y)));
}

}  // namespace

// Two boxes apart by more than the reach. A box moves each of its edges by at most its travel:
// the gap closes by at most both travels.
void Overlaps::settleApart(const Proxy& p, const Proxy& o, OverlapPair& pair) {
  pair.travelA = pair.a->travel;
  pair.travelB = pair.b->travel;
  pair.flatSlack = false;
  pair.slack = std::min(apart(p.box, o.box) - 1e-5, 0.5);
}

// Whether p (the shape that tests the pair: the moving one, or of two moving ones the older) and o
// touch now, and how long that answer may stand.
bool Overlaps::decide(Proxy& p, Proxy& o, OverlapPair& pair) {
  pair.slack = 0;
  pair.flatSlack = false;
  pair.travelA = pair.a->travel;
  pair.travelB = pair.b->travel;
  if (!mayPair(p, o)) return false;
  if (!near(p.box, o.box)) {
    settleApart(p, o, pair);
    return false;
  }
  double slack;
  const int verdict = flatVerdict(p, o, slack);
  if (verdict >= 0) {
    pair.slack = slack;
    pair.flatSlack = true;
    return verdict == 1;
  }
  if (!(p.sensor || o.sensor)) return solidTouch(p, o);
  return b2TestOverlap(p.shape(), 0, o.shape(), 0, p.body->GetTransform(), o.body->GetTransform());
}

void Overlaps::refit(Proxy& p) {
  p.fat.lowerBound = p.box.lowerBound - b2Vec2(kMargin, kMargin);
  p.fat.upperBound = p.box.upperBound + b2Vec2(kMargin, kMargin);
  // A shape on the move gets room ahead for some steps more at its last step's pace: a walker
  // looks for candidates a few times over its way rather than every few steps.
  const b2Vec2 ahead = kLookAhead * p.stepMove;
  const float most = kMostAhead;
  (ahead.x > 0 ? p.fat.upperBound.x : p.fat.lowerBound.x) += std::clamp(ahead.x, -most, most);
  (ahead.y > 0 ? p.fat.upperBound.y : p.fat.lowerBound.y) += std::clamp(ahead.y, -most, most);
  p.refit = false;
  if (p.group >= 0) groups_[std::size_t(p.group)].dirty = true;
  refitted_.push_back(&p);
}

// Closes up the lists and puts the ordered ones back in order of their fat boxes' left edges:
// nearly in order from the last step, so an insertion sort is a pass over each.
void Overlaps::sortGroups() {
  for (Group& g : groups_) {
    if (!g.dirty) continue;
    g.dirty = false;
    g.wide.erase(std::remove(g.wide.begin(), g.wide.end(), nullptr), g.wide.end());
    for (std::size_t i = 0; i < g.wide.size(); ++i) g.wide[i]->place = i;
    auto& v = g.byX;
    v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
    float widest = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
      Proxy* p = v[i];
      widest = std::max(widest, p->fat.upperBound.x - p->fat.lowerBound.x);
      const float x = p->fat.lowerBound.x;
      std::size_t j = i;
      while (j > 0 && v[j - 1]->fat.lowerBound.x > x) {
        v[j] = v[j - 1];
        v[j]->place = j;
        --j;
      }
      v[j] = p;
      p->place = j;
    }
    g.widest = widest;
  }
}

// New candidates of p among the fat boxes of one list: the ordered one from `from` until the
// boxes start right of p's, or the whole wide one.
void Overlaps::scan(Proxy& p, const std::vector<Proxy*>& list, std::size_t from, bool ordered) {
  const float right = p.fat.upperBound.x + kReach;
  for (std::size_t i = from; i < list.size(); ++i) {
    Proxy* q = list[i];
    if (q->fat.lowerBound.x > right) {
      if (ordered) break;
      continue;
    }
    if (q == &p || q->mark == search_ || !near(p.fat, q->fat) || !mayPair(p, *q)) continue;
    link(p, *q);
    q->mark = search_;
  }
}

void Overlaps::findCandidates(Proxy& p) {
  // The candidates whose fat boxes no longer meet p's go, unless they touch (a test ends those).
  for (std::size_t i = p.partners.size(); i-- > 0;) {
    OverlapPair* pair = p.partners[i];
    if (!pair->touching && !near(p.fat, pair->other(&p)->fat)) unlink(pair);
  }
  ++search_;
  for (OverlapPair* pair : p.partners) pair->other(&p)->mark = search_;
  for (const Group& g : groups_) {
    if ((p.mask & g.category) == 0) continue;
    const float from = p.fat.lowerBound.x - g.widest - kReach;
    const auto at = std::lower_bound(g.byX.begin(), g.byX.end(), from,
                                     [](const Proxy* q, float x) { return q->fat.lowerBound.x < x; });
    scan(p, g.byX, std::size_t(at - g.byX.begin()), true);
    scan(p, g.wide, 0, false);
  }
}

// The pairs a moving shape tests: with each candidate, unless that one moves too and is older.
void Overlaps::test(Proxy& p) {
  for (OverlapPair* pair : p.partners) {
    Proxy& o = *pair->other(&p);
    if (o.active && o.id < p.id) continue;
    // Two solids are Box2D's pair, unless they were touching when they became solid.
    if (!pair->touching && !(p.sensor || o.sensor)) continue;
    // Settled with room to spare, and neither has moved that far since.
    if (pair->slack > 0 && pair->travelSince() < pair->slack && (!pair->flatSlack || (p.level && o.level))) continue;
    if (!pair->touching && !near(p.box, o.box)) {
      // Still apart, whatever the filters say now: the common answer for a shape flying through a crowd.
      settleApart(p, o, *pair);
      continue;
    }
    const bool now = decide(p, o, *pair);
    if (now == pair->touching) continue;
    (now ? begins_ : ends_).push_back(pair);
  }
}

void Overlaps::step() {
  // Boxes at the poses the step starts from, each in the group of its category, the wide apart;
  // a box that left its fat box gets a new one.
  refitted_.clear();
  for (auto& up : proxies_) {
    Proxy& p = *up;
    const b2Body* body = p.body;
    const b2Transform& xf = body->GetTransform();
    p.active = body->IsAwake() && body->GetType() != b2_staticBody;
    // A shape at rest with nothing changed (most of a crowd, most steps) is left as it was.
    const bool moved = p.stale || xf.p.x != p.at.p.x || xf.p.y != p.at.p.y || xf.q.s != p.at.q.s || xf.q.c != p.at.q.c;
    if (!moved && !p.refit && !p.recheck) continue;
    if (moved) {
      p.shape()->ComputeAABB(&p.box, xf, 0);
      p.at = xf;
      // A new or reshaped box has no pace yet: what it jumped by is not a step.
      p.stepMove = p.stale ? b2Vec2(0, 0) : p.box.lowerBound - p.lastBox.lowerBound;
      p.stale = false;
      p.travel += boxMove(p.lastBox, p.box);
      p.lastBox = p.box;
      p.level = p.flat && xf.q.s == 0.0f && xf.q.c == 1.0f;
      p.magnitude = magnitude(p.box);
    }
    // The category changes only with a recheck.
    const bool wide = p.box.upperBound.x - p.box.lowerBound.x > kWide;
    if (wide != p.wide || groups_[std::size_t(p.group)].category != p.category) {
      leave(p);
      p.wide = wide;
      join(p);
    }
    // A changed filter or kind may let new pairs through, and settles none for good.
    if (p.recheck)
      for (OverlapPair* pair : p.partners) pair->slack = 0;
    if (p.refit || p.recheck || !inside(p.box, p.fat)) refit(p);
  }
  sortGroups();
  for (Proxy* p : refitted_) findCandidates(*p);

  begins_.clear();
  ends_.clear();
  for (auto& up : proxies_)
    if (up->active) test(*up);
  // At rest, only a filter that shut tells, as Box2D checks filters before it skips a resting pair.
  for (auto& up : proxies_) {
    Proxy& p = *up;
    if (!p.recheck) continue;
    p.recheck = false;
    if (p.active) continue;
    for (OverlapPair* pair : p.partners) {
      const Proxy& o = *pair->other(&p);
      if (pair->touching && !o.active && !filtersPass(p, o) &&
          std::find(ends_.begin(), ends_.end(), pair) == ends_.end())
        ends_.push_back(pair);
    }
  }

  // Begins first: a collider of many shapes that hands a touch from one to the next keeps it.
  for (OverlapPair* pair : begins_) {
    pair->touching = true;
    world_.pairEvent(true, pair->a->collider, pair->b->collider, pair->a->sensor || pair->b->sensor);
  }
  for (OverlapPair* pair : ends_) {
    pair->touching = false;
    world_.pairEvent(false, pair->a->collider, pair->b->collider, false);
  }
}

}  // namespace engine::physics_detail
