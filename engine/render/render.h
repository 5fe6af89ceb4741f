#pragma once
namespace engine {
class Engine;
class Registry;
void registerRender(Registry& r);
void addRenderModule(Engine& e);
}  // namespace engine
