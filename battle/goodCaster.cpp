/*
 * Runs the Shaman's casting cycle: one opening wait, then an aura phase and a rest phase of kPhase
 * each, repeated until the routine is stopped. Each aura(+1) is followed one phase later by
 * aura(-1), and both go through globalMagic to reach whole sides. Skill levels from progress
 * decide which effects join in and how strong they are.
 */
#include "battle/goodCaster.h"

#include "battle/StartBattle.h"
#include "battle/globalMagic.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "progress/Progress.h"

void goodCaster::aura(int32_t count) {
  globalMagic& m = globalMagic::onScene("for the Shaman's aura");
  const bool cast = count > 0;
  // Loop 1 marks the aura as still held; the undo call records 0 again.
  const int32_t loop = cast ? 1 : 0;
  // Single precision on purpose: level 3 gives a weakness of 1.6f, not 1.6.
  auto power = [&](int32_t lvl, float perLevel) { return cast ? 1.0f + perLevel * float(lvl) : 1.0f; };
  const int32_t weak = progress::clampSkill(progress::ShamanWeakSkillLvl);
  const int32_t speed = progress::clampSkill(progress::ShamanSpeedSkillLvl);
  const int32_t slow = progress::clampSkill(progress::ShamanSlowSkillLvl);
  // Anger needs no skill, while the three effects below are left out at level 0.
  m.angerOn(1, cast ? 2.0f : 1.0f, count, loop);
  if (weak > 0) m.weakOn(2, power(weak, 0.2f), count, loop);
  if (speed > 0) m.fastOn(1, power(speed, 0.2f), count, loop);
  // The step is negative, so slowness falls below 1: level 3 gives 1 - 0.3 = 0.7.
  if (slow > 0) m.slowOn(2, power(slow, -0.1f), count, loop);
}

void goodCaster::start() { startCast(); }

void goodCaster::startCast() {
  // Checked only here; the loop does not ask again once it runs.
  if (StartBattle::battleDecided()) return;  // nothing casts once a wall has fallen
  startRoutine("CasterAction");
}

void goodCaster::stopCor() { stopRoutine("CasterAction"); }

engine::Routine goodCaster::CasterAction() {
  co_await engine::wait(kPhase);
  for (;;) {
    engine::Animator& anim = gameObject().require<engine::Animator>();
    // A fighting Shaman holds its contact aura instead, and a dying one casts nothing more.
    const unitAttack* self = gameObject().getComponent<unitAttack>();
    const bool dying = anim.getBool("Death") || (self && self->CurHealth <= 0);
    if (gameObject().tag() != "Shaman" || anim.getBool("StartAttack") || dying) {
      // This wait is needed before retrying: without it the loop would spin without ever yielding.
      co_await engine::wait(kPhase);
      continue;
    }
    anim.setBool("Move", false);
    anim.setBool("StartAttack", true);
    aura(+1);
    engine::log::info("cast: " + name() + " casts its aura", object());
    co_await engine::wait(kPhase);
    // Fetched afresh after the wait, so no reference is held across the suspension.
    engine::Animator& after = gameObject().require<engine::Animator>();
    after.setBool("Move", true);
    after.setBool("StartAttack", false);
    aura(-1);
    co_await engine::wait(kPhase);
  }
}

static engine::AutoRegister reg("battle/goodCaster", [](engine::Registry& r) {
  r.component<goodCaster>("goodCaster")
      .handler("startCast", &goodCaster::startCast)
      .handler("stopCor", &goodCaster::stopCor)
      .handler("CasterAction", &goodCaster::CasterAction);
});
