// Rigidbody and collider components, and their registration.
#include <cmath>

#include "engine/content/registry.h"
#include "engine/physics/internal.h"

namespace engine {

using physics_detail::WorldImpl;

namespace {

// A NaN or infinity handed to a Box2D body would spread from its velocity into its position, so
// the setters below turn such values away before they reach it.
bool finite2(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Looked up anew at each attach. Null when no engine is current or it has no physics module; the
// component then keeps a null world_, and its hooks below return at once.
WorldImpl* PhysicsWorld::current() {
  Engine* e = Engine::currentOrNull();
  if (!e) return nullptr;
  PhysicsWorld* w = e->module<PhysicsWorld>();
  return w ? w->impl_.get() : nullptr;
}

// ---- Rigidbody -------------------------------------------------------------------------------

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() { engineRetire(); }

// Runs from the destructor too. Clearing world_ makes a second call do nothing, so the world is
// told to forget the component once per attach.
void Rigidbody::engineRetire() {
  if (world_) world_->forget(*this);
  world_ = nullptr;
}

void Rigidbody::engineAttach() {
  world_ = PhysicsWorld::current();
  if (!world_) return;
  world_->attach(*this);
  world_->flush();
}

void Rigidbody::onActivation(bool) {
  if (!world_) return;
  world_->refresh(*this);
  world_->flush();
}

void Rigidbody::onSweep() {
  if (!world_) return;
  world_->sweep(*this);
  world_->flush();
}

bool Rigidbody::hasBody() const { return host_ && host_->body; }

// Without a body the force is dropped, not kept for later as setVelocity keeps its value. The true
// wakes a sleeping body, which would otherwise ignore the force.
void Rigidbody::addForce(Vec2 f) {
  if (!finite2(f)) {
    if (world_) world_->warn("addForce ignored on \"" + name() + "\": the force is not finite", &gameObject());
    return;
  }
  if (hasBody()) host_->body->ApplyForceToCenter(b2Vec2(f.x, f.y), true);
}

void Rigidbody::addTorque(float t) {
  if (!std::isfinite(t)) {
    if (world_) world_->warn("addTorque ignored on \"" + name() + "\": the torque is not finite", &gameObject());
    return;
  }
  if (hasBody()) host_->body->ApplyTorque(t, true);
}

// While there is no body this gives back what setVelocity stored last; once there is one, the
// body's own value counts and the held one is not read.
Vec2 Rigidbody::velocity() const {
  if (!hasBody()) return heldVelocity_;
  b2Vec2 v = host_->body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody::setVelocity(Vec2 v) {
  if (!finite2(v)) {
    if (world_) world_->warn("setVelocity ignored on \"" + name() + "\": the velocity is not finite", &gameObject());
    return;
  }
  if (hasBody()) host_->body->SetLinearVelocity(b2Vec2(v.x, v.y));
  else heldVelocity_ = v;
}

float Rigidbody::angularVelocity() const {
  if (!hasBody()) return heldAngularVelocity_;
  return host_->body->GetAngularVelocity() / kDegToRad;
}

// Callers speak in degrees per second and Box2D in radians: 180 goes in as about 3.14, and
// angularVelocity() divides it back to 180. The held value stays in degrees, so it is returned
// unconverted.
void Rigidbody::setAngularVelocity(float w) {
  if (!std::isfinite(w) || !std::isfinite(w * kDegToRad)) {
    if (world_) world_->warn("setAngularVelocity ignored on \"" + name() + "\": not finite", &gameObject());
    return;
  }
  if (hasBody()) host_->body->SetAngularVelocity(w * kDegToRad);
  else heldAngularVelocity_ = w;
}

// ---- colliders -------------------------------------------------------------------------------

Collider::Collider() : state_(std::make_unique<physics_detail::ColliderState>()) {}

Collider::~Collider() { engineRetire(); }

void Collider::engineRetire() {
  if (world_) world_->forget(*this);
  world_ = nullptr;
}

void Collider::engineAttach() {
  world_ = PhysicsWorld::current();
  if (!world_) return;
  world_->attach(*this);
  world_->flush();
}

void Collider::onActivation(bool) {
  if (!world_) return;
  world_->refresh(*this, true);
  world_->flush();
}

void Collider::onEnabledChanged() {
  if (!world_) return;
  world_->refresh(*this, true);
  world_->flush();
}

void Collider::onSweep() {
  if (!world_) return;
  world_->sweep(*this);
  world_->flush();
}

// For edits to a collider's fields. The world is handed only the collider, so a setter must store
// its new value before calling this. Writing a field directly does not come through here.
void Collider::changed() {
  if (!world_) return;
  world_->refresh(*this, false);
  world_->flush();
}

// A host alone is not enough: at least one shape must exist in the world.
bool Collider::hasFixture() const { return state_->host && !state_->proxies.empty(); }

void Collider::setOffset(Vec2 o) {
  offset = o;
  changed();
}

void Collider::setTrigger(bool on) {
  isTrigger = on;
  changed();
}

// Both values are stored before the single refresh, so no half-changed filter is seen.
// Overlaps::add keeps just the low 16 bits of each: category 0x10002 counts as 2. Two shapes pair
// when each one's mask holds a bit of the other's category, so category 2 with mask 4 meets
// category 4 with mask 2, but not category 4 with mask 1.
void Collider::setFilter(int32_t c, int32_t m) {
  category = c;
  mask = m;
  changed();
}

void BoxCollider::setSize(Vec2 s) {
  size = s;
  changed();
}

// ---- registration ----------------------------------------------------------------------------

namespace {
template <class C>
void colliderFields(ClassBuilder<C>& b) {
  b.template field<Vec2>("offset", &C::offset)
      .template field<bool>("isTrigger", &C::isTrigger)
      .template field<int32_t>("category", &C::category)
      .template field<int32_t>("mask", &C::mask)
      .template field<bool>("tellsOther", &C::tellsOther);
}
}  // namespace

void registerPhysics(Registry& r) {
  r.enumeration<BodyType>(
      "BodyType",
      {{"dynamic", BodyType::dynamicBody}, {"kinematic", BodyType::kinematicBody}, {"static", BodyType::staticBody}});
  r.component<Rigidbody>("Rigidbody")
      .field("bodyType", &Rigidbody::bodyType)
      .field("mass", &Rigidbody::mass)
      .field("gravityScale", &Rigidbody::gravityScale)
      .field("linearDrag", &Rigidbody::linearDrag)
      .field("angularDrag", &Rigidbody::angularDrag)
      .field("fixedRotation", &Rigidbody::fixedRotation)
      .field("allowSleep", &Rigidbody::allowSleep);
  // The builder is kept in a variable because colliderFields takes it by non-const reference.
  auto box = r.component<BoxCollider>("BoxCollider");
  box.field("size", &BoxCollider::size);
  colliderFields(box);
  auto edge = r.component<EdgeCollider>("EdgeCollider");
  edge.field("points", &EdgeCollider::points);
  colliderFields(edge);
}

// Puts in place the module that PhysicsWorld::current() looks for; a component attached earlier
// finds no world.
void addPhysicsModule(Engine& e) { e.addModule(std::make_unique<PhysicsWorld>(e)); }

}  // namespace engine
