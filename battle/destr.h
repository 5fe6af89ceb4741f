#pragma once
#include "engine/scene/api.h"

// Lets a short-lived effect (a pop-up, a flash, a blood burst) remove itself at the end of its
// animation: the clip's last event calls `Dest`.
class destr : public engine::Component {
 public:
  void Dest();
};
