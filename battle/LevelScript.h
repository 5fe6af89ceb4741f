#pragma once
// What the battle calls on the level script, the component on "LevelScript" that builds the battle
// (level/LevelCreate). The level script sits above the battle and implements this, so the battle
// reaches it by this type without naming the level folder.
#include <cstdint>
#include <string>

#include "engine/routine/routine.h"

class LevelScript {
 public:
  // Shows the bestiary button and points it at the kind met last (bestiary number `num`, tag `name`).
  virtual void bookButton(int32_t num, std::string name) = 0;
  // The tumbleweed routine, not yet running: the camera runs it on itself on levels 45 and 50.
  virtual engine::Routine CreateTumble() = 0;

 protected:
  ~LevelScript() = default;
};
