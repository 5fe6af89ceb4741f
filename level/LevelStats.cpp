/*
 * Gives numbered access to the ten enemy slots of a wave record, whose values are stored as
 * separately named members, and registers those members so that level data can fill them by name.
 * waveSchedule walks the slots with both lookups: timeTo gives the wait before a slot, then slot
 * tells whether it has a template to spawn. Neither lookup changes the record. An eleventh slot
 * would need its members, a case in each switch, its registered fields and a higher kSlots, all
 * together.
 */
#include "level/LevelStats.h"

#include <string>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/failure.h"

// Builds the view afresh on each call: pref is bound to the record's own member, while the four
// numbers are copied as they stand now. The values are matched by position, and the four numbers
// share one type, so a swapped pair would compile and quietly change the waves. With TimeMin 5,
// TimeMax 8, Count 3 and MaxCount 4, a slot stands for four waves of three enemies with pauses of
// 5, 6 or 7 seconds.
LevelStats::Slot LevelStats::slot(int n) const {
  switch (n) {
    case 1: return {enemy1Pref, enemy1TimeMin, enemy1TimeMax, enemy1Count, enemy1MaxCount};
    case 2: return {enemy2Pref, enemy2TimeMin, enemy2TimeMax, enemy2Count, enemy2MaxCount};
    case 3: return {enemy3Pref, enemy3TimeMin, enemy3TimeMax, enemy3Count, enemy3MaxCount};
    case 4: return {enemy4Pref, enemy4TimeMin, enemy4TimeMax, enemy4Count, enemy4MaxCount};
    case 5: return {enemy5Pref, enemy5TimeMin, enemy5TimeMax, enemy5Count, enemy5MaxCount};
    case 6: return {enemy6Pref, enemy6TimeMin, enemy6TimeMax, enemy6Count, enemy6MaxCount};
    case 7: return {enemy7Pref, enemy7TimeMin, enemy7TimeMax, enemy7Count, enemy7MaxCount};
    case 8: return {enemy8Pref, enemy8TimeMin, enemy8TimeMax, enemy8Count, enemy8MaxCount};
    case 9: return {enemy9Pref, enemy9TimeMin, enemy9TimeMax, enemy9Count, enemy9MaxCount};
    case 10: return {enemy10Pref, enemy10TimeMin, enemy10TimeMax, enemy10Count, enemy10MaxCount};
    // An unused slot from 1 to 10 is no error: it comes back with an empty pref, which the caller
    // has to test.
    default: throw engine::IndexOutOfRange("enemy slot " + std::to_string(n) + " is outside 1..10");
  }
}

// Each delay counts from the previous slot's turn, not from the start of the battle: with
// TimeTo2Enemy 10 and TimeTo3Enemy 5, slot 3 comes up 15 game seconds after slot 1. The value is
// returned as stored, even if negative; waveSchedule raises it to 0 before waiting.
int32_t LevelStats::timeTo(int n) const {
  switch (n) {
    case 2: return TimeTo2Enemy;
    case 3: return TimeTo3Enemy;
    case 4: return TimeTo4Enemy;
    case 5: return TimeTo5Enemy;
    case 6: return TimeTo6Enemy;
    case 7: return TimeTo7Enemy;
    case 8: return TimeTo8Enemy;
    case 9: return TimeTo9Enemy;
    case 10: return TimeTo10Enemy;
    // Slot 1 is refused too, as it starts at once and has no delay; loops over the delays
    // therefore begin at 2.
    default: throw engine::IndexOutOfRange("TimeTo" + std::to_string(n) + "Enemy: slot outside 2..10");
  }
}

static engine::AutoRegister reg("level/LevelStats", [](engine::Registry& r) {
  // The strings are the names level data uses for the members, so changing one means changing the
  // data with it. Each string must also stay paired with its own member: most are of the same
  // type, and a mix-up would compile.
  r.record<LevelStats>("LevelStats")
      .field("LevelCoins", &LevelStats::LevelCoins)
      .field("enemy1Pref", &LevelStats::enemy1Pref)
      .field("enemy1TimeMin", &LevelStats::enemy1TimeMin)
      .field("enemy1TimeMax", &LevelStats::enemy1TimeMax)
      .field("enemy1Count", &LevelStats::enemy1Count)
      .field("enemy1MaxCount", &LevelStats::enemy1MaxCount)
      .field("TimeTo2Enemy", &LevelStats::TimeTo2Enemy)
      .field("enemy2Pref", &LevelStats::enemy2Pref)
      .field("enemy2TimeMin", &LevelStats::enemy2TimeMin)
      .field("enemy2TimeMax", &LevelStats::enemy2TimeMax)
      .field("enemy2Count", &LevelStats::enemy2Count)
      .field("enemy2MaxCount", &LevelStats::enemy2MaxCount)
      .field("TimeTo3Enemy", &LevelStats::TimeTo3Enemy)
      .field("enemy3Pref", &LevelStats::enemy3Pref)
      .field("enemy3TimeMin", &LevelStats::enemy3TimeMin)
      .field("enemy3TimeMax", &LevelStats::enemy3TimeMax)
      .field("enemy3Count", &LevelStats::enemy3Count)
      .field("enemy3MaxCount", &LevelStats::enemy3MaxCount)
      .field("TimeTo4Enemy", &LevelStats::TimeTo4Enemy)
      .field("enemy4Pref", &LevelStats::enemy4Pref)
      .field("enemy4TimeMin", &LevelStats::enemy4TimeMin)
      .field("enemy4TimeMax", &LevelStats::enemy4TimeMax)
      .field("enemy4Count", &LevelStats::enemy4Count)
      .field("enemy4MaxCount", &LevelStats::enemy4MaxCount)
      .field("TimeTo5Enemy", &LevelStats::TimeTo5Enemy)
      .field("enemy5Pref", &LevelStats::enemy5Pref)
      .field("enemy5TimeMin", &LevelStats::enemy5TimeMin)
      .field("enemy5TimeMax", &LevelStats::enemy5TimeMax)
      .field("enemy5Count", &LevelStats::enemy5Count)
      .field("enemy5MaxCount", &LevelStats::enemy5MaxCount)
      .field("TimeTo6Enemy", &LevelStats::TimeTo6Enemy)
      .field("enemy6Pref", &LevelStats::enemy6Pref)
      .field("enemy6TimeMin", &LevelStats::enemy6TimeMin)
      .field("enemy6TimeMax", &LevelStats::enemy6TimeMax)
      .field("enemy6Count", &LevelStats::enemy6Count)
      .field("enemy6MaxCount", &LevelStats::enemy6MaxCount)
      .field("TimeTo7Enemy", &LevelStats::TimeTo7Enemy)
      .field("enemy7Pref", &LevelStats::enemy7Pref)
      .field("enemy7TimeMin", &LevelStats::enemy7TimeMin)
      .field("enemy7TimeMax", &LevelStats::enemy7TimeMax)
      .field("enemy7Count", &LevelStats::enemy7Count)
      .field("enemy7MaxCount", &LevelStats::enemy7MaxCount)
      .field("TimeTo8Enemy", &LevelStats::TimeTo8Enemy)
      .field("enemy8Pref", &LevelStats::enemy8Pref)
      .field("enemy8TimeMin", &LevelStats::enemy8TimeMin)
      .field("enemy8TimeMax", &LevelStats::enemy8TimeMax)
      .field("enemy8Count", &LevelStats::enemy8Count)
      .field("enemy8MaxCount", &LevelStats::enemy8MaxCount)
      .field("TimeTo9Enemy", &LevelStats::TimeTo9Enemy)
      .field("enemy9Pref", &LevelStats::enemy9Pref)
      .field("enemy9TimeMin", &LevelStats::enemy9TimeMin)
      .field("enemy9TimeMax", &LevelStats::enemy9TimeMax)
      .field("enemy9Count", &LevelStats::enemy9Count)
      .field("enemy9MaxCount", &LevelStats::enemy9MaxCount)
      .field("TimeTo10Enemy", &LevelStats::TimeTo10Enemy)
      .field("enemy10Pref", &LevelStats::enemy10Pref)
      .field("enemy10TimeMin", &LevelStats::enemy10TimeMin)
      .field("enemy10TimeMax", &LevelStats::enemy10TimeMax)
      .field("enemy10Count", &LevelStats::enemy10Count)
      .field("enemy10MaxCount", &LevelStats::enemy10MaxCount);
});
