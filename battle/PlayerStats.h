#pragma once
// The coin display of the battle. The coin total itself is saved progress (progress/Progress.h),
// shown here under the name the battle and the menu use: every writer saves "CoinsSave" right
// after its change; it may go negative.
#include <cstdint>

#include "engine/scene/component.h"
#include "progress/Progress.h"

class PlayerStats : public engine::Component {
 public:
  static inline int32_t& Coins = progress::Coins;
  static constexpr int32_t kMaxCoins = progress::kMaxCoins;
  static constexpr int32_t kMinCoins = progress::kMinCoins;

  // Shows the total in the text "CoinsText" (a missing one is a logged failure).
  void start() override;

  // Adds `amount` (negative spends) in 64 bits, saturates to kMinCoins..kMaxCoins and saves "CoinsSave".
  static void addCoins(int64_t amount) { progress::addCoins(amount); }
};
