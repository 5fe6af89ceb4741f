#pragma once
// On every status icon: its show and hide animations report to the icon's unit, which keeps the
// row of shown icons laid out. An icon sits under the unit's "Health", so its unit is its
// grandparent.
#include "engine/scene/component.h"

class unitAttack;

class effects : public engine::Component {
 public:
  // The icon has come on: it joins its unit's row.
  void effectStart();
  // The icon has gone off: it leaves the row and hides.
  void effectStop();

 private:
  unitAttack& unit() const;
};
