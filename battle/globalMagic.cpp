#include "battle/globalMagic.h"

#include <string>

#include "battle/StartBattle.h"
#include "battle/unitAttack.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/scene/api.h"
#include "engine/scene/failure.h"
#include "engine/scene/object.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"

namespace {

using engine::need;

// The side's pair of record fields: the "1" pair for the heroes, the "2" pair for anyone else.
void record(int32_t num, int32_t& loop1, float& power1, int32_t& loop2, float& power2, int32_t loop, float power) {
  if (num == 1) {
    loop1 = loop;
    power1 = power;
  } else {
    loop2 = loop;
    power2 = power;
  }
}

}  // namespace

// ---- creation ------------------------------------------------------------------------------------

globalMagic& globalMagic::onScene(const std::string& purpose) {
  engine::ObjectRef obj = engine::find("MagicScript");
  if (!obj) throw engine::MissingReference("no object \"MagicScript\" " + purpose);
  return obj->require<globalMagic>();
}

void globalMagic::onAttach() { clearRegistries(); }

void globalMagic::start() {
  clearRegistries();
  wireSpells();
}

const std::array<globalMagic::Spell, 3>& globalMagic::spells() {
  static const std::array<Spell, 3> table = {{
      {"FastBut", "magicFast", "MagicFast", "FastImage", &globalMagic::fastActive},
      {"AngerBut", "magicAnger", "MagicAnger", "AngerImage", &globalMagic::angerActive},
      {"FreezBut", "magicFreez", "MagicFreez", "FreezImage", &globalMagic::freezActive},
  }};
  return table;
}

void globalMagic::wireSpells() {
  // The act interface brings all three buttons or none; only the first is looked for.
  if (!engine::find(spells()[0].button)) return;
  engine::Ref<globalMagic> self = ref<globalMagic>();
  for (const Spell& s : spells()) {
    const std::string routine = s.routine;
    need(s.button).require<engine::Button>().addListener(self, [self, routine] { self->startRoutine(routine); });
  }
}

void globalMagic::addFriend(engine::ObjectRef obj) { friendObj.push_back(obj); }

void globalMagic::addEnemy(engine::ObjectRef obj) { enemyObj.push_back(obj); }

// ---- side-wide operations ------------------------------------------------------------------------

bool globalMagic::immuneToWeakAndSlow(const std::string& tag) {
  static const char* const tags[] = {"Pigmy", "Jester", "Slime", "Leshiy", "Balista", "BigBalista"};
  for (const char* t : tags)
    if (tag == t) return true;
  return false;
}

template <class F>
void globalMagic::walk(int32_t num, bool skipImmune, bool logOutOfRange, F each) {
  std::vector<engine::ObjectRef>& list = sideList(num);
  const bool immunes = skipImmune && num != 1;
  // The count is read again at every step: a unit handled here may leave the registry.
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto visit = [&] {
      engine::GameObject* o = list[i].tryGet();
      if (!o) return;  // destroyed since it registered, or left over from the previous battle
      if (immunes && immuneToWeakAndSlow(o->tag())) return;
      each(o->require<unitAttack>());
    };
    if (!logOutOfRange) {
      visit();
      continue;
    }
    try {
      visit();
    } catch (const engine::IndexOutOfRange& e) {
      engine::log::error(std::string("spell walk, entry ") + std::to_string(i) + ": " + e.what(), object());
    }
  }
}

void globalMagic::angerOn(int32_t num, float power, int32_t castCount, int32_t castLoop) {
  record(num, anger1Loop, anger1Power, anger2Loop, anger2Power, castLoop, power);
  walk(num, false, true, [&](unitAttack& u) { u.startAnger(power, castCount); });
}

void globalMagic::weakOn(int32_t num, float power, int32_t castCount, int32_t castLoop) {
  record(num, weak1Loop, weak1Power, weak2Loop, weak2Power, castLoop, power);
  walk(num, true, true, [&](unitAttack& u) { u.startWeak(power, castCount); });
}

// The ramps run on this controller, so a unit's own stun or freeze, which stops the unit's
// routines, does not cut them short; they still end when their unit goes.
void globalMagic::fastOn(int32_t num, float power, int32_t castCount, int32_t castLoop) {
  record(num, fast1Loop, fast1Power, fast2Loop, fast2Power, castLoop, power);
  walk(num, false, true, [&](unitAttack& u) { startRoutine(u.startFast(power, castCount)); });
}

void globalMagic::slowOn(int32_t num, float power, int32_t castCount, int32_t castLoop) {
  record(num, slow1Loop, slow1Power, slow2Loop, slow2Power, castLoop, power);
  walk(num, true, true, [&](unitAttack& u) { startRoutine(u.startSlow(power, castCount)); });
}

void globalMagic::stunOn(int32_t num, int32_t power) {
  walk(num, false, false, [&](unitAttack& u) { u.startStun(power); });
}

void globalMagic::freezOn(int32_t num, int32_t castCount) {
  freezCount = castCount;
  walk(num, false, false, [&](unitAttack& u) { startRoutine(u.startFreez(freezCount)); });
}

void globalMagic::poisonOn(int32_t num) {
  walk(num, false, false, [](unitAttack& u) { u.startPoison(); });
}

void globalMagic::poisonOff(int32_t num) {
  walk(num, false, false, [](unitAttack& u) { u.stopPoison(); });
}

void globalMagic::damageAll(int32_t num) {
  walk(num, false, false, [](unitAttack& u) { u.TakeDamage(50.0f, engine::ObjectRef()); });
}

// ---- the player's spells -------------------------------------------------------------------------

engine::Routine globalMagic::magicFast() { return runSpell(0); }
engine::Routine globalMagic::magicAnger() { return runSpell(1); }
engine::Routine globalMagic::magicFreez() { return runSpell(2); }

// Fast and anger work on every hero, freeze on every enemy. None sets a loop flag: heroes made
// during a spell do not get it.
void globalMagic::castSpell(int index, bool on) {
  switch (index) {
    case 0: fastOn(1, on ? 2.0f : 1.0f, on ? 1 : -1, 0); break;
    case 1: angerOn(1, on ? 2.0f : 1.0f, on ? 1 : -1, 0); break;
    default: freezOn(2, on ? 1 : -1); break;
  }
}

// The fill grows by 0.01 every 0.05 s of game time. Single precision on purpose: the float sum
// reaches 1.02 only at the 103rd step, so a spell lasts 103 waits (5.15 s at x1).
engine::Routine globalMagic::runSpell(int index) {
  const Spell& s = spells().at(static_cast<std::size_t>(index));
  engine::analytics().event(s.event);
  if (this->*s.running || StartBattle::GetCoinsLevel < kSpellCost) co_return;
  need("oggButtonPush").require<engine::AudioSource>().play();
  // The spell's own sound, "oggMagicFast" and so on, where the scene has one.
  if (engine::ObjectRef own = engine::find(std::string("ogg") + s.event))
    if (auto* src = own->getComponent<engine::AudioSource>()) src->play();
  need("MainScript").require<StartBattle>().moneyCounter(-kSpellCost);
  this->*s.running = true;
  castSpell(index, true);
  engine::Ref<engine::Image> fill = need(s.fill).require<engine::Image>().ref<engine::Image>();
  fill->setFillAmount(0);
  float step = 0.0f;
  for (;;) {
    co_await engine::wait(0.05f);
    step += 0.01f;
    if (!(step < 1.02f)) break;
    // The bar is only a display: should it go, the spell still runs out and is cast off.
    if (engine::Image* img = fill.tryGet()) img->setFillAmount(step);
  }
  castSpell(index, false);
  this->*s.running = false;
}

static engine::AutoRegister reg("battle/globalMagic", [](engine::Registry& r) {
  r.component<globalMagic>("globalMagic")
      .handler("addFriend", &globalMagic::addFriend)
      .handler("addEnemy", &globalMagic::addEnemy)
      .handler("magicFast", &globalMagic::magicFast)
      .handler("magicAnger", &globalMagic::magicAnger)
      .handler("magicFreez", &globalMagic::magicFreez)
      .handler("poisonOn", &globalMagic::poisonOn)
      .handler("poisonOff", &globalMagic::poisonOff)
      .handler("damageAll", &globalMagic::damageAll);
  r.onReset(&globalMagic::clearRegistries);
});
