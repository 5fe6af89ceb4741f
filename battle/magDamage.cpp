/*
 * Gives an area effect its maker's power and applies it to the units that enter. parentObj has to
 * come first: it stores the maker, sets Power, sizes a Grenader's or Priest's area by skill level
 * and has unitShot::spareSide exclude one side. Each entry then reaches onTriggerEnter, which
 * checks the sides itself and hands the damage or healing to the target's TakeDamage.
 */
#include "battle/magDamage.h"

#include "battle/unitAttack.h"
#include "battle/unitShot.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/api.h"
#include "progress/Progress.h"

namespace {

struct Factor {
  const char* target;
  // A factor of 0 makes the target immune: a Warlock's touch does nothing to a Gargule, while a
  // Grenader's does double.
  float warlock, grenader;
};
constexpr Factor kFactors[] = {
    {"Ghost", 2, 1},
    {"SmallGhost", 2, 1},
    {"Puge", 2, 1},
    {"BigPuge", 2, 1},
    {"Werewolf", 2, 1},
    {"Ent", 2, 2},
    {"Slime", 2, 2},
    {"BigSlime", 2, 2},
    {"SmallSlime", 2, 2},
    {"SkeletonKamikadze", 2, 2},
    {"BigSkeletonKamikadze", 2, 2},
    {"Balista", 2, 2},
    {"BigBalista", 2, 2},
    {"Gargule", 0, 2},
    {"Rockgolem", 0, 2},
    {"Dragonfly", 0, 1},
    {"Dragonflyred", 0, 1},
    {"Manfly", 0, 1},
};

}  // namespace

float magDamage::targetMultiplier(const std::string& maker, const std::string& target) {
  const bool warlock = maker == "Warlock";
  if (!warlock && maker != "Grenader") return 1;
  // Tags must match exactly; a target without a row takes the plain amount.
  for (const Factor& f : kFactors)
    if (target == f.target) return warlock ? f.warlock : f.grenader;
  return 1;
}

float magDamage::amountFor(float power, float curHealth, const std::string& maker, const std::string& target) {
  // The table applies to the capped amount, so a x2 target takes twice the health it had left.
  const float amount = curHealth - power < 0 ? curHealth : power;
  // With power 30 and 20 health left the capped amount is 20: a Warlock's touch then does 40 to a
  // Ghost, a Grenader's 20.
  return amount * targetMultiplier(maker, target);
}

void magDamage::parentObj(engine::ObjectRef maker) {
  Parent = maker;
  engine::GameObject& m = maker.get();
  const unitStats& stats = m.require<unitAttack>().Stats;
  // Stats.power holds the maker's skill bonus once its start has run. The value is copied, so the
  // area keeps it whatever happens to the maker's stats later.
  Power = stats.power;
  if (m.compareTag("Grenader")) {
    // At level 2 the box is 0.9 wide and the scale 1.2.
    const int32_t lvl = progress::clampSkill(progress::GrenaderAOESkillLvl);
    gameObject().require<engine::BoxCollider>().setSize({float(lvl) * 0.2f + 0.5f, 1.0f});
    const float s = sizeForLevel(lvl);
    transform().setLocalScale({s, s, 0});
  } else if (m.compareTag("Priest")) {
    // The sign turns damage into healing; onTriggerEnter passes it on as it stands, without
    // amountFor's cap or factors.
    Power = -Power;
    const float s = sizeForLevel(progress::clampSkill(progress::PriestAOESkillLvl));
    transform().setLocalScale({s, s, 0});
  }
  // A Priest's area heals heroes only; every other area harms the maker's foes only.
  unitShot::spareSide(gameObject(), m.compareTag("Priest") ? std::string("bad") : stats.unitSide);
}

void magDamage::onTriggerEnter(engine::ObjectRef otherRef) {
  engine::GameObject* other = otherRef.tryGet();
  if (!other) return;
  unitAttack* target = other->getComponent<unitAttack>();
  if (!target) return;
  engine::GameObject* makerObj = Parent.tryGet();
  if (!makerObj) return;  // a maker that is gone leaves a harmless area
  const std::string& makerSide = makerObj->require<unitAttack>().Stats.unitSide;
  const std::string& side = target->Stats.unitSide;
  const bool priest = makerObj->compareTag("Priest");
  if (priest) {
    if (side == "good") target->TakeDamage(Power, Parent);
    return;
  }
  // Harm passes only between "good" and "bad"; a unit on any other side neither deals nor takes it
  // here.
  if (!((side == "bad" && makerSide == "good") || (side == "good" && makerSide == "bad"))) return;
  target->TakeDamage(amountFor(Power, target->CurHealth, makerObj->tag(), other->tag()), Parent);
}

void magDamage::Dest() { engine::destroy(object()); }

// Parent is not registered as a field: parentObj sets it on each new area.
static engine::AutoRegister reg("battle/magDamage", [](engine::Registry& r) {
  r.component<magDamage>("magDamage")
      .field("Power", &magDamage::Power)
      .handler("parentObj", &magDamage::parentObj)
      .handler("Dest", &magDamage::Dest);
});
