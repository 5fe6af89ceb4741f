#pragma once
namespace engine {
class Engine;
class Registry;
void registerAdvert(Registry& r);
void addAdvertModule(Engine& e);
}  // namespace engine
