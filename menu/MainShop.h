#pragma once
// The shop panel, made by the heroes screen and renamed "ShopObj": its one offer is a rewarded
// advert worth 200 coins. It remembers which buy panel opened it (`sendNum`, `sendCost`) and hands
// those numbers back to the heroes screen when it closes, so that panel fills itself again.
#include <cstdint>

#include "engine/scene/component.h"

class MainShop : public engine::Component {
 public:
  int32_t sendCost = 0;  // the level a skill buy panel offers; 0 otherwise
  int32_t sendNum = 0;   // hero 1..12 or skill 1..36 of the buy panel that opened the shop; 0: none

  void start() override;

  // Receivers of the messages "num" and "cost", which arrive before the creation step.
  void num(int32_t n) { sendNum = n; }
  void cost(int32_t c) { sendCost = c; }

  void showAds();                // "BuySmall": asks the advert service for a video
  void advertFailed();           // says on the panel that no video came, until the next request
  void GiveMoney(int32_t cost);  // takes cost from the coin total: -200 grants the advert's reward
  void Back();                   // "CloseShop"

  static constexpr int32_t kAdvertReward = 200;
};
