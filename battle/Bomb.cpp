/*
 * Throws a grenade and replaces it with its blast on the ground. The thrower is handed in through
 * parentObj, which also places the grenade at an offset from it; start gives the push and the
 * spin, and update removes a grenade that leaves the field. On touching the object named
 * "MainScript" it plays the thrower's sound, creates the blast and passes the thrower on to it.
 */
#include "battle/Bomb.h"

#include "battle/unitShot.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/api.h"
#include "engine/services/random.h"

void Bomb::parentObj(engine::ObjectRef thrower) {
  Parent = thrower;
  const engine::Vec3 at = thrower->transform().position();
  // The offset depends on the grenade's tag: a Bomb1 thrown from x = 2 starts at x = 2.346. With
  // any other tag it stays where it was created.
  if (gameObject().compareTag("Bomb1")) transform().setPosition({at.x + 0.346f, at.y + 0.063f, 0});
  else if (gameObject().compareTag("Bomb2")) transform().setPosition({at.x + 0.503f, at.y + 0.066f, 0});
}

void Bomb::start() {
  auto& body = gameObject().require<engine::Rigidbody>();
  const engine::Vec2 r = transform().right(), u = transform().up();
  // The fields right and up are strengths along the grenade's own axes, so its rotation turns the
  // throw with it.
  body.addForce({r.x * float(right) + u.x * float(up), r.y * float(right) + u.y * float(up)});
  body.addTorque(float(engine::random().rangeInt(-100, 100)));
}

void Bomb::update() {
  if (unitShot::outOfField(transform().position())) engine::destroy(object());
}

void Bomb::onTriggerEnter(engine::ObjectRef otherRef) {
  engine::GameObject* other = otherRef.tryGet();
  // Only the ground sets it off; one burst even if the ground is touched twice in a frame.
  if (!other || other->name() != "MainScript" || gameObject().pendingDestroy()) return;
  engine::GameObject* thrower = Parent.tryGet();
  if (!thrower) {
    // No thrower, no blast; and it would fall through the ground for good, so it goes here.
    engine::destroy(object());
    return;
  }
  if (engine::ObjectRef snd = thrower->transform().find("sound/blow"))
    if (auto* src = snd->getComponent<engine::AudioSource>()) src->play();
  const engine::Vec3 at = transform().position();
  Blow = engine::create(BlowPref);
  Blow->transform().setPosition({at.x, at.y, 0});
  engine::broadcast(Blow, "parentObj", Parent);
  engine::destroy(object());
}

static engine::AutoRegister reg("battle/Bomb", [](engine::Registry& r) {
  r.component<Bomb>("Bomb")
      .field("right", &Bomb::right)
      .field("up", &Bomb::up)
      .field("BlowPref", &Bomb::BlowPref)
      .handler("parentObj", &Bomb::parentObj);
});
