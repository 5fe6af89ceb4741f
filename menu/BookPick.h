#pragma once
// One enemy kind's bestiary page: its name, description, strengths and weaknesses, attack type,
// health, damage, attack and move speed, and a live model made from the kind's own unit template,
// standing in the page's picture frame. Opened from the menu's list (a tap on the frame then runs
// the model through its animations, the back button returns to the list) or over a battle (the
// battle is paused until the back button resumes it at its old speed).
#include <array>
#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace engine {
class Camera;
}

class BookPick : public engine::Component {
 public:
  engine::ObjectRef enemyObj;  // the model, named "enemyObj"
  float speedCount = 0;        // the time scale of the battle when the page opened over it

  // Per kind number 1..44: the attack-type key shown, where the model stands (x from the camera's
  // x, and y) and its scale (0: the template's own).
  struct KindRow {
    const char* attack;
    float x, y;
    float scale;
  };
  static const std::array<KindRow, 44>& kindRows();

  // Fills the page for kind `name` (bestiary number `num`); the caller has set the page mode.
  void enemyInfo(int32_t num, std::string name);
  void changeAnim();      // the model's next animation: walk, attack, death, victory, walk, ...
  void returnBookList();  // closes the page

  // The five font sizes of the page's longer texts, by screen class.
  static int32_t fontSize(const std::string& text, int32_t ratio);

 private:
  // The picture frame where the model stands, the name above it and the stat rows below it.
  void layOut(const engine::Camera& camera);
};
