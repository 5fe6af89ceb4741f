#pragma once
// The player's coin total, saved under "CoinsSave". Every writer saves the key right after its
// change; no bound is enforced, so the total may go negative.
#include <cstdint>

#include "engine/scene/component.h"

class PlayerStats : public engine::Component {
 public:
  static inline int32_t Coins = 0;
  // The total is held to +-2147483647: -2147483648 is what the store makes of any lower saved
  // number, so no total of the game's own is that, and a save holding it is named as odd.
  static constexpr int32_t kMaxCoins = 2147483647;
  static constexpr int32_t kMinCoins = -kMaxCoins;

  // Shows the total in the text "CoinsText" (a missing one is a logged failure).
  void start() override;

  // Adds `amount` (negative spends) in 64 bits, saturates to kMinCoins..kMaxCoins and saves "CoinsSave".
  static void addCoins(int64_t amount);

  static void resetStatics() { Coins = 0; }
};
