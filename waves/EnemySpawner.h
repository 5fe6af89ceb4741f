#pragma once
// The wave spawner of one enemy slot of the level script, started by the names
// "enemy1Create" .. "enemy10Create".
#include <cstdint>

#include "engine/routine/routine.h"
#include "level/LevelCreate.h"

namespace waves {

constexpr int32_t kSlotCount = LevelStats::kSlots;
constexpr float kSpawnGap = 0.5f;  // game seconds after every enemy

// Spawns slot `slot` (1..10) of the record m_Level<owner.Level>: enemy<slot>MaxCount waves of
// enemy<slot>Count enemies, kSpawnGap after each, and a pause of a whole number of seconds in
// [enemy<slot>TimeMin, enemy<slot>TimeMax) after every wave, the last included. Each enemy gets
// its tag plus the first free number as its name and is kept in owner.enemy<slot>. On level 20
// slot 1 enters at (12, 0, 0), unrotated. Level outside 1..80: ends at once.
engine::Routine enemySpawner(LevelCreate& owner, int32_t slot);

}  // namespace waves
