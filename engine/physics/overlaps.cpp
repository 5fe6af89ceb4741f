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
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/physics/internal.h"

namespace engine::physics_detail {

namespace {

// Boxes wider than this are searched for apart from the ordered lists (field-wide walls).
constexpr float kWide = 10.0f;
// Candidates are boxes within this of each other: the skin is in the boxes already.
constexpr float kReach = 1e-3f;

// Box2D's overlap test works in single precision on world coordinates: this close to the edge of
// the skin it may round either way, so its own test decides.
double hair(double coordinate) { return 1e-4 + 64.0 * FLT_EPSILON * coordinate; }

enum : uint8_t { kActive = 1, kSensor = 2, kEdge = 4, kDynamic = 8, kFlat = 16 };

bool filtersPass(const Proxy& a, const Proxy& b) {
  return (a.mask & b.category) != 0 && (a.category & b.mask) != 0;
}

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
  p.group = int(i);
  (p.wide ? groups_[i].wide : groups_[i].byX).push_back(&p);
}

void Overlaps::leave(Proxy& p) {
  if (p.group < 0) return;
  auto& v = p.wide ? groups_[std::size_t(p.group)].wide : groups_[std::size_t(p.group)].byX;
  v.erase(std::find(v.begin(), v.end(), &p));
  p.group = -1;
}

void Overlaps::link(Proxy& a, Proxy& b) {
  OverlapPair* pair;
  if (!freePairs_.empty()) {
    pair = freePairs_.back();
    freePairs_.pop_back();
  } else {
    pair = &pairStore_.emplace_back();
  }
  *pair = OverlapPair{&a, &b, stamp_, 0, a.partners.size(), b.partners.size()};
  a.partners.push_back(pair);
  b.partners.push_back(pair);
}

void Overlaps::unlink(OverlapPair* pair) {
  auto drop = [pair](Proxy& from) {
    auto& v = from.partners;
    const std::size_t at = pair->placeIn(&from);
    OverlapPair* last = v.back();
    v[at] = last;
    last->placeIn(&from) = at;
    v.pop_back();
  };
  drop(*pair->a);
  drop(*pair->b);
  freePairs_.push_back(pair);
}

void Overlaps::adopt(Proxy& a, Proxy& b) {
  for (const OverlapPair* pair : a.partners)
    if (pair->other(&a) == &b) return;
  link(a, b);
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

void Overlaps::remove(Proxy* p) {
  // The ends go out in the order of the partners' serials, whatever order the pairs began in.
  std::vector<OverlapPair*> mine = p->partners;
  auto key = [p](const OverlapPair* pair) {
    const Proxy* o = pair->other(p);
    return std::make_pair(o->collider->serial(), o->id);
  };
  std::sort(mine.begin(), mine.end(), [&](const OverlapPair* a, const OverlapPair* b) { return key(a) < key(b); });
  for (OverlapPair* pair : mine) {
    Collider* other = pair->other(p)->collider;
    unlink(pair);
    world_.pairEvent(false, p->collider, other, false);
  }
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
}

const Overlaps::Slot& Overlaps::slotOf(const Proxy& p) const {
  const Group& g = groups_[std::size_t(p.group)];
  return p.wide ? g.wideSlots[p.place] : g.slots[p.place];
}

// Two unrotated boxes, one of them a trigger, settled by arithmetic: 1 touching, 0 apart, -1 within
// a hair of the skin's edge (or not such a pair), where Box2D's own test decides. Each box carries
// its skin: the gap between the two cores comes from the boxes' own edges.
inline int flatVerdict(const Overlaps::Slot& sa, const Overlaps::Slot& sb) {
  if (!((sa.flags | sb.flags) & kSensor) || !(sa.flags & sb.flags & kFlat)) return -1;
  const double skin = double(sa.skin) + sb.skin;
  const double sx = double(std::max(sa.lx, sb.lx)) - std::min(sa.ux, sb.ux);
  const double sy = double(std::max(sa.ly, sb.ly)) - std::min(sa.uy, sb.uy);
  const double dx = std::max(0.0, sx + skin), dy = std::max(0.0, sy + skin);
  const double gap2 = dx * dx + dy * dy;
  const double h = hair(std::max(sa.magnitude, sb.magnitude));
  if (skin > h) {
    if (gap2 < (skin - h) * (skin - h)) return 1;
    if (gap2 > (skin + h) * (skin + h)) return 0;
  }
  return -1;
}

bool Overlaps::touching(const Proxy& a, const Slot& sa, const Proxy& b, const Slot& sb) const {
  if (!((sa.flags | sb.flags) & kSensor)) return solidTouch(a, b);
  return b2TestOverlap(a.shape(), 0, b.shape(), 0, a.body->GetTransform(), b.body->GetTransform());
}

// The proxies of one group that may touch p: in the ordered slots, from its left edge less the
// group's widest box to its right edge; all of the wide ones.
void Overlaps::search(Proxy& p, const Slot& self, const Group& g, const std::vector<Slot>& slots, bool ordered) {
  std::size_t i = 0;
  const std::size_t n = slots.size();
  if (ordered) {
    const float from = self.lx - g.widest - kReach;
    i = std::size_t(std::lower_bound(slots.begin(), slots.end(), from, [](const Slot& q, float x) { return q.lx < x; }) -
                    slots.begin());
  }
  const float right = self.ux + kReach, left = self.lx - kReach, top = self.uy + kReach, bottom = self.ly - kReach;
  for (; i < n; ++i) {
    const Slot& q = slots[i];
    if (q.lx > right) {
      if (ordered) break;
      continue;
    }
    if (q.ux < left || q.ly > top || q.uy < bottom) continue;
    if ((q.mask & self.category) == 0) continue;
    if (q.body == self.body) continue;  // p itself too
    if ((q.flags & kActive) && q.id < self.id) continue;  // a moving older one tests the pair
    if (!((self.flags | q.flags) & kDynamic) || (self.flags & q.flags & kEdge)) continue;
    Proxy* other = q.proxy;
    const bool partner = other->mark == search_;
    if (!partner && !((self.flags | q.flags) & kSensor)) continue;  // two solids: Box2D's pair
    const int verdict = flatVerdict(self, q);
    if (verdict == 0 || (verdict < 0 && !touching(p, self, *other, q))) continue;
    if (partner) other->ownerPair->keptAt = stamp_;
    else begins_.emplace_back(&p, other);
  }
}

void Overlaps::step() {
  ++stamp_;
  // Boxes at the poses the step starts from, each in the group of its category, the wide apart.
  for (auto& up : proxies_) {
    Proxy& p = *up;
    const b2Body* body = p.body;
    const b2Transform& xf = body->GetTransform();
    p.active = body->IsAwake() && body->GetType() != b2_staticBody;
    if (p.stale || xf.p.x != p.at.p.x || xf.p.y != p.at.p.y || xf.q.s != p.at.q.s || xf.q.c != p.at.q.c) {
      p.shape()->ComputeAABB(&p.box, xf, 0);
      p.at = xf;
      p.stale = false;
    }
    const bool wide = p.box.upperBound.x - p.box.lowerBound.x > kWide;
    if (wide != p.wide || groups_[std::size_t(p.group)].category != p.category) {
      leave(p);
      p.wide = wide;
      join(p);
    }
  }
  // Nearly in order from the last step: an insertion sort is a pass over each list.
  auto fill = [](const std::vector<Proxy*>& from, std::vector<Slot>& to, float& widest) {
    to.clear();
    widest = 0;
    for (std::size_t i = 0; i < from.size(); ++i) {
      Proxy& p = *from[i];
      p.place = i;
      widest = std::max(widest, p.box.upperBound.x - p.box.lowerBound.x);
      uint8_t flags = 0;
      if (p.active) flags |= kActive;
      if (p.sensor) flags |= kSensor;
      if (p.edge) flags |= kEdge;
      if (p.body->GetType() == b2_dynamicBody) flags |= kDynamic;
      if (p.flat && p.at.q.s == 0.0f && p.at.q.c == 1.0f) flags |= kFlat;
      to.push_back(Slot{p.box.lowerBound.x, p.box.lowerBound.y, p.box.upperBound.x, p.box.upperBound.y,
                        p.shape()->m_radius, magnitude(p.box), p.category, p.mask, flags, p.id, p.body, &p});
    }
  };
  for (Group& g : groups_) {
    auto& v = g.byX;
    for (std::size_t i = 1; i < v.size(); ++i) {
      Proxy* p = v[i];
      std::size_t j = i;
      while (j > 0 && v[j - 1]->box.lowerBound.x > p->box.lowerBound.x) {
        v[j] = v[j - 1];
        --j;
      }
      v[j] = p;
    }
    fill(g.byX, g.slots, g.widest);
    float unused;
    fill(g.wide, g.wideSlots, unused);
  }

  begins_.clear();
  ends_.clear();
  for (auto& up : proxies_) {
    Proxy& p = *up;
    if (!p.active) continue;
    ++search_;
    for (OverlapPair* pair : p.partners) {
      Proxy* o = pair->other(&p);
      o->mark = search_;
      o->ownerPair = pair;
    }
    const Slot& self = slotOf(p);
    for (const Group& g : groups_) {
      if ((p.mask & g.category) == 0) continue;
      search(p, self, g, g.slots, true);
      search(p, self, g, g.wideSlots, false);
    }
  }
  // A pair with a moving side that was not seen touching has ended. At rest, only a filter that
  // shut tells, as Box2D checks filters before it skips a resting pair.
  for (auto& up : proxies_) {
    Proxy& p = *up;
    if (!p.active && !p.recheck) continue;
    for (OverlapPair* pair : p.partners) {
      if (pair->endAt == stamp_) continue;
      const Proxy& o = *pair->other(&p);
      const bool ended = p.active ? pair->keptAt != stamp_ : (p.recheck && !o.active && !filtersPass(p, o));
      if (!ended) continue;
      pair->endAt = stamp_;
      ends_.push_back(pair);
    }
    p.recheck = false;
  }

  // Begins first: a collider of many shapes that hands a touch from one to the next keeps it.
  for (auto [a, b] : begins_) {
    link(*a, *b);
    world_.pairEvent(true, a->collider, b->collider, a->sensor || b->sensor);
  }
  for (OverlapPair* pair : ends_) {
    Collider* a = pair->a->collider;
    Collider* b = pair->b->collider;
    unlink(pair);
    world_.pairEvent(false, a, b, false);
  }
}

}  // namespace engine::physics_detail
