#pragma once
// An area effect (the Warlock's magic, the Grenader's blast, the Priest's heal, a kamikaze's
// explosion): it touches every unit that enters it until its clip ends with Dest.
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class magDamage : public engine::Component {
 public:
  float Power = 0;           // per touch; negative for a Priest's area, which heals
  engine::ObjectRef Parent;  // the maker

  void parentObj(engine::ObjectRef maker);
  void onTriggerEnter(engine::ObjectRef other) override;
  void Dest();

  // The Warlock's and the Grenader's factor by target; 1 for every other maker.
  static float targetMultiplier(const std::string& makerTag, const std::string& targetTag);
  // One touch's damage: the power, at most the health left, then the maker's factor.
  static float amountFor(float power, float curHealth, const std::string& makerTag, const std::string& targetTag);
  // The scale of a Grenader's or a Priest's area at a skill level.
  static float sizeForLevel(int level) { return float(level) * 0.2f + 0.8f; }
};
