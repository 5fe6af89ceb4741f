#pragma once
// 2D physics: rigidbodies, box and edge colliders, fixed steps on scaled time, contact
// buffering and dispatch, and the sync between object transforms and bodies.
// Box2D stays behind this header: nothing here names a Box2D type.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/module.h"
#include "engine/scene/types.h"

namespace engine {

class Engine;
class Registry;
class PhysicsWorld;

namespace physics_detail {
struct Host;
struct ColliderState;
struct WorldImpl;
}  // namespace physics_detail

enum class BodyType { dynamicBody, kinematicBody, staticBody };  // data: "dynamic" | "kinematic" | "static"

// A body for the colliders on this object and on descendants without a nearer Rigidbody.
// The fields are read when the body is made (on attach, or when the object becomes active).
class Rigidbody : public Component {
 public:
  BodyType bodyType = BodyType::dynamicBody;
  float mass = 1;
  float gravityScale = 1;
  float linearDrag = 0;
  float angularDrag = 0.05f;
  bool fixedRotation = false;
  bool allowSleep = false;

  Rigidbody();
  ~Rigidbody() override;
  void engineRetire() override;

  // Force mode: a force added once acts in the next step only (dv = F * 0.02 / m).
  void addForce(Vec2 force);
  void addTorque(float torque);
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  float angularVelocity() const;
  void setAngularVelocity(float w);
  bool hasBody() const;

  void engineAttach() override;
  void onActivation(bool active) override;
  void onSweep() override;

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::WorldImpl* world_ = nullptr;
  std::unique_ptr<physics_detail::Host> host_;
  std::size_t index_ = static_cast<std::size_t>(-1);  // in the world's list of rigidbodies
  bool swept_ = false;
  // Kept while there is no body, so that a deactivated body resumes its motion.
  Vec2 heldVelocity_{};
  float heldAngularVelocity_ = 0;
};

// Shared by the box and edge colliders. The component's enabled flag decides whether it has
// a fixture at all.
class Collider : public Component {
 public:
  Vec2 offset{0, 0};
  bool isTrigger = false;
  int32_t category = 0x0001;
  int32_t mask = 0xFFFF;
  // False: the other collider's side is not told of this one's contacts, only its own side is (a
  // reach sensor that only its own unit reads). Read as a contact begins or ends.
  bool tellsOther = true;

  Collider();
  ~Collider() override;
  void engineRetire() override;

  void setOffset(Vec2 o);
  void setTrigger(bool on);  // the touching pairs persist: no end, no begin
  void setFilter(int32_t category, int32_t mask);
  bool hasFixture() const;

  void engineAttach() override;
  void onActivation(bool active) override;
  void onEnabledChanged() override;
  void onSweep() override;

 protected:
  void changed();  // a shape field was edited from code

 private:
  friend struct physics_detail::WorldImpl;
  physics_detail::WorldImpl* world_ = nullptr;
  std::unique_ptr<physics_detail::ColliderState> state_;
};

class BoxCollider : public Collider {
 public:
  Vec2 size{1, 1};  // times the world scale; each side at least 0.001
  void setSize(Vec2 s);
};

// Two-sided segments through the points (at least two); zero-length segments are skipped.
class EdgeCollider : public Collider {
 public:
  std::vector<Vec2> points;
};

class PhysicsWorld : public EngineModule {
 public:
  static constexpr int64_t kStepMicros = 20000;
  static constexpr float kStepSeconds = 0.02f;
  static constexpr int kMaxStepsPerFrame = 16;

  explicit PhysicsWorld(Engine& e);
  ~PhysicsWorld() override;

  void physicsPhase(int64_t dScaledMicros) override;
  void sceneLoaded() override;
  void sceneUnloaded() override;

  Vec2 gravity() const;
  void setGravity(Vec2 g);  // until the next scene load; non-finite values are refused
  uint64_t stepCount() const;
  // One fixed step now, with the transform sync before it and the dispatch after it.
  void step();
  std::size_t bodyCount() const;
  std::size_t contactCount() const;    // collider pairs touching now
  std::size_t awakeBodyCount() const;  // moving bodies Box2D steps now (the rest sleep)

 private:
  friend class Rigidbody;
  friend class Collider;
  static physics_detail::WorldImpl* current();  // the running engine's, if any
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

void registerPhysics(Registry& r);
void addPhysicsModule(Engine& e);

}  // namespace engine
