#include "engine/scene/builtins.h"

#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace engine {

void registerEngineComponents(Registry& r) {
  registerUi(r);
  registerMedia(r);
}

void addEngineModules(Engine& e) {
  e.addModule(std::make_unique<UiSystem>(e));
  addMediaModules(e);
}

}  // namespace engine
