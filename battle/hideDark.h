#pragma once
// On an animated object of the battle scene: its clip's event starts the music of the battle,
// after the level script has chosen the act. Boss levels first show the boss dialog and play
// the boss music, and the act's music follows once that has ended.
#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class hideDark : public engine::Component {
 public:
  void checkDialog();
  engine::Routine switchAudio();
};
