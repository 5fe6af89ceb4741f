// The engine's own finder of pairs with a trigger in them. It keeps Box2D's rules for when such
// a pair touches and when it is looked at:
// - the pair passes both filters, its fixtures are on different bodies and one body is dynamic;
// - it is tested only while one of its bodies is awake and not static, else it keeps its state;
// - a filter that no longer lets it through ends it even at rest;
// - "touching" is Box2D's own overlap test (shapes with their skin), at the poses the step starts
//   from; an unrotated box against another is settled by arithmetic wherever the answer is
//   plain, and by Box2D's test only within a hair of the skin's edge.
// Two edges never touch, as in Box2D. A pair whose two fixtures both became solid while touching
// is kept here, tested as Box2D tests solids, until it parts.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/physics/internal.h"

namespace engine::physics_detail {

namespace {

// Boxes wider than this are searched for apart from the ordered list (field-wide walls).
constexpr float kWide = 10.0f;
// Box2D's overlap test works in single precision on world coordinates: this close to the edge of
// the skin it may round either way, so its own test decides.
double hair(double coordinate) { return 1e-4 + 64.0 * FLT_EPSILON * std::fabs(coordinate); }
// Candidates are boxes within this of each other: the skin is in the boxes already.
constexpr float kReach = 1e-3f;

bool dynamicBody(const Proxy& p) { return p.body->GetType() == b2_dynamicBody; }

bool filtersPass(const Proxy& a, const Proxy& b) {
  return (a.mask & b.category) != 0 && (a.category & b.mask) != 0;
}

bool near(const b2AABB& a, const b2AABB& b) {
  return a.lowerBound.x <= b.upperBound.x + kReach && b.lowerBound.x <= a.upperBound.x + kReach &&
         a.lowerBound.y <= b.upperBound.y + kReach && b.lowerBound.y <= a.upperBound.y + kReach;
}

bool unrotated(const b2Transform& xf) { return xf.q.s == 0.0f && xf.q.c == 1.0f; }

// How Box2D decides that two solid fixtures touch: its manifold has points.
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
  byX_.push_back(raw);
  return raw;
}

void Overlaps::reshape(Proxy& p, const float* g, bool box) {
  p.edge = !box;
  if (box) p.poly.SetAsBox(g[2], g[3], b2Vec2(g[0], g[1]), g[4]);
  else p.edgeShape.SetTwoSided(b2Vec2(g[0], g[1]), b2Vec2(g[2], g[3]));
  p.flat = box && g[4] == 0.0f;
  if (p.flat) {
    p.cx = g[0];
    p.cy = g[1];
    p.hx = g[2];
    p.hy = g[3];
  }
  p.shape()->ComputeAABB(&p.box, p.body->GetTransform(), 0);  // for a wake before the next step
  p.stale = true;
}

void Overlaps::unlink(Proxy& a, Proxy& b) {
  auto drop = [](Proxy& from, const Proxy* who) {
    auto& v = from.partners;
    for (std::size_t i = 0; i < v.size(); ++i)
      if (v[i].other == who) {
        v[i] = v.back();
        v.pop_back();
        return;
      }
  };
  drop(a, &b);
  drop(b, &a);
}

void Overlaps::remove(Proxy* p) {
  // The ends go out in the order of the partners' serials, whatever order the pairs began in.
  std::vector<Proxy*> others;
  for (auto& e : p->partners) others.push_back(e.other);
  std::sort(others.begin(), others.end(),
            [](const Proxy* a, const Proxy* b) { return a->collider->serial() < b->collider->serial() || (a->collider->serial() == b->collider->serial() && a->id < b->id); });
  for (Proxy* o : others) {
    unlink(*p, *o);
    world_.pairEvent(false, p->collider, o->collider, false);
  }
  auto out = [p](std::vector<Proxy*>& v) {
    if (auto it = std::find(v.begin(), v.end(), p); it != v.end()) v.erase(it);
  };
  out(byX_);
  out(wide_);
  std::size_t slot = p->slot;
  proxies_[slot] = std::move(proxies_.back());
  proxies_[slot]->slot = slot;
  proxies_.pop_back();
}

void Overlaps::adopt(Proxy& a, Proxy& b) {
  for (const auto& e : a.partners)
    if (e.other == &b) return;
  a.partners.push_back({&b, stamp_});
  b.partners.push_back({&a, stamp_});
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

void Overlaps::clear() {
  proxies_.clear();
  byX_.clear();
  wide_.clear();
}

bool Overlaps::touching(const Proxy& a, const Proxy& b) const {
  if (!a.sensor && !b.sensor) return solidTouch(a, b);
  const b2Transform& xa = a.body->GetTransform();
  const b2Transform& xb = b.body->GetTransform();
  if (a.flat && b.flat && unrotated(xa) && unrotated(xb)) {
    // The gap between the two cores, against the two skins.
    const double ax = double(xa.p.x) + a.cx, ay = double(xa.p.y) + a.cy;
    const double bx = double(xb.p.x) + b.cx, by = double(xb.p.y) + b.cy;
    const double dx = std::max(0.0, std::fabs(ax - bx) - (double(a.hx) + b.hx));
    const double dy = std::max(0.0, std::fabs(ay - by) - (double(a.hy) + b.hy));
    const double gap2 = dx * dx + dy * dy;
    const double skin = double(a.shape()->m_radius) + b.shape()->m_radius;
    const double h = hair(std::max({std::fabs(ax) + a.hx, std::fabs(ay) + a.hy, std::fabs(bx) + b.hx, std::fabs(by) + b.hy}));
    if (skin > h) {
      if (gap2 < (skin - h) * (skin - h)) return true;
      if (gap2 > (skin + h) * (skin + h)) return false;
    }
  }
  return b2TestOverlap(a.shape(), 0, b.shape(), 0, xa, xb);
}

// Every proxy that may touch p: the ordered list from a little left of it to its right edge, and
// the wide ones.
void Overlaps::candidates(const Proxy& p) {
  found_.clear();
  const float from = p.box.lowerBound.x - kWide - kReach;
  const float to = p.box.upperBound.x + kReach;
  auto first = std::lower_bound(byX_.begin(), byX_.end(), from,
                                [](const Proxy* q, float x) { return q->box.lowerBound.x < x; });
  for (auto it = first; it != byX_.end() && (*it)->box.lowerBound.x <= to; ++it) found_.push_back(*it);
  found_.insert(found_.end(), wide_.begin(), wide_.end());
}

void Overlaps::step() {
  ++stamp_;
  // Boxes at the poses the step starts from; the wide ones apart.
  regrouped_.clear();
  for (auto& up : proxies_) {
    Proxy& p = *up;
    const b2Body* body = p.body;
    const b2Transform& xf = body->GetTransform();
    p.active = body->IsAwake() && body->GetType() != b2_staticBody;
    if (p.stale || xf.p.x != p.at.p.x || xf.p.y != p.at.p.y || xf.q.s != p.at.q.s || xf.q.c != p.at.q.c) {
      p.shape()->ComputeAABB(&p.box, xf, 0);
      p.at = xf;
      p.stale = false;
      const bool wide = p.box.upperBound.x - p.box.lowerBound.x > kWide;
      if (wide != p.wide) {
        p.wide = wide;
        regrouped_.push_back(&p);
      }
    }
  }
  for (Proxy* p : regrouped_) {
    auto& from = p->wide ? byX_ : wide_;
    from.erase(std::find(from.begin(), from.end(), p));
    (p->wide ? wide_ : byX_).push_back(p);
  }
  // Nearly in order from the last step: an insertion sort is a pass over the list.
  for (std::size_t i = 1; i < byX_.size(); ++i) {
    Proxy* p = byX_[i];
    std::size_t j = i;
    while (j > 0 && byX_[j - 1]->box.lowerBound.x > p->box.lowerBound.x) {
      byX_[j] = byX_[j - 1];
      --j;
    }
    byX_[j] = p;
  }

  begins_.clear();
  ends_.clear();
  for (auto& up : proxies_) {
    Proxy& p = *up;
    if (!p.active) {
      // At rest: only a filter that shut tells, as Box2D checks filters before it skips a
      // resting pair. A moving partner looks at the pair itself.
      if (p.recheck)
        for (auto& e : p.partners) {
          const Proxy& o = *e.other;
          if (o.active || (o.recheck && o.id < p.id)) continue;  // the pair is looked at from there
          if (!filtersPass(p, o)) ends_.emplace_back(&p, e.other);
        }
      continue;
    }
    for (std::size_t i = 0; i < p.partners.size(); ++i) {
      p.partners[i].other->owner = &p;
      p.partners[i].other->ownerSlot = i;
    }
    candidates(p);
    const b2Body* body = p.body;
    const bool dyn = dynamicBody(p);
    for (Proxy* q : found_) {
      if (q == &p || (q->active && q->id < p.id)) continue;  // a moving older one tests the pair
      if (q->body == body || !near(p.box, q->box)) continue;
      const bool partner = q->owner == &p;
      if (!partner && !p.sensor && !q->sensor) continue;  // two solids: Box2D's pair
      if (!filtersPass(p, *q) || (p.edge && q->edge) || !(dyn || dynamicBody(*q))) continue;
      if (!touching(p, *q)) continue;
      if (partner) p.partners[q->ownerSlot].keptAt = stamp_;
      else begins_.emplace_back(&p, q);
    }
    for (auto& e : p.partners) {
      if (e.other->active && e.other->id < p.id) continue;
      if (e.keptAt != stamp_) ends_.emplace_back(&p, e.other);
    }
    for (auto& e : p.partners) e.other->owner = nullptr;
  }
  for (auto& up : proxies_) up->recheck = false;

  // Begins first: a collider of many fixtures that hands a touch from one to the next keeps it.
  for (auto [a, b] : begins_) {
    a->partners.push_back({b, stamp_});
    b->partners.push_back({a, stamp_});
    world_.pairEvent(true, a->collider, b->collider, a->sensor || b->sensor);
  }
  for (auto [a, b] : ends_) {
    unlink(*a, *b);
    world_.pairEvent(false, a->collider, b->collider, false);
  }
}

}  // namespace engine::physics_detail
