#pragma once
// The main menu's settings. The statics live for the whole run; the menu start behaviour of this
// component is added on top of them.
#include <cstdint>

#include "engine/scene/component.h"

class StartMenu : public engine::Component {
 public:
  static inline int32_t ratio = 0;          // screen class: 2 wider than 1280 px, else 1 (0 until a menu start)
  static inline int32_t resol = 0;          // 1 once a screen of whole-number width/height >= 2 was seen
  static inline int32_t soundOff = 0;       // 1: all sound muted; saved as "soundOff"
  static inline int32_t showRate = 0;       // 1: the rate-us scene has been offered; saved as "showRate"
  static inline int32_t showSkillHelp = 0;  // 1: the skills hint has been shown; saved as "showSkillHelp"

  static void resetStatics();
};
