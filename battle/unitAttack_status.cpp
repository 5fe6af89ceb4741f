// Status effects of a unit: anger, weakness, haste, slowness, freeze, stun, poison and
// regeneration. An effect is on while its icon's bool of the same name is true; walls have no
// icons, so only stun and poison ever act on them.
#include "battle/unitAttack.h"

#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "progress/LevelState.h"
#include "progress/Progress.h"

namespace {

// Ramps move the speed by this much per step, and wait this long between steps.
constexpr float kRampStep = 0.05f;
constexpr float kRampWait = 0.05f;

}  // namespace

// ---- anger and weakness ----------------------------------------------------------------------------

void unitAttack::startAnger(float power, int32_t count) {
  angerNum = engine::addSat(angerNum, count);
  if (angerNum == 1 && Anger && !iconOn(Anger, "Anger")) {
    showIcon(Anger, "Anger");
    CurPower = float(engine::truncToInt(CurPower * power));
  } else if (angerNum == 0 && iconOn(Anger, "Anger")) {
    switchOffIcon(Anger, "Anger");
    // Whatever weakness is doing: ending either effect puts the base power back.
    CurPower = Stats.power;
  }
}

void unitAttack::startWeak(float power, int32_t count) {
  weakNum = engine::addSat(weakNum, count);
  if (weakNum == 1 && Weak && !iconOn(Weak, "Weak")) {
    showIcon(Weak, "Weak");
    // A weakness of 0 has no quotient; the icon shows and the power stays.
    if (power != 0.0f) CurPower = float(engine::truncToInt(CurPower / power));
  } else if (weakNum == 0 && iconOn(Weak, "Weak")) {
    switchOffIcon(Weak, "Weak");
    CurPower = Stats.power;
  }
}

// ---- haste, slowness and freeze --------------------------------------------------------------------
// Each ramp keeps its own running value and writes it every step, so when several ramps work on
// one unit the last writer wins. The running values are floats on purpose: the end speeds
// (2.05 less a little, just under 1.0) come from single-precision sums.

engine::Routine unitAttack::startFast(float power, int32_t count) {
  fastNum = engine::addSat(fastNum, count);
  if (fastNum == 1 && Fast && !iconOn(Fast, "Fast")) {
    showIcon(Fast, "Fast");
    // The up-ramp runs to its end even if the haste is switched off meanwhile.
    const float target = power + kRampStep;
    for (float i = animator().speed(); i < target; i += kRampStep) {
      animator().setSpeed(i);
      co_await engine::wait(kRampWait);
    }
  } else if (fastNum == 0 && iconOn(Fast, "Fast")) {
    switchOffIcon(Fast, "Fast");
    // Compared in double precision: the float sum stops just under 1.0.
    for (float i = animator().speed(); double(i) > 0.95 && !iconOn(Fast, "Fast"); i -= kRampStep) {
      animator().setSpeed(i);
      co_await engine::wait(kRampWait);
    }
  }
}

engine::Routine unitAttack::startSlow(float power, int32_t count) {
  slowNum = engine::addSat(slowNum, count);
  if (slowNum == 1 && Slow && !iconOn(Slow, "Slow")) {
    showIcon(Slow, "Slow");
    const float target = power - kRampStep;
    for (float i = animator().speed(); i > target; i -= kRampStep) {
      animator().setSpeed(i);
      co_await engine::wait(kRampWait);
    }
  } else if (slowNum == 0 && iconOn(Slow, "Slow")) {
    switchOffIcon(Slow, "Slow");
    for (float i = animator().speed(); i < 1.05f && !iconOn(Slow, "Slow"); i += kRampStep) {
      animator().setSpeed(i);
      co_await engine::wait(kRampWait);
    }
  }
}

engine::Routine unitAttack::startFreez(int32_t count) {
  // A dead unit is neither frozen nor thawed, and a ramp ends as soon as its unit has died:
  // death puts the speed back to 1 and the death routine must keep running.
  if (!Freez || CurHealth <= 0) co_return;
  if (count == 1) {
    showIcon(Freez, "Freez");
    for (float i = animator().speed(); i > 0.0f; i -= kRampStep) {
      animator().setSpeed(i);
      co_await engine::wait(kRampWait);
      if (CurHealth <= 0) co_return;
    }
    animator().setSpeed(0.0f);
    // Only the routines running on the unit itself: ramps run by others go on.
    stopAllRoutines();
  } else {
    switchOffIcon(Freez, "Freez");
    for (float i = animator().speed(); i < 1.05f && !iconOn(Freez, "Freez"); i += kRampStep) {
      animator().setSpeed(i);
      co_await engine::wait(kRampWait);
      // Death saw no freeze (its icon is off already) and left the speed where the thaw had got
      // to, near 0: the death clip would never reach its end, and the unit would stand, dead,
      // in its foes' way for the rest of the battle.
      if (CurHealth <= 0) {
        animator().setSpeed(1.0f);
        co_return;
      }
    }
  }
}

// ---- stun ------------------------------------------------------------------------------------------

void unitAttack::startStun(int32_t seconds) {
  // A new stun always sets the time left, longer or shorter, but never starts a second countdown.
  stunTime = seconds;
  if (StunOnChek || CurHealth <= 0) return;
  StunOnChek = true;
  stopAllRoutines();
  // Icon and speed come before the countdown starts, so a stun of 0 s that ends in its first step
  // leaves the unit free rather than held at speed 0.
  if (Stun) showIcon(Stun, "Stun");
  animator().setSpeed(0.0f);
  startRoutine("stopStun");
}

engine::Routine unitAttack::stopStun() {
  while (stunTime > 0) {
    co_await engine::waitReal(1.0f);
    stunTime -= 1;
  }
  StunOnChek = false;
  animator().setSpeed(1.0f);
  if (Stun) switchOffIcon(Stun, "Stun");
}

// ---- poison ----------------------------------------------------------------------------------------

void unitAttack::startPoison() {
  if (PoisonOnChek) return;
  PoisonOnChek = true;
  if (Poison) showIcon(Poison, "Poison");
  startRoutine("Curse");
}

void unitAttack::stopPoison() {
  PoisonOnChek = false;
  if (Poison) switchOffIcon(Poison, "Poison");
  stopRoutine("Curse");
}

engine::Routine unitAttack::Curse() {
  for (;;) {
    if (CurHealth <= 0) co_return;
    // Level 60's heroes poison themselves on their own, so its poison is milder.
    TakeDamage(LevelState::StageNum == 60 ? 0.5f : 1.0f, engine::ObjectRef());
    co_await engine::wait(0.1f);
  }
}

// ---- regeneration ----------------------------------------------------------------------------------

engine::Routine unitAttack::startRegen() {
  // A second start while one runs ends at once; the running one goes on.
  if (!Regen || iconOn(Regen, "Regen")) co_return;
  if (gameObject().tag() != "Paladin") {
    showIcon(Regen, "Regen");
    for (;;) {
      if (CurHealth <= 0) co_return;
      if (Stats.health - CurHealth > 2.0f) {
        TakeDamage(-2.0f, engine::ObjectRef());
      } else {
        CurHealth = Stats.health;
        stopRegen();
        co_return;
      }
      co_await engine::wait(0.95f);
    }
  }
  // The Paladin's regeneration comes with its healing skill and never stops while it lives.
  if (progress::clampSkill(progress::PaladinHealingSkillLvl) <= 0) co_return;
  showIcon(Regen, "Regen");
  for (;;) {
    if (CurHealth <= 0) co_return;
    // Read afresh at every tick, like every skill level in the battle.
    const int32_t lvl = progress::clampSkill(progress::PaladinHealingSkillLvl);
    if (Stats.health - CurHealth > float(lvl)) TakeDamage(-4.0f * float(lvl), engine::ObjectRef());
    else CurHealth = Stats.health;
    co_await engine::wait(0.75f);
  }
}

void unitAttack::stopRegen() {
  if (!iconOn(Regen, "Regen")) return;
  switchOffIcon(Regen, "Regen");
  // Hidden at once, so its hide clip never runs: it leaves the icon row here.
  Regen->setActive(false);
  removeEffect(Regen);
  stopRoutine("startRegen");
}

static engine::AutoRegister reg("battle/unitAttack_status", [](engine::Registry& r) {
  r.extend<unitAttack>()
      .handler("startStun", &unitAttack::startStun)
      .handler("stopStun", &unitAttack::stopStun)
      .handler("startPoison", &unitAttack::startPoison)
      .handler("stopPoison", &unitAttack::stopPoison)
      .handler("Curse", &unitAttack::Curse)
      .handler("startRegen", &unitAttack::startRegen)
      .handler("stopRegen", &unitAttack::stopRegen);
});
