/*
 * Picks one of three rolling clips at start, then moves right on each walk event until a trigger
 * or collision with "TumbleWall" destroys the object.
 */
#include "battle/weedMove.h"

#include <string>

#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"

void weedMove::start() {
  // The upper bound is exclusive, so the draw is 1, 2 or 3.
  const int32_t clip = engine::random().rangeInt(1, 4);
  gameObject().require<engine::ClipPlayer>().play("tumbleweed_move" + engine::toText(clip));
}

// Decoration: it rolls on while the bestiary page holds the units still.
void weedMove::Walk() {
  engine::Vec3 p = transform().position();
  p.x += kStep;
  transform().setPosition(p);
}

void weedMove::onTriggerEnter(engine::ObjectRef other) { touched(other); }
void weedMove::onCollisionEnter(engine::ObjectRef other) { touched(other); }

void weedMove::touched(engine::ObjectRef other) {
  // A handle whose object is gone is ignored.
  if (engine::GameObject* o = other.tryGet(); o && o->name() == "TumbleWall") engine::destroy(object());
}

static engine::AutoRegister reg("battle/weedMove", [](engine::Registry& r) {
  r.component<weedMove>("weedMove").handler("Walk", &weedMove::Walk);
});
