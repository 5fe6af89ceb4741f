#pragma once
// The one component of every hero, enemy and castle wall: its stats, current health and power,
// the units in its reach, its status counters and icons, and its health display. Other battle
// code acts on units only through it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/unitList.h"
#include "battle/unitStats.h"
#include "engine/content/refs.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Animator;
}

class unitAttack : public engine::Component {
 public:
  unitStats Stats;
  std::vector<engine::ObjectRef> enemyList;               // foes in reach, in order of contact
  unitList::Tallied healList{&unitAttack::countListing};  // wounded friends in a healer's reach
  unitList::Tallied casterList;                           // healers whose heal reach holds this unit, per collider
  std::vector<engine::ObjectRef> listDamage;              // live foes one area blow strikes
  std::vector<engine::ObjectRef> listEffects;             // status icons shown now, in order of appearance
  engine::ObjectRef HealthImg;                            // "Canvas/Scroll/HealthImg" of a unit without a sprite bar
  float CurHealth = 0;                                    // 0 or below: dead
  float CurPower = 0;
  bool Healing = false;
  bool PoisonOnChek = false;
  bool StunOnChek = false;
  engine::TemplateRef ArrowPref;
  engine::TemplateRef ArrowPref2;  // the Warlock's is replaced at creation by its area of its level
  engine::TemplateRef CritPref;
  engine::TemplateRef MissPref;
  engine::TemplateRef AngerPref, WeakPref, FastPref, SlowPref, StunPref, FreezPref, PoisonPref, RegenPref;
  engine::ObjectRef Anger, Weak, Fast, Slow, Stun, Freez, Poison, Regen;  // own icons; walls have none
  engine::ObjectRef healthBar;                                            // "Health/barHealth"
  engine::ObjectRef healHero;                                             // the friend a healer is healing
  // Entries naming this unit in the heal lists of units alive when they came and went. None:
  // no healer has it to take off. It may read high (a healer gone with its list), never low.
  uint32_t healListings = 0;
  int32_t fastNum = 0;
  int32_t slowNum = 0;
  int32_t angerNum = 0;
  int32_t weakNum = 0;
  int32_t berserkAnger = 0;  // 1 while the Berserker's low-health anger is on
  int32_t stunTime = 0;      // whole seconds of stun left
  bool auraSettled = false;  // its aura has been undone for good (death or removal)

  // Creation: icons, hero skill bonuses, current values, health display, a running side aura.
  void start() override;

  // The icon row.
  void addEffect(engine::ObjectRef icon);
  void removeEffect(engine::ObjectRef icon);
  void effectRefresh();

  // Animation events: the sound of "sound/hit" or "sound/reload", when the unit has that child.
  void soundDamage();
  void soundReload();

  // Local x of each icon for a row of n icons; empty when the row is not laid out (0, or 5 and more).
  static std::vector<float> iconRow(std::size_t n);

  // The eight icon kinds in creation order; the name is also the icon's animator bool.
  struct IconSlot {
    const char* name;
    engine::TemplateRef unitAttack::*pref;
    engine::ObjectRef unitAttack::*icon;
  };
  static const std::array<IconSlot, 8>& iconSlots();

  // Damage and death
  // Every change of health: positive damages, negative heals; `obj` is the attacker, or none.
  void TakeDamage(float power, engine::ObjectRef obj);
  // Animation event: the unit's coins straight into the purse, without the purse display.
  void GiveMoney();
  // Animation event of the death clip: leaves the registry, then the object goes 0.5 s later.
  engine::Routine Death();
  // Takes the unit off the field without its death (a big spider's victim, a raised hero): its
  // aura settled and its cycles stopped as at a death, out of its registry at once, and destroyed
  // at the end of the frame. No coins, no death clip.
  void removeWithoutDeath();
  // A fighting aura caster (Shaman, drummers) undoes the aura it holds; once per unit, however
  // many ways it leaves. Then its spell cycles stop, so nothing is cast that nothing would undo.
  void settleAura();
  // Bar colour and length for a health ratio.
  struct BarLook {
    float red, green, scale;
  };
  static BarLook barLook(float ratio);
  void redrawHealthBar();

  // Status effects
  // Anger, weakness, haste and slowness stack: each call adds its count change, and the effect
  // switches on only when the count becomes exactly 1 and off only when it becomes exactly 0.
  // Anger multiplies CurPower, weakness divides it (whole part); switching either off restores
  // Stats.power. Walls have no icons, so their counters count and nothing else happens.
  void startAnger(float power, int32_t count);
  void startWeak(float power, int32_t count);
  // Speed ramps of 0.05 every 0.05 s of game time. The caller runs them on its own component.
  engine::Routine startFast(float power, int32_t count);
  engine::Routine startSlow(float power, int32_t count);
  // 1 freezes (down to 0, then every routine of the unit stops); anything else thaws.
  engine::Routine startFreez(int32_t count);
  // Sets the seconds left; only a unit not stunned yet stops its routines and starts "stopStun",
  // which counts down in real seconds, so a stun also runs out while the game is paused.
  void startStun(int32_t seconds);
  engine::Routine stopStun();
  // Poison ticks through "Curse": 1.0 every 0.1 s, 0.5 on level 60.
  void startPoison();
  void stopPoison();
  engine::Routine Curse();
  // Regeneration, started by name: 2 every 0.95 s up to full health, then it stops itself; a
  // Paladin heals 4 per healing level every 0.75 s for as long as it lives.
  engine::Routine startRegen();
  void stopRegen();

  // Attack resolution
  // Animation event of the attack clip: a heal, or one blow by Stats.attackType.
  void HitEnemy();
  // Pop-ups over the unit's "Health".
  void critCreate();
  void missCreate();

  // Contact, targeting and healing
  // Every start and end of a trigger contact of one of the unit's colliders goes through
  // triggerReaction: 1 = contact, any other value = contact end.
  void onTriggerEnter(engine::ObjectRef other) override;
  void onTriggerExit(engine::ObjectRef other) override;
  void triggerReaction(int32_t contact, engine::ObjectRef other);
  void StartHeal(engine::ObjectRef friendObj);
  void StopHeal(engine::ObjectRef friendObj);
  void checkHeal();
  // What every heal list reports of its entries: the unit named counts them.
  static void countListing(engine::ObjectRef friendObj, int change);

 private:
  void createIcons();
  void addSkillBonuses();
  void findHealthDisplay();
  void takeRunningAura();
  engine::Animator& animator() const;
  // An effect is on while its icon exists and the icon's bool of its own name is true.
  static bool iconOn(engine::ObjectRef icon, const char* name);
  static void showIcon(engine::ObjectRef icon, const char* name);
  static void switchOffIcon(engine::ObjectRef icon, const char* name);
  void playChildSound(const char* path);
};
