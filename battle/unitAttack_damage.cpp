// Damage intake, the health bar and death of a unit.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/StartBattle.h"
#include "battle/badCaster.h"
#include "battle/globalMagic.h"
#include "battle/goodCaster.h"
#include "battle/unitAttack.h"
#include "battle/unitList.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "engine/ui/ui.h"
#include "progress/LevelState.h"

namespace {

// Made by name when a unit dies: the splitting kinds' offspring (in their big kind's folder)
// and the big spider's blood burst.
constexpr const char* kSmallSpider = "Animations/Bad/Spider/SmallSpider";
constexpr const char* kSmallSlime = "Animations/Bad/Slime/SmallSlime";
constexpr const char* kBloodBurst = "Animations/Effects/Prefs/Bloodyexp";
constexpr int32_t kWallSounds = 3;  // "Sounds/act1/wall1" ..

engine::TemplateRef loadOffspring(const std::string& path) {
  engine::TemplateRef t = engine::loadTemplate(path);
  if (!t) throw engine::MissingReference("no template \"" + path + "\"");
  return t;
}

bool iconBool(engine::ObjectRef icon, const char* name) {
  engine::GameObject* o = icon.tryGet();
  if (!o) return false;
  auto* a = o->getComponent<engine::Animator>();
  return a && a->getBool(name);
}

void clearIconBool(engine::ObjectRef icon, const char* name) { icon->require<engine::Animator>().setBool(name, false); }

using unitList::removeFirst;

// The registry a unit of this side sits in; a side that is neither has none.
std::vector<engine::ObjectRef>* registryOf(const std::string& side) {
  if (side == "good") return &globalMagic::friendObj;
  if (side == "bad") return &globalMagic::enemyObj;
  return nullptr;
}

void leaveRegistry(const unitAttack& u) {
  if (auto* list = registryOf(u.Stats.unitSide)) removeFirst(*list, u.object());
}

// The healers whose reach holds this unit, each once with the number of its entries (one per
// pair of colliders); gone ones are skipped. What `f` does for this unit changes only that
// healer's own list and pose, so the healers' order among themselves does not matter.
template <class F>
void forEachHealer(unitAttack& u, F&& f) {
  struct Visit {
    unitAttack* healer;
    uint32_t entries;
  };
  // Gathered first: a healer's reaction may change this unit's list.
  std::vector<Visit> visits;
  visits.reserve(u.casterList.tallies().size());
  for (unitList::Tallied::Tally& t : u.casterList.tallies()) {
    engine::GameObject* o = t.ref.tryGet();
    if (!o) continue;
    if (!t.unit) t.unit = o->getComponent<unitAttack>();
    if (t.unit) visits.push_back({t.unit, t.count});
  }
  for (const Visit& v : visits) f(*v.healer, v.entries);
}

void leaveHealers(unitAttack& u) {
  const engine::ObjectRef self = u.object();
  // A gone unit's handle equals every gone entry; a live one's only its own.
  const bool gone = !self.tryGet();
  if (!gone && u.healListings == 0) return;  // most heals are of units at full health that nobody lists
  // As many times as the healer is listed, as one removal per entry did.
  forEachHealer(u, [&](unitAttack& healer, uint32_t entries) {
    for (uint32_t n = 0; n < entries; ++n)
      if (!(gone ? healer.healList.removeFirst(self) : healer.healList.removeFirstLive(self))) break;
  });
}

void playChild(const unitAttack& u, const char* path) {
  if (engine::ObjectRef src = u.transform().find(path))
    if (auto* a = src->getComponent<engine::AudioSource>()) a->play();
}

}  // namespace

void unitAttack::TakeDamage(float power, engine::ObjectRef obj) {
  const float h = CurHealth;
  const bool wall = Stats.unitType == "wall";
  engine::Animator* anim = gameObject().getComponent<engine::Animator>();

  if (h > 0 && power > 0 && power >= h) {
    // Lethal hit.
    CurHealth = 0;
    const engine::Vec3 at = transform().position();
    engine::GameObject* attacker = obj.tryGet();
    // A wall the big spider kills still falls as a wall: the battle's end and the result panel
    // need it standing, so it neither splits nor goes.
    if (attacker && attacker->compareTag("BigSpider") && !wall) {
      const engine::TemplateRef small = loadOffspring(kSmallSpider);
      engine::create(small, {at.x - 0.5f, at.y, at.z}, 0.0f);
      engine::create(small, {at.x + 0.5f, at.y, at.z}, 0.0f);
      engine::create(engine::loadTemplate(kBloodBurst), at, 0.0f);
      attacker->transform().find("sound/kill")->require<engine::AudioSource>().play();
      removeWithoutDeath();
    } else if (gameObject().compareTag("BigSlime")) {
      const engine::TemplateRef small = loadOffspring(kSmallSlime);
      for (int i = 0; i < 10; ++i) {
        const float dx = float(engine::random().rangeInt(-3, 3));
        engine::create(small, {at.x + dx, at.y, at.z}, 0.0f);
      }
    }
    leaveHealers(*this);

    if (wall) {
      auto* box = gameObject().getComponent<engine::BoxCollider>();
      if (box && box->enabled()) {
        if (engine::ObjectRef main = engine::find("MainScript")) engine::broadcast(main, "showResult", Stats.unitSide);
        box->setEnabled(false);
        playChild(*this, "sound/death");  // the wall's fall
      }
    } else {
      playChild(*this, "sound/death");
      if (!anim) anim = &gameObject().require<engine::Animator>();
      settleAura();
      if (iconBool(Freez, "Freez")) {
        clearIconBool(Freez, "Freez");
        anim->setSpeed(1);
      }
      if (iconBool(Slow, "Slow")) {
        clearIconBool(Slow, "Slow");
        anim->setSpeed(1);
      }
      if (iconBool(Stun, "Stun")) {
        clearIconBool(Stun, "Stun");
        stunTime = 0;
        anim->setSpeed(1);
      }
      if (gameObject().compareTag("BigSkeletonKamikadze")) {
        // Its attack clip is its explosion.
        anim->setBool("StartAttack", true);
        anim->setBool("Move", false);
      } else {
        anim->setBool("Death", true);
      }
      if (engine::ObjectRef main = engine::find("MainScript"))
        main->require<StartBattle>().moneyCounter(Stats.giveMoney);
    }
  } else if (power < 0 && h <= 0) {
    // A heal never revives: the dead stay dead, whatever the amount.
  } else if (power < 0 && power <= h - Stats.health) {
    // Full heal.
    CurHealth = Stats.health;
    leaveHealers(*this);
    if (iconBool(Poison, "Poison")) stopPoison();
  } else if (power < 0 || power < h) {
    // Hit, or a heal short of full.
    CurHealth = h - power;
    if (wall) {
      auto& src = gameObject().require<engine::AudioSource>();
      const std::string path = "Sounds/act1/wall" + engine::toText(engine::random().rangeInt(1, kWallSounds + 1));
      src.setClip(engine::resources().load<engine::SoundData>(path));
      src.play();
    } else {
      const engine::ObjectRef self = object();
      // Once per healer: a second ask finds the unit listed.
      forEachHealer(*this, [&](unitAttack& healer, uint32_t) { healer.StartHeal(self); });
      const std::string& tag = gameObject().tag();
      if (tag == "Werewolf" || tag == "Gargule") {
        startRoutine("startRegen");
      } else if (tag == "Berserk") {
        const float t = Stats.health / 100.0f * 30.0f;
        if (CurHealth < t && berserkAnger == 0) {
          berserkAnger = 1;
          startAnger(2.0f, 1);
        } else if (CurHealth >= t && berserkAnger == 1) {
          berserkAnger = 0;
          startAnger(1.0f, -1);
        }
      }
    }
  }
  // Otherwise the unit is already down and nothing changes but the bar.
  redrawHealthBar();
}

void unitAttack::settleAura() {
  if (auraSettled) return;
  auraSettled = true;
  // Only casters in contact (fighting), or in the cast phase of their cycle, hold an aura.
  const std::string& tag = gameObject().tag();
  if (gameObject().require<engine::Animator>().getBool("StartAttack")) {
    if (tag == "Shaman") goodCaster::aura(-1);
    else if (tag == "BigGoblinDrum" || tag == "GoblinDrum") badCaster::drumAura(tag == "BigGoblinDrum", -1, 2.0f);
  }
  if (auto* c = gameObject().getComponent<goodCaster>()) c->stopAllRoutines();
  if (auto* c = gameObject().getComponent<badCaster>()) c->stopAllRoutines();
}

void unitAttack::removeWithoutDeath() {
  settleAura();
  // Gone at the end of the frame without its death routine, so it leaves the registry now: a
  // spell cast later this frame must not reach it.
  leaveRegistry(*this);
  engine::destroy(object());
}

unitAttack::BarLook unitAttack::barLook(float r) {
  if (!(r == r)) r = 0;  // NaN draws as empty
  if (r > 0.66f) return {(1.0f - r) * 2.4f, 0.8f, r};
  if (r > 0.33f) return {0.8f, (r - 0.66f) * 2.4f + 0.8f, r};
  return {0.8f, 0.0f, r};
}

void unitAttack::redrawHealthBar() {
  // A template without health has nothing to show a share of; a bar never mirrors or overflows.
  const float r = Stats.health > 0 ? std::clamp(CurHealth / Stats.health, 0.0f, 1.0f) : 0.0f;
  const BarLook look = barLook(r);
  const engine::Color colour{look.red, look.green, 0.0f, 1.0f};
  if (engine::GameObject* bar = healthBar.tryGet()) {
    if (auto* sprite = bar->getComponent<engine::SpriteRenderer>()) sprite->color = colour;
    bar->transform().setLocalScale({look.scale, 1.0f, 1.0f});
  }
  // The walls' bar on the screen: the same colours, as a filled image.
  if (engine::GameObject* img = HealthImg.tryGet())
    if (auto* image = img->getComponent<engine::Image>()) {
      image->color = colour;
      image->setFillAmount(look.scale);
    }
}

void unitAttack::GiveMoney() {
  StartBattle::GetCoinsLevel = engine::addSat(StartBattle::GetCoinsLevel, Stats.giveMoney);
}

engine::Routine unitAttack::Death() {
  // The bestiary page cycles a live model through its clips; its death must leave it be.
  if (LevelState::ShowStats != 0) co_return;
  leaveRegistry(*this);
  co_await engine::wait(0.5f);
  // These two walk as a parent that holds the unit, so the parent is what goes.
  engine::GameObject* parent = transform().parent();
  const bool carried = gameObject().compareTag("Ghost") || gameObject().compareTag("Gargule");
  engine::destroy(carried && parent ? parent->ref() : object());
}

static engine::AutoRegister reg("battle/unitAttack_damage", [](engine::Registry& r) {
  r.extend<unitAttack>().handler("GiveMoney", &unitAttack::GiveMoney).handler("Death", &unitAttack::Death);
  r.needTemplate(kSmallSpider).needTemplate(kSmallSlime).needTemplate(kBloodBurst);
  for (int32_t n = 1; n <= kWallSounds; ++n) r.needSound("Sounds/act1/wall" + engine::toText(n));
});
