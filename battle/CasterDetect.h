#pragma once
// The visibility sensor beside the Ghost (both sit under the parent that walks): the Ghost shows
// itself while a hero of the Caster class or the player's wall is near, and hides when none is.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class CasterDetect : public engine::Component {
 public:
  std::vector<engine::ObjectRef> detectList;  // those now inside that make the Ghost visible
  bool Detected = false;                      // the Ghost is shown

  void onTriggerEnter(engine::ObjectRef other) override;
  void onTriggerExit(engine::ObjectRef other) override;

  // Every sub-type of the Caster class, and the player's wall.
  static bool reveals(engine::ObjectRef other);

 private:
  void show(bool shown);
};
