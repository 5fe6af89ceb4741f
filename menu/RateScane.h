#pragma once
// The rate-us scene, offered once after the second cutscene: "butYes" opens the store page and
// leaves the scene up, "butNo" goes on to the battle.
#include "engine/scene/component.h"

class RateScane : public engine::Component {
 public:
  void start() override;
  void openMarket();
  void exitScane();
};
