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

  // Adds `amount` (negative spends) in 64 bits, saturates to int32 and saves "CoinsSave".
  static void addCoins(int64_t amount);

  static void resetStatics() { Coins = 0; }
};
