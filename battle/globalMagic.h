#pragma once
// The spell controller on "MagicScript": the registries of live units of both sides, and per side
// the power and loop flag of the last anger, weakness, haste and slowness cast. A unit made while
// its side's anger or haste loop flag is 1 picks that aura up at its creation. Side 1 is the
// heroes, any other number the enemies.
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class globalMagic : public engine::Component {
 public:
  // Run-wide registries, in order of registration. Handles never keep a unit alive: the entry of
  // a destroyed unit (or of a previous battle) reads as none, and every reader skips it.
  static inline std::vector<engine::ObjectRef> enemyObj;
  static inline std::vector<engine::ObjectRef> friendObj;

  // The player's three spells are running.
  bool fastActive = false;
  bool angerActive = false;
  bool freezActive = false;
  // The last call of each stacking effect, per side: loop 1 means the caster keeps casting, so
  // units made meanwhile must receive it too.
  int32_t anger1Loop = 0;
  float anger1Power = 0;
  int32_t anger2Loop = 0;
  float anger2Power = 0;
  int32_t weak1Loop = 0;
  float weak1Power = 0;
  int32_t weak2Loop = 0;
  float weak2Power = 0;
  int32_t fast1Loop = 0;
  float fast1Power = 0;
  int32_t fast2Loop = 0;
  float fast2Power = 0;
  int32_t slow1Loop = 0;
  float slow1Power = 0;
  int32_t slow2Loop = 0;
  float slow2Power = 0;
  int32_t freezCount = 0;  // the cast count of the last freeze

  // A freshly built controller forgets the units of the previous battle, also before its start.
  void onAttach() override;
  // Battle start: empties both registries.
  void start() override;

  // Registration by message from a unit's placement ("addFriend" for "good", "addEnemy" else).
  void addFriend(engine::ObjectRef obj);
  void addEnemy(engine::ObjectRef obj);

  // The registry of a side: friendObj for 1, enemyObj for any other number.
  static std::vector<engine::ObjectRef>& sideList(int32_t num) { return num == 1 ? friendObj : enemyObj; }

  static void clearRegistries() {
    enemyObj.clear();
    friendObj.clear();
  }
};
