#include "engine/platform/builtins.h"

#include "engine/anim/anim.h"
#include "engine/audio/audio.h"
#include "engine/content/registry.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/advert.h"
#include "engine/ui/ui.h"

namespace engine {

void registerEngineComponents(Registry& r) {
  registerUi(r);
  registerPhysics(r);
  registerAnimation(r);
  registerRender(r);
  registerAudio(r);
  registerAdvert(r);
}

// Module order is phase order within each phase: the UI takes clicks first; physics, then animation.
void addEngineModules(Engine& e) {
  e.addModule(std::make_unique<UiSystem>(e));
  addAdvertModule(e);
  addPhysicsModule(e);
  addAnimationModule(e);
  addAudioModule(e);
  addRenderModule(e);
}

}  // namespace engine
