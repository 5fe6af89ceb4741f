#pragma once
// The battle camera on "Main Camera": the player drags the view along the field between two
// limits set by the screen's shape; the boss dialog scrolls it to the enemy side and its close
// resumes the battle.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/types.h"

class CameraMove : public engine::Component {
 public:
  engine::Vec3 Origin{};     // world point under the pointer when the drag began
  engine::Vec3 Diference{};  // pointer's world point minus the camera position
  bool Drag = false;
  bool stopCamera = false;  // set from the dialog's scroll until its close

  static constexpr float kY = 0;
  static constexpr float kZ = -20;
  // The x limit: 3.9 on screens at least twice as wide as high, else 4.7; wider on screens
  // narrower than 16:9, so both walls stay within reach.
  float limit() const;
  // How much less than a 16:9 screen this one sees of the field on each side (0 if as wide).
  float narrowReach() const;

  void start() override;

  // Dragging runs after all other per-frame work, also while paused.
  void lateUpdate() override;

  void scrollRight();
  void closeDialog();
  engine::Routine scroll();
  engine::Routine destrObj();
  // Fades kept for the music; nothing starts them yet.
  engine::Routine themeOn();
  engine::Routine bossOff();

 private:
  void place(float x);
};
