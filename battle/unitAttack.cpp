/*
 * Gives a newly made unit its working state and runs its row of status icons. start works in a
 * fixed order: icons, skill bonuses, current health and power copied from the raised Stats, the
 * health display, then a running caster aura for the unit's side. Icons are reached through a
 * table of member pointers; showing or hiding one sets a flag on its Animator, while addEffect and
 * removeEffect keep listEffects, from which effectRefresh centres the row. Skill levels come from
 * progress, the auras from globalMagic.
 */
#include "battle/unitAttack.h"

#include <algorithm>
#include <string>

#include "battle/globalMagic.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/physics/physics.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "progress/Progress.h"

namespace {

// One hero's creation bonuses. A null level means the row has no such bonus. Levels are read
// afresh at every creation and clamped, since the save file can be edited by hand.
struct SkillRow {
  const char* tag;
  // Points at the progress variable itself, so the table, built once, still yields the level in
  // force when a unit is made.
  int32_t* healthLvl;
  int32_t healthPerLvl;
  int32_t* powerLvl;
  int32_t powerPerLvl;
  int32_t* attackSpeedLvl;
  // The two speeds are added per level to a base of 1 and go to the Animator; health and power are
  // added to the unit's Stats.
  float attackSpeedPerLvl;
  int32_t* moveSpeedLvl;
  float moveSpeedPerLvl;
};

// A tag without a row, such as the Sniper's, gives null, and the unit gets no bonus from the
// table.
const SkillRow* skillRowFor(const std::string& tag) {
  namespace S = progress;
  static const SkillRow rows[] = {
      {"Knight", &S::KnightHealthSkillLvl, 50, &S::KnightPowerSkillLvl, 3, nullptr, 0, nullptr, 0},
      {"Monk", &S::MonkHealthSkillLvl, 20, nullptr, 0, &S::MonkAttSpeedSkillLvl, 0.2f, nullptr, 0},
      {"Rogue", nullptr, 0, nullptr, 0, &S::RogueAttSpeedSkillLvl, 0.2f, &S::RogueSpeedSkillLvl, 0.2f},
      {"Berserk", &S::BerserkerHealthSkillLvl, 50, &S::BerserkerPowerSkillLvl, 1, nullptr, 0, nullptr, 0},
      {"Paladin", &S::PaladinHealthSkillLvl, 100, nullptr, 0, nullptr, 0, &S::PaladinSpeedSkillLvl, 0.2f},
      {"Goon", nullptr, 0, &S::GoonPowerSkillLvl, 2, &S::GoonAttSpeedSkillLvl, 0.2f, nullptr, 0},
      // The Ranger's attack speed grows twice as fast as everyone else's.
      {"Ranger", nullptr, 0, nullptr, 0, &S::RangerAttSpeedSkillLvl, 0.4f, &S::RangerSpeedSkillLvl, 0.2f},
      {"Grenader", nullptr, 0, &S::GrenaderPowerSkillLvl, 1, &S::GrenaderAttSpeedSkillLvl, 0.2f, nullptr, 0},
      {"Priest", nullptr, 0, &S::PriestPowerSkillLvl, 1, &S::PriestHealSpeedSkillLvl, 0.2f, nullptr, 0},
      {"Warlock", nullptr, 0, &S::MagPowerSkillLvl, 1, &S::MagAttSpeedSkillLvl, 0.2f, nullptr, 0},
  };
  for (const SkillRow& r : rows)
    if (tag == r.tag) return &r;
  return nullptr;
}

// The pointer must not be null: callers test the row's pointer first or pass the address of a
// progress variable.
int32_t level(const int32_t* lvl) { return progress::clampSkill(*lvl); }

}  // namespace

// Ties each icon's name and template to the member that holds the live icon. The order here is
// only that of creation; on screen the icons follow listEffects.
const std::array<unitAttack::IconSlot, 8>& unitAttack::iconSlots() {
  static const std::array<IconSlot, 8> slots = {{
      {"Anger", &unitAttack::AngerPref, &unitAttack::Anger},
      {"Weak", &unitAttack::WeakPref, &unitAttack::Weak},
      {"Fast", &unitAttack::FastPref, &unitAttack::Fast},
      {"Slow", &unitAttack::SlowPref, &unitAttack::Slow},
      {"Stun", &unitAttack::StunPref, &unitAttack::Stun},
      {"Freez", &unitAttack::FreezPref, &unitAttack::Freez},
      {"Poison", &unitAttack::PoisonPref, &unitAttack::Poison},
      {"Regen", &unitAttack::RegenPref, &unitAttack::Regen},
  }};
  return slots;
}

// Horizontal places for n icons, centred on 0 and about 0.35 apart, from left to right.
std::vector<float> unitAttack::iconRow(std::size_t n) {
  switch (n) {
    case 1: return {0.0f};
    case 2: return {-0.18f, 0.18f};
    case 3: return {-0.35f, 0.0f, 0.35f};
    case 4: return {-0.53f, -0.18f, 0.18f, 0.53f};
    default: return {};  // none shown, or too many to fit: they keep their places
  }
}

// ---- creation -------------------------------------------------------------------------------------

void unitAttack::start() {
  if (Stats.unitType != "wall") createIcons();
  addSkillBonuses();
  // Copied after the bonuses: a Knight with 200 health in its template and health level 2 starts
  // at 200 + 2 * 50 = 300. Copied earlier, it would start below its own maximum.
  CurHealth = Stats.health;
  CurPower = Stats.power;
  findHealthDisplay();
  // From the start the bar shows what a hit would redraw: a full bar is green on either side.
  redrawHealthBar();
  // The menu's bestiary shows unit models in scene 0, where there is no spell controller.
  if (engine::Engine::current().activeSceneIndex() != 0) takeRunningAura();
}

// Makes every icon up front and hidden, so showing one later only means activating it. Any unit
// that is not a wall needs the "Health" child, or its creation fails here.
void unitAttack::createIcons() {
  engine::ObjectRef holder = transform().find("Health");
  if (!holder) throw engine::MissingReference("unit \"" + name() + "\" has no child \"Health\" for its status icons");
  for (const IconSlot& s : iconSlots()) {
    engine::ObjectRef icon = engine::create(this->*s.pref, holder);
    icon->setName(s.name);
    this->*s.icon = icon;
    icon->setActive(false);
  }
}

engine::Animator& unitAttack::animator() const { return gameObject().require<engine::Animator>(); }

// Meant to run once per unit: health and power are added to Stats in place, so a second call would
// add them again. The animator speeds and the Sniper's reach are set outright.
void unitAttack::addSkillBonuses() {
  const std::string& tag = gameObject().tag();
  if (const SkillRow* r = skillRowFor(tag)) {
    if (r->healthLvl) Stats.health += float(r->healthPerLvl * level(r->healthLvl));
    if (r->powerLvl) Stats.power += float(r->powerPerLvl * level(r->powerLvl));
    // At level 2 a Ranger gets 1 + 0.4 * 2 = 1.8 and a Monk 1.4.
    if (r->attackSpeedLvl)
      animator().setFloat("AttackSpeed", 1.0f + r->attackSpeedPerLvl * float(level(r->attackSpeedLvl)));
    if (r->moveSpeedLvl) animator().setFloat("MoveSpeed", 1.0f + r->moveSpeedPerLvl * float(level(r->moveSpeedLvl)));
  }
  if (tag == "Sniper") {
    // The template's own reach is always replaced: distance level 0 still gets the base reach.
    engine::ObjectRef reach = transform().find("hitRange");
    if (!reach) throw engine::MissingReference("Sniper \"" + name() + "\" has no child \"hitRange\"");
    auto& box = reach->require<engine::BoxCollider>();
    const float lvl = float(level(&progress::SniperDistanceSkillLvl));
    // Offset and width grow together so that the near edge stays at 0: at level 2 the box is
    // centred on 3 and is 6 wide, reaching from 0 to 6.
    box.setOffset({2.0f + 0.5f * lvl, 0.0f});
    box.setSize({4.0f + lvl, 1.0f});
  } else if (tag == "Warlock") {
    // A missing area (or a path of another kind) leaves the Warlock without one.
    const std::string path =
        "Animations/Effects/MagicAoe/MagiicAoe_lvl" + engine::toText(level(&progress::MagAOESkillLvl));
    ArrowPref2 = engine::Engine::current().resources().loadTemplate(path);
  }
}

// Sets one of two members: healthBar if the unit has "Health/barHealth", otherwise HealthImg,
// which must be an interface rectangle. start calls this before it redraws the bar.
void unitAttack::findHealthDisplay() {
  if (engine::ObjectRef bar = transform().find("Health/barHealth")) {
    healthBar = bar;
    return;
  }
  engine::ObjectRef img = transform().find("Canvas/Scroll/HealthImg");
  if (!img || !img->transform().isRect())
    throw engine::MissingReference(
        "unit \"" + name() +
        "\" has neither \"Health/barHealth\" nor an interface rectangle \"Canvas/Scroll/HealthImg\"");
  HealthImg = img;
}

// Lets a unit made in the middle of a caster's aura share it. Good units read the values numbered
// 1, bad ones those numbered 2, and any other side gets none. It comes last in start, when the
// current values and the health display are already set.
void unitAttack::takeRunningAura() {
  engine::ObjectRef magicObj = engine::find("MagicScript");
  if (!magicObj) throw engine::MissingReference("no object \"MagicScript\" to read the running auras from");
  globalMagic& magic = magicObj->require<globalMagic>();
  int32_t angerLoop, fastLoop;
  float angerPower, fastPower;
  if (Stats.unitSide == "good") {
    angerLoop = magic.anger1Loop, angerPower = magic.anger1Power;
    fastLoop = magic.fast1Loop, fastPower = magic.fast1Power;
  } else if (Stats.unitSide == "bad") {
    angerLoop = magic.anger2Loop, angerPower = magic.anger2Power;
    fastLoop = magic.fast2Loop, fastPower = magic.fast2Power;
  } else {
    return;
  }
  // Only casters' auras set a loop flag, so a unit made during a player's spell gets nothing.
  if (angerLoop == 1) startAnger(angerPower, 1);
  if (fastLoop == 1) startRoutine(startFast(fastPower, 1));
}

// ---- icons ----------------------------------------------------------------------------------------

bool unitAttack::iconOn(engine::ObjectRef icon, const char* name) {
  // An icon that does not exist reads as off.
  engine::GameObject* o = icon.tryGet();
  return o && o->require<engine::Animator>().getBool(name);
}

void unitAttack::showIcon(engine::ObjectRef icon, const char* name) {
  // createIcons leaves the icon inactive, so the object is switched on before its flag is set.
  icon->setActive(true);
  icon->require<engine::Animator>().setBool(name, true);
}

// The icon's hide animation takes it out of the row and hides it.
void unitAttack::switchOffIcon(engine::ObjectRef icon, const char* name) {
  // listEffects is not touched here: the icon keeps its place in the row until removeEffect is
  // called.
  icon->require<engine::Animator>().setBool(name, false);
}

// The search keeps an icon from being listed twice, which would give it two places and widen the
// row. A new icon joins at the right-hand end.
void unitAttack::addEffect(engine::ObjectRef icon) {
  if (std::find(listEffects.begin(), listEffects.end(), icon) == listEffects.end()) listEffects.push_back(icon);
  effectRefresh();
}

// The remaining icons close up: of three at -0.35, 0 and 0.35, losing the middle one moves the
// others to -0.18 and 0.18. An icon that is not listed is ignored.
void unitAttack::removeEffect(engine::ObjectRef icon) {
  if (auto it = std::find(listEffects.begin(), listEffects.end(), icon); it != listEffects.end()) listEffects.erase(it);
  effectRefresh();
}

void unitAttack::effectRefresh() {
  const std::vector<float> xs = iconRow(listEffects.size());
  // Bounded by the places, not by the list: with five or more icons iconRow returns none and
  // nothing moves; otherwise both have the same length, so the index is valid.
  for (std::size_t i = 0; i < xs.size(); ++i) {
    engine::GameObject* icon = listEffects[i].tryGet();
    if (!icon) continue;  // icons go with their unit, so this is only a stale entry
    engine::Vec3 p = icon->transform().localPosition();
    // Only x is laid out; the icon's own height is kept and its depth is set to 0.
    icon->transform().setLocalPosition({xs[i], p.y, 0.0f});
  }
}

// ---- sounds ---------------------------------------------------------------------------------------

void unitAttack::playChildSound(const char* path) {
  // The sound is optional: a unit without that child stays silent.
  if (engine::ObjectRef src = transform().find(path)) src->require<engine::AudioSource>().play();
}

void unitAttack::soundDamage() { playChildSound("sound/hit"); }

void unitAttack::soundReload() { playChildSound("sound/reload"); }

static engine::AutoRegister reg("battle/unitAttack", [](engine::Registry& r) {
  // Current health, current power and the live icons are not registered, since start and
  // createIcons fill them for each unit.
  r.component<unitAttack>("unitAttack")
      .field("Stats", &unitAttack::Stats)
      .field("ArrowPref", &unitAttack::ArrowPref)
      .field("ArrowPref2", &unitAttack::ArrowPref2)
      .field("CritPref", &unitAttack::CritPref)
      .field("MissPref", &unitAttack::MissPref)
      .field("AngerPref", &unitAttack::AngerPref)
      .field("WeakPref", &unitAttack::WeakPref)
      .field("FastPref", &unitAttack::FastPref)
      .field("SlowPref", &unitAttack::SlowPref)
      .field("StunPref", &unitAttack::StunPref)
      .field("FreezPref", &unitAttack::FreezPref)
      .field("PoisonPref", &unitAttack::PoisonPref)
      .field("RegenPref", &unitAttack::RegenPref)
      .handler("addEffect", &unitAttack::addEffect)
      .handler("removeEffect", &unitAttack::removeEffect)
      .handler("effectRefresh", &unitAttack::effectRefresh)
      .handler("soundDamage", &unitAttack::soundDamage)
      .handler("soundReload", &unitAttack::soundReload);
});
