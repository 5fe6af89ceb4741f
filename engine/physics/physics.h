#pragma once
namespace engine {
class Engine;
class Registry;
void registerPhysics(Registry& r);
void addPhysicsModule(Engine& e);
}  // namespace engine
