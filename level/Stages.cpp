// The stage routines "Stage4" .. "Stage80" of the level script: the starting coins, then the ten
// wave slots on the level's schedule. One routine over the level number, under 77 names.
#include "level/Stages.h"

#include <algorithm>
#include <string>

#include "battle/StartBattle.h"
#include "engine/content/autoregister.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "level/LevelCreate.h"
#include "level/LevelRoutine.h"

namespace {

constexpr int32_t kFirstStage = 4;  // levels 1..3 are tutorials with routines of their own

std::string spawnerName(int32_t slot) { return "enemy" + engine::toText(slot) + "Create"; }

engine::Routine stage(LevelCreate& owner, int32_t level) { return level::waveSchedule(owner, level, true); }

}  // namespace

engine::Routine level::waveSchedule(LevelCreate& owner, int32_t level, bool addCoins) {
  if (addCoins) {
    const int32_t coins = owner.levelStats(level).LevelCoins;
    engine::find("MainScript")->require<StartBattle>().moneyCounter(coins);
  }
  owner.startRoutine(spawnerName(1));
  for (int32_t slot = 2; slot <= LevelStats::kSlots; ++slot) {
    // The wait is kept for empty slots too: the delays add up.
    const int32_t delay = std::max(0, owner.levelStats(level).timeTo(slot));
    co_await engine::wait(float(delay));
    if (owner.levelStats(level).slot(slot).pref) owner.startRoutine(spawnerName(slot));
  }
}

static engine::AutoRegister reg("level/Stages", [](engine::Registry& r) {
  auto c = r.extend<LevelCreate>();
  for (int32_t n = kFirstStage; n <= LevelCreate::kLevelCount; ++n)
    level::LevelRoutine{&stage, n}.registerAs(c, "Stage" + engine::toText(n));
});
