#pragma once
// The spell cycles of the enemy casters: the two drummers' auras and the casting bosses. A timed
// routine chosen by the unit's tag drives the caster's animator; some cycles cast at once through
// the spell controller, the others raise an animation event in their cast clip that does the work
// (the frog rain, the roar, the Witch's spell, the summons). Contact stops every routine of a
// fighting drummer, and startCast restarts its cycle once its last foe has gone.
#include <cstdint>
#include <string>

#include "engine/content/refs.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Animator;
}

class badCaster : public engine::Component {
 public:
  engine::TemplateRef frogPref;  // the Leshiy's falling frog
  engine::ObjectRef frog;        // the skeleton the Lich summoned last
  int32_t numCast = 0;           // the Witch's chosen spell, 1 to 3

  static constexpr int32_t kFrogs = 25;       // one rain
  static constexpr float kFrogGap = 0.05f;    // between two frogs
  static constexpr float kWitchSpell = 8.0f;  // how long a Witch's spell holds

  // A drum starts its cycle at once; on levels 79 and 80 every other caster but the Necromant too.
  void start() override;
  // Starts a fresh cycle, without looking for one already running.
  void startCast();
  // Stops the "CasterAction" routines of this component, and no others.
  void stopCor();
  // The battle is decided: every cycle and summons of this caster ends.
  void stopCasting() { stopAllRoutines(); }
  // The cycle routine a caster of this tag runs.
  static const char* cycleFor(const std::string& tag);

  // The cycles.
  engine::Routine CasterAction();  // "GoblinDrum"
  engine::Routine castGoblin();    // "BigGoblinDrum"
  engine::Routine castLeshiy();
  engine::Routine castManticore();
  engine::Routine castLich();
  engine::Routine castNecromant();
  engine::Routine castWitch();

  // Animation events of the cast clips.
  void WitchCast();  // the spell runs on the spell controller, so its undo outlives the Witch
  void Stun();
  engine::Routine LeshiySummon();
  engine::Routine LichSummon();
  void NecrSummon();

  // The drummers' aura on the spell controller: the enemies' anger, and their haste for the big
  // drum; +1 casts with the loop flag on, -1 undoes with it off.
  static void drumAura(bool big, int32_t count, float power);
  // A caster counts as busy while it fights, cheers or dies; a dying unit counts as dying from its
  // lethal hit on, before its death clip has started.
  bool dying() const;
  bool busy() const;

  // One cast cycle of the Leshiy, the Manticore, the Lich and the Necromant.
  struct BossCycle {
    const char* logLine;
    const char* param;  // the bool that starts the cast clip
    bool curePoison;    // the Lich takes the heroes' poison off before it casts
    float castTime;
    bool walkAfter;  // "Move" on and the cast bool off once the cast time is over
    float rest;
    float busyPause;
  };

 private:
  engine::Routine drumCycle(bool big);
  engine::Routine bossCycle(const BossCycle& c);
  engine::Animator& animator() const;
  void playChild(const char* path) const;
  // "casting:" when a cycle starts a cast clip, "cast:" when the clip's event makes the cast take
  // effect: a cast whose clip was cut off shows the first line only.
  void logCasting(const std::string& what) const;
  void logCast(const std::string& what) const;
  // A cast has landed: its flag comes down, so the pose gives way to fighting or walking.
  void castLanded(const char* param, const std::string& what);
};
