#pragma once
// A frog of the Leshiy's rain: it drops from above somewhere over the field, tumbling, and the
// first hero it touches takes 15 damage; then it goes. Untouched, it goes 6.5 s after it fell.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class frogBlow : public engine::Component {
 public:
  static constexpr float kDamage = 15.0f;
  static constexpr float kLife = 6.5f;
  static constexpr float kHeight = 3.2f;
  static constexpr float kMinX = -7.0f, kMaxX = 11.0f;
  static constexpr float kThrow = -25.0f;  // times its right axis

  bool hit = false;  // has hit a hero: a second contact, even in the same step, does nothing

  void start() override;
  void onTriggerEnter(engine::ObjectRef other) override;
  engine::Routine DestroyObj();
};
