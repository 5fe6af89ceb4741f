#pragma once
// A tumbleweed of the Wasteland levels: it rolls to the right one step per walk event of its
// rolling clip and goes away at "TumbleWall".
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class weedMove : public engine::Component {
 public:
  static constexpr float kStep = 0.05f;  // world units per walk event

  void start() override;  // plays one of "tumbleweed_move1".."tumbleweed_move3"
  void Walk();
  void onTriggerEnter(engine::ObjectRef other) override;
  void onCollisionEnter(engine::ObjectRef other) override;

 private:
  void touched(engine::ObjectRef other);
};
