#pragma once
// The bestiary of the main menu: a book of two pages of 24 slots, slot s of page 1 holding kind
// number s and slot s of page 2 kind number 24 + s (slots 21..24 of page 2 hold nothing). A slot is
// open when its number is at most the highest number met: it shows the kind's icon, a boss frame for
// the big kinds, and opens the kind's page when tapped. Locked slots show the locked picture and
// answer with a short sound. The book remembers the page last shown for the rest of the run.
#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class BookList : public engine::Component {
 public:
  static constexpr int32_t kSlots = 24;

  // The page last shown: 0 until a list is first shown in this run, then 1 or 2. Never saved.
  static inline int32_t page = 0;

  engine::ObjectRef prevBut;  // "enemyListBack"
  engine::ObjectRef nextBut;  // "enemyListFront"

  void start() override;  // wires the buttons and shows the remembered page

  void prevPage();  // shows page 1
  void nextPage();  // shows page 2
  void block();     // a locked slot's tap
  void closeBook();
  // Opens the page of kind `name` (number `num`) and removes the list.
  void createPick(int32_t num, std::string name);

  // Plays one of the three page-turn sounds on "oggBookPage", drawn at random.
  static void pageTurnSound();

  static void resetStatics() { page = 0; }

 private:
  // Fills the 24 slots with the kinds numbered first + 1 .. first + 24.
  void showSlots(int32_t first);
};
