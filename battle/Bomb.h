#pragma once
// The Grenader's grenade: thrown at its first frame, it bursts into its blast where it meets
// the ground of the field.
#include <cstdint>

#include "engine/content/refs.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class Bomb : public engine::Component {
 public:
  int32_t right = 0, up = 0;
  engine::TemplateRef BlowPref;
  engine::ObjectRef Blow;
  engine::ObjectRef Parent;  // the thrower

  void parentObj(engine::ObjectRef thrower);
  void start() override;
  void onTriggerEnter(engine::ObjectRef other) override;
  void update() override;
};
