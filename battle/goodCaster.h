#pragma once
// The Shaman's aura cycle: 5 s of aura, 5 s without, while it walks. Contact stops every routine
// of this component while the Shaman fights (holding the same aura meanwhile), and startCast
// restarts the cycle once its last foe has gone.
#include <cstdint>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class goodCaster : public engine::Component {
 public:
  static constexpr float kPhase = 5.0f;  // seconds of aura, and seconds between auras

  void start() override;  // the cycle starts with the Shaman
  // Starts a fresh "CasterAction", without looking for one already running.
  void startCast();
  // Stops the "CasterAction" routines of this component, and no others.
  void stopCor();
  engine::Routine CasterAction();

  // The Shaman's aura on the spell controller: +1 casts it (anger and haste for the heroes,
  // weakness and slowness for the enemies, each skill-bound one only above level 0), -1 undoes it.
  // The skill levels are read at each call.
  static void aura(int32_t count);
};
