#include "engine/anim/anim.h"
namespace engine {
void registerAnimation(Registry&) {}
void addAnimationModule(Engine&) {}
}  // namespace engine
