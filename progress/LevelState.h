#pragma once
// Level progress shared by the battle, the level script and the menu: part of the saved progress
// (progress/Progress.h holds the keys, the reading and the reset). These are the statics of
// `LevelCreate` (the level script exposes them as LevelCreate::StageNum and so on); they live here
// so that the menu and the battle can use them without the level script's component. The saved
// keys of the level progress are written only through this struct.
#include <cstdint>
#include <string>
#include <vector>

struct LevelState {
  static constexpr int32_t kLevelCount = 80;
  static constexpr int32_t kBestiaryCount = 44;

  // The level to play or being played, 1..80; 0 after launch, which makes the battle scene play
  // its own configured level. Never saved.
  static inline int32_t StageNum = 0;
  // Act name of the level set up last; empty until a level is set up.
  static inline std::string StageName;
  // Highest opened level, saved as "StageOpen".
  static inline int32_t StageOpen = 0;
  // Highest bestiary number met (0..44), saved as "EnemyOpen".
  static inline int32_t EnemyOpen = 0;
  // Bestiary page mode: 0 closed, 1 opened from the menu list, 2 opened over a battle.
  static inline int32_t ShowStats = 0;
  // Best battle purse per level at index level-1; empty at launch, 80 entries after a menu start.
  static inline std::vector<int32_t> recordList;

  // The act of a level, ten levels each, or "" outside 1..80.
  static std::string actOf(int32_t level);
  // The eight acts in level order.
  static const std::vector<std::string>& acts();

  // A battle can be started without the menu having filled the list, so readers and the writer
  // go through these: outside 1..80 or past the end reads 0, and a write outside 1..80 is dropped.
  static int32_t recordOf(int32_t level);
  static void setRecord(int32_t level, int32_t purse);

  // The saved key of a level's record: "recordLevel" + N.
  static std::string recordKey(int32_t level);
  // setRecord, and the record saved.
  static void saveRecord(int32_t level, int32_t purse);
  // Raises StageOpen to `level` (never past 80, never lower) and saves it when it changed.
  static void openLevel(int32_t level);
  // Raises EnemyOpen to `number` when higher; saves it when `save` is set.
  static void raiseEnemyOpen(int32_t number, bool save);

  static void resetStatics();
};
