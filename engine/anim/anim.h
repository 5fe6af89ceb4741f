#pragma once
namespace engine {
class Engine;
class Registry;
void registerAnimation(Registry& r);
void addAnimationModule(Engine& e);
}  // namespace engine
