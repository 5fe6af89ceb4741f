#pragma once
// The cutscene scene's script on its "Skip" button. Whoever loads "VideoScane" sets clipNum first:
// 1 the intro before level 1, 2 the cutscene after level 20, 3 the one after level 80.
#include <cstdint>

#include "engine/scene/component.h"
#include "progress/Progress.h"

class videoScript : public engine::Component {
 public:
  static inline int32_t& clipNum = progress::clipNum;  // 0 at launch

  void start() override;  // plays the chosen cutscene and wires "Skip"
  // Leaves the cutscene for the scene that follows it. Skip and the clip's end may both ask in
  // one frame; only the first one counts.
  void showVideo();

 private:
  bool leaving_ = false;
};
