#pragma once
// The battle controller on "MainScript": the player's side of a battle. It picks the hero type
// that fights for each class, runs the four hero buttons (cost, cooldown), owns the battle purse
// and its label, the game speed, the pause menu with sound, repeat and exit, the two gates, and
// ends the battle when a wall falls.
#include <array>
#include <cstdint>
#include <string>

#include "engine/content/refs.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class StartBattle : public engine::Component {
 public:
  // Run-wide: spawn x of enemies and heroes (a battle sets ±10.5, the test arena ±5.5), and the
  // coins the player can spend in the running battle.
  static inline float BadPosition = 0;
  static inline float GoodPosition = 0;
  static inline int32_t GetCoinsLevel = 0;

  // The hero last made by each class's button.
  engine::ObjectRef Warrior, Archer, Thug, Caster;
  // Templates of the fighting types, loaded at battle start.
  engine::TemplateRef WarriorPref, ArcherPref, ThugPref, CasterPref;
  engine::TemplateRef ResultPref;  // the result panel
  engine::TemplateRef MenuPref;    // the pause menu panel
  // A class's button is ready.
  bool WarActive = true, ArcherActive = true, ThugActive = true, CasterActive = true;
  // The fighting type of each class: the base class or its picked sub-type.
  std::string warriorClass, archerClass, thugClass, casterClass;
  float speedCount = 0;  // the time scale when the pause menu opened
  // Units now passing the left (hero) and right (enemy) gate, and whether each gate shows open.
  float leftDoorCount = 0, rightDoorCount = 0;
  float leftDoorOpen = 0, rightDoorOpen = 0;

  // Battle start.
  void start() override;

  // Hero buttons.
  void CreateWarrior();
  void CreateArcher();
  void CreateThug();
  void CreateCaster();
  engine::Routine WarActiveTime();
  engine::Routine ArcherActiveTime();
  engine::Routine ThugActiveTime();
  engine::Routine CasterActiveTime();

  // Adds `cost` to the purse (negative pays), shows it in "CoinsText" and plays "takeCoin".
  // No lower bound: every payer tests the purse first.
  void moneyCounter(int32_t cost);

  // Game speed x1 -> x2 -> x3 -> x1, and its label "SpeedText".
  void Speed();
  void checkSpeed();

  // Pause menu: opens while the game runs, closes while the time scale is 0.
  void Menu();
  void changeSound();
  void checkSound();
  engine::Routine repeatLevel();
  engine::Routine exitMenu();
  void addListeners();
  void removeListeners();

  // Gate counters: side 1 the left (hero) gate, side 2 the right (enemy) gate; `num` is +1 when a
  // unit starts through and -1 once it is past.
  void doorCount(int32_t side, int32_t num);

  // A wall fell; `side` is that wall's side ("good" or "bad").
  engine::Routine showResult(std::string side);
  // The side of the wall that fell first ("good", "bad"); empty until a wall has fallen.
  const std::string& resultSide() const { return resultSide_; }

  static void resetStatics() {
    BadPosition = 0;
    GoodPosition = 0;
    GetCoinsLevel = 0;
  }

  // One row per hero class, in button order Warrior, Archer, Thug, Caster.
  struct HeroClass {
    const char* button;     // "WarriorBut"
    const char* fill;       // "WarriorImage", the cooldown fill
    const char* prefix;     // unit names "Warrior0", "Warrior1", ...
    const char* routine;    // "WarActiveTime"
    const char* pickEvent;  // "PickWarrior"
    int32_t cost;
    bool StartBattle::*ready;
    engine::TemplateRef StartBattle::*pref;
    engine::ObjectRef StartBattle::*last;
    std::string StartBattle::*type;
  };
  static const std::array<HeroClass, 4>& heroClasses();
  // True from the first wall's fall on: the battle is decided and nothing casts any more. False
  // where no battle controller runs (the arena, the bestiary's models).
  static bool battleDecided();
  // The language key of the name strip on a hero button (by fighting type) or a spell button.
  static std::string labelKey(const std::string& name, bool spell);

 private:
  void createHero(const HeroClass& c);
  engine::Routine cooldown(int index);
  engine::Routine leaveBattle(std::string scene);
  void setMenuText(const std::string& key);
  void setButtonLabels();  // the hero and spell buttons' names in the player's language
  void playSound(const char* name);

  // Set by the first "showResult" of this battle. Both walls can fall, or poison can finish the
  // second wall within the result delay; only the first ending counts, so only one panel appears.
  bool resultStarted_ = false;
  std::string resultSide_;
  // Set once "repeat" or "exit" is chosen: the pause panel stays up until the scene goes, and
  // the menu button must not open a second one over it meanwhile.
  bool leaving_ = false;
};
