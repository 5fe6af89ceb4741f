#pragma once
// One enemy kind's bestiary page: its name, description, strengths and weaknesses, attack type,
// health, damage, attack and move speed, and a live model made from the kind's own unit template,
// standing in the page's picture frame. Opened from the menu's list (a tap on the frame then runs
// the model through its animations, the back button returns to the list) or over a battle (the
// battle is paused until the back button resumes it at its old speed).
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/types.h"

namespace engine {
class Camera;
}

class BookPick : public engine::Component {
 public:
  engine::ObjectRef enemyObj;  // the model, named "enemyObj"
  float speedCount = 0;        // the time scale of the battle when the page opened over it

  // Per kind number 1..44 (index number-1): the attack-type key shown.
  static const std::array<const char*, 44>& attackKeys();

  // Fills the page for kind `name` (bestiary number `num`); the caller has set the page mode.
  void enemyInfo(int32_t num, std::string name);
  void changeAnim();      // the model's next animation: walk, attack, death, victory, walk, ...
  void returnBookList();  // closes the page

  // The five font sizes of the page's longer texts, by screen class.
  static int32_t fontSize(const std::string& text, int32_t ratio);

  void lateUpdate() override;

 private:
  // How the page's units meet the world: the camera, the page's centre on the screen, pixels per unit.
  struct View {
    const engine::Camera* camera;
    engine::Vec2 centre;
    float pixels;
    engine::Vec3 toWorld(engine::Vec2 spot) const;  // a spot in page units from the centre
  };
  std::optional<View> view() const;
  // Stands the model in the middle of the picture frame, as large as its every pose fits in it.
  void placeModel();
  std::optional<engine::Vec2> modelSpot;  // where the model stands, in page units; none: its template's place
};
