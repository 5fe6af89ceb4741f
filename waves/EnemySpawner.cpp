#include "waves/EnemySpawner.h"

#include <algorithm>
#include <string>

#include "battle/UniqueName.h"
#include "engine/content/autoregister.h"
#include "engine/scene/api.h"
#include "engine/scene/failure.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "level/LevelRoutine.h"

namespace waves {

namespace {

constexpr engine::ObjectRef LevelCreate::*kLastEnemy[kSlotCount] = {
    &LevelCreate::enemy1, &LevelCreate::enemy2, &LevelCreate::enemy3, &LevelCreate::enemy4, &LevelCreate::enemy5,
    &LevelCreate::enemy6, &LevelCreate::enemy7, &LevelCreate::enemy8, &LevelCreate::enemy9, &LevelCreate::enemy10,
};

// The level whose first slot enters at a fixed spot instead of its template's pose.
constexpr int32_t kFixedEntryLevel = 20;
constexpr engine::Vec3 kFixedEntry{12.0f, 0.0f, 0.0f};

}  // namespace

engine::Routine enemySpawner(LevelCreate& owner, int32_t slot) {
  if (slot < 1 || slot > kSlotCount)
    throw engine::IndexOutOfRange("enemy slot " + engine::toText(slot) + " is outside 1..10");
  // The level is fixed for the whole run; the record is read afresh at every step.
  const int32_t level = owner.Level;
  if (level < 1 || level > LevelCreate::kLevelCount) co_return;
  engine::ObjectRef LevelCreate::*const last = kLastEnemy[slot - 1];
  const bool fixedEntry = slot == 1 && level == kFixedEntryLevel;

  for (int32_t wave = 0; wave < owner.levelStats(level).slot(slot).maxCount; ++wave) {
    for (int32_t i = 0; i < owner.levelStats(level).slot(slot).count; ++i) {
      const engine::TemplateRef& pref = owner.levelStats(level).slot(slot).pref;
      owner.*last = fixedEntry ? engine::create(pref, kFixedEntry, 0.0f) : engine::create(pref);
      giveUniqueName(owner.*last, (owner.*last)->tag());
      co_await engine::wait(kSpawnGap);
    }
    const LevelStats::Slot s = owner.levelStats(level).slot(slot);
    // rangeInt gives the minimum when the range is empty; a negative pause is no pause.
    const int32_t pause = std::max(0, engine::random().rangeInt(s.timeMin, s.timeMax));
    co_await engine::wait(float(pause));
  }
}

}  // namespace waves

static engine::AutoRegister reg("waves/EnemySpawner", [](engine::Registry& r) {
  auto c = r.extend<LevelCreate>();
  for (int32_t n = 1; n <= waves::kSlotCount; ++n)
    level::LevelRoutine{&waves::enemySpawner, n}.registerAs(c, "enemy" + engine::toText(n) + "Create");
});
