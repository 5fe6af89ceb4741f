#pragma once
// A gate that opens for a number of seconds when asked. Nothing in the battle asks it: the scene
// or an animation event may.
#include <cstdint>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class openDoor : public engine::Component {
 public:
  int32_t openTime = 0;  // seconds the gate has still to stay open

  // A call while the gate is open only sets the seconds left: the running countdown goes on.
  void open(int32_t time);
  engine::Routine closeDoor();
};
