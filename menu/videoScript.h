#pragma once
// The cutscene scene's script. Whoever loads "VideoScane" sets clipNum first.
#include <cstdint>

#include "engine/scene/component.h"

class videoScript : public engine::Component {
 public:
  static inline int32_t clipNum = 0;  // 1 intro, 2 after level 20, 3 after level 80; 0 at launch

  static void resetStatics() { clipNum = 0; }
};
