#include "engine/render/render.h"

#include "engine/content/registry.h"
#include "engine/scene/engine.h"

namespace engine {

// Camera stands in until rendering lands.
class Camera : public Component {
 public:
  float orthographicSize = 5;
  Color background{0, 0, 0, 1};
};

void registerRender(Registry& r) {
  r.component<Camera>("Camera").field("orthographicSize", &Camera::orthographicSize).field("background", &Camera::background);
}
void addRenderModule(Engine&) {}
}  // namespace engine
