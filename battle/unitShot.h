#pragma once
// A ranged unit's arrow, bolt, stone or bullet: it flies under physics and, on touching a foe,
// deals the shooter's power through the shooter's and the target's tables.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"
#include "engine/scene/types.h"

class unitShot : public engine::Component {
 public:
  float Power = 0;        // the shooter's Stats.power at launch
  int32_t impactNum = 0;  // foes a Sniper's shot may still hit
  bool popal = false;     // has hit: no further hit, and it goes
  int32_t right = 0, up = 0, torque = 0;
  engine::ObjectRef Parent;  // the shooter

  // Anything past these has left the field for good.
  static constexpr float kFieldHalfWidth = 14.0f;
  static constexpr float kFieldBottom = -6.0f;

  void parentObj(engine::ObjectRef shooter);
  void onTriggerEnter(engine::ObjectRef other) override;
  void update() override;

  // Where a shooter's shot leaves it, relative to the shooter; none: the shot stays put.
  static std::optional<engine::Vec2> muzzle(const std::string& shooterTag);
  // The per-target factor of the Archer/Ranger and Sniper shots; 1 for everyone else.
  static float targetMultiplier(const std::string& shooterTag, const std::string& targetTag);
  static bool piercesArmour(const std::string& shooterTag);
  // Against these the Rogue's evasion roll is out of 10 rather than 20.
  static bool evadedOutOf10(const std::string& shooterTag);
  static bool outOfField(engine::Vec3 p);
  // Takes the bodies of the side a shot or area never touches out of its colliders' masks
  // ("good": the heroes', "bad": the enemies'; any other side: none), so a shot flying over its
  // own side's crowd makes no pairs there at all.
  static void spareSide(engine::GameObject& shotOrArea, const std::string& side);
};
