#pragma once
// The main menu on "MainScript" of the scene "MainMenu". Its start runs at every opening of the
// menu: it settles the language and the screen class, builds the heroes panels, wires the buttons,
// loads the saved progress, shows the skills hint once and applies the sound setting. Its handlers
// move between the screens, launch the battle, the cutscenes and the outside links, and hold the
// hidden save reset.
#include <array>
#include <cstdint>
#include <string>

#include "engine/content/refs.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Store;
}

class StartMenu : public engine::Component {
 public:
  // Settings, run-wide.
  static inline int32_t ratio = 0;          // screen class: 2 wider than 1280 px, else 1 (0 until a menu start)
  static inline int32_t resol = 0;          // 1 once a screen of whole-number width/height >= 2 was seen
  static inline int32_t soundOff = 0;       // 1: all sound muted; saved as "soundOff"
  static inline int32_t showRate = 0;       // 1: the rate-us scene has been offered; saved as "showRate"
  static inline int32_t showSkillHelp = 0;  // 1: the skills hint has been shown; saved as "showSkillHelp"

  // Screens: 1 main, 2 level map, 3 heroes, 4 class screen.
  int32_t showScreen = 0;
  bool backActive = false;  // the back button is locked
  engine::ObjectRef skillHelp;
  engine::TemplateRef skillHelpPref;
  int32_t resetNum = 0;  // taps on the title towards the hidden reset; forgotten with the scene
  int32_t langIndex = 0;  // 1 or 2: the entry of langArray in use
  static inline const std::array<std::string, 2> kLanguageFiles{"ru_RU", "en_US"};
  std::array<std::string, 2> langArray = kLanguageFiles;

  void start() override;  // the menu start

  void loadStats();
  void checkCoins(int32_t cost);
  void checkSound();

  // Screens and navigation.
  void Skills();
  void Levels();
  void UnitPanel(int32_t classNum);
  void Book();
  void Back();
  engine::Routine Back2();
  engine::Routine changeBackBut(int32_t n);
  engine::Routine StartBlick();
  engine::Routine StartFire();

  // Launches and links.
  void StartGame();
  engine::Routine LoadLevel();
  engine::Routine LoadAnim(int32_t clip);
  void startTest();
  void startRate();
  void ExitGame();
  void Soc();
  void Market();
  void changeLanguage();
  void resetSave();

  // The saved progress into the shared state: the 60 hero keys, "StageOpen", "CoinsSave", the
  // settings, the 80 records and the bestiary count (raised, never lowered). Values are kept in
  // the ranges their readers index by. Leaves StageNum alone: the menu's loader decides it, and a
  // battle launched straight from the command line keeps the level it was given.
  static void readSavedProgress(engine::Store& store);
  // The language decision of the menu start: the saved "langIndex" when it is 1 or 2, else 1 for
  // Russian, Ukrainian and Belarusian systems and 2 for any other, saved.
  static int32_t decideLanguage(engine::Store& store, const std::string& systemLanguage);
  // Writes soundOff and its saved key together.
  static void setSoundOff(int32_t value);
  // The store page and the maker's social page, from the settings ("links").
  static std::string marketLink();
  static std::string socialLink();

  static void resetStatics();

 private:
  void wire(const std::string& button, void (StartMenu::*handler)());
  void showSkillsHint();
};
