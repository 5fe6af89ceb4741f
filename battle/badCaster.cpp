#include "battle/badCaster.h"

#include <string>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/object.h"

const char* badCaster::cycleFor(const std::string& tag) {
  static const struct {
    const char* tag;
    const char* routine;
  } cycles[] = {
      {"Leshiy", "castLeshiy"},      {"Witch", "castWitch"}, {"BigGoblinDrum", "castGoblin"},
      {"Manticore", "castManticore"}, {"Lich", "castLich"},   {"Necromant", "castNecromant"},
  };
  for (const auto& c : cycles)
    if (tag == c.tag) return c.routine;
  return "CasterAction";  // the drummer's
}

void badCaster::startCast() {
  // Each cycle routine is registered with the cycle itself; a build without it has nothing to start.
  const char* routine = cycleFor(gameObject().tag());
  if (classInfo().findHandler(routine)) startRoutine(routine);
}

static engine::AutoRegister reg("battle/badCaster", [](engine::Registry& r) {
  r.component<badCaster>("badCaster")
      .field("frogPref", &badCaster::frogPref)
      .field("frog", &badCaster::frog)
      .field("numCast", &badCaster::numCast)
      .handler("startCast", &badCaster::startCast);
});
