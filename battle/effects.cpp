/*
 * Climbs two parents from a status icon to its unit, and has that unit add the icon to its row or
 * take it out.
 */
#include "battle/effects.h"

#include "battle/unitAttack.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"

unitAttack& effects::unit() const {
  engine::GameObject* holder = gameObject().parent();
  engine::GameObject* owner = holder ? holder->parent() : nullptr;
  // Covers a missing parent or grandparent; a grandparent that has no unitAttack is left to
  // require below.
  if (!owner) throw engine::MissingReference("status icon \"" + name() + "\" is not under a unit's \"Health\"");
  return owner->require<unitAttack>();
}

void effects::effectStart() { unit().addEffect(object()); }

void effects::effectStop() {
  unit().removeEffect(object());
  gameObject().setActive(false);
}

static engine::AutoRegister reg("battle/effects", [](engine::Registry& r) {
  r.component<effects>("effects")
      .handler("effectStart", &effects::effectStart)
      .handler("effectStop", &effects::effectStop);
});
