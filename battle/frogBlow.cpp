/*
 * Drops a frog at a random place with a sideways push and a random spin. From then on it ends in
 * one of two ways: on its first contact with a hero, or when the timer begun in start() runs out.
 * Contacts with anything else change neither the hit flag nor the timer.
 */
#include "battle/frogBlow.h"

#include <string>

#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"

void frogBlow::start() {
  engine::Random& rnd = engine::random();
  gameObject().require<engine::ClipPlayer>().play("frog_fall_" + engine::toText(rnd.rangeInt(1, 4)));
  transform().setLocalPosition({rnd.rangeFloat(kMinX, kMaxX), kHeight, 0.0f});
  auto& body = gameObject().require<engine::Rigidbody>();
  const engine::Vec2 right = transform().right();
  // kThrow is negative, so the push runs against the right axis: a right of (1, 0) gives a force
  // of (-25, 0).
  body.addForce({right.x * kThrow, right.y * kThrow});
  body.addTorque(float(rnd.rangeInt(-50, 50)));
  startRoutine("DestroyObj");
}

engine::Routine frogBlow::DestroyObj() {
  co_await engine::wait(kLife);
  engine::destroy(object());
}

void frogBlow::onTriggerEnter(engine::ObjectRef other) {
  if (hit) return;
  engine::GameObject* o = other.tryGet();
  unitAttack* u = o ? o->getComponent<unitAttack>() : nullptr;
  // Enemies, walls, the ground and reach colliders: it falls on.
  if (!u || u->Stats.unitSide != "good" || u->Stats.unitType == "wall") return;
  hit = true;
  u->TakeDamage(kDamage, engine::ObjectRef());
  // The croak plays on the Leshiy's own source, since the frog is destroyed just below. With no
  // Leshiy found, the damage still stands.
  if (engine::ObjectRef leshiy = engine::findWithTag("Leshiy")) {
    engine::ObjectRef croak = leshiy->transform().find("sound/frog");
    if (!croak) throw engine::MissingReference("\"" + leshiy->name() + "\" has no child \"sound/frog\"");
    croak->require<engine::AudioSource>().play();
  }
  engine::destroy(object());
}

static engine::AutoRegister reg("battle/frogBlow", [](engine::Registry& r) {
  r.component<frogBlow>("frogBlow").handler("DestroyObj", &frogBlow::DestroyObj);
});
