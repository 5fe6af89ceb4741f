#pragma once
// Routines of the level script that live outside LevelCreate's own file: the stage routines, the
// tutorials and the wave spawners (waves/). Each is one coroutine over a number (the slot, the
// level), reachable by name as a handler of LevelCreate.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/content/registry.h"
#include "engine/routine/routine.h"
#include "level/LevelCreate.h"

namespace level {

// A routine of the level script bound to one number: `make(owner, arg)` builds it, not yet run.
struct LevelRoutine {
  engine::Routine (*make)(LevelCreate& owner, int32_t arg);
  int32_t arg;

  // Registers it under `name` on the level script's class.
  void registerAs(engine::ClassBuilder<LevelCreate>& c, const std::string& name) const {
    LevelRoutine self = *this;
    c.handlerFn(name, [self](LevelCreate& owner, const engine::Value&) -> std::optional<engine::Routine> {
      return self.make(owner, self.arg);
    });
  }
};

}  // namespace level
