#pragma once
// The shipped battle scene on one level, as the battle benchmarks run it: a fixed seed, so old
// and new builds play the same frames.
#include <cstdint>

#include "battle/register.h"
#include "engine/testing/world.h"
#include "level/LevelState.h"

namespace bench {

inline engine::testing::World::Options battleWorld(int32_t level, int width = 1280, int height = 720) {
  LevelState::StageNum = level;
  engine::testing::World::Options o;
  o.content = FORTYLANES_CONTENT;
  o.registerGame = registerGame;
  o.scene = "BattleScane";
  o.level = level;
  o.seed = 7;
  o.width = width;
  o.height = height;
  return o;
}

}  // namespace bench
