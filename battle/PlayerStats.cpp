#include "battle/PlayerStats.h"

#include <algorithm>
#include <cstdint>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"

void PlayerStats::start() {
  engine::ObjectRef label = engine::find("CoinsText");
  if (!label) throw engine::MissingReference("no object \"CoinsText\" to show the coins");
  label->require<engine::Text>().setText(engine::toText(Coins));
}

void PlayerStats::addCoins(int64_t amount) {
  // Anything past 2^33 saturates anyway; clamping first keeps the sum itself in range.
  constexpr int64_t kBig = int64_t{1} << 33;
  const int64_t a = amount > kBig ? kBig : (amount < -kBig ? -kBig : amount);
  Coins = std::max(engine::clampToInt32(static_cast<int64_t>(Coins) + a), kMinCoins);
  engine::store().set("CoinsSave", Coins);
}

static engine::AutoRegister reg("battle/PlayerStats", [](engine::Registry& r) {
  r.component<PlayerStats>("PlayerStats");
  r.onReset(&PlayerStats::resetStatics);
});
