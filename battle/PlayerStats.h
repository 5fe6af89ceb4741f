#pragma once
// The player's coin total, saved under "CoinsSave". Every writer saves the key right after its
// change; no bound is enforced, so the total may go negative.
#include <cstdint>

#include "engine/scene/component.h"

class PlayerStats : public engine::Component {
 public:
  static inline int32_t Coins = 0;

  // Shows the total in the text "CoinsText" (a missing one is a logged failure).
  void start() override;

  static void resetStatics() { Coins = 0; }
};
