// The battle controller: battle start, hero buttons and their cooldown, numbered unit names, the
// purse, game speed, the pause menu with sound, repeat and exit, the gates and the end of a battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/StartBattle.h"
#include "battle/UniqueName.h"
#include "battle/globalMagic.h"
#include "battle/register.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"
#include "menu/SkillsMenu.h"
#include "menu/StartMenu.h"
#include "progress/LevelState.h"
#include "text/LocalizationManager.h"

namespace {

using engine::ObjectRef;
using engine::testing::World;

// Stands in for the level script: counts "stopCor" wherever it sits.
struct StopProbe : engine::Component {
  // Static, so all probes share one count and it outlives any scene. Battle sets it back to 0
  // before each start.
  static inline int calls = 0;
  // Bound to the message "stopCor" in fixture(). The scene holds two probes, one on LevelScript
  // and one on its child Stage, so a single stop that reaches the whole subtree adds exactly 2.
  void stopCor() { ++calls; }
};

// ---- a small battle scene ------------------------------------------------------------------------

const char* kSceneJson = R"json({"kind":"scene","roots":[
  {"name":"LevelScript","startOrder":-1,"components":[{"type":"StopProbe"}],
   "children":[{"name":"Stage","components":[{"type":"StopProbe"}]}]},
  {"name":"MainScript","components":[{"type":"StartBattle","ResultPref":"T/Result","MenuPref":"T/Menu"}]},
  {"name":"Canvas","components":[{"type":"Canvas","referenceHeight":720}],"children":[
    {"name":"ForestUI(Clone)","children":[
      {"name":"WarriorBut","components":[{"type":"Image"},{"type":"Button"}],"children":[{"name":"WarriorImage","components":[{"type":"Image"}]}]},
      {"name":"ArcherBut","components":[{"type":"Image"},{"type":"Button"}],"children":[{"name":"ArcherImage","components":[{"type":"Image"}]}]},
      {"name":"ThugBut","components":[{"type":"Image"},{"type":"Button"}],"children":[{"name":"ThugImage","components":[{"type":"Image"}]}]},
      {"name":"CasterBut","components":[{"type":"Image"},{"type":"Button"}],"children":[{"name":"CasterImage","components":[{"type":"Image"}]}]},
      {"name":"SpeedBack","components":[{"type":"Image"},{"type":"Button"}],"children":[{"name":"SpeedText","components":[{"type":"Text"}]}]},
      {"name":"MenuBut","children":[
        {"name":"MenuBack","components":[{"type":"Image"},{"type":"Button"}]},
        {"name":"MenuText","components":[{"type":"Text","text":"Menu"}]}]},
      {"name":"CoinsText","components":[{"type":"Text"},{"type":"ClipPlayer","clips":{"takeCoin":"Clips/pulse"},"playAutomatically":false}]}]}]},
  {"name":"BlackScreen","components":[{"type":"ClipPlayer","clips":{"BlackOn":"Clips/pulse"},"playAutomatically":false}]},
  {"name":"oggButtonPush","components":[{"type":"AudioSource","clip":"S/click"}]},
  {"name":"oggLeftWallOpen","components":[{"type":"AudioSource","clip":"S/gate"}]},
  {"name":"oggLeftWallClose","components":[{"type":"AudioSource","clip":"S/gate"}]},
  {"name":"oggRightWallOpen","components":[{"type":"AudioSource","clip":"S/gate"}]},
  {"name":"LeftDoor","tag":"LeftDoor","components":[{"type":"Animator","controller":"Anim/Door"}]},
  {"name":"RightDoor","tag":"RightDoor","components":[{"type":"Animator","controller":"Anim/Door"}]}]})json";

// The tag repeats the type because a created hero is renamed to its class and a number. The tag is
// then what still tells which template it came from: a Knight becomes "Warrior0" but keeps the tag
// "Knight".
std::string heroTemplate(const std::string& type) {
  return R"({"kind":"template","root":{"name":")" + type + R"(","tag":")" + type + R"("}})";
}

// Lists icons for all sixteen fighting types, though fixture() writes templates for only some of
// them. A test may therefore pick any sub-type at the start, but can send out only a hero that has
// a template.
std::string manifest() {
  nlohmann::json sprites = nlohmann::json::object();
  for (const char* t : {"Warrior", "Knight", "Monk", "Rogue", "Archer", "Ranger", "Sniper", "Grenader", "Thug",
                        "Berserker", "Paladin", "Goon", "Caster", "Priest", "Warlock", "Shaman"})
    sprites[std::string("UI/Icons/icons_Heroes_") + t] = nlohmann::json::object();
  sprites["UI/Buttons/BattleUI_buttons_sound_dawn"] = nlohmann::json::object();
  sprites["UI/Buttons/BattleUI_buttons_sound_up"] = nlohmann::json::object();
  // nlohmann reads a braced list of pairs that begin with a string as an object, so the doubled
  // braces yield {"S/click":{"length":0.1}} and not nested arrays.
  nlohmann::json m = {{"sprites", sprites},
                      {"sounds", {{"S/click", {{"length", 0.1}}}, {"S/gate", {{"length", 0.3}}}}}};
  return m.dump();
}

// Builds the whole content in memory: one battle scene, an empty MainMenu to exit to, and the
// templates, clips and text table they use. Passing false leaves out just the Archer template, so
// that creating an Archer fails while every other part of the scene still works.
World::Options fixture(bool withArcher = true) {
  World::Options o;
  // The probe is registered next to the game's own components because the scene names it by type,
  // and its handler makes it answer "stopCor" like the game's scripts.
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<StopProbe>("StopProbe").handler("stopCor", &StopProbe::stopCor);
  };
  o.files = {
      {"build.json", R"({"scenes":["BattleScane","MainMenu"]})"},
      {"Resources/Scenes/BattleScane.json", kSceneJson},
      {"Resources/Scenes/MainMenu.json", R"({"kind":"scene","roots":[]})"},
      {"Resources/manifest.json", manifest()},
      {"Resources/Clips/pulse.json", R"({"kind":"clip","length":0.2})"},
      {"Resources/Anim/Door.json", R"({"kind":"animator","parameters":[{"name":"open","type":"bool"}],
                                       "entry":"idle","states":[{"name":"idle"}]})"},
      {"Resources/Anim/Unit.json", R"({"kind":"animator","parameters":[{"name":"StartAttack","type":"bool"},
         {"name":"Move","type":"bool"},{"name":"Victory","type":"bool"},{"name":"Death","type":"bool"}],
         "entry":"walk","states":[{"name":"walk"}]})"},
      {"Resources/T/Menu.json", R"({"kind":"template","root":{"name":"Menu","rect":{},"children":[
         {"name":"repeatButton","components":[{"type":"Image"},{"type":"Button"}]},
         {"name":"soundButton","components":[{"type":"Image"},{"type":"Button"}]},
         {"name":"exitButton","components":[{"type":"Image"},{"type":"Button"}]}]}})"},
      {"Resources/T/Result.json", R"({"kind":"template","root":{"name":"Result"}})"},
      {"Resources/T/Unit.json",
       R"({"kind":"template","root":{"name":"Unit","components":[{"type":"Animator","controller":"Anim/Unit"}]}})"},
      {"Resources/Languages/test.json", R"({"items":[{"key":"back","value":"Back"},{"key":"menu","value":"Menu"}]})"},
  };
  // Warrior, Knight, Thug, Berserker and Caster get a template here. Sub-types outside this list,
  // such as Monk or Priest, can be picked but not created.
  for (const char* t : {"Warrior", "Knight", "Thug", "Berserker", "Caster"})
    o.files["Resources/Animations/Good/" + std::string(t) + "/" + t + ".json"] = heroTemplate(t);
  if (withArcher) o.files["Resources/Animations/Good/Archer/Archer.json"] = heroTemplate("Archer");
  o.scene = "BattleScane";
  return o;
}

// A battle that has started: the act UI is "Forest". `before` runs after the engine's reset
// hooks and before the scene's first frame, where the start runs.
struct Battle {
  // The order matters: the World is built first, then the statics are written, then the first
  // frame runs the start. StageName goes with the scene's "ForestUI(Clone)", so the two must
  // change together. Values that the start itself sets, such as the time scale, have to be written
  // by a test after this constructor returns.
  explicit Battle(std::function<void()> before = {}, World::Options o = fixture()) : w(std::move(o)) {
    StopProbe::calls = 0;
    LevelState::StageName = "Forest";
    if (before) before();
    w.frame();
  }

  engine::Engine& e() { return w.engine(); }
  // Looked up again on each call, so the helper holds no reference that a scene load could leave
  // dangling.
  StartBattle& sb() { return e().find("MainScript")->require<StartBattle>(); }
  // Throws with the name instead of dereferencing an empty reference, so a typo in a test shows up
  // as a readable failure. The returned reference is good only while the object lives.
  engine::GameObject& obj(const std::string& name) {
    ObjectRef o = e().find(name);
    if (!o) throw std::runtime_error("test scene has no active \"" + name + "\"");
    return *o;
  }
  engine::Button& button(const std::string& name) { return obj(name).require<engine::Button>(); }
  std::string text(const std::string& name) { return obj(name).require<engine::Text>().text(); }

  // Values of one field of one kind of trace line, in order.
  std::vector<std::string> traced(const std::string& ev, const char* key) {
    // Each trace line is a JSON object of its own. A line without the key, or with a value that is
    // not a string, makes get throw, so a changed trace format fails the test instead of
    // shortening the list.
    std::vector<std::string> out;
    for (const std::string& line : w.traceEvents(ev))
      out.push_back(nlohmann::json::parse(line)[key].get<std::string>());
    return out;
  }
  std::vector<std::string> events() { return traced("analytics", "name"); }
  // Counts the "sound" trace lines whose "object" is this source. The tests compare running totals
  // since the battle began, not the sounds of the latest tap alone.
  int sounds(const std::string& source) {
    auto all = traced("sound", "object");
    return int(std::count(all.begin(), all.end(), source));
  }

  World w;
};

// ---- battle start --------------------------------------------------------------------------------

struct PickCase {
  const char* name;
  // Addresses of the static sub-type flags with the value to store in each, so a case can set any
  // number of flags without code of its own.
  std::vector<std::pair<int32_t*, int32_t>> flags;
  std::vector<std::string> types;  // Warrior, Archer, Thug, Caster
};

// For each case the flags are written before the start, then its results are read back in four
// places: the analytics events, the class strings, the icons on button and fill, and the template
// paths. With KnightActive at 1 the first event is "PickWarriorKnight" and the template is
// "Animations/Good/Knight/Knight".
TEST(StartBattleStart, FightingTypesNameTheEventsIconsAndTemplates) {
  // In the third case the flags are written in a different order from the one they win in: Rogue
  // is set before Monk, and Monk still wins. The fourth case expects plain Warrior right after a
  // case that set MonkActive, so the cases also rely on each new World starting with cleared
  // flags.
  const std::vector<PickCase> cases = {
      {"no sub-type picked", {}, {"Warrior", "Archer", "Thug", "Caster"}},
      {"a Knight and no Thug sub-type", {{&SkillsMenu::KnightActive, 1}}, {"Knight", "Archer", "Thug", "Caster"}},
      {"the first flag in class order wins",
       {{&SkillsMenu::RogueActive, 1},
        {&SkillsMenu::MonkActive, 1},
        {&SkillsMenu::GrenaderActive, 1},
        {&SkillsMenu::SniperActive, 1},
        {&SkillsMenu::GoonActive, 1},
        {&SkillsMenu::PaladinActive, 1},
        {&SkillsMenu::ShamanActive, 1},
        {&SkillsMenu::WarlockActive, 1}},
       {"Monk", "Sniper", "Paladin", "Warlock"}},
      {"only exactly 1 counts",
       {{&SkillsMenu::KnightActive, 2}, {&SkillsMenu::RangerActive, -1}},
       {"Warrior", "Archer", "Thug", "Caster"}},
      {"the Berserker's path says Berserker",
       {{&SkillsMenu::BerserkerActive, 1}, {&SkillsMenu::PriestActive, 1}},
       {"Warrior", "Archer", "Berserker", "Priest"}},
  };
  const std::string classes[] = {"Warrior", "Archer", "Thug", "Caster"};
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The flags have to be set in this callback: the first frame, which the Battle constructor
    // runs, is where they are read.
    Battle b([&] {
      for (auto [flag, v] : c.flags) *flag = v;
    });
    StartBattle& sb = b.sb();
    std::vector<std::string> picks;
    for (int k = 0; k < 4; ++k) picks.push_back("Pick" + classes[k] + c.types[k]);
    EXPECT_EQ(b.events(), picks);

    // Both arrays follow the order of classes, so one index k picks the class, its expected type,
    // its string and its template.
    const std::string* fought[] = {&sb.warriorClass, &sb.archerClass, &sb.thugClass, &sb.casterClass};
    const engine::TemplateRef* prefs[] = {&sb.WarriorPref, &sb.ArcherPref, &sb.ThugPref, &sb.CasterPref};
    for (int k = 0; k < 4; ++k) {
      const std::string& type = c.types[k];
      SCOPED_TRACE(type);
      EXPECT_EQ(*fought[k], type);
      const std::string icon = "UI/Icons/icons_Heroes_" + type;
      EXPECT_EQ(b.obj(classes[k] + "But").require<engine::Image>().sprite.path(), icon);
      const engine::Image& fill = b.obj(classes[k] + "Image").require<engine::Image>();
      EXPECT_EQ(fill.sprite.path(), icon);
      EXPECT_TRUE(fill.sprite);
      // Only the path is compared. Monk, Sniper, Paladin, Warlock and Priest have no template file
      // in the fixture, and the check for no failures below still holds, so a missing template is
      // not reported at the start.
      EXPECT_EQ(prefs[k]->path(), "Animations/Good/" + type + "/" + type);
    }
    EXPECT_TRUE(b.w.failures().empty());
  }
}

// Every static is first given a value other than the expected one, so the checks pass only if the
// start writes them itself. A count of exactly 1 per button rules out both a forgotten and a
// doubled handler.
TEST(StartBattleStart, SetsSpawnPositionsSpeedOneAndWiresEachButtonOnce) {
  Battle b([] {
    StartBattle::BadPosition = 5.5f;  // what the test arena leaves behind
    StartBattle::GoodPosition = -5.5f;
    engine::Time::setScale(0);
  });
  EXPECT_EQ(StartBattle::BadPosition, 10.5f);
  EXPECT_EQ(StartBattle::GoodPosition, -10.5f);
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  EXPECT_EQ(b.text("SpeedText"), "x1");
  for (const char* name : {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut", "SpeedBack", "MenuBack"})
    EXPECT_EQ(b.button(name).listenerCount(), 1u) << name;
  EXPECT_TRUE(b.w.failures().empty());
}

// ---- hero buttons --------------------------------------------------------------------------------

struct HeroCase {
  // The class name, which is the start of the button's name and of the hero's. The purse is what
  // the player holds before the first tap.
  std::string prefix;
  int32_t cost;
  int32_t purse;
};

// Each case taps the same button twice and expects at most one payment. The Caster with 47 matters
// most: 27 coins are left, enough for another at 20, so only the cooldown can stop the second tap.
// In the other paid cases the purse is already at 0 by then.
TEST(StartBattleHeroes, ReadyButtonWithTheCostPaysAndMakesOneNumberedHero) {
  const std::vector<HeroCase> cases = {
      {"Warrior", 10, 10}, {"Warrior", 10, 9}, {"Archer", 10, 10},
      {"Thug", 20, 19},    {"Thug", 20, 20},   {"Caster", 20, 47},
  };
  for (const HeroCase& c : cases) {
    SCOPED_TRACE(c.prefix + " with " + std::to_string(c.purse));
    Battle b;
    // Written after the start, so the case begins from exactly this sum.
    StartBattle::GetCoinsLevel = c.purse;
    b.button(c.prefix + "But").click();
    b.button(c.prefix + "But").click();  // cooling down, or still too poor: nothing
    const bool made = c.purse >= c.cost;
    const int32_t left = made ? c.purse - c.cost : c.purse;
    EXPECT_EQ(StartBattle::GetCoinsLevel, left);
    // A refused tap is silent, whether the button is cooling down or the purse is short.
    EXPECT_EQ(b.sounds("oggButtonPush"), made ? 1 : 0);
    ObjectRef hero = b.e().find(c.prefix + "0");
    // Must be an ASSERT: the lines below dereference hero, which is empty if the creation failed.
    ASSERT_EQ(bool(hero), made);
    EXPECT_FALSE(b.e().find(c.prefix + "1"));
    if (made) {
      EXPECT_EQ(b.text("CoinsText"), std::to_string(left));
      EXPECT_EQ(hero->tag(), c.prefix);  // the fighting type's template
      StartBattle& sb = b.sb();
      // The controller keeps the last hero made of each class in a field of its own, and it has to
      // be the same object as the one found by name.
      ObjectRef last = c.prefix == "Warrior"  ? sb.Warrior
                       : c.prefix == "Archer" ? sb.Archer
                       : c.prefix == "Thug"   ? sb.Thug
                                              : sb.Caster;
      EXPECT_TRUE(last == hero);
    }
    EXPECT_TRUE(b.w.failures().empty());
  }
}

// The number goes on the class name and not on the sub-type, so a Knight is found as "Warrior0".
// Only its tag shows that the Knight template was used.
TEST(StartBattleHeroes, SubTypeHeroIsNamedAfterItsClass) {
  Battle b([] { SkillsMenu::KnightActive = 1; });
  StartBattle::GetCoinsLevel = 30;
  b.button("WarriorBut").click();
  ObjectRef hero = b.e().find("Warrior0");
  ASSERT_TRUE(hero);
  EXPECT_EQ(hero->tag(), "Knight");
}

// Each cooldown step writes the fill. After every frame the test puts back a value that no step
// writes, so a frame that shows another value had one step (a routine resumes once a frame at most).
struct Cooldown {
  int steps = 0, frames = 0;
};

// The fill writes of one hero button's cooldown, and the frames until the button is ready.
Cooldown cooldownOf(Battle& b, const std::string& prefix, bool StartBattle::*ready) {
  // Taps the button, then runs frames until the flag that `ready` points to is true again,
  // counting how many frames saw a new fill value. The purse is refilled first, so one Battle can
  // measure several heroes in turn. The limit of 1000 frames ends the loop if the button never
  // comes back, and the check after it then fails.
  engine::Image& fill = b.obj(prefix + "Image").require<engine::Image>();
  // Has to lie between 0 and 1, so that it is stored unclamped, and off every value a step writes.
  // At x1 the fill goes from 0 to about 1.02 in 52 writes, which is 0.02 apart if even, so its
  // neighbours are 0.50 and 0.52. The exact float comparison works because the same value is read
  // back unchanged.
  const float mark = 0.505f;
  StartBattle::GetCoinsLevel = 100;
  Cooldown c;
  b.button(prefix + "But").click();  // the first step runs inside the click
  // The check comes before the frame, so the step made inside the click is counted on the first
  // pass. The mark must be put back before each frame, or one write would be counted again in
  // every frame of its wait.
  for (; c.frames < 1000 && !(b.sb().*ready); ++c.frames) {
    if (fill.fillAmount() != mark) ++c.steps;
    fill.setFillAmount(mark);
    b.w.frame();
  }
  EXPECT_TRUE(b.sb().*ready);
  EXPECT_EQ(fill.fillAmount(), mark) << "the last resume only leaves the loop";
  return c;
}

// Each step waits 0.05 s of game time: 3 frames at x1, 2 at x2 and exactly 1 at x3.
TEST(StartBattleHeroes, CooldownTakesFiftyTwoTwentySixAndEighteenSteps) {
  struct Case {
    float scale;
    int steps, frames;
  };
  // The frame counts are steps times frames per step, at 60 frames a second: 52 * 3 = 156, 26 * 2
  // = 52 and 18 * 1 = 18. At x2 a frame is worth 0.033 s, so the 0.05 s wait is over only on the
  // second one.
  for (const Case& c : {Case{1.0f, 52, 156}, Case{2.0f, 26, 52}, Case{3.0f, 18, 18}}) {
    SCOPED_TRACE(std::string("x").append(std::to_string(int(c.scale))));
    Battle b;
    // Set after the Battle is built, because the start puts the scale back to 1.
    engine::Time::setScale(c.scale);
    // The flag is passed as a pointer to member, so one loop serves both heroes. They run one
    // after the other in the same Battle, the second starting when the first is ready.
    for (auto [prefix, ready] :
         {std::pair{"Thug", &StartBattle::ThugActive}, std::pair{"Caster", &StartBattle::CasterActive}}) {
      const Cooldown got = cooldownOf(b, prefix, ready);
      EXPECT_EQ(got.steps, c.steps) << prefix;
      EXPECT_EQ(got.frames, c.frames) << prefix;
    }
  }
}

// Stops the game halfway through a cooldown and checks that 600 frames, ten seconds of real time,
// do not move the fill or free the button.
TEST(StartBattleHeroes, CooldownStandsStillWhilePausedAndEndsFull) {
  Battle b;
  StartBattle::GetCoinsLevel = 10;
  engine::Image& fill = b.obj("ArcherImage").require<engine::Image>();
  b.button("ArcherBut").click();
  EXPECT_EQ(fill.fillAmount(), 0.0f);
  // Half a second of game time, well inside a cooldown, so the fill is above 0 and the button is
  // not ready yet.
  b.w.frames(30);
  const float part = fill.fillAmount();
  EXPECT_GT(part, 0.0f);
  engine::Time::setScale(0);
  b.w.frames(600);
  EXPECT_EQ(fill.fillAmount(), part);
  EXPECT_FALSE(b.sb().ArcherActive);
  engine::Time::setScale(1);
  // Longer than a whole cooldown, which at x1 is 156 frames or 2.6 s for the heroes measured
  // above, so the rest surely fits.
  b.w.runFor(3.0);
  EXPECT_TRUE(b.sb().ArcherActive);
  EXPECT_EQ(fill.fillAmount(), 1.0f);  // the last write, about 1.02, is clamped
}

// The handler pays and blocks the button before it creates the hero, and a failed creation undoes
// neither. The failure has to name the missing path and leave no half-made object in the scene.
TEST(StartBattleHeroes, MissingTemplateIsOneLoggedFailureAndMakesNothing) {
  Battle b({}, fixture(/*withArcher=*/false));
  StartBattle::GetCoinsLevel = 15;
  const std::size_t objects = b.e().hierarchy(false).size();
  b.button("ArcherBut").click();
  std::vector<std::string> failures = b.w.failures();
  // An ASSERT, since the next lines index failures[0].
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("MissingReference"), std::string::npos) << failures[0];
  EXPECT_NE(failures[0].find("Animations/Good/Archer/Archer"), std::string::npos) << failures[0];
  EXPECT_EQ(b.e().hierarchy(false).size(), objects);
  // The steps before the creation stay done: the cost is paid and the button does not come back.
  EXPECT_EQ(StartBattle::GetCoinsLevel, 5);
  // More than a full cooldown of 2.6 s, so a button that is still blocked shows that no cooldown
  // was started after the failure.
  b.w.runFor(3.0);
  EXPECT_FALSE(b.sb().ArcherActive);
  // Tops up the 5 coins left to a Warrior's price. The failure must stay with the one tap and
  // leave the other heroes usable.
  StartBattle::GetCoinsLevel = 10;
  b.button("WarriorBut").click();
  EXPECT_TRUE(b.e().find("Warrior0"));
}

// The closing branch adds a handler to each hero button. Without the opening that would have
// removed the old ones, the Warrior button ends up with two. One tap then runs the handler twice:
// the first run pays 10 and starts the cooldown, the second finds the button not ready and does
// nothing, so 100 becomes 90 and not 80.
TEST(StartBattleHeroes, DoubledHandlersStillMakeOneHeroPerTap) {
  Battle b;
  engine::Time::setScale(0);     // some other pause holds the game
  b.button("MenuBack").click();  // so the menu button takes its closing branch
  EXPECT_EQ(engine::Time::scale(), 0.0f) << "nothing was saved: the menu never opened in this scene";
  EXPECT_EQ(b.button("WarriorBut").listenerCount(), 2u);

  engine::Time::setScale(1);
  StartBattle::GetCoinsLevel = 100;
  b.button("WarriorBut").click();
  EXPECT_TRUE(b.e().find("Warrior0"));
  EXPECT_FALSE(b.e().find("Warrior1"));
  EXPECT_EQ(StartBattle::GetCoinsLevel, 90);
  EXPECT_TRUE(b.w.failures().empty());
}

// ---- unique numbered names -----------------------------------------------------------------------

TEST(UniqueNames, FirstFreeActiveNumberElseTheCreatedName) {
  // Gives the test a running engine with resources. The names used below do not occur in its
  // scene.
  Battle b;
  engine::TemplateRef unit = b.e().resources().loadTemplate("T/Unit");
  auto make = [&] { return engine::create(unit); };

  for (const char* n : {"Skeleton0", "Skeleton1", "Skeleton2"}) engine::createObject(n);
  EXPECT_EQ(giveUniqueName(make(), "Skeleton"), "Skeleton3");

  // A dead unit keeps its number until the sweep has taken it.
  engine::destroy(b.e().find("Skeleton1"));
  // 0 and 2 are held, 3 went to the unit named just above, and 1 still belongs to the destroyed
  // object, so 4 is the first one free.
  EXPECT_EQ(giveUniqueName(make(), "Skeleton"), "Skeleton4");
  b.w.frame();
  ObjectRef next = make();
  // The frame has swept the destroyed object away. The search starts again from 0 each time, so
  // the gap at 1 is filled before 5 is tried.
  EXPECT_EQ(giveUniqueName(next, "Skeleton"), "Skeleton1");
  EXPECT_EQ(next->name(), "Skeleton1");

  // Inactive objects hold no number.
  engine::createObject("Troll0")->setActive(false);
  EXPECT_EQ(giveUniqueName(make(), "Troll"), "Troll0");

  // Takes every number from 0 to 99. The search gives up there instead of going on to 100, and the
  // unit keeps the name it was created with.
  for (int k = 0; k < 100; ++k) engine::createObject("Ghost" + std::to_string(k));
  ObjectRef extra = make();
  EXPECT_EQ(giveUniqueName(extra, "Ghost"), "Unit(Clone)");
  EXPECT_EQ(extra->name(), "Unit(Clone)");

  // An empty reference is an error and is not passed over in silence.
  EXPECT_THROW(giveUniqueName(ObjectRef(), "Ghost"), engine::MissingReference);
}

// ---- purse ---------------------------------------------------------------------------------------

TEST(StartBattlePurse, MoneyCounterAddsShowsAndPulses) {
  struct Case {
    int32_t from, add, to;
  };
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  // The purse may go below zero, as 0 - 5 shows, but it stops at the top of int32_t: kMax - 1 plus
  // 10 gives kMax and does not wrap round to a negative sum.
  const std::vector<Case> cases = {{0, 35, 35}, {35, -10, 25}, {0, -5, -5}, {kMax - 1, 10, kMax}};
  Battle b;
  engine::ClipPlayer& pulse = b.obj("CoinsText").require<engine::ClipPlayer>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " + " + std::to_string(c.add));
    StartBattle::GetCoinsLevel = c.from;
    // Stopped before each call, so isPlaying afterwards proves that this call started the pulse
    // and not an earlier one.
    pulse.stop();
    b.sb().moneyCounter(c.add);
    EXPECT_EQ(StartBattle::GetCoinsLevel, c.to);
    EXPECT_EQ(b.text("CoinsText"), std::to_string(c.to));
    EXPECT_TRUE(pulse.isPlaying());
    EXPECT_EQ(pulse.clipName(), "takeCoin");
  }
}

// ---- speed ---------------------------------------------------------------------------------------

TEST(StartBattleSpeed, CyclesOneTwoThreeWithLabelAndEvents) {
  Battle b;
  // The fourth tap repeats the first, which shows that the cycle goes on after it has come back to
  // x1.
  const std::vector<std::pair<float, std::string>> taps = {{2.0f, "x2"}, {3.0f, "x3"}, {1.0f, "x1"}, {2.0f, "x2"}};
  for (auto& [scale, label] : taps) {
    b.button("SpeedBack").click();
    EXPECT_EQ(engine::Time::scale(), scale);
    EXPECT_EQ(b.text("SpeedText"), label);
  }
  engine::Time::setScale(0);  // held by some pause: a tap goes to x1
  b.button("SpeedBack").click();
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  EXPECT_EQ(b.text("SpeedText"), "x1");

  // The four Pick events of the start are in the same list, so only the speed events are kept. The
  // tap made at scale 0 reports "ChooseSpeed1" like an ordinary step to x1.
  std::vector<std::string> chosen;
  for (const std::string& ev : b.events())
    if (ev.rfind("ChooseSpeed", 0) == 0) chosen.push_back(ev);
  EXPECT_EQ(chosen,
            (std::vector<std::string>{"ChooseSpeed2", "ChooseSpeed3", "ChooseSpeed1", "ChooseSpeed2", "ChooseSpeed1"}));
  EXPECT_EQ(b.sounds("oggButtonPush"), 5);
}

// ---- pause menu ----------------------------------------------------------------------------------

void withTextTable() {
  // Handed to Battle as its callback, so the manager exists before the controller starts. The
  // "test" table holds the two labels the menu button switches between, "back" and "menu".
  engine::createObject("Localization")->addComponent<LocalizationManager>().LoadLocalizedText("test");
}

// Opens and closes the menu at x3 and checks that closing undoes every change: the scale, both
// labels, the parent of the menu button and the handlers of the hero buttons.
TEST(StartBattleMenu, OpensPausedAndClosesBackToTheSavedSpeed) {
  Battle b(withTextTable);
  engine::Time::setScale(3);
  b.button("MenuBack").click();

  ObjectRef panel = b.e().find("MenuPanel");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->parent(), &b.obj("Canvas"));
  // The menu button moves into the panel while it is open, so the same button can close the menu.
  // Closing has to move it back out before the panel is destroyed, or the button would go with it.
  EXPECT_EQ(b.obj("MenuBut").parent(), &*panel);
  EXPECT_EQ(engine::Time::scale(), 0.0f);
  EXPECT_EQ(b.sb().speedCount, 3.0f);
  EXPECT_EQ(b.text("MenuText"), "Back");
  // The hero buttons lose their handlers while the menu is open and get exactly one back on
  // closing. Adding without removing would leave two.
  for (const char* hero : {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut"})
    EXPECT_EQ(b.button(hero).listenerCount(), 0u) << hero;
  for (const char* item : {"repeatButton", "soundButton", "exitButton"})
    EXPECT_EQ(b.button(item).listenerCount(), 1u) << item;

  b.button("MenuBack").click();
  EXPECT_EQ(engine::Time::scale(), 3.0f);
  EXPECT_EQ(b.text("SpeedText"), "x3");
  EXPECT_EQ(b.text("MenuText"), "Menu");
  EXPECT_EQ(b.obj("MenuBut").parent(), &b.obj("ForestUI(Clone)"));
  for (const char* hero : {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut"})
    EXPECT_EQ(b.button(hero).listenerCount(), 1u) << hero;
  // The destroyed panel can still be found until the sweep at the next frame, so the check has to
  // wait for one.
  b.w.frame();
  EXPECT_FALSE(b.e().find("MenuPanel"));

  // The full list: closing sends no event of its own, though it does play the button sound, hence
  // the two sounds below.
  EXPECT_EQ(b.events(), (std::vector<std::string>{"PickWarriorWarrior", "PickArcherArcher", "PickThugThug",
                                                  "PickCasterCaster", "OpenMenu"}));
  EXPECT_EQ(b.sounds("oggButtonPush"), 2);
  EXPECT_TRUE(b.w.failures().empty());
}

TEST(StartBattleMenu, WithoutTextTableTheLabelIsLoggedAndTheMenuStillWorks) {
  Battle b;  // started without the main menu: no localisation manager
  b.button("MenuBack").click();
  EXPECT_TRUE(b.e().find("MenuPanel"));
  b.button("MenuBack").click();
  EXPECT_EQ(engine::Time::scale(), 1.0f);
  EXPECT_EQ(b.obj("MenuBut").parent(), &b.obj("ForestUI(Clone)"));
  // One error for each label change, on opening and on closing. They are log lines and not
  // failures, so the handler ran to its end both times.
  EXPECT_EQ(b.w.logs(engine::LogLevel::error).size(), 2u);
  EXPECT_TRUE(b.w.failures().empty());
}

TEST(StartBattleMenu, SoundButtonTogglesSavesAndApplies) {
  // `off` is the setting before the tap, and the event carries the name of that earlier state.
  // `click` tells whether the tap on the sound button is itself heard: only when it switches the
  // sound on.
  struct Case {
    int32_t off;
    const char* event;
    bool click;
    const char* sprite;
  };
  const std::vector<Case> cases = {
      {1, "SoundOff", true, "UI/Buttons/BattleUI_buttons_sound_up"},  // switching the sound on
      {0, "SoundOn", false, "UI/Buttons/BattleUI_buttons_sound_dawn"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    Battle b([&] { StartMenu::soundOff = c.off; });
    b.button("MenuBack").click();  // opening applies the setting
    engine::Image& icon = b.obj("soundButton").require<engine::Image>();
    EXPECT_EQ(engine::Audio::masterVolume(), c.off ? 0.0f : 1.0f);
    EXPECT_EQ(icon.sprite.path(),
              c.off ? "UI/Buttons/BattleUI_buttons_sound_dawn" : "UI/Buttons/BattleUI_buttons_sound_up");

    b.button("soundButton").click();
    EXPECT_EQ(b.events().back(), c.event);
    EXPECT_EQ(StartMenu::soundOff, 1 - c.off);
    // The new value has to reach the store as well as the static, or the choice would be lost when
    // the game closes.
    EXPECT_TRUE(b.e().store().has("soundOff"));
    EXPECT_EQ(b.e().store().get("soundOff"), 1 - c.off);
    EXPECT_EQ(engine::Audio::masterVolume(), c.off ? 1.0f : 0.0f);
    EXPECT_EQ(icon.sprite.path(), c.sprite);
    // The tap that opened the menu counts for one in both cases. The second sound comes only when
    // the sound goes from off to on.
    EXPECT_EQ(b.sounds("oggButtonPush"), c.click ? 2 : 1);
  }
  // Both settings outlive the Battle, and the last case leaves the sound off. They are put back so
  // that later tests in the same process do not begin muted.
  engine::Audio::setMasterVolume(1);
  StartMenu::soundOff = 0;
}

// The battle runs at x2 before the menu opens, and the items must set x1 and not the saved speed,
// because the fade and the wait run in game time. At x2 the 1.5 s would be over in 45 frames
// instead of 90.
TEST(StartBattleMenu, RepeatAndExitFadeAtSpeedOneAndLoadAfterOneAndAHalfSeconds) {
  struct Case {
    const char* button;
    const char* scene;
    bool repeatEvent;
  };
  for (const Case& c : {Case{"repeatButton", "BattleScane", true}, Case{"exitButton", "MainMenu", false}}) {
    SCOPED_TRACE(c.button);
    Battle b;
    engine::Time::setScale(2);
    b.button("MenuBack").click();
    b.button(c.button).click();
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(b.text("SpeedText"), "x1");
    EXPECT_EQ(b.sounds("oggButtonPush"), 2);
    engine::ClipPlayer& fade = b.obj("BlackScreen").require<engine::ClipPlayer>();
    EXPECT_TRUE(fade.isPlaying());
    EXPECT_EQ(fade.clipName(), "BlackOn");
    std::vector<std::string> ev = b.events();
    // Only the repeat button sends an event, and it sends it once.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "RepeatLevel"), c.repeatEvent ? 1 : 0);

    // While the battle is left, the menu button does nothing: no second panel over the first.
    b.w.frames(30);
    b.button("MenuBack").click();
    int panels = 0;
    for (engine::GameObject* o : b.e().hierarchy(false)) panels += o->name() == "MenuPanel";
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(engine::Time::scale(), 1.0f);
    EXPECT_EQ(b.sounds("oggButtonPush"), 2);
    // 30 + 59 = 89 frames is one short of 1.5 s, so only the first scene has been loaded. Two more
    // frames reach 91, past the 90 needed.
    b.w.frames(59);
    EXPECT_EQ(b.traced("scene", "name").size(), 1u);
    b.w.frames(2);
    EXPECT_EQ(b.traced("scene", "name"), (std::vector<std::string>{"BattleScane", c.scene}));
  }
}

// ---- gates ---------------------------------------------------------------------------------------

TEST(StartBattleGates, GateStaysOpenWhileAnyUnitPassesAndSoundsOnceEachWay) {
  // Calls doorCount directly: the first argument picks the gate, 1 for left and 2 for right, the
  // second is +1 for a unit entering the passage and -1 for one leaving it.
  Battle b;
  StartBattle& sb = b.sb();
  engine::Animator& left = engine::findWithTag("LeftDoor")->require<engine::Animator>();
  engine::Animator& right = engine::findWithTag("RightDoor")->require<engine::Animator>();

  // Two heroes walk out together; the second one is through last.
  const std::vector<std::pair<int32_t, bool>> steps = {{+1, true}, {+1, true}, {-1, true}, {-1, false}};
  for (auto [num, open] : steps) {
    sb.doorCount(1, num);
    EXPECT_EQ(left.getBool("open"), open);
  }
  EXPECT_EQ(b.sounds("oggLeftWallOpen"), 1);
  EXPECT_EQ(b.sounds("oggLeftWallClose"), 1);
  EXPECT_EQ(sb.leftDoorCount, 0.0f);
  EXPECT_EQ(sb.leftDoorOpen, 0.0f);
  EXPECT_FALSE(right.getBool("open"));

  // The enemy gate plays its one sound both ways, and its sound is optional.
  sb.doorCount(2, +1);
  sb.doorCount(2, -1);
  EXPECT_FALSE(right.getBool("open"));
  EXPECT_EQ(b.sounds("oggRightWallOpen"), 2);
  // An inactive object is not found by name, so the source counts as missing here. The gate must
  // still open and count the unit.
  b.obj("oggRightWallOpen").setActive(false);
  sb.doorCount(2, +1);
  EXPECT_TRUE(right.getBool("open"));
  EXPECT_EQ(sb.rightDoorOpen, 1.0f);

  // Other numbers touch neither gate: the left count stays 0 and the right one keeps the 1 from
  // the call just before.
  sb.doorCount(3, +1);  // no such gate
  sb.doorCount(0, -1);
  EXPECT_EQ(sb.leftDoorCount, 0.0f);
  EXPECT_EQ(sb.rightDoorCount, 1.0f);
  EXPECT_TRUE(b.w.failures().empty());
}

// ---- end of battle -------------------------------------------------------------------------------

struct Units {
  // Puts one living hero and one living enemy into the registries the end of battle goes through,
  // each beside a reference to a destroyed unit. That reference comes last in one list and first
  // in the other, so a loop that stops at it would miss the living enemy.
  ObjectRef hero, enemy;
  explicit Units(Battle& b) {
    engine::TemplateRef unit = b.e().resources().loadTemplate("T/Unit");
    hero = engine::create(unit);
    enemy = engine::create(unit);
    ObjectRef gone = engine::create(unit);
    engine::destroy(gone);
    // Lets the sweep take the destroyed unit, so the registries hold a reference to an object that
    // is really gone.
    b.w.frame();
    globalMagic::friendObj = {hero, gone};
    globalMagic::enemyObj = {gone, enemy};
    for (ObjectRef u : {hero, enemy}) {
      // Both flags start as true, so a false after the battle shows that it was cleared and not
      // merely never set.
      anim(u).setBool("StartAttack", true);
      anim(u).setBool("Move", true);
    }
  }
  // The registries are static and would carry these references into the next case. A test declares
  // Units after its Battle, so this runs first, while the world still exists.
  ~Units() { globalMagic::clearRegistries(); }
  static engine::Animator& anim(ObjectRef u) { return u->require<engine::Animator>(); }
  // StartAttack, Move, Victory, Death
  static std::vector<bool> pose(ObjectRef u) {
    return {anim(u).getBool("StartAttack"), anim(u).getBool("Move"), anim(u).getBool("Victory"),
            anim(u).getBool("Death")};
  }
};

// Counts by name over the whole scene, since find would give one panel and hide a second.
int panels(Battle& b) {
  int n = 0;
  for (engine::GameObject* o : b.e().hierarchy(false)) n += o->name() == "Result(Clone)";
  return n;
}

// The message names the side whose wall fell, so "bad" means the heroes won. The level stops and
// the units take their poses at once, within the send, while the panel waits 2 s of game time.
TEST(StartBattleResult, WallFallStopsTheLevelPosesUnitsAndShowsThePanelTwoSecondsLater) {
  for (const char* side : {"bad", "good"}) {
    SCOPED_TRACE(side);
    Battle b;
    Units u(b);
    engine::Time::setScale(2);
    engine::send(b.e().find("MainScript"), "showResult", std::string(side));
    EXPECT_EQ(StopProbe::calls, 2) << "the level script and its children";
    const bool heroesWon = std::string(side) == "bad";
    EXPECT_EQ(Units::pose(u.hero), (std::vector<bool>{false, false, heroesWon, !heroesWon}));
    EXPECT_EQ(Units::pose(u.enemy), (std::vector<bool>{false, false, !heroesWon, heroesWon}));

    // At 60 frames a second and x2, those 2 s take 60 frames: after 59 there is no panel yet, and
    // the next frame brings it.
    b.w.frames(59);  // 2 s of game time at x2 is 1 s of real time
    EXPECT_EQ(panels(b), 0);
    b.w.frame();
    EXPECT_EQ(panels(b), 1);
    ObjectRef panel = b.e().find("Result(Clone)");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent(), &b.obj("Canvas"));
    EXPECT_TRUE(b.w.failures().empty());
  }
}

// The second and third messages come 1.0 s and 1.5 s after the first, both inside its 2 s wait.
// They must not start another panel, stop the level again or swap the winners' poses.
TEST(StartBattleResult, OnlyTheFirstWallToFallEndsTheBattle) {
  Battle b;
  Units u(b);
  ObjectRef main = b.e().find("MainScript");
  engine::send(main, "showResult", std::string("bad"));
  b.w.runFor(1.0);
  engine::send(main, "showResult", std::string("good"));  // the heroes' wall falls within the 2 s
  b.w.runFor(0.5);
  engine::send(main, "showResult", std::string("good"));
  // Long enough for a panel started by any of the three messages to have appeared.
  b.w.runFor(5.0);

  EXPECT_EQ(panels(b), 1);
  EXPECT_EQ(StopProbe::calls, 2);
  EXPECT_EQ(Units::pose(u.hero), (std::vector<bool>{false, false, true, false}));
  EXPECT_EQ(Units::pose(u.enemy), (std::vector<bool>{false, false, false, true}));

  // The next battle ends on its own first wall again.
  b.e().loadSceneNow("BattleScane");
  b.w.frame();
  engine::send(b.e().find("MainScript"), "showResult", std::string("good"));
  b.w.runFor(2.5);
  EXPECT_EQ(panels(b), 1);
}

// ---- the real battle scene -----------------------------------------------------------------------

const char* kHeroPath = "Animations/Good/Warrior/Warrior";

// The real scene runs many other components. Keeping only the failures that mention StartBattle
// stops trouble elsewhere from failing the controller's tests.
std::vector<std::string> ours(const std::vector<std::string>& failures) {
  std::vector<std::string> out;
  for (const std::string& f : failures)
    if (f.find("StartBattle") != std::string::npos) out.push_back(f);
  return out;
}

TEST(StartBattleScene, CoinsInThePurseBuyAWarriorThroughTheRealInterface) {
  World w(test_arena::battleScene(12));  // validates all content first
  w.frame();
  StartBattle& sb = w.engine().find("MainScript")->require<StartBattle>();
  std::vector<std::string> events;
  // Counted one by one and not compared as a list, because the full game may send events of its
  // own between these.
  for (const std::string& line : w.traceEvents("analytics")) events.push_back(nlohmann::json::parse(line)["name"]);
  for (const char* pick : {"PickWarriorWarrior", "PickArcherArcher", "PickThugThug", "PickCasterCaster"})
    EXPECT_EQ(std::count(events.begin(), events.end(), pick), 1) << pick;

  sb.moneyCounter(25);
  // Read after the 25 coins are added, so the checks do not depend on how much the level itself
  // gives at the start. The 25 make sure that a Warrior's 10 can be paid.
  const int32_t before = StartBattle::GetCoinsLevel;
  // Goes through the interface by the button's name, whereas click() on the component in the small
  // scene calls the button directly.
  ASSERT_TRUE(w.tap("WarriorBut"));
  EXPECT_EQ(StartBattle::GetCoinsLevel, before - 10);
  EXPECT_EQ(w.engine().find("CoinsText")->require<engine::Text>().text(), std::to_string(before - 10));
  EXPECT_FALSE(sb.WarActive);

  if (w.engine().resources().loadTemplate(kHeroPath)) {
    EXPECT_TRUE(w.engine().find("Warrior0"));
    EXPECT_TRUE(ours(w.failures()).empty());
  } else {
    // Until the hero templates exist the creation fails, and says which template is missing.
    std::vector<std::string> f = ours(w.failures());
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find(kHeroPath), std::string::npos) << f[0];
  }
}

// Runs the game binary headless on the real content and returns its trace lines.
std::vector<nlohmann::json> runGame(const std::string& script, double seconds) {
  // The tap script, the trace and the save file share one fresh directory, so a run neither reads
  // nor changes a player's own save.
  const std::filesystem::path dir = World::writeContent({{"input.txt", script}});
  std::ostringstream cmd;
  // The dummy drivers let SDL run without a screen or a sound device, and the fixed seed keeps
  // runs alike. The quotes keep paths with spaces in one piece.
  cmd << "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" << FORTYLANES_BIN
      << "' --headless --scene BattleScane --level 12"
      << " --seed 3 --run-for " << seconds << " --input '" << (dir / "input.txt").string() << "' --trace '"
      << (dir / "trace.jsonl").string() << "' --save '" << (dir / "save.db").string() << "' 2>/dev/null";
  // An EXPECT, because gtest's ASSERT cannot be used in a function that returns a value. After a
  // failed run the code goes on to remove the directory and returns whatever lines were written.
  EXPECT_EQ(std::system(cmd.str().c_str()), 0) << cmd.str();
  std::vector<nlohmann::json> lines;
  std::ifstream in(dir / "trace.jsonl");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
  // With an error code remove_all does not throw, so a failed clean-up cannot fail the test.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return lines;
}

TEST(StartBattleScene, HeadlessTapsDriveSpeedAndThePauseMenu) {
  // Each line of the script is a time in seconds, the action and the object's name. The run lasts
  // 3 s, leaving a second after the last tap.
  auto trace = runGame(
      "0.5 tap SpeedBack\n"
      "1.0 tap MenuBack\n"
      "1.5 tap WarriorBut\n"  // under the pause panel: the panel takes it
      "2.0 tap MenuBack\n",
      3.0);
  std::vector<std::string> events, clicks, scales;
  for (const auto& l : trace) {
    if (l["ev"] == "analytics") events.push_back(l["name"]);
    if (l["ev"] == "click") clicks.push_back(l["object"]);
    // Compared as text, so the trace has to write whole scales without a fraction: "2" and not
    // "2.0". The expected 2, 0, 2 are the speed tap, the pause and the return to the saved speed.
    if (l["ev"] == "timescale") scales.push_back(l["value"].dump());
    if (l["ev"] == "failure") {
      EXPECT_EQ(l["text"].get<std::string>().find("StartBattle"), std::string::npos) << l["text"];
    }
  }
  // Other events of the real content are filtered out, but the order of these six is still
  // checked.
  const std::vector<std::string> mine = {"PickWarriorWarrior", "PickArcherArcher", "PickThugThug",
                                         "PickCasterCaster",   "ChooseSpeed2",     "OpenMenu"};
  std::vector<std::string> seen;
  for (const std::string& e : events)
    if (std::find(mine.begin(), mine.end(), e) != mine.end()) seen.push_back(e);
  EXPECT_EQ(seen, mine);
  // The tap on WarriorBut at 1.5 s must leave no click at all, since the open panel lies over the
  // button.
  EXPECT_EQ(clicks, (std::vector<std::string>{"SpeedBack", "MenuBack", "MenuBack"}));
  EXPECT_EQ(scales, (std::vector<std::string>{"2", "0", "2"}));
}

}  // namespace
