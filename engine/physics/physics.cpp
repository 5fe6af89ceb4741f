#include "engine/physics/physics.h"
namespace engine {
void registerPhysics(Registry&) {}
void addPhysicsModule(Engine&) {}
}  // namespace engine
