#pragma once
// A buy button's caption that follows the coin total every frame: "buy" when the coins reach the
// price shown in the text "Cost", else "shop".
#include "engine/scene/component.h"

class buyBut : public engine::Component {
 public:
  void update() override;

 private:
  bool reported_ = false;  // a price that is not a number is logged once, not every frame
};
