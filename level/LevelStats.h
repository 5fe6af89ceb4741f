#pragma once
// The wave record of one level: level data that no code writes. `LevelCreate` holds one per level
// (m_Level1 .. m_Level80); the stage routines and the wave spawners read it.
#include <cstdint>

#include "engine/content/refs.h"

struct LevelStats {
  int32_t LevelCoins = 0;  // starting coins of the battle purse
  // slot 1: enemy template (none when unused), pause after each wave in whole seconds,
  // TimeMin inclusive to TimeMax exclusive, enemies per wave, number of waves
  engine::TemplateRef enemy1Pref;
  int32_t enemy1TimeMin = 0;
  int32_t enemy1TimeMax = 0;
  int32_t enemy1Count = 0;
  int32_t enemy1MaxCount = 0;
  int32_t TimeTo2Enemy = 0;  // game seconds from slot 1's start to slot 2's, waited even when a slot is empty
  // slot 2
  engine::TemplateRef enemy2Pref;
  int32_t enemy2TimeMin = 0;
  int32_t enemy2TimeMax = 0;
  int32_t enemy2Count = 0;
  int32_t enemy2MaxCount = 0;
  int32_t TimeTo3Enemy = 0;
  // slot 3
  engine::TemplateRef enemy3Pref;
  int32_t enemy3TimeMin = 0;
  int32_t enemy3TimeMax = 0;
  int32_t enemy3Count = 0;
  int32_t enemy3MaxCount = 0;
  int32_t TimeTo4Enemy = 0;
  // slot 4
  engine::TemplateRef enemy4Pref;
  int32_t enemy4TimeMin = 0;
  int32_t enemy4TimeMax = 0;
  int32_t enemy4Count = 0;
  int32_t enemy4MaxCount = 0;
  int32_t TimeTo5Enemy = 0;
  // slot 5
  engine::TemplateRef enemy5Pref;
  int32_t enemy5TimeMin = 0;
  int32_t enemy5TimeMax = 0;
  int32_t enemy5Count = 0;
  int32_t enemy5MaxCount = 0;
  int32_t TimeTo6Enemy = 0;
  // slot 6
  engine::TemplateRef enemy6Pref;
  int32_t enemy6TimeMin = 0;
  int32_t enemy6TimeMax = 0;
  int32_t enemy6Count = 0;
  int32_t enemy6MaxCount = 0;
  int32_t TimeTo7Enemy = 0;
  // slot 7
  engine::TemplateRef enemy7Pref;
  int32_t enemy7TimeMin = 0;
  int32_t enemy7TimeMax = 0;
  int32_t enemy7Count = 0;
  int32_t enemy7MaxCount = 0;
  int32_t TimeTo8Enemy = 0;
  // slot 8
  engine::TemplateRef enemy8Pref;
  int32_t enemy8TimeMin = 0;
  int32_t enemy8TimeMax = 0;
  int32_t enemy8Count = 0;
  int32_t enemy8MaxCount = 0;
  int32_t TimeTo9Enemy = 0;
  // slot 9
  engine::TemplateRef enemy9Pref;
  int32_t enemy9TimeMin = 0;
  int32_t enemy9TimeMax = 0;
  int32_t enemy9Count = 0;
  int32_t enemy9MaxCount = 0;
  int32_t TimeTo10Enemy = 0;
  // slot 10
  engine::TemplateRef enemy10Pref;
  int32_t enemy10TimeMin = 0;
  int32_t enemy10TimeMax = 0;
  int32_t enemy10Count = 0;
  int32_t enemy10MaxCount = 0;

  // One enemy slot by number, for code that walks the ten slots; valid while the record lives.
  struct Slot {
    const engine::TemplateRef& pref;
    int32_t timeMin, timeMax, count, maxCount;
  };
  static constexpr int kSlots = 10;
  Slot slot(int n) const;       // n in 1..10, else engine::IndexOutOfRange
  int32_t timeTo(int n) const;  // TimeTo<n>Enemy, n in 2..10, else engine::IndexOutOfRange
};
