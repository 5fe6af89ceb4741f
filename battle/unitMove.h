#pragma once
// Lane, entry and walking of every hero and enemy unit. At creation it picks the unit's lane,
// counts the kind into the bestiary, registers the unit with the spell controller, puts it at its
// gate and sorts its drawn parts into the lane; each walk event then moves it one step, and
// "closeDoor" keeps the unit's gate open until the unit is through.
#include <cstdint>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"

class unitMove : public engine::Component {
 public:
  static constexpr int32_t kLanes = 40;
  static constexpr int32_t kNearLayers = 7;  // depths inside a lane for ordinary units
  static constexpr int32_t kBigLayer = 9;    // the big kinds stand in front of their lane
  static constexpr int32_t kBigLane = 20;
  static constexpr float kStep = 0.0075f;      // world units per walk event
  static constexpr float kSlimeStep = 0.015f;  // slimes hop twice as far
  static constexpr float kBossX = 7.41f;       // bosses enter just inside the enemy wall
  static constexpr float kGateX = 8.2f;        // a unit is through its gate once past ±kGateX

  float RandPosit = 0;  // ground line: the world y it walks on (for enemies also its z)
  float line = 0;       // lane 1..40; its whole-number text names the sorting layer
  int32_t layer = 0;    // depth inside the lane: 1..7, 9 for the big kinds

  void start() override;  // the creation step
  void Walk();
  engine::Routine closeDoor();

  // Ground line of lane n (1..40): lower on screen for higher lanes.
  static float laneY(int32_t n);
  // The sorting layer name of a lane value: "20", never "20.0".
  static std::string layerName(float lane);

 private:
  void takeLane(const std::string& tag, bool bad, int32_t level);
  void countBestiary(const std::string& tag);
  void enter(const std::string& tag, bool good, int32_t giveMoney, int32_t level);
  void sortParts(const std::string& tag);
  engine::Transform& mover(const std::string& tag) const;

  // What a walk event does, worked out at the first one: the kind and side never change.
  struct Gait {
    bool known = false;
    bool parented = false;  // moves its parent
    float step = 0;
  };
  Gait gait_;
};
