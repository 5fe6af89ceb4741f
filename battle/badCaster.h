#pragma once
// The spell cycle of the enemy casters (the drummers and the casting bosses). Contact stops
// every routine of a fighting drummer, and startCast restarts its cycle once its last foe has gone.
#include <cstdint>
#include <string>

#include "engine/content/refs.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class badCaster : public engine::Component {
 public:
  engine::TemplateRef frogPref;  // the Leshiy's falling frog
  engine::ObjectRef frog;        // the skeleton the Lich summoned last
  int32_t numCast = 0;           // the Witch's chosen spell, 1 to 3

  // Starts a fresh cycle, without looking for one already running.
  void startCast();
  // The cycle routine a caster of this tag runs.
  static const char* cycleFor(const std::string& tag);
};
