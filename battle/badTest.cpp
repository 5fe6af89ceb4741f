/*
 * Puts single units and level backdrops into a test scene at the press of a button, and shows
 * health and power of the units last kept for the left and right side. Two constant tables hold a
 * row for each level and unit button; start binds the buttons from them, and the registration at
 * the end turns the same rows into named handlers, so both routes meet in createLevel and
 * createUnit. The counter num names created units, and ClearLevel finds them again by those names,
 * not by handles.
 */
#include "battle/badTest.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/StartBattle.h"
#include "battle/unitAttack.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/needs.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/ui/ui.h"

namespace {

using engine::need;

// A row gives button, handler, field name, template member and music path. Binding, registration
// and the content check all walk this table, so a level added here also gets its listener, field
// and handler, and its sound is required.
constexpr badTest::LevelButton kLevels[] = {
    {"lev1But", "Create1Level", "ForestPref", &badTest::ForestPref, "Sounds/levels/Forest"},
    {"lev2But", "Create2Level", "CastlePref", &badTest::CastlePref, "Sounds/levels/Castle"},
    {"lev3But", "Create3Level", "DForestPref", &badTest::DForestPref, "Sounds/levels/DarkForest"},
    {"lev4But", "Create4Level", "SwampPref", &badTest::SwampPref, "Sounds/levels/Swamp"},
    {"lev5But", "Create5Level", "WestlandPref", &badTest::WestlandPref, "Sounds/levels/Wasteland"},
    {"lev6But", "Create6Level", "CemetryPref", &badTest::CemetryPref, "Sounds/levels/Cemetry"},
    {"lev7But", "Create7Level", "TownPref", &badTest::TownPref, "Sounds/levels/Ghosttawn"},
    {"lev8But", "Create8Level", "DCastlePref", &badTest::DCastlePref, "Sounds/levels/DarkCastle"},
};

constexpr engine::ObjectRef badTest::*H = &badTest::Hero;
// The last column of a unit row: it picks the handle that createUnit fills, and through it the
// label, leftStat for Hero and rightStat for Enemy.
constexpr engine::ObjectRef badTest::*E = &badTest::Enemy;

// These rows have no field name, unlike the level rows: the template member also needs an entry in
// kUnitFields, or it is neither registered as a field nor covered by the content check.
constexpr badTest::UnitButton kUnits[] = {
    {"SilentEnemy", "CreateSilentEnemy", &badTest::SilentEnemyPref, E},
    // A silent hero is read out on the right too, beside whatever it stands against.
    {"SilentHero", "CreateSilentHero", &badTest::SilentHeroPref, E},
    {"WarriorBut", "CreateWarrior", &badTest::WarPref, H},
    {"RogueBut", "CreateRogue", &badTest::RogPref, H},
    {"KnightBut", "CreateKnight", &badTest::KnighrPref, H},
    {"MonkBut", "CreateMonk", &badTest::MonkPref, H},
    {"ArcherBut", "CreateArcher", &badTest::ArchPref, H},
    {"RangerBut", "CreateRanger", &badTest::RangPref, H},
    {"SniperBut", "CreateSniper", &badTest::SnipPref, H},
    {"GrenaderBut", "CreateGrenader", &badTest::GrenPref, H},
    {"ThugBut", "CreateThug", &badTest::ThugPref, H},
    {"BerserkBut", "CreateBerserker", &badTest::BersPref, H},
    {"PaladinBut", "CreatePaladin", &badTest::PalPref, H},
    {"GoonBut", "CreateGoon", &badTest::GoonPref, H},
    {"CasterBut", "CreateCaster", &badTest::CastPref, H},
    {"PriestBut", "CreatePriest", &badTest::PriesPref, H},
    {"WarlockBut", "CreateWarlock", &badTest::WarlPref, H},
    {"ShamanBut", "CreateShaman", &badTest::ShamPref, H},
    {"FSkelBut", "CreateFSkel", &badTest::FSkelPref, E},
    {"SSkelBut", "CreateSSkel", &badTest::SSkelPref, E},
    {"CSkelBut", "CreateCSkel", &badTest::CSkelPref, E},
    {"KSkelBut", "CreateKSkel", &badTest::KSkelPref, E},
    {"WSkelBut", "CreateWSkel", &badTest::WSkelPref, E},
    {"DogBut", "CreateDog", &badTest::DogPref, E},
    {"DragonflyBut", "CreateDragonfly", &badTest::DragonflyPref, E},
    {"DragonflyredBut", "CreateDragonflyred", &badTest::DragonflyredPref, E},
    {"ManflyBut", "CreateManfly", &badTest::ManflyPref, E},
    {"LizardBut", "CreateLizard", &badTest::LizardPref, E},
    {"GarguleBut", "CreateGargule", &badTest::GargulePref, E},
    {"DGoblinBut", "CreateDGoblin", &badTest::DGoblinPref, E},
    {"SGoblinBut", "CreateSGoblin", &badTest::SGoblinPref, E},
    {"JesterBut", "CreateJester", &badTest::JesterPref, E},
    {"DarkKnightBut", "CreateDarkKnight", &badTest::DarkKnightPref, E},
    {"PigmyBut", "CreatePigmy", &badTest::PigmyPref, E},
    {"PugeBut", "CreatePuge", &badTest::PugePref, E},
    {"RockgolemBut", "CreateRockgolem", &badTest::RockgolemPref, E},
    {"SlenderBut", "CreateSlender", &badTest::SlenderPref, E},
    {"SlimeBut", "CreateSlime", &badTest::SlimePref, E},
    {"BalistaBut", "CreateBalista", &badTest::BalistaPref, E},
    {"CentaurBut", "CreateCentaur", &badTest::CentaurPref, E},
    {"SpiderBut", "CreateSpider", &badTest::SpiderPref, E},
    {"SprigganBut", "CreateSpriggan", &badTest::SprigganPref, E},
    {"TrollBut", "CreateTroll", &badTest::TrollPref, E},
    {"WargBut", "CreateWarg", &badTest::WargPref, E},
    {"WerewolfBut", "CreateWerewolf", &badTest::WerewolfPref, E},
    {"EntBut", "CreateEnt", &badTest::EntPref, E},
    {"GhostBut", "CreateGhost", &badTest::GhostPref, E},
    {"GhostSmallBut", "CreateGhostSmall", &badTest::GhostSmallPref, E},
    {"WitchBut", "CreateWitch", &badTest::WitchPref, E},
    {"LeshiyBut", "CreateLeshiy", &badTest::LeshiyPref, E},
    {"ManticoreBut", "CreateManticore", &badTest::ManticorePref, E},
    {"LichBut", "CreateLich", &badTest::LichPref, E},
    {"WahaknightBut", "CreateWahaknight", &badTest::WahaknightPref, E},
    {"NecromantBut", "CreateNecromant", &badTest::NecromantPref, E},
};

// The Ghost and the Gargule are kept as the parent object that holds the unit, so the unit is
// looked for below the kept object too.
const unitAttack& unitOf(engine::GameObject& kept) {
  // The kept object's own unitAttack wins; below it the first one found is taken, and none at all
  // throws out of update.
  if (auto* u = kept.getComponent<unitAttack>()) return *u;
  std::vector<unitAttack*> below = kept.getComponentsInChildren<unitAttack>();
  if (below.empty()) throw engine::MissingReference("\"" + kept.name() + "\" holds no unitAttack");
  return *below.front();
}

void showStats(const char* text, engine::GameObject& unit) {
  const unitAttack& u = unitOf(unit);
  // The label is looked up by name at each call, and its whole text is replaced by two lines,
  // health over power.
  need(text).require<engine::Text>().setText("HP: " + engine::toText(u.CurHealth) +
                                             "\nDM: " + engine::toText(u.Stats.power));
}

}  // namespace

std::span<const badTest::LevelButton> badTest::levelButtons() { return kLevels; }
std::span<const badTest::UnitButton> badTest::unitButtons() { return kUnits; }

void badTest::start() {
  // These are StartBattle's run-wide values, shared with real battles: they keep the arena's
  // positions after this scene until other code writes them. They are set before the buttons are
  // bound, so a unit made by a press finds them ready.
  StartBattle::BadPosition = kEnemyEntry;
  StartBattle::GoodPosition = kHeroEntry;

  // The callbacks reach the component through this handle rather than a bare pointer.
  engine::Ref<badTest> self = ref<badTest>();
  auto bind = [&](const char* button, std::function<void()> fn) {
    need(button).require<engine::Button>().addListener(self, std::move(fn));
  };
  bind("clearBut", [self] { self->ClearLevel(); });
  bind("exitBut", [self] { self->ExitLevel(); });
  // `b` is captured by reference, which holds because it names a row of the static table; a copy
  // made by the loop would be gone when the button is pressed.
  for (const LevelButton& b : kLevels) bind(b.button, [self, &b] { self->createLevel(b); });
  for (const UnitButton& b : kUnits) bind(b.button, [self, &b] { self->createUnit(b); });
}

void badTest::update() {
  // With an empty handle the label is left alone and keeps the last numbers written.
  if (Hero) showStats("leftStat", *Hero);
  if (Enemy) showStats("rightStat", *Enemy);
}

void badTest::createUnit(const UnitButton& b) {
  // An empty template fails here, before anything is kept or counted.
  engine::ObjectRef unit = engine::create(this->*b.pref);
  // Just the handle is replaced. The earlier unit stays in the arena, no longer read out but still
  // found by ClearLevel through its name.
  this->*b.keptIn = unit;
  // Raised before use, so from 0 the first unit is "obj1". For a Ghost or Gargule the parent
  // object takes the name.
  ++num;
  unit->setName("obj" + engine::toText(num));
}

void badTest::createLevel(const LevelButton& b) {
  // Levels replace one another where units pile up: the old one goes before the new one is made.
  if (level) engine::destroy(level);
  level = engine::create(this->*b.pref);
  engine::AudioSource& theme = need("theme").require<engine::AudioSource>();
  theme.setClip(engine::resources().load<engine::SoundData>(b.music));
  theme.play();
}

// Removes the numbered units and leaves the level standing. Since num is not reset, names are not
// reused: after obj1 to obj3 and a clear, the next unit is obj4.
void badTest::ClearLevel() {
  // Includes num itself, the number used last; numbers whose unit has already gone are passed
  // over.
  for (int32_t i = 0; i <= num; ++i)
    if (engine::ObjectRef o = engine::find("obj" + engine::toText(i))) engine::destroy(o);
}

void badTest::ExitLevel() { engine::loadScene("TestScane"); }

// The unit template fields in their declared order (the spellings are the scene data's).
struct TemplateField {
  const char* name;
  engine::TemplateRef badTest::*member;
};
// The order differs from the button table: here MonkPref precedes KnighrPref, and WSkelPref
// precedes KSkelPref. The registration and the content check walk this list, so a field left out
// escapes both.
constexpr TemplateField kUnitFields[] = {
    {"SilentEnemyPref", &badTest::SilentEnemyPref},
    {"SilentHeroPref", &badTest::SilentHeroPref},
    {"WarPref", &badTest::WarPref},
    {"RogPref", &badTest::RogPref},
    {"MonkPref", &badTest::MonkPref},
    {"KnighrPref", &badTest::KnighrPref},
    {"ArchPref", &badTest::ArchPref},
    {"RangPref", &badTest::RangPref},
    {"SnipPref", &badTest::SnipPref},
    {"GrenPref", &badTest::GrenPref},
    {"ThugPref", &badTest::ThugPref},
    {"BersPref", &badTest::BersPref},
    {"PalPref", &badTest::PalPref},
    {"GoonPref", &badTest::GoonPref},
    {"CastPref", &badTest::CastPref},
    {"PriesPref", &badTest::PriesPref},
    {"WarlPref", &badTest::WarlPref},
    {"ShamPref", &badTest::ShamPref},
    {"FSkelPref", &badTest::FSkelPref},
    {"SSkelPref", &badTest::SSkelPref},
    {"CSkelPref", &badTest::CSkelPref},
    {"WSkelPref", &badTest::WSkelPref},
    {"KSkelPref", &badTest::KSkelPref},
    {"DogPref", &badTest::DogPref},
    {"DragonflyPref", &badTest::DragonflyPref},
    {"DragonflyredPref", &badTest::DragonflyredPref},
    {"ManflyPref", &badTest::ManflyPref},
    {"LizardPref", &badTest::LizardPref},
    {"GargulePref", &badTest::GargulePref},
    {"DGoblinPref", &badTest::DGoblinPref},
    {"SGoblinPref", &badTest::SGoblinPref},
    {"JesterPref", &badTest::JesterPref},
    {"DarkKnightPref", &badTest::DarkKnightPref},
    {"PigmyPref", &badTest::PigmyPref},
    {"PugePref", &badTest::PugePref},
    {"RockgolemPref", &badTest::RockgolemPref},
    {"SlenderPref", &badTest::SlenderPref},
    {"SlimePref", &badTest::SlimePref},
    {"BalistaPref", &badTest::BalistaPref},
    {"CentaurPref", &badTest::CentaurPref},
    {"SpiderPref", &badTest::SpiderPref},
    {"SprigganPref", &badTest::SprigganPref},
    {"TrollPref", &badTest::TrollPref},
    {"WargPref", &badTest::WargPref},
    {"WerewolfPref", &badTest::WerewolfPref},
    {"EntPref", &badTest::EntPref},
    {"GhostPref", &badTest::GhostPref},
    {"GhostSmallPref", &badTest::GhostSmallPref},
    {"WitchPref", &badTest::WitchPref},
    {"LeshiyPref", &badTest::LeshiyPref},
    {"ManticorePref", &badTest::ManticorePref},
    {"LichPref", &badTest::LichPref},
    {"WahaknightPref", &badTest::WahaknightPref},
    {"NecromantPref", &badTest::NecromantPref},
};

static engine::AutoRegister reg("battle/badTest", [](engine::Registry& r) {
  auto c = r.component<badTest>("badTest");
  c.field("num", &badTest::num).field("level", &badTest::level);
  for (const badTest::LevelButton& b : kLevels) c.field(b.field, b.pref);
  c.field("Enemy", &badTest::Enemy).field("Hero", &badTest::Hero);
  for (const TemplateField& f : kUnitFields) c.field(f.name, f.member);

  c.handler("ClearLevel", &badTest::ClearLevel).handler("ExitLevel", &badTest::ExitLevel);
  // Gives the rows their named handlers: "Create2Level" calls createLevel with the Castle row, as
  // its button does. The event's value is ignored.
  for (const badTest::LevelButton& b : kLevels)
    c.handlerFn(b.handler, [&b](badTest& t, const engine::Value&) -> std::optional<engine::Routine> {
      t.createLevel(b);
      // An empty optional says that there is no routine to run on; the work was finished in this
      // call.
      return std::nullopt;
    });
  for (const badTest::UnitButton& b : kUnits)
    c.handlerFn(b.handler, [&b](badTest& t, const engine::Value&) -> std::optional<engine::Routine> {
      t.createUnit(b);
      return std::nullopt;
    });

  // createLevel loads music by a path taken from the row, so the sounds are required here.
  for (const badTest::LevelButton& b : kLevels) r.needSound(b.music);
  // An unset template only shows as a dead button once it is pressed.
  r.checkContent("test arena", [](engine::ContentCheck& check) {
    check.forEachComponent("badTest", [&](const nlohmann::json& c, const engine::ContentCheck::Place& at) {
      // Hides engine::need inside this check: it tests a field of the scene data and looks up no
      // object.
      auto need = [&](const char* field) {
        auto v = c.find(field);
        if (v == c.end() || !v->is_string()) check.fail(at, std::string("badTest.") + field + ": no template");
      };
      // Both lists are walked so that a failure names its field, as in "badTest.SwampPref: no
      // template".
      for (const badTest::LevelButton& b : kLevels) need(b.field);
      for (const TemplateField& f : kUnitFields) need(f.name);
    });
  });
});
