#pragma once
// The level map on "LevelPanel": 80 levels on 16 pages of five, two pages to an act. Each of the
// buttons "1".."5" shows its level's number, its record and, while the level is locked, a lock;
// "LevelName" names the page's act, and the fifth button carries the page's boss background,
// black while the boss level is locked. The arrows turn the pages; an open level chosen becomes the
// level to play and launches through the menu's launch routine. The page shown lives only in the
// number label "1/Text".
#include <cstdint>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class LevelMenu : public engine::Component {
 public:
  static constexpr int32_t kPages = 16;
  static constexpr int32_t kButtons = 5;

  // The act sheet of each act 1..8 (index act - 1) and its name key.
  static const char* actSheet(int32_t act);
  static std::string actNameKey(int32_t act);
  // The act of page p, 1..8; 0 for a page past the last.
  static int32_t actOfPage(int32_t page);

  void start() override;  // wires the arrows; sizes the buttons for the screen class

  void akt(int32_t page);        // fills the five buttons, the act label and the boss background
  engine::Routine createNext();  // brings the next-page arrow in, 1.5 s after the map opens
  engine::Routine createPrev();
  void NextLevel();  // the arrows' handlers
  void PrevLevel();
  engine::Routine NextShow();  // the page turns
  engine::Routine PrevShow();
  void RemList();             // every handler of the five buttons removed
  void Level(int32_t level);  // a level button's tap
  // The map is being left: an arrow that has not come in yet must not come in over the main screen.
  void stopArrows();

 private:
  // The page whose first level the number label shows, or -1.
  int32_t pageShown() const;
  // The end of a turn: the arrows as the page filled wants them, while the map is on screen.
  void settleArrows(int32_t page);
};
