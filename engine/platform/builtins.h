#pragma once
// The engine's own component classes and modules, registered before the game's.
namespace engine {
class Engine;
class Registry;
void registerEngineComponents(Registry& r);
void addEngineModules(Engine& e);
}  // namespace engine
