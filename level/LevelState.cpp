/*
 * Keeps level progress in shared static variables and writes chosen changes to the engine's store.
 * Levels count from 1 and recordList from 0, so level 1 is at index 0. openLevel and
 * raiseEnemyOpen only ever raise their marks; the reset clears the variables and does not touch
 * the store.
 */
#include "level/LevelState.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/store/store.h"

int32_t LevelState::recordOf(int32_t level) {
  if (level < 1 || level > kLevelCount || static_cast<size_t>(level) > recordList.size()) return 0;
  return recordList[static_cast<size_t>(level - 1)];
}

void LevelState::setRecord(int32_t level, int32_t purse) {
  if (level < 1 || level > kLevelCount) return;
  if (recordList.size() < static_cast<size_t>(kLevelCount)) recordList.resize(kLevelCount, 0);
  recordList[static_cast<size_t>(level - 1)] = purse;
}

std::string LevelState::recordKey(int32_t level) { return "recordLevel" + engine::toText(level); }

void LevelState::saveRecord(int32_t level, int32_t purse) {
  // Checked here as well, because setRecord ignores a bad level silently and a key such as
  // "recordLevel81" would still be stored.
  if (level < 1 || level > kLevelCount) return;
  setRecord(level, purse);
  engine::store().set(recordKey(level), purse);
}

void LevelState::openLevel(int32_t level) {
  // Capped before the comparison, so 81 with level 80 already open changes nothing.
  if (level > kLevelCount) level = kLevelCount;
  if (level <= StageOpen) return;
  StageOpen = level;
  engine::store().set("StageOpen", StageOpen);
}

void LevelState::raiseEnemyOpen(int32_t number, bool save) {
  if (number <= EnemyOpen) return;
  EnemyOpen = number;
  if (save) engine::store().set("EnemyOpen", EnemyOpen);
}

void LevelState::resetStatics() {
  StageNum = 0;
  StageName.clear();
  StageOpen = 0;
  EnemyOpen = 0;
  ShowStats = 0;
  recordList.clear();
}

static engine::AutoRegister reg("level/LevelState", [](engine::Registry& r) { r.onReset(&LevelState::resetStatics); });
