#pragma once
// The Necromant's raise-dead effect. The Necromant's blow freezes its foe and drops this effect on
// it; the effect's clip then turns the foe into a random skeleton (`createSkel`) and goes
// (`destrSummon`).
#include <array>
#include <cstdint>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class summon : public engine::Component {
 public:
  engine::ObjectRef Enemy;     // the seized hero
  engine::ObjectRef Skeleton;  // what createSkel raised

  // Template paths of the skeleton kinds 1..4.
  static const std::array<const char*, 4>& skeletonKinds();

  void enemy(engine::ObjectRef obj) { Enemy = obj; }
  // Raises a skeleton of a random kind where the effect stands, in the hero's lane, and removes
  // the hero without its death: no coins, and it leaves the spell registries at once. A hero that
  // is already gone (or has no unitMove) is a failure and nothing is raised.
  void createSkel();
  void destrSummon();
};
