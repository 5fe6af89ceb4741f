#pragma once
// On each cutscene's animated object: the event at the end of its clip leaves the cutscene.
#include "engine/scene/component.h"

class videoEnd : public engine::Component {
 public:
  void showVideo();  // runs the "Skip" button's showVideo
};
