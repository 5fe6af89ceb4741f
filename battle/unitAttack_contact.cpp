// Contact, targeting and healing: what a unit does when one of its trigger colliders starts or
// stops touching another collider. Foes go into enemyList in order of contact (duplicates kept:
// each collider pair reports on its own); healers learn whom to heal through healList and
// casterList.
#include <algorithm>
#include <string>
#include <vector>

#include "battle/badCaster.h"
#include "battle/globalMagic.h"
#include "battle/goodCaster.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"

namespace {

void removeFirst(std::vector<engine::ObjectRef>& list, engine::ObjectRef obj) {
  if (auto it = std::find(list.begin(), list.end(), obj); it != list.end()) list.erase(it);
}

bool isOneOf(const std::string& tag, std::initializer_list<const char*> tags) {
  for (const char* t : tags)
    if (tag == t) return true;
  return false;
}

globalMagic& magic() { return globalMagic::onScene("for a contact aura"); }

void fight(engine::Animator& anim) {
  anim.setBool("StartAttack", true);
  anim.setBool("Move", false);
}

// A cycle that the template does not carry has nothing to stop or restart.
template <class Cycle>
void stopCycle(unitAttack& u) {
  if (auto* c = u.gameObject().getComponent<Cycle>()) c->stopAllRoutines();
}
template <class Cycle>
void restartCycle(unitAttack& u) {
  if (auto* c = u.gameObject().getComponent<Cycle>()) c->startCast();
}

void contactAura(unitAttack& self, unitAttack& foe, bool wasFighting) {
  const std::string& tag = self.gameObject().tag();
  if (tag == "Shaman") {
    if (!wasFighting) goodCaster::aura(+1);
    stopCycle<goodCaster>(self);
  } else if (tag == "GoblinDrum" || tag == "BigGoblinDrum") {
    if (!wasFighting) badCaster::drumAura(tag == "BigGoblinDrum", +1, 2.0f);
    stopCycle<badCaster>(self);
  } else if (tag == "Lich") {
    magic().poisonOff(1);
  } else if (tag == "BigPuge") {
    foe.startPoison();
    magic().weakOn(1, 1.0f, +1, 0);
  }
}

void contactEndAura(unitAttack& self, unitAttack& foe, bool stillFighting) {
  const std::string& tag = self.gameObject().tag();
  if (tag == "Shaman") {
    if (stillFighting) return;
    goodCaster::aura(-1);
    restartCycle<goodCaster>(self);
  } else if (tag == "GoblinDrum" || tag == "BigGoblinDrum") {
    if (stillFighting) return;
    // The undo passes power 1, which the spell controller keeps as the side's last cast.
    badCaster::drumAura(tag == "BigGoblinDrum", -1, 1.0f);
    restartCycle<badCaster>(self);
  } else if (tag == "Lich") {
    magic().poisonOn(1);
  } else if (tag == "BigPuge") {
    foe.stopPoison();
    magic().weakOn(1, 1.0f, -1, 0);
  }
}

// Whether this foe stops the unit. The big kamikaze walks through everything to blow up at the
// heroes' wall; the small, quick kinds slip past a Paladin.
bool stopsFor(const unitAttack& self, const unitAttack& foe) {
  const std::string& tag = self.gameObject().tag();
  if (tag == "BigSkeletonKamikadze") return foe.Stats.unitType == "wall" && foe.Stats.unitSide == "good";
  if (isOneOf(tag, {"Spider", "Pigmy", "Dragonfly", "Dragonflyred", "Manfly"}) && foe.gameObject().compareTag("Paladin"))
    return false;
  return true;
}

bool opposite(const std::string& a, const std::string& b) {
  return (a == "good" && b == "bad") || (a == "bad" && b == "good");
}

}  // namespace

void unitAttack::onTriggerEnter(engine::ObjectRef other) { triggerReaction(1, other); }

void unitAttack::onTriggerExit(engine::ObjectRef other) { triggerReaction(2, other); }

void unitAttack::triggerReaction(int32_t contact, engine::ObjectRef other) {
  engine::GameObject* o = other.tryGet();
  if (!o) return;  // contacts always name a live object; a hand-made call may not
  const bool begins = contact == 1;
  const bool wall = Stats.unitType == "wall";
  unitAttack* foe = o->getComponent<unitAttack>();

  if (!foe || wall || !opposite(Stats.unitSide, foe->Stats.unitSide)) {
    if (Stats.unitSide == "good" && o->compareTag("casterHit") && !wall) {
      // A healer's heal range: the healer is the range's parent.
      engine::GameObject* healer = o->transform().parent();
      if (!healer) return;
      if (begins)
        casterList.push_back(healer->ref());
      else
        removeFirst(casterList, healer->ref());
      return;
    }
    const std::string& tag = gameObject().tag();
    if (foe && (tag == "Caster" || tag == "Priest") && foe->Stats.unitSide == "good" && foe->Stats.unitType != "wall") {
      if (!begins)
        removeFirst(healList, other);
      else if (foe->CurHealth < foe->Stats.health)
        StartHeal(other);
    }
    return;
  }

  engine::Animator& anim = animator();
  if (begins) {
    enemyList.push_back(other);
    contactAura(*this, *foe, anim.getBool("StartAttack"));
    if (stopsFor(*this, *foe)) fight(anim);
  } else {
    removeFirst(enemyList, other);
    // A dead unit keeps its pose until its death clip takes over.
    if (enemyList.empty() && CurHealth > 0) {
      anim.setBool("StartAttack", false);
      anim.setBool("Move", true);
    }
    contactEndAura(*this, *foe, anim.getBool("StartAttack"));
  }
}

void unitAttack::StartHeal(engine::ObjectRef friendObj) {
  if (std::find(healList.begin(), healList.end(), friendObj) != healList.end()) return;
  healList.push_back(friendObj);
  if (healHero.tryGet()) return;  // busy: the friend waits its turn
  healHero = healList.front();
  Healing = true;
  fight(animator());
}

void unitAttack::StopHeal(engine::ObjectRef friendObj) { removeFirst(healList, friendObj); }

void unitAttack::checkHeal() {
  // The next heal frame picks whom to heal.
  if (healList.empty()) return;
  Healing = true;
  fight(animator());
}

static engine::AutoRegister reg("battle/unitAttack_contact", [](engine::Registry& r) {
  r.extend<unitAttack>()
      .handler("StartHeal", &unitAttack::StartHeal)
      .handler("StopHeal", &unitAttack::StopHeal)
      .handler("checkHeal", &unitAttack::checkHeal);
});
