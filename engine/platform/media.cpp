#include "engine/content/registry.h"
#include "engine/scene/builtins.h"
#include "engine/scene/engine.h"

namespace engine {

// Camera stands in until rendering lands; the scene needs one to be drawable.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color background{0, 0, 0, 1};
};

void registerMedia(Registry& r) {
  r.component<Camera>("Camera").field("orthographicSize", &Camera::orthographicSize).field("background", &Camera::background);
}

void addMediaModules(Engine&) {}

}  // namespace engine
