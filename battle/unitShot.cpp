/*
 * Carries one shot from launch to its end. parentObj ties it to its shooter, copies the power,
 * sets the collider masks and pushes the body; until then Parent is unset and contacts deal
 * nothing. Each contact passes the side check, the shooter's own effects and target factor, the
 * Rogue's evasion and the armour class, in that order, before TakeDamage. popal marks a shot as
 * spent, and impactNum counts down the foes left to a Sniper's shot.
 */
#include "battle/unitShot.h"

#include <cmath>
#include <cstring>

#include "battle/unitAttack.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/api.h"
#include "engine/services/random.h"
#include "progress/Progress.h"

namespace {

// Offsets are added to the shooter's world position as they stand, with no mirroring or scaling,
// so a negative x starts the shot to the shooter's left.
struct Muzzle {
  const char* tag;
  float x, y;
};
constexpr Muzzle kMuzzles[] = {
    {"Archer", 0.314f, 0.043f},          {"Ranger", 0.404f, 0.023f},          {"Sniper", 0.946f, -0.013f},
    {"GoblinSlingshot", 0.62f, -0.219f}, {"SkeletonCrossbow", -0.8f, 0.015f}, {"SkeletonSwamp", -0.8f, 0.015f},
    {"Centaur", -0.783f, 0.9f},          {"Spriggan", -0.348f, 0.746f},       {"Balista", -0.846f, -0.085f},
    {"BigBalista", -1.221f, -0.13f},
};

// Damage factors by target tag. Tags are compared whole, so each size or colour variant needs its
// own row.
struct Factor {
  const char* target;
  float archer;  // Archer and Ranger
  float sniper;
};
// A Warg takes double from arrows but plain damage from a Sniper. An Ent's 0 turns an arrow's
// damage into 0, though the arrow is still used up.
constexpr Factor kFactors[] = {
    {"Warg", 2, 1},
    {"Troll", 2, 1},
    {"Dog", 2, 1},
    {"Lizard", 2, 1},
    {"BigGoblinDrum", 2, 1},
    {"Manticore", 2, 1},
    {"Dragonfly", 2, 2},
    {"Dragonflyred", 2, 2},
    {"Manfly", 2, 2},
    {"WahaKnight", 2, 2},
    {"SmallGhost", 1, 2},
    {"KnightDark", 1, 2},
    {"BigKnightDark", 1, 2},
    {"SkeletonForest", 0.5f, 1},
    {"BigSkeletonForest", 0.5f, 1},
    {"SkeletonCrossbow", 0.5f, 1},
    {"SkeletonSwamp", 0.5f, 1},
    {"SkeletonWasteland", 0.5f, 1},
    {"SkeletonKamikadze", 0.5f, 1},
    {"BigSkeletonKamikadze", 0.5f, 1},
    {"BigSlime", 0.5f, 1},
    {"Lich", 0.5f, 1},
    {"Slime", 0.5f, 0.5f},
    {"SmallSlime", 0.5f, 0.5f},
    {"Gargule", 0.5f, 0.5f},
    {"Balista", 0.5f, 0.5f},
    {"BigBalista", 0.5f, 0.5f},
    {"Ent", 0, 1},
    {"Rockgolem", 0, 1},
};

bool isOneOf(const std::string& tag, std::initializer_list<const char*> tags) {
  for (const char* t : tags)
    if (tag == t) return true;
  return false;
}

// A roll of k in n: 1..n drawn, success at k or below (so k = 0 never succeeds).
bool roll(int32_t k, int32_t n) { return engine::random().rangeInt(1, n + 1) <= k; }

// Equal sides, and sides other than these two words, never oppose, so such units take no damage
// from shots.
bool sidesOppose(const std::string& target, const std::string& shooter) {
  return (target == "bad" && shooter == "good") || (target == "good" && shooter == "bad");
}

}  // namespace

std::optional<engine::Vec2> unitShot::muzzle(const std::string& tag) {
  for (const Muzzle& m : kMuzzles)
    if (tag == m.tag) return engine::Vec2{m.x, m.y};
  return std::nullopt;
}

float unitShot::targetMultiplier(const std::string& shooter, const std::string& target) {
  const bool archer = shooter == "Archer" || shooter == "Ranger";
  if (!archer && shooter != "Sniper") return 1;
  for (const Factor& f : kFactors)
    if (target == f.target) return archer ? f.archer : f.sniper;
  return 1;
}

// Matters for "armored" and "wall" targets only: these shooters skip the 0.75 cut.
bool unitShot::piercesArmour(const std::string& tag) {
  return isOneOf(tag, {"SkeletonCrossbow", "SkeletonSwamp", "Sniper", "Balista", "BigBalista"});
}

bool unitShot::evadedOutOf10(const std::string& tag) {
  return isOneOf(
      tag, {"Balista", "BigBalista", "SkeletonSwamp", "SkeletonCrossbow", "Centaur", "GoblinSlingshot", "Spriggan"});
}

// There is no upper limit, and a shot at exactly 14 to either side still counts as inside.
bool unitShot::outOfField(engine::Vec3 p) { return std::fabs(p.x) > kFieldHalfWidth || p.y < kFieldBottom; }

void unitShot::spareSide(engine::GameObject& o, const std::string& side) {
  // The body categories of docs/content.md: enemies 0x0002; heroes 0x0004, healers 0x0040.
  const int32_t spared = side == "good" ? 0x0044 : side == "bad" ? 0x0002 : 0;
  // With side "good", a mask of 0x0046 becomes 0x0002: heroes and healers drop out, enemies stay.
  if (spared == 0) return;
  for (engine::Collider* c : o.getComponents<engine::Collider>())
    if ((c->mask & spared) != 0) c->setFilter(c->category, c->mask & ~spared);
}

// Reached by name through the handler registered below. The shooter must carry a unitAttack, and
// the shot a Rigidbody.
void unitShot::parentObj(engine::ObjectRef shooter) {
  Parent = shooter;
  engine::GameObject& s = shooter.get();
  if (auto m = muzzle(s.tag())) {
    const engine::Vec3 at = s.transform().position();
    transform().setPosition({at.x + m->x, at.y + m->y, 0});
  }
  // A clamped level of 0 gives 3 foes, level 2 gives 5. For other shooters impactNum is not read.
  if (s.compareTag("Sniper")) impactNum = progress::clampSkill(progress::SniperPowerSkillLvl) + 3;
  const unitStats& stats = s.require<unitAttack>().Stats;
  Power = stats.power;                      // not CurPower: anger does not raise shots
  spareSide(gameObject(), stats.unitSide);  // a shot harms foes only
  auto& body = gameObject().require<engine::Rigidbody>();
  // The push follows the shot's own axes: turned a quarter left, its "right" force acts upward in
  // the world.
  const engine::Vec2 r = transform().right(), u = transform().up();
  body.addForce({r.x * float(right) + u.x * float(up), r.y * float(right) + u.y * float(up)});
  body.addTorque(float(torque));
}

void unitShot::update() {
  // Nothing flies forever: a shot that missed every wall is gone once it leaves the field.
  if (outOfField(transform().position())) engine::destroy(object());
}

void unitShot::onTriggerEnter(engine::ObjectRef otherRef) {
  engine::GameObject* other = otherRef.tryGet();
  // A shot already marked for destruction can still be reported in contacts, and must not hit
  // again.
  if (!other || gameObject().pendingDestroy()) return;
  unitAttack* target = other->getComponent<unitAttack>();
  if (popal || !target) {
    if (other->name() == "DestroyWall") engine::destroy(object());
    return;
  }
  // The shooter is looked up at each contact because it may die while the shot is in the air; the
  // shot then flies on without harm.
  engine::GameObject* shooterObj = Parent.tryGet();
  if (!shooterObj) return;  // a shooter that is gone harms nobody
  unitAttack& shooter = shooterObj->require<unitAttack>();
  if (!sidesOppose(target->Stats.unitSide, shooter.Stats.unitSide)) return;

  const std::string& tag = shooterObj->tag();
  float damage = Power;
  if (tag == "Sniper") {
    const int32_t stun = progress::clampSkill(progress::SniperStunSkillLvl);
    // A level of 3 stuns in 3 of 20 hits, 15 percent.
    if (stun >= 1 && roll(stun, 20)) target->startStun(2);
    // Starting from 3, the first two foes leave 2 and 1 and the shot flies on; the third brings 0
    // and ends it.
    if (impactNum > 0) {
      --impactNum;
      // Marked like an arrow, so a second foe touched in the same frame is not hit as well.
      if (impactNum == 0) popal = true;
    }
    damage *= targetMultiplier(tag, other->tag());
  } else if (tag == "Balista" || tag == "BigBalista") {
    // Bolts pass through every foe.
  } else {
    if (tag == "Ranger") {
      const int32_t crit = progress::clampSkill(progress::RangerCriticalSkillLvl);
      // A critical hit multiplies with the target factor: power 10 against a Warg gives 10 * 2 * 2
      // = 40.
      if (crit >= 1 && roll(crit, 20)) {
        damage *= 2;
        engine::send(Parent, "critCreate");
      }
      damage *= targetMultiplier(tag, other->tag());
    } else if (tag == "Archer") {
      damage *= targetMultiplier(tag, other->tag());
    } else if (tag == "GoblinSlingshot" || tag == "Centaur") {
      if (roll(1, 20)) target->startStun(2);
    } else if (tag == "SkeletonSwamp") {
      if (roll(1, 20)) {
        damage *= 2;
        engine::send(Parent, "critCreate");
      }
    } else if (tag == "Spriggan") {
      target->startPoison();
    }
    // Only marks the shot; it is destroyed at the end of the method, after the damage has been
    // dealt.
    popal = true;
  }

  bool evaded = false;
  if (other->compareTag("Rogue")) {
    const int32_t evasion = progress::clampSkill(progress::RogueEvasionSkillLvl);
    // An evasion level of 3 dodges 3 in 10 shots from the listed shooters, but 3 in 20 from
    // others.
    if (roll(evasion, evadedOutOf10(tag) ? 10 : 20)) {
      evaded = true;
      engine::send(Parent, "missCreate");
      damage = 0;
    }
  }
  // The arrow sound hangs on the shooter and is optional: without that child or its source the hit
  // is silent.
  if (!evaded)
    if (engine::ObjectRef snd = shooterObj->transform().find("sound/arrow"))
      if (auto* src = snd->getComponent<engine::AudioSource>()) src->play();

  // For damage 10, "light" takes 15, "normal" 10, and "armored" or "wall" 7.5, or the full 10 from
  // a piercing shooter.
  const std::string& armour = target->Stats.unitType;
  bool harms = true;
  if (armour == "light") {
    damage *= 1.5f;
  } else if (armour == "armored" || armour == "wall") {
    if (!piercesArmour(tag)) damage *= 0.75f;
  } else if (armour != "normal") {
    harms = false;  // an armour class no table knows takes nothing from shots
  }
  if (harms) target->TakeDamage(damage, Parent);
  if (popal) engine::destroy(object());
}

static engine::AutoRegister reg("battle/unitShot", [](engine::Registry& r) {
  r.component<unitShot>("unitShot")
      .field("Power", &unitShot::Power)
      .field("impactNum", &unitShot::impactNum)
      .field("popal", &unitShot::popal)
      .field("right", &unitShot::right)
      .field("up", &unitShot::up)
      .field("torque", &unitShot::torque)
      .handler("parentObj", &unitShot::parentObj);
});
