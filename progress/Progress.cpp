#include "progress/Progress.h"

#include <algorithm>
#include <initializer_list>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/store/store.h"
#include "progress/LevelState.h"

namespace progress {

std::string recordKey(int32_t level) { return "recordLevel" + engine::toText(level); }

#define PROGRESS_SAVED(name) Saved{#name, &name},

const std::array<Saved, 36>& skillLevels() {
  static const std::array<Saved, 36> table = {PROGRESS_SKILL_LEVELS(PROGRESS_SAVED)};
  return table;
}

const std::array<Saved, 12>& boughtFlags() {
  static const std::array<Saved, 12> table = {PROGRESS_BOUGHT_FLAGS(PROGRESS_SAVED)};
  return table;
}

const std::array<Saved, 12>& activeFlags() {
  static const std::array<Saved, 12> table = {PROGRESS_PICKED_FLAGS(PROGRESS_SAVED)};
  return table;
}

#undef PROGRESS_SAVED

namespace {

struct Pick {
  const int32_t* flag;
  const char* type;
};

// Only a flag of exactly 1 counts; the first in the list wins.
std::string firstPicked(std::initializer_list<Pick> picks, const char* base) {
  for (const Pick& p : picks)
    if (*p.flag == 1) return p.type;
  return base;
}

// A value read from the save, held to the range its readers expect. A hand-edited or damaged save
// must not index past a table or sell skill levels that do not exist; each such value is named once.
int32_t readClamped(engine::Store& store, const std::string& key, int32_t lo, int32_t hi) {
  const int32_t v = store.get(key);
  const int32_t kept = std::clamp(v, lo, hi);
  if (kept != v)
    engine::log::warning("save: \"" + key + "\" holds " + engine::toText(v) + ", outside " + engine::toText(lo) + ".." +
                         engine::toText(hi) + "; read as " + engine::toText(kept));
  return kept;
}

void setSaved(int32_t& value, const char* key, int32_t v) {
  value = v;
  engine::store().set(key, v);
}

}  // namespace

std::array<std::string, 4> fightingTypes() {
  return {
      firstPicked({{&KnightActive, "Knight"}, {&MonkActive, "Monk"}, {&RogueActive, "Rogue"}}, "Warrior"),
      firstPicked({{&RangerActive, "Ranger"}, {&SniperActive, "Sniper"}, {&GrenaderActive, "Grenader"}}, "Archer"),
      firstPicked({{&BerserkerActive, "Berserker"}, {&PaladinActive, "Paladin"}, {&GoonActive, "Goon"}}, "Thug"),
      firstPicked({{&PriestActive, "Priest"}, {&WarlockActive, "Warlock"}, {&ShamanActive, "Shaman"}}, "Caster"),
  };
}

void save(const Saved& s, int32_t value) { setSaved(*s.value, s.key, value); }

void savePicks() {
  engine::Store& store = engine::store();
  for (const Saved& s : activeFlags()) store.set(s.key, *s.value);
}

void addCoins(int64_t amount) {
  // Anything past 2^33 saturates anyway; clamping first keeps the sum itself in range.
  constexpr int64_t kBig = int64_t{1} << 33;
  const int64_t a = amount > kBig ? kBig : (amount < -kBig ? -kBig : amount);
  setSaved(Coins, key::CoinsSave, std::max(engine::clampToInt32(static_cast<int64_t>(Coins) + a), kMinCoins));
}

int32_t savedCoins() { return engine::store().get(key::CoinsSave); }

void setSoundOff(int32_t value) { setSaved(soundOff, key::soundOff, value); }
void setShowRate(int32_t value) { setSaved(showRate, key::showRate, value); }
void setShowSkillHelp(int32_t value) { setSaved(showSkillHelp, key::showSkillHelp, value); }

int32_t decideLanguage(engine::Store& store, const std::string& systemLanguage) {
  if (store.has(key::langIndex)) {
    const int32_t saved = store.get(key::langIndex);
    if (saved == 1 || saved == 2) return saved;
    engine::log::warning(std::string("save: \"") + key::langIndex + "\" holds " + engine::toText(saved) +
                         "; choosing the language anew");
  }
  const bool russian = systemLanguage == "ru" || systemLanguage == "uk" || systemLanguage == "be";
  const int32_t index = russian ? 1 : 2;
  store.set(key::langIndex, index);
  return index;
}

void readSavedProgress(engine::Store& store) {
  for (const Saved& s : skillLevels()) *s.value = readClamped(store, s.key, 0, kMaxSkillLevel);
  for (const Saved& s : boughtFlags()) *s.value = readClamped(store, s.key, 0, 1);
  for (const Saved& s : activeFlags()) *s.value = readClamped(store, s.key, 0, 1);

  // Nothing saved (or a 0 or 1) is a new game: level 1 is always open.
  const int32_t open = store.get(key::StageOpen);
  LevelState::StageOpen = open >= 2 ? readClamped(store, key::StageOpen, 2, LevelState::kLevelCount) : 1;

  showSkillHelp = readClamped(store, key::showSkillHelp, 0, 1);
  showRate = readClamped(store, key::showRate, 0, 1);
  Coins = readClamped(store, key::CoinsSave, kMinCoins, kMaxCoins);
  soundOff = readClamped(store, key::soundOff, 0, 1);

  LevelState::recordList.clear();
  for (int32_t n = 1; n <= LevelState::kLevelCount; ++n)
    LevelState::recordList.push_back(std::max(store.get(recordKey(n)), 0));

  // The bestiary opened in earlier runs stays open; a battle of this run may already be further.
  LevelState::raiseEnemyOpen(readClamped(store, key::EnemyOpen, 0, LevelState::kBestiaryCount), false);
}

void eraseSavedProgress(engine::Store& store) {
  for (const Saved& s : skillLevels()) store.set(s.key, 0);
  for (const Saved& s : boughtFlags()) store.set(s.key, 0);
  for (const Saved& s : activeFlags()) store.set(s.key, 0);
  for (const char* k :
       {key::StageOpen, key::showSkillHelp, key::CoinsSave, key::soundOff, key::showRate, key::EnemyOpen})
    store.set(k, 0);
  for (int32_t n = 1; n <= LevelState::kLevelCount; ++n) store.set(recordKey(n), 0);
  // The count is loaded back from the save, so it has to go with it.
  LevelState::EnemyOpen = 0;
}

void resetHeroes() {
  for (const Saved& s : skillLevels()) *s.value = 0;
  for (const Saved& s : boughtFlags()) *s.value = 0;
  for (const Saved& s : activeFlags()) *s.value = 0;
}

void resetStatics() {
  resetHeroes();
  Coins = 0;
  soundOff = 0;
  showRate = 0;
  showSkillHelp = 0;
  ratio = 0;
  resol = 0;
  clipNum = 0;
  LevelState::resetStatics();
}

}  // namespace progress

static engine::AutoRegister reg("progress/Progress", [](engine::Registry& r) { r.onReset(&progress::resetStatics); });
