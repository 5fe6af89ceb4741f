#pragma once
// The landing sensor beside the flying Gargule (both sit under the parent that walks): when the
// first hero comes near, the Gargule waits 2 s and comes down to its ground line.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class GarguleLand : public engine::Component {
 public:
  static constexpr float kWait = 2.0f;
  static constexpr float kSink = 0.05f;  // per step, times the time scale

  void onTriggerEnter(engine::ObjectRef other) override;
  // The descent: one step a frame, each putting the parent at its current x, the height and its
  // ground line (its z), until the height reaches the ground line.
  engine::Routine timeLand();
};
