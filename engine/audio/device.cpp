/*
 * Opens SDL's sound output and lets the engine's mixer fill it. open starts the audio subsystem if
 * needed, checks that the device really gives stereo float at the mixer's rate, and only then
 * hooks fill, which SDL calls from its audio thread with that mixer. The mixer must therefore
 * outlive the hook, which close removes.
 */
#include "engine/audio/device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstring>

#include "engine/audio/mixer.h"

namespace engine {

namespace {
void SDLCALL fill(void* udata, Uint8* stream, int len) {
  auto* mixer = static_cast<Mixer*>(udata);
  const int frameBytes = int(sizeof(float)) * Mixer::kChannels;
  // len counts bytes: 8192 of them at 8 bytes a frame make 1024 frames.
  mixer->mixInto(reinterpret_cast<float*>(stream), len / frameBytes);
}
}  // namespace

bool AudioDevice::open(Mixer& mixer, std::string* why) {
  close();
  // SDL brings up its events with audio; the platform handles SIGINT and SIGTERM itself.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    // Remembered so that close shuts down only what was started here.
    ownsSubsystem_ = true;
  }
  // No allowed changes: SDL converts for the hardware, so our buffers are always stereo float.
  if (Mix_OpenAudioDevice(mixer.rate(), AUDIO_F32SYS, Mixer::kChannels, 1024, nullptr, 0) != 0) {
    if (why) *why = Mix_GetError();
    Mix_Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  int rate = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&rate, &format, &channels) || rate != mixer.rate() || format != AUDIO_F32SYS ||
      channels != Mixer::kChannels) {
    if (why) *why = "the device refused stereo float at " + std::to_string(mixer.rate()) + " Hz";
    // Undone by hand, as close returns early while open_ is false.
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsSubsystem_ = false;
    return false;
  }
  Mix_HookMusic(&fill, &mixer);
  open_ = true;
  return true;
}

bool AudioDevice::subsystemActive() { return SDL_WasInit(SDL_INIT_AUDIO) != 0; }

void AudioDevice::close() {
  if (!open_) return;
  // Unhooked first, so no further buffer asks the mixer while the device closes.
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  Mix_Quit();
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  ownsSubsystem_ = false;
  open_ = false;
}

bool AudioDevice::decode(const std::string& file, std::vector<float>& out, std::string* why) const {
  if (!open_) {
    if (why) *why = "no sound device";
    return false;
  }
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // The 1 hands rw over, so it is closed on failure too. The samples come out in the open device's
  // format.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
  if (!chunk) {
    if (why) *why = Mix_GetError();
    return false;
  }
  const std::size_t n = chunk->alen / sizeof(float);
  out.resize(n - n % Mixer::kChannels);
  if (!out.empty()) std::memcpy(out.data(), chunk->abuf, out.size() * sizeof(float));
  Mix_FreeChunk(chunk);
  return true;
}

}  // namespace engine
