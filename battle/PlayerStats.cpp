/*
 * Writes the coin total into the "CoinsText" label once, at start; StartBattle::moneyCounter later
 * writes its own purse, GetCoinsLevel, into the same label.
 */
#include "battle/PlayerStats.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"

void PlayerStats::start() {
  engine::ObjectRef label = engine::find("CoinsText");
  if (!label) throw engine::MissingReference("no object \"CoinsText\" to show the coins");
  label->require<engine::Text>().setText(engine::toText(Coins));
}

static engine::AutoRegister reg("battle/PlayerStats",
                                [](engine::Registry& r) { r.component<PlayerStats>("PlayerStats"); });
