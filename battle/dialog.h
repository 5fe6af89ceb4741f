#pragma once
// The boss's speech panel ("UI/Battle/<act>/<act>Dialog"). On creation it names itself
// "dialogPanel", fills in the level's speech and portrait and asks the camera to scroll to the
// enemy side, which pauses the battle until the panel is tapped.
#include <cstdint>

#include "engine/scene/component.h"

class dialog : public engine::Component {
 public:
  // One row per boss level (every fifth level). The portrait of "backDialog/dialogImage" is the
  // bestiary's, of the boss the level brings.
  struct BossLevel {
    int32_t level;
    const char* music;   // clip given to "boss"
    const char* speech;  // language key
    const char* caster;  // tag of the boss whose spell cycle starts at close; null: none
    bool tumbleweeds;    // the tumbleweeds start at close too
  };
  // The row of `level`, or null on a level without a boss.
  static const BossLevel* bossLevel(int32_t level);

  void start() override;
};
