#pragma once
// The Shaman's aura cycle. Contact stops every routine of this component while the Shaman
// fights, and startCast restarts the cycle once its last foe has gone.
#include "engine/scene/component.h"

class goodCaster : public engine::Component {
 public:
  // Starts a fresh "CasterAction", without looking for one already running.
  void startCast();
};
