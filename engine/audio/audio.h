#pragma once
namespace engine {
class Engine;
class Registry;
void registerAudio(Registry& r);
void addAudioModule(Engine& e);
}  // namespace engine
