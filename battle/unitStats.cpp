/*
 * Registers unitStats as a record, so that content can set its eight fields by name; the quoted
 * names are the keys content must use, whatever the members are called.
 */
#include "battle/unitStats.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"

static engine::AutoRegister reg("battle/unitStats", [](engine::Registry& r) {
  r.record<unitStats>("unitStats")
      .field("unitSide", &unitStats::unitSide)
      .field("unitType", &unitStats::unitType)
      .field("attackType", &unitStats::attackType)
      .field("agility", &unitStats::agility)
      .field("speed", &unitStats::speed)
      .field("health", &unitStats::health)
      .field("power", &unitStats::power)
      .field("giveMoney", &unitStats::giveMoney);
});
