#include "engine/audio/audio.h"
namespace engine {
void registerAudio(Registry&) {}
void addAudioModule(Engine&) {}
}  // namespace engine
