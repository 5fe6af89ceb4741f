#pragma once
// The level script on "LevelScript" of the battle scene. Its start turns the level number into a
// battle (act, background, interface, music, caption, purse, level routine); during the battle it
// shows and opens the bestiary button, and "stopCor" ends every routine it runs.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/LevelScript.h"
#include "engine/content/refs.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "level/LevelStats.h"
#include "progress/LevelState.h"

// X(n) for every level 1..80: one wave record field per level, so level data can name them.
// A table laid out by hand.
// clang-format off
#define LEVELCREATE_LEVELS(X)                                                                          \
  X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) \
  X(19) X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34)    \
  X(35) X(36) X(37) X(38) X(39) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47) X(48) X(49) X(50)    \
  X(51) X(52) X(53) X(54) X(55) X(56) X(57) X(58) X(59) X(60) X(61) X(62) X(63) X(64) X(65) X(66)    \
  X(67) X(68) X(69) X(70) X(71) X(72) X(73) X(74) X(75) X(76) X(77) X(78) X(79) X(80)
// clang-format on

class LevelCreate : public engine::Component, public LevelScript {
 public:
  // The level-progress statics live in LevelState; these are the same variables under the names
  // the battle and the menu use.
  static inline int32_t& StageNum = LevelState::StageNum;
  static inline std::string& StageName = LevelState::StageName;
  static inline int32_t& StageOpen = LevelState::StageOpen;
  static inline int32_t& EnemyOpen = LevelState::EnemyOpen;
  static inline int32_t& ShowStats = LevelState::ShowStats;
  static inline std::vector<int32_t>& recordList = LevelState::recordList;

  static constexpr int32_t kLevelCount = LevelState::kLevelCount;
  static constexpr int32_t kTumbleweeds = 5;

  // The level this scene plays when StageNum is 0; the set-up overwrites it with StageNum.
  int32_t Level = 0;
#define LEVELCREATE_FIELD(n) LevelStats m_Level##n;
  LEVELCREATE_LEVELS(LEVELCREATE_FIELD)
#undef LEVELCREATE_FIELD
  // The enemy last made by each wave slot (the spawners' own bookkeeping).
  engine::ObjectRef enemy1, enemy2, enemy3, enemy4, enemy5, enemy6, enemy7, enemy8, enemy9, enemy10;
  engine::ObjectRef Help;  // the tutorial panel on screen
  engine::TemplateRef Help1Pref, Help2Pref, Help3Pref;
  engine::ObjectRef bookBut;  // the battle's bestiary button "book"

  void start() override;

  // Shows the bestiary button and points it at the kind met last.
  void bookButton(int32_t num, std::string name) override;
  // Opens the bestiary page of kind `name` (bestiary number `num`) over the paused battle.
  void openBook(int32_t num, std::string name);
  // Ends every routine running on the level script.
  void stopCor();
  // Five tumbleweeds, 10..29 game seconds apart. Also run on the camera on levels 45 and 50.
  engine::Routine CreateTumble() override;
  // The click on a tutorial's help panel: removes it, resumes the game at x1 and starts the
  // level's waves ("Stage<StageNum>Start"). Acts once per panel.
  void closeHelp(engine::ObjectRef panel);

  // The wave record m_Level<level>; engine::IndexOutOfRange outside 1..80.
  LevelStats& levelStats(int32_t level);
  const LevelStats& levelStats(int32_t level) const;
};
