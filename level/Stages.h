#pragma once
// The wave schedule of a level: slot 1 at once, then each further slot after its delay, empty
// slots skipped but their delays still waited. The stage routines run it after the starting
// coins; the tutorials run it once their help panel is closed, the coins already paid.
#include <cstdint>

#include "engine/routine/routine.h"

class LevelCreate;

namespace level {

// Reads only m_Level<level>, whatever Level or StageNum say. With `addCoins` it first adds the
// record's LevelCoins to the purse through "MainScript"'s StartBattle.
engine::Routine waveSchedule(LevelCreate& owner, int32_t level, bool addCoins);

}  // namespace level
