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
#include "battle/unitList.h"
#include "engine/anim/anim.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"

namespace {

// Tags and animator parameters as interned names: a crowd makes hundreds of contacts a frame.
struct Names {
  engine::Name shaman{"Shaman"}, goblinDrum{"GoblinDrum"}, bigGoblinDrum{"BigGoblinDrum"}, lich{"Lich"},
      bigPuge{"BigPuge"};
  engine::Name bigKamikaze{"BigSkeletonKamikadze"}, paladin{"Paladin"}, casterHit{"casterHit"}, caster{"Caster"},
      priest{"Priest"};
  engine::Name slippers[5] = {engine::Name("Spider"), engine::Name("Pigmy"), engine::Name("Dragonfly"),
                              engine::Name("Dragonflyred"), engine::Name("Manfly")};
  engine::Name startAttack{"StartAttack"}, move{"Move"};
};
const Names& names() {
  static const Names n;
  return n;
}

using unitList::removeFirstLive;

globalMagic& magic() { return globalMagic::onScene("for a contact aura"); }

void fight(engine::Animator& anim) {
  anim.setBool(names().startAttack, true);
  anim.setBool(names().move, false);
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
  const Names& n = names();
  const engine::Name tag = self.gameObject().tagName();
  if (tag == n.shaman) {
    if (!wasFighting) goodCaster::aura(+1);
    stopCycle<goodCaster>(self);
  } else if (tag == n.goblinDrum || tag == n.bigGoblinDrum) {
    if (!wasFighting) badCaster::drumAura(tag == n.bigGoblinDrum, +1, 2.0f);
    stopCycle<badCaster>(self);
  } else if (tag == n.lich) {
    magic().poisonOff(1);
  } else if (tag == n.bigPuge) {
    foe.startPoison();
    magic().weakOn(1, 1.0f, +1, 0);
  }
}

// `stillFighting` is asked only by the aura casters: a death ends hundreds of contacts, and most
// receivers have no aura to settle.
template <class Fighting>
void contactEndAura(unitAttack& self, unitAttack& foe, Fighting stillFighting) {
  const Names& n = names();
  const engine::Name tag = self.gameObject().tagName();
  if (tag == n.shaman) {
    if (stillFighting()) return;
    goodCaster::aura(-1);
    restartCycle<goodCaster>(self);
  } else if (tag == n.goblinDrum || tag == n.bigGoblinDrum) {
    if (stillFighting()) return;
    // The undo passes power 1, which the spell controller keeps as the side's last cast.
    badCaster::drumAura(tag == n.bigGoblinDrum, -1, 1.0f);
    restartCycle<badCaster>(self);
  } else if (tag == n.lich) {
    magic().poisonOn(1);
  } else if (tag == n.bigPuge) {
    foe.stopPoison();
    magic().weakOn(1, 1.0f, -1, 0);
  }
}

// Whether this foe stops the unit. The big kamikaze walks through everything to blow up at the
// heroes' wall; the small, quick kinds slip past a Paladin.
bool stopsFor(const unitAttack& self, const unitAttack& foe) {
  const Names& n = names();
  const engine::Name tag = self.gameObject().tagName();
  if (tag == n.bigKamikaze) return foe.Stats.wall() && foe.Stats.good();
  if (foe.gameObject().hasTag(n.paladin))
    for (engine::Name slipper : n.slippers)
      if (tag == slipper) return false;
  return true;
}

bool opposite(const unitStats& a, const unitStats& b) { return (a.good() && b.bad()) || (a.bad() && b.good()); }

}  // namespace

void unitAttack::onTriggerEnter(engine::ObjectRef other) { triggerReaction(1, other); }

void unitAttack::onTriggerExit(engine::ObjectRef other) { triggerReaction(2, other); }

void unitAttack::triggerReaction(int32_t contact, engine::ObjectRef other) {
  engine::GameObject* o = other.tryGet();
  if (!o) return;  // contacts always name a live object; a hand-made call may not
  const bool begins = contact == 1;
  const bool wall = Stats.wall();
  unitAttack* foe = o->getComponent<unitAttack>();
  const Names& n = names();

  if (!foe || wall || !opposite(Stats, foe->Stats)) {
    if (Stats.good() && o->hasTag(n.casterHit) && !wall) {
      // A healer's heal range: the healer is the range's parent.
      engine::GameObject* healer = o->transform().parent();
      if (!healer) return;
      if (begins) casterList.push_back(healer->ref());
      else casterList.removeFirstLive(healer->ref());
      return;
    }
    const engine::Name tag = gameObject().tagName();
    if (foe && (tag == n.caster || tag == n.priest) && foe->Stats.good() && !foe->Stats.wall()) {
      if (!begins) healList.removeFirstLive(other);
      else if (foe->CurHealth < foe->Stats.health) StartHeal(other);
    }
    return;
  }

  if (begins) {
    engine::Animator& anim = animator();
    enemyList.push_back(other);
    contactAura(*this, *foe, anim.getBool(n.startAttack));
    if (stopsFor(*this, *foe)) fight(anim);
  } else {
    removeFirstLive(enemyList, other);
    // A dead unit keeps its pose until its death clip takes over.
    if (enemyList.empty() && CurHealth > 0) {
      engine::Animator& anim = animator();
      anim.setBool(n.startAttack, false);
      anim.setBool(n.move, true);
    }
    contactEndAura(*this, *foe, [this, &n] { return animator().getBool(n.startAttack); });
  }
}

void unitAttack::StartHeal(engine::ObjectRef friendObj) {
  if (healList.holds(friendObj)) return;
  healList.push_back(friendObj);
  if (healHero.tryGet()) return;  // busy: the friend waits its turn
  healHero = healList.front();
  Healing = true;
  fight(animator());
}

void unitAttack::StopHeal(engine::ObjectRef friendObj) { healList.removeFirst(friendObj); }

void unitAttack::countListing(engine::ObjectRef friendObj, int change) {
  engine::GameObject* o = friendObj.tryGet();
  unitAttack* u = o ? o->getComponent<unitAttack>() : nullptr;
  if (!u) return;
  if (change > 0) ++u->healListings;
  else if (u->healListings > 0) --u->healListings;
}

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
