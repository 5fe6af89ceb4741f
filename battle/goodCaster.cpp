#include "battle/goodCaster.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"

void goodCaster::startCast() {
  // The cycle routine is registered with the cycle itself; a build without it has nothing to restart.
  if (classInfo().findHandler("CasterAction")) startRoutine("CasterAction");
}

static engine::AutoRegister reg("battle/goodCaster", [](engine::Registry& r) {
  r.component<goodCaster>("goodCaster").handler("startCast", &goodCaster::startCast);
});
