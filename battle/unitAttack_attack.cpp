// Attack resolution: the frame of an attack clip that lands a blow or a heal. The damage factors
// are tables of attacker and target tags, matched exactly; rolls and effects are code beside them.
#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/scene/api.h"
#include "engine/services/random.h"
#include "progress/LevelState.h"
#include "progress/Progress.h"

namespace {

bool oneOf(const std::string& tag, std::initializer_list<const char*> tags) {
  for (const char* t : tags)
    if (tag == t) return true;
  return false;
}

int32_t roll20() { return engine::random().rangeInt(1, 21); }
int32_t roll10() { return engine::random().rangeInt(1, 11); }

int32_t skill(int32_t lvl) { return progress::clampSkill(lvl); }

// Entry i of a foe list, as the list's own index failure when it is not there.
engine::ObjectRef entryAt(const std::vector<engine::ObjectRef>& list, std::size_t i) {
  if (i >= list.size())
    throw engine::IndexOutOfRange("index " + std::to_string(i) + " of a list of " + std::to_string(list.size()));
  return list[i];
}

unitAttack& unitOf(engine::ObjectRef o) { return o->require<unitAttack>(); }

// Armour factor of a target's class; false when the class is none of the four.
bool armourFactor(const std::string& unitType, bool piercing, float& factor) {
  if (unitType == "normal") factor = 1.0f;
  else if (unitType == "light") factor = 1.5f;
  else if (unitType == "armored" || unitType == "wall") factor = piercing ? 1.0f : 0.75f;
  else return false;
  return true;
}

}  // namespace

// ---- pop-ups --------------------------------------------------------------------------------------

namespace {

// A template the attack needs: one left unset in the content is a failure that names it,
// never a quiet skip (an unset pop-up once hid every hero's criticals).
const engine::TemplateRef& needed(const unitAttack& u, const engine::TemplateRef& t, const char* field) {
  if (!t) throw engine::MissingReference("unit \"" + u.name() + "\" has no " + field);
  return t;
}

void popUp(const unitAttack& u, const engine::TemplateRef& t, const char* field) {
  const engine::TemplateRef& pop = needed(u, t, field);
  engine::ObjectRef holder = u.transform().find("Health");
  if (!holder) throw engine::MissingReference("unit \"" + u.name() + "\" has no child \"Health\" for its pop-up");
  engine::create(pop, holder);
}

}  // namespace

void unitAttack::critCreate() { popUp(*this, CritPref, "CritPref"); }

void unitAttack::missCreate() { popUp(*this, MissPref, "MissPref"); }

// ---- the frame ------------------------------------------------------------------------------------

namespace {

// Leaving heal mode: back to walking when nothing is left to fight either.
void endHealing(unitAttack& u) {
  u.Healing = false;
  u.healHero = {};
  if (u.enemyList.empty()) {
    auto& anim = u.gameObject().require<engine::Animator>();
    anim.setBool("StartAttack", false);
    anim.setBool("Move", true);
  }
}

void healFrame(unitAttack& u) {
  const float amount = u.CurPower;
  if (engine::ObjectRef src = u.transform().find("sound/heal")) src->require<engine::AudioSource>().play();
  const std::string& tag = u.gameObject().tag();
  if (tag != "Caster" && tag != "Priest") return;

  bool pick = !u.healHero;
  if (!pick) {
    const unitAttack& friendUnit = unitOf(u.healHero);
    pick = friendUnit.CurHealth == friendUnit.Stats.health || friendUnit.CurHealth <= 0;
  }
  if (pick) {
    // Entry 0 is taken even at full health, so a Caster keeps showing its effect on it.
    if (u.healList.empty()) {
      endHealing(u);
      return;
    }
    u.healHero = u.healList[0];
  }

  if (engine::ObjectRef target = u.healHero) {
    unitAttack& friendUnit = unitOf(target);
    if (tag == "Caster") {
      const float missing = friendUnit.Stats.health - friendUnit.CurHealth;
      if (amount <= missing) friendUnit.TakeDamage(-amount, u.gameObject().ref());
      else if (friendUnit.CurHealth < friendUnit.Stats.health) friendUnit.TakeDamage(-missing, u.gameObject().ref());
      engine::ObjectRef fx = engine::create(needed(u, u.ArrowPref2, "ArrowPref2"));
      fx->transform().setLocalPosition(target->transform().localPosition());
    } else {
      engine::ObjectRef area = engine::create(needed(u, u.ArrowPref2, "ArrowPref2"));
      engine::broadcast(area, "parentObj", u.gameObject().ref());
      if (area) area->transform().setLocalPosition(target->transform().localPosition());
    }
  }

  if (!u.healList.empty()) {
    u.healHero = u.healList[0];
    return;
  }
  endHealing(u);
}

// A row of a damage table: an attacker of one of these tags striking a target of one of those
// tags scales the blow by the factor. Rows apply in order; an attacker's rows never share a target.
struct FactorRow {
  std::vector<std::string> attackers, targets;
  float factor;
};

void applyFactors(const std::vector<FactorRow>& table, const std::string& me, const std::string& it, float& damage) {
  auto has = [](const std::vector<std::string>& tags, const std::string& tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
  };
  for (const FactorRow& row : table)
    if (has(row.attackers, me) && has(row.targets, it)) damage *= row.factor;
}

const std::vector<FactorRow>& meleeFactors() {
  static const std::vector<FactorRow> table = {
      {{"Knight"}, {"Puge", "BigPuge"}, 2.0f},
      {{"Knight"}, {"Ghost", "SmallGhost"}, 0.5f},
      {{"Berserk"}, {"Leshiy", "Puge", "BigPuge"}, 2.0f},
      {{"Berserk"}, {"Ghost"}, 0.5f},
      {{"Monk"}, {"Ghost"}, 0.5f},
      {{"Monk"}, {"Balista", "WahaKnight", "BigBalista"}, 0.0f},
      {{"Monk"},
       {"Gargule", "Slender", "SkeletonForest", "Lich", "BigSkeletonKamikadze", "SkeletonSwamp", "Manfly", "Rockgolem",
        "SkeletonKamikadze", "SkeletonWasteland", "SkeletonCrossbow"},
       2.0f},
      {{"Rogue"}, {"Puge", "BigPuge", "Ghost"}, 0.5f},
      {{"Rogue"}, {"WahaKnight"}, 2.0f},
      {{"Warrior"}, {"Ghost"}, 0.5f},
      {{"Ghost"}, {"Warrior", "Berserk", "Thug", "Rogue", "Monk", "Goon", "Knight"}, 0.5f},
      {{"Dog", "Lizard", "Warg"}, {"Monk", "Ranger", "Archer", "Rogue", "Berserk"}, 2.0f},
      {{"Jester", "Pigmy"}, {"Paladin", "Knight"}, 2.0f},
  };
  return table;
}

// The attacker's part of the melee table, before the miss test: its critical roll, its factors,
// then the effects its blow leaves, which land even when the blow misses.
void meleeRow(unitAttack& u, unitAttack& target, float& damage) {
  const std::string& me = u.gameObject().tag();
  const std::string& it = target.gameObject().tag();
  auto crit = [&](int32_t lvl, bool tenSided) {
    if (lvl <= 0) return;
    const int32_t roll = tenSided ? roll10() : roll20();
    if (roll < lvl + 1) {
      u.critCreate();
      damage *= 2.0f;
    }
  };
  if (me == "Knight") crit(skill(progress::KnightCriticalSkillLvl), false);
  else if (me == "Berserk") crit(skill(progress::BerserkerCritSkillLvl), false);
  else if (me == "Monk") crit(skill(progress::MonkCriticalSkillLvl), true);
  applyFactors(meleeFactors(), me, it, damage);

  if (me == "Spider") {
    if (oneOf(it, {"Warlock", "Warrior", "Berserk", "Rogue", "Monk", "Goon", "Priest", "Archer", "Ranger", "Shaman",
                   "Sniper", "Caster"}))
      target.startPoison();
  } else if (me == "SmallSpider") {
    if (oneOf(it, {"Berserk", "Rogue", "Monk", "Priest", "Archer", "Ranger", "Shaman", "Sniper", "Caster"}))
      target.startPoison();
  } else if (oneOf(me, {"BigSpider", "Manticore"})) {
    target.startPoison();
  } else if (oneOf(me, {"Dragonfly", "Dragonflyred"})) {
    // Counted up only: the target stays weakened until it dies.
    target.startWeak(3.0f, 1);
  } else if (oneOf(me, {"Slime", "SmallSlime", "BigSlime"})) {
    // Counted up only, and the ramp runs on the attacker.
    u.startRoutine(target.startSlow(0.25f, 1));
  } else if (me == "Manfly") {
    const float missing = u.Stats.health - u.CurHealth;
    u.CurHealth = missing < damage ? u.Stats.health : u.CurHealth + damage;
  }
}

void meleeBlow(unitAttack& u) {
  engine::ObjectRef targetObj = entryAt(u.enemyList, 0);
  unitAttack& target = unitOf(targetObj);
  const std::string& me = u.gameObject().tag();
  float damage = u.CurPower;
  meleeRow(u, target, damage);

  if (target.gameObject().tag() == "Rogue") {
    const int32_t evasion = skill(progress::RogueEvasionSkillLvl);
    if (evasion > 0) {
      const int32_t roll = oneOf(me, {"SkeletonCrossbow", "SkeletonSwamp", "Manticore"}) ? roll10() : roll20();
      if (roll < evasion + 1) {
        damage = 0;
        u.missCreate();
      }
    }
  } else if (me == "Dragonfly") {
    if (roll20() == 1) {
      damage = 0;
      u.missCreate();
    }
  } else if (me == "Dragonflyred") {
    if (roll20() <= 2) {
      damage = 0;
      u.missCreate();
    }
  }

  float factor = 1.0f;
  if (!armourFactor(target.Stats.unitType, me == "Manticore", factor)) return;
  damage *= factor;
  target.TakeDamage(damage, u.gameObject().ref());
}

const std::vector<FactorRow>& areaFactors() {
  static const std::vector<FactorRow> table = {
      {{"Thug"}, {"BigSkeletonForest"}, 2.0f},
      {{"Thug"}, {"Ghost"}, 0.5f},
      {{"Goon"}, {"Ghost", "SmallGhost"}, 0.5f},
      {{"Goon"},
       {"Gargule", "Balista", "SmallSpider", "BigSpider", "BigBalista", "Rockgolem", "Spider", "BigSkeletonForest"},
       2.0f},
      {{"Slender"}, {"Paladin", "Knight"}, 2.0f},
  };
  return table;
}

// The attacker's part of the area table for one target: its roll or effect, then its factors.
void areaRow(unitAttack& u, unitAttack& target, float& damage) {
  const std::string& me = u.gameObject().tag();
  const std::string& it = target.gameObject().tag();
  auto crit = [&](int32_t outOf20) {
    if (roll20() <= outOf20) {
      u.critCreate();
      damage *= 2.0f;
    }
  };
  auto stun = [&](int32_t outOf20) {
    if (roll20() <= outOf20) target.startStun(4);
  };
  if (me == "Goon") {
    const int32_t lvl = skill(progress::GoonStunSkillLvl);
    // Below the level itself, not the level + 1: level 1 never stuns. Kept as tuned.
    if (lvl > 0 && roll20() < lvl) target.startStun(4);
  } else if (me == "KnightDark") {
    crit(1);
  } else if (me == "BigKnightDark") {
    crit(2);
  } else if (me == "Troll") {
    stun(1);
  } else if (me == "Ent") {
    stun(2);
  } else if (me == "Rockgolem") {
    stun(4);
  } else if (me == "Puge") {
    target.startWeak(1.5f, 1);
  } else if (me == "BigPuge") {
    target.startPoison();
    target.startWeak(2.0f, 1);
  }
  applyFactors(areaFactors(), me, it, damage);
}

void areaBlow(unitAttack& u) {
  const std::string& me = u.gameObject().tag();
  if (oneOf(me, {"SkeletonKamikadze", "BigSkeletonKamikadze"})) {
    engine::ObjectRef blast = engine::create(needed(u, u.ArrowPref, "ArrowPref"), u.gameObject().ref());
    engine::send(blast, "parentObj", u.gameObject().ref());
    return;
  }

  u.listDamage.clear();
  for (auto it = u.enemyList.begin(); it != u.enemyList.end();) {
    engine::GameObject* o = it->tryGet();
    const unitAttack* foe = o ? o->getComponent<unitAttack>() : nullptr;
    if (foe && foe->CurHealth > 0) {
      u.listDamage.push_back(*it);
      ++it;
    } else {
      it = u.enemyList.erase(it);
    }
  }

  // A copy: the blows below may change the unit's lists through deaths.
  const std::vector<engine::ObjectRef> targets = u.listDamage;
  for (const engine::ObjectRef& ref : targets) {
    engine::GameObject* o = ref.tryGet();
    if (!o) continue;
    unitAttack& target = o->require<unitAttack>();
    if (target.CurHealth <= 0) continue;
    float damage = u.CurPower;
    if (target.gameObject().tag() == "Rogue") {
      // Always rolled; at level 0 it never succeeds.
      if (roll20() < skill(progress::RogueEvasionSkillLvl) + 1) {
        u.missCreate();
        damage = 0;
      }
    }
    if (target.gameObject().tag() != "Necromant") areaRow(u, target, damage);
    float factor = 1.0f;
    if (!armourFactor(target.Stats.unitType, me == "WahaKnight", factor)) continue;
    damage *= factor;
    target.TakeDamage(damage, u.gameObject().ref());
  }
}

void shot(unitAttack& u) {
  // The Grenader's Bomb and everyone else's unitShot both take their maker as "parentObj".
  engine::ObjectRef first = engine::create(needed(u, u.ArrowPref, "ArrowPref"));
  engine::send(first, "parentObj", u.gameObject().ref());
  // The second projectile is the one template a kind may go without.
  if (u.ArrowPref2) {
    engine::ObjectRef second = engine::create(u.ArrowPref2);
    second->transform().setLocalPosition(u.transform().localPosition());
    engine::send(second, "parentObj", u.gameObject().ref());
  }
}

void spell(unitAttack& u) {
  if (u.enemyList.empty()) return;
  engine::ObjectRef targetObj = u.enemyList[0];
  if (!targetObj) {
    u.enemyList.erase(u.enemyList.begin());
    return;
  }
  if (u.gameObject().tag() == "Warlock") {
    // Under the target's world x: a target inside a parent (the Ghost, the Gargule) has a local
    // x that means nothing on the battlefield.
    engine::ObjectRef area = engine::create(needed(u, u.ArrowPref2, "ArrowPref2"));
    area->transform().setLocalPosition({targetObj->transform().position().x, -1.4f, 0.0f});
    engine::send(area, "parentObj", u.gameObject().ref());
    return;
  }
  engine::ObjectRef picture = engine::create(needed(u, u.ArrowPref, "ArrowPref"));
  picture->transform().setPosition(targetObj->transform().position());
  unitAttack& target = unitOf(targetObj);
  float damage = u.CurPower;
  if (oneOf(targetObj->tag(), {"BigSlime", "Slime", "SmallSlime", "SkeletonForest", "Lich", "SkeletonSwamp", "Manfly",
                               "SkeletonWasteland", "SkeletonCrossbow"}))
    damage *= 2.0f;
  target.TakeDamage(damage, u.gameObject().ref());
}

// Sets the Enemy field of the raising effect's summon, by name, so this file needs no header of it.
void handVictim(engine::GameObject& effect, engine::ObjectRef victim) {
  for (const auto& c : effect.components()) {
    if (c->className() != "summon") continue;
    const engine::FieldInfo* f = c->classInfo().findField("Enemy");
    if (!f) break;
    engine::LoadContext ctx;
    f->set(c.get(), nlohmann::json(effect.name()), ctx);
    for (auto& p : ctx.pending) p.assign(victim);
    return;
  }
  throw engine::MissingReference("raising effect \"" + effect.name() + "\" has no summon with an Enemy");
}

// A hero already held (its body turned solid) or already dying cannot be seized: the raise would
// find it gone. A wall stays a target: it takes the blow instead.
bool seizable(const unitAttack& t) {
  if (t.CurHealth <= 0) return false;
  if (t.Stats.unitType == "wall") return true;
  const auto* box = t.gameObject().getComponent<engine::BoxCollider>();
  return !box || box->isTrigger;
}

void seize(unitAttack& u) {
  entryAt(u.enemyList, 0);  // with nobody in reach the frame fails
  // The first foe in reach that can be seized; with none, the blow is lost.
  engine::ObjectRef targetObj;
  for (engine::ObjectRef o : u.enemyList)
    if (o && seizable(unitOf(o))) {
      targetObj = o;
      break;
    }
  if (!targetObj) return;
  unitAttack& target = unitOf(targetObj);
  if (target.Stats.unitType == "wall") {
    // A wall cannot be raised: it takes a plain blow through its armour.
    float factor = 1.0f;
    armourFactor(target.Stats.unitType, false, factor);
    target.TakeDamage(u.CurPower * factor, u.gameObject().ref());
    return;
  }
  // Checked first: without a raising effect nothing would ever release the hero.
  const engine::TemplateRef& raise = needed(u, u.ArrowPref, "ArrowPref");
  targetObj->require<engine::BoxCollider>().setTrigger(false);
  targetObj->require<engine::Animator>().setSpeed(0.0f);
  engine::ObjectRef effect = engine::create(raise);
  effect->transform().setLocalPosition(targetObj->transform().localPosition());
  handVictim(*effect, targetObj);
}

}  // namespace

void unitAttack::HitEnemy() {
  if (LevelState::ShowStats != 0) return;
  if (Healing) {
    healFrame(*this);
    return;
  }
  const std::string& type = Stats.attackType;
  if (type == "melee") {
    try {
      meleeBlow(*this);
    } catch (const engine::IndexOutOfRange& e) {
      engine::log::info(std::string("melee blow with no foe in reach: ") + e.what(), gameObject().ref());
    }
  } else if (type == "oae") {
    areaBlow(*this);
  } else if (type == "range") {
    shot(*this);
  } else if (type == "caster") {
    spell(*this);
  } else if (type == "necromant") {
    seize(*this);
  }
}

static engine::AutoRegister reg("battle/unitAttack_attack", [](engine::Registry& r) {
  r.extend<unitAttack>()
      .handler("HitEnemy", &unitAttack::HitEnemy)
      .handler("critCreate", &unitAttack::critCreate)
      .handler("missCreate", &unitAttack::missCreate);
});
