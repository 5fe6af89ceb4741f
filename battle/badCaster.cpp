/*
 * Casts enemy spells in two halves that meet in the animator. A timed cycle, started under the
 * name cycleFor gives for the unit's tag, stops the walk, raises a cast bool and waits. A drum
 * cycle applies and undoes its aura itself; for the bosses and the Witch, an event of the raised
 * clip calls WitchCast, Stun or a summon method, which does the work and takes the bool down. The
 * names cycleFor returns have to match the handlers registered at the end.
 */
#include "battle/badCaster.h"

#include <algorithm>
#include <string>

#include "battle/StartBattle.h"
#include "battle/UniqueName.h"
#include "battle/globalMagic.h"
#include "battle/summon.h"
#include "battle/unitAttack.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"
#include "progress/LevelState.h"

namespace {

engine::Engine& eng() { return engine::Engine::current(); }

globalMagic& magic() { return globalMagic::onScene("for an enemy caster's spell"); }

constexpr float kDrumWait = 5.0f;        // before the first beat
constexpr float kDrumBusyPause = 10.0f;  // a drummer that fights looks again this much later
// After the opening 5 s a small drum beats from 5 to 10 s and again at 20 s; the big one, with its
// 10 s beat, from 5 to 15 s and again at 25 s.
constexpr float kDrumRest = 10.0f;
constexpr float kWitchRest = 10.0f;
constexpr float kWitchPose = 1.0f;

// log line, cast bool, cure first, cast time, walk after it, rest, busy pause
constexpr badCaster::BossCycle kLeshiy = {"casts a frog rain", "StartCast", false, 1.0f, true, 10.0f, 10.0f};
// With walkAfter false the cycle leaves Move off, and the clip's event turns it on again: Stun
// here, LichSummon for the Lich. A full round takes 11 + 10 = 21 s, against 1 + 10 = 11 s for the
// Leshiy.
constexpr badCaster::BossCycle kManticore = {"roars", "Roar", false, 11.0f, false, 10.0f, 10.0f};
constexpr badCaster::BossCycle kLich = {"raises the dead", "StartCast", true, 11.0f, false, 10.0f, 10.0f};
constexpr badCaster::BossCycle kNecromant = {"casts a summons", "StartCast", false, 1.0f, true, 30.0f, 30.0f};

// One word serves as folder, template and unit name prefix. NecrSummon picks among the first three
// entries.
const char* const kNecromantSummons[] = {"Manticore", "WahaKnight", "Leshiy"};
std::string summonPath(const std::string& kind) { return "Animations/Bad/" + kind + "/" + kind; }

// Position links three things: numCast 2 is the bool Green, the haste text below and case 2 in
// witchSpell. Reorder them together.
const char* const kWitchColours[] = {"Red", "Green", "Yellow"};
const char* const kWitchSpells[] = {"the enemies' power x3", "the enemies' haste x3", "the heroes' power /3"};

// The Witch's spell, hosted and defined by the spell controller: the undo 8 s later still comes
// when the Witch has died or gone meanwhile. None of the three sets a loop flag.
engine::Routine witchSpell(globalMagic& m, int32_t spell) {
  // The number is a copy held by this routine, so a new draw in numCast during the wait cannot
  // change which effect gets undone.
  switch (spell) {
    case 1: m.angerOn(2, 3.0f, +1, 0); break;  // the enemies' power x3
    case 2: m.fastOn(2, 3.0f, +1, 0); break;   // the enemies' speed toward x3
    case 3: m.weakOn(1, 3.0f, +1, 0); break;   // the heroes' power /3
    // Leaves before the wait, since nothing was cast that would need an undo; the second switch
    // can therefore let its default stand for spell 3.
    default: co_return;
  }
  co_await engine::wait(badCaster::kWitchSpell);
  switch (spell) {
    case 1: m.angerOn(2, 1.0f, -1, 0); break;
    case 2: m.fastOn(2, 1.0f, -1, 0); break;
    default: m.weakOn(1, 1.0f, -1, 0); break;
  }
}

}  // namespace

// Gives a routine name for startRoutine: "Lich" becomes "castLich". A tag absent from the table,
// such as "GoblinDrum", falls through to the small drummer's cycle.
const char* badCaster::cycleFor(const std::string& tag) {
  static const struct {
    const char* tag;
    const char* routine;
  } cycles[] = {
      {"Leshiy", "castLeshiy"},       {"Witch", "castWitch"}, {"BigGoblinDrum", "castGoblin"},
      {"Manticore", "castManticore"}, {"Lich", "castLich"},   {"Necromant", "castNecromant"},
  };
  for (const auto& c : cycles)
    if (tag == c.tag) return c.routine;
  return "CasterAction";  // the drummer's
}

void badCaster::start() {
  // The bestiary shows its models in the menu scene, where there is no spell controller to cast on.
  if (eng().activeSceneIndex() == 0 || StartBattle::battleDecided()) return;
  const std::string& tag = gameObject().tag();
  // The small drum is the one tag that starts on any level. The others, BigGoblinDrum included,
  // stay idle outside levels 79 and 80 until startCast is called.
  if (tag == "GoblinDrum") {
    startRoutine("CasterAction");
  } else if ((LevelState::StageNum == 79 || LevelState::StageNum == 80) && tag != "Necromant") {
    startCast();
  }
}

void badCaster::startCast() {
  // A contact that ends after the battle is decided must not start the cycle again.
  if (StartBattle::battleDecided()) return;
  startRoutine(cycleFor(gameObject().tag()));
}

// Matches by the started name: a big drummer's castGoblin shares drumCycle with CasterAction but
// keeps running.
void badCaster::stopCor() { stopRoutine("CasterAction"); }

engine::Animator& badCaster::animator() const { return gameObject().require<engine::Animator>(); }

bool badCaster::dying() const {
  const unitAttack* self = gameObject().getComponent<unitAttack>();
  return animator().getBool("Death") || (self && self->CurHealth <= 0);
}

bool badCaster::busy() const {
  const engine::Animator& a = animator();
  return a.getBool("StartAttack") || a.getBool("Victory") || dying();
}

void badCaster::playChild(const char* path) const {
  // The path is relative to the caster. Stun and LeshiySummon call this before their effect, so a
  // template without the child throws and neither stuns nor rains.
  engine::ObjectRef src = transform().find(path);
  if (!src) throw engine::MissingReference("caster \"" + name() + "\" has no child \"" + path + "\"");
  src->require<engine::AudioSource>().play();
}

// The casts that need no sound of their own still make one where the template gives it.
static void playIfThere(const engine::Transform& t, const char* path) {
  if (engine::ObjectRef src = t.find(path))
    if (auto* a = src->getComponent<engine::AudioSource>()) a->play();
}

void badCaster::logCasting(const std::string& what) const {
  engine::log::info("casting: " + name() + " " + what, object());
}

void badCaster::logCast(const std::string& what) const { engine::log::info("cast: " + name() + " " + what, object()); }

void badCaster::castLanded(const char* param, const std::string& what) {
  animator().setBool(param, false);
  logCast(what);
}

// ---- the drummers ---------------------------------------------------------------------------------

void badCaster::drumAura(bool big, int32_t count, float power) {
  globalMagic& m = magic();
  // The sign of `count` sets the loop flag too. An undo needs the same `big` as its cast, or the
  // haste would be left standing.
  const int32_t loop = count > 0 ? 1 : 0;
  m.angerOn(2, power, count, loop);
  if (big) m.fastOn(2, power, count, loop);
}

engine::Routine badCaster::CasterAction() { return drumCycle(false); }
engine::Routine badCaster::castGoblin() { return drumCycle(true); }

engine::Routine badCaster::drumCycle(bool big) {
  co_await engine::wait(kDrumWait);
  for (;;) {
    // A fighting drummer holds its contact aura instead; a dying one casts no more.
    if (animator().getBool("StartAttack") || dying()) {
      co_await engine::wait(kDrumBusyPause);
      continue;
    }
    animator().setBool("Move", false);
    // The beat uses the fighting bool as its pose, so busy() reads true while it lasts. It is
    // cleared before the rest, so the drummer's own beat does not trip the test at the top of the
    // next round.
    animator().setBool("StartAttack", true);
    drumAura(big, +1, 2.0f);
    logCast(big ? "drums: the enemies' anger and haste" : "drums: the enemies' anger");
    co_await engine::wait(big ? 10.0f : 5.0f);
    animator().setBool("Move", true);
    animator().setBool("StartAttack", false);
    // Runs without testing the drummer's state again, so a beat during which it starts to fight or
    // die still gets its -1 for the +1 above.
    drumAura(big, -1, 2.0f);
    co_await engine::wait(kDrumRest);
  }
}

// ---- the casting bosses ---------------------------------------------------------------------------

engine::Routine badCaster::castLeshiy() { return bossCycle(kLeshiy); }
engine::Routine badCaster::castManticore() { return bossCycle(kManticore); }
engine::Routine badCaster::castLich() { return bossCycle(kLich); }
engine::Routine badCaster::castNecromant() { return bossCycle(kNecromant); }

// Casts first and rests afterwards, with no opening wait as the drums have. The row is held by
// reference across the waits and must outlive the routine, which the constants at the top do.
engine::Routine badCaster::bossCycle(const BossCycle& c) {
  for (;;) {
    animator().setBool("Move", false);
    if (busy()) {
      co_await engine::wait(c.busyPause);
      continue;
    }
    // For the Lich, the poison taken off here is put back by LichSummon after its last skeleton,
    // unless the Lich is busy by then.
    if (c.curePoison) magic().poisonOff(1);
    animator().setBool(c.param, true);
    logCasting(c.logLine);
    co_await engine::wait(c.castTime);
    if (c.walkAfter) {
      animator().setBool("Move", true);
      animator().setBool(c.param, false);
    }
    co_await engine::wait(c.rest);
  }
}

// The Witch also casts while she fights; she never sets "Move" on again, so after her first cast
// she walks only when a contact ends.
engine::Routine badCaster::castWitch() {
  for (;;) {
    co_await engine::wait(kWitchRest);
    if (!dying()) {
      animator().setBool("Move", false);
      // Kept in the component because WitchCast, called later by the clip's event, reads it to
      // cast the spell whose colour is shown now.
      numCast = eng().random().rangeInt(1, 4);
      const std::size_t spell = std::size_t(std::clamp(numCast, 1, 3) - 1);
      animator().setBool(kWitchColours[spell], true);
      logCasting(kWitchColours[spell]);
    }
    co_await engine::wait(kWitchPose);
    engine::Animator& a = animator();
    a.setBool("Wait", true);
    for (const char* colour : kWitchColours) a.setBool(colour, false);
    a.setBool("Blue", false);
  }
}

void badCaster::WitchCast() {
  if (StartBattle::battleDecided()) return;  // a cast clip cut short by the end of the battle
  playIfThere(transform(), "sound/cast");
  globalMagic& m = magic();
  m.startRoutine(witchSpell(m, numCast));
  const std::size_t spell = std::size_t(std::clamp(numCast, 1, 3) - 1);
  for (const char* colour : kWitchColours) animator().setBool(colour, false);
  logCast(std::string("casts ") + kWitchColours[spell] + ": " + kWitchSpells[spell]);
}

void badCaster::Stun() {
  if (StartBattle::battleDecided()) return;  // a cast clip cut short by the end of the battle
  playChild("sound/cast");
  magic().stunOn(1, 5);
  castLanded("Roar", kManticore.logLine);
  if (!busy()) animator().setBool("Move", true);
}

engine::Routine badCaster::LeshiySummon() {
  if (StartBattle::battleDecided()) co_return;
  playChild("sound/cast");
  castLanded("StartCast", kLeshiy.logLine);
  for (int32_t i = 0; i < kFrogs; ++i) {
    // No gap before the first frog: 25 frogs take 24 gaps of 0.05 s, 1.2 s in all. The cast bool
    // is already down while they fall.
    if (i > 0) co_await engine::wait(kFrogGap);
    engine::create(frogPref);
  }
}

engine::Routine badCaster::LichSummon() {
  if (StartBattle::battleDecided()) co_return;
  playIfThere(transform(), "sound/cast");
  engine::Random& rnd = eng().random();
  const int32_t count = rnd.rangeInt(1, 4);
  // Drawn once, so a cast raises skeletons of a single kind. Kinds 1 to 4 become positions 0 to 3,
  // and skeletonKinds needs at least those four.
  const int32_t kind = std::clamp(rnd.rangeInt(1, 5), 1, 4);
  const std::string path = summon::skeletonKinds()[std::size_t(kind - 1)];
  const engine::TemplateRef t = eng().resources().loadTemplate(path);
  if (!t) throw engine::MissingReference("no template \"" + path + "\"");
  castLanded("StartCast",
             std::string(kLich.logLine) + ": " + engine::toText(count) + " " + path.substr(path.rfind('/') + 1));
  for (int32_t i = 0; i < count; ++i) {
    const engine::Vec3 at = transform().position();
    const float dx = rnd.rangeFloat(-1.0f, 1.0f);
    frog = engine::create(t, {at.x + dx, at.y, at.z}, 0.0f);
    giveUniqueName(frog, "Skeleton");
    // Also follows the last skeleton, so three take 0.9 to 1.8 s before the Lich walks and the
    // heroes are poisoned again.
    co_await engine::wait(rnd.rangeFloat(0.3f, 0.6f));
  }
  if (busy()) co_return;
  animator().setBool("Move", true);
  magic().poisonOn(1);
}

void badCaster::NecrSummon() {
  if (StartBattle::battleDecided()) return;  // a cast clip cut short by the end of the battle
  playIfThere(transform(), "sound/cast");
  const std::string kind = kNecromantSummons[std::clamp(eng().random().rangeInt(1, 4), 1, 3) - 1];
  const std::string path = summonPath(kind);
  const engine::TemplateRef t = eng().resources().loadTemplate(path);
  if (!t) throw engine::MissingReference("no template \"" + path + "\"");
  giveUniqueName(engine::create(t), kind);
  castLanded("StartCast", std::string(kNecromant.logLine) + ": a " + kind);
}

static engine::AutoRegister reg("battle/badCaster", [](engine::Registry& r) {
  r.component<badCaster>("badCaster")
      .field("frogPref", &badCaster::frogPref)
      .field("frog", &badCaster::frog)
      .field("numCast", &badCaster::numCast)
      .handler("startCast", &badCaster::startCast)
      .handler("stopCor", &badCaster::stopCor)
      .handler("CasterAction", &badCaster::CasterAction)
      .handler("castGoblin", &badCaster::castGoblin)
      .handler("castLeshiy", &badCaster::castLeshiy)
      .handler("castManticore", &badCaster::castManticore)
      .handler("castLich", &badCaster::castLich)
      .handler("castNecromant", &badCaster::castNecromant)
      .handler("castWitch", &badCaster::castWitch)
      .handler("WitchCast", &badCaster::WitchCast)
      .handler("Stun", &badCaster::Stun)
      .handler("LeshiySummon", &badCaster::LeshiySummon)
      .handler("LichSummon", &badCaster::LichSummon)
      .handler("NecrSummon", &badCaster::NecrSummon);
  // These paths are put together at run time, so the templates are announced here from the same
  // table.
  for (const char* kind : kNecromantSummons) r.needTemplate(summonPath(kind));
});
