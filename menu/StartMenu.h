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
#include "progress/Progress.h"

class StartMenu : public engine::Component {
 public:
  // Settings, run-wide: part of the saved progress (progress/Progress.h), under the menu's names.
  static inline int32_t& ratio = progress::ratio;                  // screen class: 2 wider than 1280 px, else 1
  static inline int32_t& resol = progress::resol;                  // 1 once a wide screen was seen
  static inline int32_t& soundOff = progress::soundOff;            // 1: all sound muted; saved as "soundOff"
  static inline int32_t& showRate = progress::showRate;            // 1: the rate-us scene has been offered; saved
  static inline int32_t& showSkillHelp = progress::showSkillHelp;  // 1: the skills hint has been shown; saved

  // Screens: 1 main, 2 level map, 3 heroes, 4 class screen.
  int32_t showScreen = 0;
  bool backActive = false;  // the back button is locked
  engine::ObjectRef skillHelp;
  engine::TemplateRef skillHelpPref;
  int32_t resetNum = 0;   // taps on the title towards the hidden reset; forgotten with the scene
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

  // The store page and the maker's social page, from the settings ("links").
  static std::string marketLink();
  static std::string socialLink();

 private:
  void wire(const std::string& button, void (StartMenu::*handler)());
  void showSkillsHint();
};
