#pragma once
// The spell controller on "MagicScript": the registries of live units of both sides, the side-wide
// status operations every caster, aura and contact rule goes through, and the player's three
// spells. Per side it keeps the power and loop flag of the last anger, weakness, haste and
// slowness cast; a unit made while its side's anger or haste loop flag is 1 picks that aura up at
// its creation. Side 1 is the heroes, any other number the enemies.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/routine/routine.h"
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

  // The controller on "MagicScript", looked up at every call (the battle's end or a scene change may
  // take it away); a missing one is a null-reference failure of the caller, naming `purpose`.
  static globalMagic& onScene(const std::string& purpose);

  // A freshly built controller forgets the units of the previous battle, also before its start.
  void onAttach() override;
  // Battle start: empties both registries and wires the spell buttons when the battle interface
  // has them ("FastBut" decides; the test arena has none).
  void start() override;

  // Side-wide operations. Each reaches every live registered unit of side `num`, in order of
  // registration. `castCount` is +1 to cast, -1 to undo; `castLoop` 1 means the caster keeps
  // casting, so units made meanwhile get the effect too. The four stacking ones log an
  // index-out-of-range failure of one unit and go on; the others let any failure end the walk.
  void angerOn(int32_t num, float power, int32_t castCount, int32_t castLoop);
  void weakOn(int32_t num, float power, int32_t castCount, int32_t castLoop);  // enemy side: immunes skipped
  void fastOn(int32_t num, float power, int32_t castCount, int32_t castLoop);  // ramps run on this controller
  void slowOn(int32_t num, float power, int32_t castCount, int32_t castLoop);  // likewise; immunes skipped
  void stunOn(int32_t num, int32_t power);                                     // power: the stun's whole seconds
  void freezOn(int32_t num, int32_t castCount);  // 1 freezes, any other value thaws; ramps run here
  void poisonOn(int32_t num);
  void poisonOff(int32_t num);
  void damageAll(int32_t num);  // 50 damage, no attacker; offered to scene data

  // Tags that weakness and slowness never reach on the enemy side.
  static bool immuneToWeakAndSlow(const std::string& tag);

  // The player's spells, started by name from their buttons. Every click sends its analytics event;
  // a spell already running, or a purse under kSpellCost, ends there.
  engine::Routine magicFast();
  engine::Routine magicAnger();
  engine::Routine magicFreez();
  static constexpr int32_t kSpellCost = 30;

  struct Spell {
    const char* button;   // "FastBut"
    const char* routine;  // "magicFast"
    const char* event;    // "MagicFast"
    const char* fill;     // "FastImage", the duration fill
    bool globalMagic::*running;
  };
  static const std::array<Spell, 3>& spells();

  // Registration by message from a unit's placement ("addFriend" for "good", "addEnemy" else).
  void addFriend(engine::ObjectRef obj);
  void addEnemy(engine::ObjectRef obj);

  // The registry of a side: friendObj for 1, enemyObj for any other number.
  static std::vector<engine::ObjectRef>& sideList(int32_t num) { return num == 1 ? friendObj : enemyObj; }

  static void clearRegistries() {
    enemyObj.clear();
    friendObj.clear();
  }

 private:
  engine::Routine runSpell(int index);
  void castSpell(int index, bool on);
  void wireSpells();
  // Hands `each` the unit of every live entry of a side, by index, re-reading the count at every
  // step; `skipImmune` leaves the immune tags out on the enemy side. The logging walk catches an
  // index-out-of-range failure per entry and goes on.
  template <class F>
  void walk(int32_t num, bool skipImmune, bool logOutOfRange, F each);
};
