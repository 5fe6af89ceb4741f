/*
 * Keeps level progress in memory and writes changes through to the store. The opened level and the
 * bestiary count are raised by comparison, while records are overwritten as given, so the caller
 * decides what counts as a best.
 */
#include "progress/LevelState.h"

#include "engine/scene/api.h"
#include "engine/store/store.h"
#include "progress/Progress.h"

namespace {
constexpr int32_t kLevelsPerAct = 10;
}  // namespace

const std::vector<std::string>& LevelState::acts() {
  static const std::vector<std::string> names = {"Forest",    "Castle",  "DarkForest", "Swamp",
                                                 "Wasteland", "Cemetry", "Ghosttawn",  "DarkCastle"};
  return names;
}

std::string LevelState::actOf(int32_t level) {
  if (level < 1 || level > kLevelCount) return {};
  // Level 10 gives 9 / 10 = 0, "Forest"; level 11 gives 10 / 10 = 1, "Castle".
  return acts()[std::size_t((level - 1) / kLevelsPerAct)];
}

int32_t LevelState::recordOf(int32_t level) {
  if (level < 1 || level > kLevelCount || static_cast<size_t>(level) > recordList.size()) return 0;
  return recordList[static_cast<size_t>(level - 1)];
}

void LevelState::setRecord(int32_t level, int32_t purse) {
  if (level < 1 || level > kLevelCount) return;
  if (recordList.size() < static_cast<size_t>(kLevelCount)) recordList.resize(kLevelCount, 0);
  recordList[static_cast<size_t>(level - 1)] = purse;
}

std::string LevelState::recordKey(int32_t level) { return progress::recordKey(level); }

void LevelState::saveRecord(int32_t level, int32_t purse) {
  // Checked here too: setRecord drops a bad level silently, but the store would still get a key
  // such as "recordLevel81".
  if (level < 1 || level > kLevelCount) return;
  setRecord(level, purse);
  engine::store().set(recordKey(level), purse);
}

void LevelState::openLevel(int32_t level) {
  // Capped before the comparison, so 81 with level 80 already open returns without a write.
  if (level > kLevelCount) level = kLevelCount;
  if (level <= StageOpen) return;
  StageOpen = level;
  engine::store().set(progress::key::StageOpen, StageOpen);
}

void LevelState::raiseEnemyOpen(int32_t number, bool save) {
  if (number <= EnemyOpen) return;
  EnemyOpen = number;
  // Loading passes false, since the value has just come from the store.
  if (save) engine::store().set(progress::key::EnemyOpen, EnemyOpen);
}

// Clears memory only; the saved keys stay.
void LevelState::resetStatics() {
  StageNum = 0;
  StageName.clear();
  StageOpen = 0;
  EnemyOpen = 0;
  ShowStats = 0;
  recordList.clear();
}
