#pragma once
// The result panel that closes every battle. Its creation decides the outcome, pays the winnings,
// saves the record and opens the next level; the count-up afterwards is display only.
#include <cstdint>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class result : public engine::Component {
 public:
  int32_t playerCoins = 0;  // the coin total as the count-up shows it
  int32_t levelCoins = 0;   // the battle purse when the panel was made
  int32_t recordCoins = 0;  // the old record while the count-up eats it

  void start() override;

  engine::Routine soundOff();      // fades "theme" out
  engine::Routine moneyCounter();  // the win's count-up
  engine::Routine nextLevel();
  engine::Routine repeatLevel();
  engine::Routine mainMenu();
  // The two buttons take taps once the panel is fully shown: its "Show" clip has ended and at
  // least kArmTime real seconds have passed. A tap meant for a hero button as the battle ends must
  // not leave the battle before the player has seen its result.
  engine::Routine armButtons();
  static constexpr float kArmTime = 0.5f;

  // The count-up's step for what is left to count; `current` is kept above 99,999.
  static int32_t stepFor(int32_t left, int32_t current);
  // The outcome: the side of the first wall that fell, else the player's wall's health.
  static bool battleWon();

 private:
  void lose();
  void win();
  void leaving();  // the button routines' shared first step
  void setText(const std::string& path, const std::string& text);

  engine::ObjectRef recordText_;  // the record panel's label; none beyond the open levels
};
