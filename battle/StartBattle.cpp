/*
 * Runs the battle's controls: buying heroes, the purse, the game speed, the pause menu, the two
 * gates and the end of the battle. The four hero classes share one code path, driven by a table
 * whose rows point at the members of each class; start fills in their types and templates, which
 * buying and the labels then use. The global time scale is shared by the speed button, the pause
 * menu and the cooldowns, and a scale of 0 is how the menu button knows the game is paused. Two
 * flags, leaving_ and resultStarted_, keep the exit and the result from being disturbed once
 * begun.
 */
#include "battle/StartBattle.h"

#include <cctype>
#include <vector>

#include "battle/UniqueName.h"
#include "battle/badCaster.h"
#include "battle/globalMagic.h"
#include "battle/goodCaster.h"
#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/render/sprite.h"
#include "engine/scene/api.h"
#include "engine/services/numbers.h"
#include "engine/services/services.h"
#include "engine/ui/ui.h"
#include "progress/LevelState.h"
#include "progress/Progress.h"
#include "text/LocalizationManager.h"

namespace {

void event(const std::string& name) { engine::analytics().event(name); }

using engine::need;

// For sounds a scene may lack: a missing object is passed over here, where playSound demands it.
void playOptional(const char* name) {
  if (engine::ObjectRef o = engine::find(name)) o->require<engine::AudioSource>().play();
}

// Every unit's animator ends the battle the same way: stop fighting and walking, then cheer or fall.
void endPose(const std::vector<engine::ObjectRef>& units, bool won) {
  for (engine::ObjectRef u : units) {
    engine::GameObject* o = u.tryGet();
    if (!o) continue;  // destroyed since it registered
    auto& anim = o->require<engine::Animator>();
    anim.setBool("StartAttack", false);
    anim.setBool("Move", false);
    // Here won is meant for the units in this list, so showResult passes opposite values for the
    // two sides.
    anim.setBool(won ? "Victory" : "Death", true);
  }
}

}  // namespace

const std::array<StartBattle::HeroClass, 4>& StartBattle::heroClasses() {
  // The row order is fixed: the Create methods and the cooldown routines pick rows by index 0 to
  // 3, and start pairs row k with the k-th fighting type. The fourth text of a row is a routine's
  // name and must match a handler registered at the end of the file.
  static const std::array<HeroClass, 4> table = {{
      {"WarriorBut", "WarriorImage", "Warrior", "WarActiveTime", "PickWarrior", 10, &StartBattle::WarActive,
       &StartBattle::WarriorPref, &StartBattle::Warrior, &StartBattle::warriorClass},
      {"ArcherBut", "ArcherImage", "Archer", "ArcherActiveTime", "PickArcher", 10, &StartBattle::ArcherActive,
       &StartBattle::ArcherPref, &StartBattle::Archer, &StartBattle::archerClass},
      {"ThugBut", "ThugImage", "Thug", "ThugActiveTime", "PickThug", 20, &StartBattle::ThugActive,
       &StartBattle::ThugPref, &StartBattle::Thug, &StartBattle::thugClass},
      {"CasterBut", "CasterImage", "Caster", "CasterActiveTime", "PickCaster", 20, &StartBattle::CasterActive,
       &StartBattle::CasterPref, &StartBattle::Caster, &StartBattle::casterClass},
  }};
  return table;
}

void StartBattle::playSound(const char* name) { need(name).require<engine::AudioSource>().play(); }

// ---- battle start ------------------------------------------------------------------------------

void StartBattle::start() {
  const auto& classes = heroClasses();
  const std::array<std::string, 4> types = progress::fightingTypes();
  // The types come first, because the events, the icons, the templates and the labels below are
  // all named after them.
  for (std::size_t k = 0; k < classes.size(); ++k) this->*classes[k].type = types[k];
  for (const HeroClass& c : classes) event(c.pickEvent + this->*c.type);

  for (const HeroClass& c : classes) {
    const std::string& type = this->*c.type;
    engine::SpriteRef icon = engine::loadSprite("UI/Icons/icons_Heroes_" + type);
    need(c.button).require<engine::Image>().setSprite(icon);
    // The fill image carries the same icon as the button, and cooldown raises its fill amount from
    // 0 as the class gets ready again.
    need(c.fill).require<engine::Image>().setSprite(icon);
    // The folder and the template share the type's name: "Knight" loads
    // "Animations/Good/Knight/Knight".
    this->*c.pref = engine::loadTemplate("Animations/Good/" + type + "/" + type);
  }

  BadPosition = 10.5f;
  GoodPosition = -10.5f;

  engine::Ref<StartBattle> self = ref<StartBattle>();
  if (engine::ObjectRef speed = engine::find("SpeedBack"))
    speed->require<engine::Button>().addListener(self, [self] { self->Speed(); });
  need("MenuBack").require<engine::Button>().addListener(self, [self] { self->Menu(); });

  addListeners();

  // Set before checkSpeed, which writes out whatever scale it finds.
  engine::Time::setScale(1);
  checkSpeed();
  // The label's text in the template is one language's; the table in use gives the player's.
  if (LocalizationManager::instance) {
    setMenuText("menu");
    setButtonLabels();
  }
}

// The key of a button's name: the fighting type's ("Knight": "knight"), or the spell's ("FastBut": "spellFast").
std::string StartBattle::labelKey(const std::string& name, bool spell) {
  // Cuts the last three characters, so a spell button's name has to end in "But".
  if (spell) return "spell" + name.substr(0, name.size() - 3);
  std::string key = name;
  // The cast matters because std::tolower is undefined for a negative char other than EOF.
  for (char& ch : key) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return key;
}

void StartBattle::setButtonLabels() {
  auto label = [](const std::string& button, const std::string& key) {
    engine::ObjectRef b = engine::find(button);
    if (!b) return;  // the spell buttons come with the acts that have spells
    if (engine::ObjectRef text = b->transform().find("label/text"))
      text->require<engine::Text>().setText(LocalizationManager::text(key));
  };
  // A hero's label follows the type the class fights as, not the button's name: with "Knight"
  // chosen, "WarriorBut" gets the text of "knight".
  for (const HeroClass& c : heroClasses()) label(c.button, labelKey(this->*c.type, false));
  for (const globalMagic::Spell& s : globalMagic::spells()) label(s.button, labelKey(s.button, true));
}

// ---- hero buttons ------------------------------------------------------------------------------

void StartBattle::CreateWarrior() { createHero(heroClasses()[0]); }
void StartBattle::CreateArcher() { createHero(heroClasses()[1]); }
void StartBattle::CreateThug() { createHero(heroClasses()[2]); }
void StartBattle::CreateCaster() { createHero(heroClasses()[3]); }

// Does nothing while the class is cooling down or the purse is short; a purse equal to the cost is
// enough, so 20 coins buy a Thug and 19 do not. The ready flag is cleared here and set again only
// at the end of the cooldown routine started last.
void StartBattle::createHero(const HeroClass& c) {
  if (!(this->*c.ready) || GetCoinsLevel < c.cost) return;
  playSound("oggButtonPush");
  this->*c.ready = false;
  moneyCounter(-c.cost);
  this->*c.last = engine::create(this->*c.pref);
  // The new hero is named after its class, not its type, so a Knight gets a name built on
  // "Warrior".
  giveUniqueName(this->*c.last, c.prefix);
  startRoutine(c.routine);
}

// These four exist because createHero starts a routine by name, while cooldown needs a row index.
engine::Routine StartBattle::WarActiveTime() { return cooldown(0); }
engine::Routine StartBattle::ArcherActiveTime() { return cooldown(1); }
engine::Routine StartBattle::ThugActiveTime() { return cooldown(2); }
engine::Routine StartBattle::CasterActiveTime() { return cooldown(3); }

// The step grows with the game speed, so the cooldown is about 2.6 s of real time at x1, and
// less at x2 and x3. Single precision on purpose: in double the x1 loop takes one step fewer.
engine::Routine StartBattle::cooldown(int index) {
  // The row lives in a static table, so this reference stays valid across the waits below.
  const HeroClass& c = heroClasses().at(static_cast<std::size_t>(index));
  engine::Ref<engine::Image> fill = need(c.fill).require<engine::Image>().ref<engine::Image>();
  float i = 0.0f;
  float ts = engine::Time::scale();
  // The bound lies one step past 1, which lets a fill of about 1 be shown before the class is
  // ready. At x3 the step is 0.06 and the bound 1.06, so the image is filled 18 times, the last at
  // 1.02.
  while (i < 1.0f + 0.02f * ts) {
    fill->setFillAmount(i);
    co_await engine::wait(0.05f);
    // Read again after each wait, so a change of speed during the cooldown alters both the next
    // step and the bound.
    ts = engine::Time::scale();
    i += 0.02f * ts;
  }
  this->*c.ready = true;
}

// ---- purse -------------------------------------------------------------------------------------

void StartBattle::moneyCounter(int32_t cost) {
  // The amount is added, so a spend comes in negative: with 25 coins, a Warrior passes -10 and
  // leaves 15. The sum saturates instead of wrapping around.
  GetCoinsLevel = engine::addSat(GetCoinsLevel, cost);
  engine::GameObject& label = need("CoinsText");
  label.require<engine::Text>().setText(engine::toText(GetCoinsLevel));
  label.require<engine::ClipPlayer>().play("takeCoin");
}

// ---- speed -------------------------------------------------------------------------------------

void StartBattle::Speed() {
  playSound("oggButtonPush");
  float now = engine::Time::scale();
  // Steps through 1, 2 and 3 and then back to 1. The event and the label below read the scale
  // back, so both carry the new speed.
  engine::Time::setScale(now < 3.0f ? now + 1.0f : 1.0f);
  event("ChooseSpeed" + engine::toText(engine::Time::scale()));
  checkSpeed();
}

void StartBattle::checkSpeed() {
  // The label is optional. Code that changes the scale must call this afterwards, as
  // CameraMove::closeDialog does, or the label keeps the old speed.
  if (engine::ObjectRef label = engine::find("SpeedText"))
    label->require<engine::Text>().setText(std::string("x").append(engine::toText(engine::Time::scale())));
}

// ---- pause menu --------------------------------------------------------------------------------

void StartBattle::setMenuText(const std::string& key) {
  // The label is cosmetic: a battle started without the menu has no text table, and the pause
  // menu must still open and close.
  try {
    need("MenuText").require<engine::Text>().setText(LocalizationManager::text(key));
  } catch (const engine::MissingReference& e) {
    engine::log::error(std::string("pause menu label: ") + e.what(), object());
  }
}

void StartBattle::Menu() {
  // One pause panel at most: the time scale alone cannot tell, since leaving sets it back to 1
  // while the panel is still up.
  if (leaving_) return;
  playSound("oggButtonPush");
  if (engine::Time::scale() > 0) {
    if (engine::find("MenuPanel")) return;
    event("OpenMenu");
    // Saved before the scale drops to 0, since closing the menu restores the speed from here.
    speedCount = engine::Time::scale();
    engine::Time::setScale(0);
    // The hero buttons go dead while the game is paused; closing the menu gives them their
    // listeners back.
    removeListeners();
    engine::ObjectRef panel = engine::create(MenuPref, need("Canvas").ref());
    panel->setName("MenuPanel");
    // The menu button moves onto the panel and now reads "back", so the same button closes the
    // menu.
    need("MenuBut").transform().setParent(panel, true);
    setMenuText("back");
    engine::Ref<StartBattle> self = ref<StartBattle>();
    // The panel's buttons are looked up only after the panel has been created. Repeat and exit are
    // started as routines, because both wait before the scene changes.
    need("repeatButton").require<engine::Button>().addListener(self, [self] { self->startRoutine("repeatLevel"); });
    need("soundButton").require<engine::Button>().addListener(self, [self] { self->changeSound(); });
    need("exitButton").require<engine::Button>().addListener(self, [self] { self->startRoutine("exitMenu"); });
    checkSound();
  } else {
    // Whatever holds the time scale at 0, this branch runs: it restores what the last opening saved.
    engine::Time::setScale(speedCount);
    // The button goes back to the stage's UI object before the panel is destroyed below; until
    // then it is the panel's child and would go with it.
    need("MenuBut").transform().setParent(need(LevelState::StageName + "UI(Clone)").ref(), true);
    setMenuText("menu");
    addListeners();
    checkSpeed();
    if (engine::ObjectRef panel = engine::find("MenuPanel")) engine::destroy(panel);
  }
}

void StartBattle::changeSound() {
  // Any value but 0 counts as muted. The new value is stored first, and checkSound then applies
  // it.
  if (progress::soundOff != 0) {
    event("SoundOff");
    progress::setSoundOff(0);
    playSound("oggButtonPush");
  } else {
    event("SoundOn");
    progress::setSoundOff(1);
  }
  checkSound();
}

// Brings the master volume and the button's picture in line with the saved setting. It needs the
// object "soundButton", which is why Menu calls it after creating the panel.
void StartBattle::checkSound() {
  const bool off = progress::soundOff != 0;
  engine::Audio::setMasterVolume(off ? 0.0f : 1.0f);
  need("soundButton")
      .require<engine::Image>()
      .setSprite(
          engine::loadSprite(off ? "UI/Buttons/BattleUI_buttons_sound_dawn" : "UI/Buttons/BattleUI_buttons_sound_up"));
}

engine::Routine StartBattle::repeatLevel() {
  event("RepeatLevel");
  // This is a plain function that hands on the routine of leaveBattle, so the event is sent as
  // soon as it is called.
  return leaveBattle("BattleScane");
}

engine::Routine StartBattle::exitMenu() { return leaveBattle("MainMenu"); }

// The scene name is taken by value, because the routine still needs it after the wait, when the
// caller's string may be gone.
engine::Routine StartBattle::leaveBattle(std::string scene) {
  // Set before the scale returns to 1, so that a press of the menu button during the fade is
  // ignored.
  leaving_ = true;
  engine::Time::setScale(1);
  checkSpeed();
  playSound("oggButtonPush");
  if (engine::ObjectRef black = engine::find("BlackScreen")) black->require<engine::ClipPlayer>().play("BlackOn");
  // Leaves the "BlackOn" clip time to play before the scene is replaced.
  co_await engine::wait(1.5f);
  engine::loadScene(scene);
}

// Covers the hero buttons only; the speed and menu buttons get their listeners once, in start.
// Calls alternate with removeListeners, so a button does not collect a second listener each time
// the menu closes.
void StartBattle::addListeners() {
  engine::Ref<StartBattle> self = ref<StartBattle>();
  need("WarriorBut").require<engine::Button>().addListener(self, [self] { self->CreateWarrior(); });
  need("ArcherBut").require<engine::Button>().addListener(self, [self] { self->CreateArcher(); });
  need("ThugBut").require<engine::Button>().addListener(self, [self] { self->CreateThug(); });
  need("CasterBut").require<engine::Button>().addListener(self, [self] { self->CreateCaster(); });
}

void StartBattle::removeListeners() {
  for (const HeroClass& c : heroClasses()) need(c.button).require<engine::Button>().removeAllListeners();
}

// ---- gates -------------------------------------------------------------------------------------

void StartBattle::doorCount(int32_t side, int32_t num) {
  // Points at the count, the open flag and the sounds of one side, so that a single body serves
  // both gates. Side 2 is the right gate and side 1 the left; any other value changes nothing.
  struct Gate {
    const char* tag;
    float* count;
    float* open;
    const char* openSound;
    const char* closeSound;
  };
  Gate g;
  if (side == 2)
    g = {"RightDoor", &rightDoorCount, &rightDoorOpen, "oggRightWallOpen", "oggRightWallOpen"};  // one sound both ways
  else if (side == 1) g = {"LeftDoor", &leftDoorCount, &leftDoorOpen, "oggLeftWallOpen", "oggLeftWallClose"};
  else return;
  *g.count += static_cast<float>(num);
  // The gate moves only when the count crosses 0. Starting closed at 0, two calls with num = 1
  // open it once, at the first; two calls with -1 then close it at the second. The open flag keeps
  // the animation and the sound from repeating in between.
  if (*g.count > 0 && *g.open == 0) {
    engine::findWithTag(g.tag)->require<engine::Animator>().setBool("open", true);
    playOptional(g.openSound);
    *g.open = 1;
  } else if (*g.count <= 0 && *g.open == 1) {
    engine::findWithTag(g.tag)->require<engine::Animator>().setBool("open", false);
    playOptional(g.closeSound);
    *g.open = 0;
  }
}

// ---- end of battle -----------------------------------------------------------------------------

bool StartBattle::battleDecided() {
  // Looks the battle up by name, so it can be asked from anywhere; without a "MainScript" or its
  // StartBattle the answer is false.
  engine::ObjectRef main = engine::find("MainScript");
  const StartBattle* b = main ? main->getComponent<StartBattle>() : nullptr;
  return b && b->resultStarted_;
}

// Once a wall has fallen the casters cheer or fall with everybody else: their cycles end here, so
// no drum beats, summons or spells come after the battle is decided.
static void stopCasters(const std::vector<engine::ObjectRef>& units) {
  for (engine::ObjectRef u : units) {
    engine::GameObject* o = u.tryGet();
    if (!o) continue;
    // A unit without either caster component passes through untouched, so the full unit lists can
    // be given here.
    if (auto* c = o->getComponent<badCaster>()) c->stopCasting();
    if (auto* c = o->getComponent<goodCaster>()) c->stopCor();
  }
}

engine::Routine StartBattle::showResult(std::string side) {
  // Only the first wall to fall ends the battle. A second "showResult" (the other wall, or poison
  // finishing it during the 2 s below) would flip every unit's pose and make a second panel.
  if (resultStarted_) co_return;
  // Set before the first wait, so a second call arriving during it already finds the battle ended.
  resultStarted_ = true;
  resultSide_ = side;

  engine::broadcast(need("LevelScript").ref(), "stopCor");
  // The side names the loser: "bad" makes the player's units cheer and the enemies fall, and
  // "good" the reverse.
  endPose(globalMagic::friendObj, resultSide_ == "bad");
  endPose(globalMagic::enemyObj, resultSide_ == "good");
  stopCasters(globalMagic::friendObj);
  stopCasters(globalMagic::enemyObj);
  // The panel comes 2 s later, after the final poses have begun.
  co_await engine::wait(2.0f);
  engine::create(ResultPref, need("Canvas").ref());
}

// ---- registration ------------------------------------------------------------------------------

static engine::AutoRegister reg("battle/StartBattle", [](engine::Registry& r) {
  // The names given to handler are the ones used in startRoutine and in the hero table, so a
  // renamed handler must be changed there too.
  r.component<StartBattle>("StartBattle")
      .field("ResultPref", &StartBattle::ResultPref)
      .field("MenuPref", &StartBattle::MenuPref)
      .handler("CreateWarrior", &StartBattle::CreateWarrior)
      .handler("CreateArcher", &StartBattle::CreateArcher)
      .handler("CreateThug", &StartBattle::CreateThug)
      .handler("CreateCaster", &StartBattle::CreateCaster)
      .handler("WarActiveTime", &StartBattle::WarActiveTime)
      .handler("ArcherActiveTime", &StartBattle::ArcherActiveTime)
      .handler("ThugActiveTime", &StartBattle::ThugActiveTime)
      .handler("CasterActiveTime", &StartBattle::CasterActiveTime)
      .handler("moneyCounter", &StartBattle::moneyCounter)
      .handler("Speed", &StartBattle::Speed)
      .handler("checkSpeed", &StartBattle::checkSpeed)
      .handler("Menu", &StartBattle::Menu)
      .handler("changeSound", &StartBattle::changeSound)
      .handler("checkSound", &StartBattle::checkSound)
      .handler("repeatLevel", &StartBattle::repeatLevel)
      .handler("exitMenu", &StartBattle::exitMenu)
      .handler("addListeners", &StartBattle::addListeners)
      .handler("removeListeners", &StartBattle::removeListeners)
      .handler("showResult", &StartBattle::showResult);
  r.onReset(&StartBattle::resetStatics);
  // Every type a class can fight as: its template and its button icon are loaded by name.
  for (const char* type : {"Warrior", "Knight", "Monk", "Rogue", "Archer", "Ranger", "Sniper", "Grenader", "Thug",
                           "Berserker", "Paladin", "Goon", "Caster", "Priest", "Warlock", "Shaman"}) {
    // start builds the same paths from the fighting type, so a new type has to be added to this
    // list for its template, icon and label to be declared.
    const std::string t = type;
    r.needTemplate("Animations/Good/" + t + "/" + t).needSprite("UI/Icons/icons_Heroes_" + t);
    // The key comes from the same function that setButtonLabels uses, which keeps the declared
    // texts and the requested ones alike.
    r.needText(StartBattle::labelKey(t, false));
  }
  for (const globalMagic::Spell& s : globalMagic::spells()) r.needText(StartBattle::labelKey(s.button, true));
  // These are the two keys the pause button switches between in Menu.
  r.needText("back").needText("menu");
  r.needSprite("UI/Buttons/BattleUI_buttons_sound_up").needSprite("UI/Buttons/BattleUI_buttons_sound_dawn");
});
