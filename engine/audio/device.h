#pragma once
// The sound device (windowed runs only). SDL_mixer owns it (and decodes compressed WAV for us);
// our own mixer fills every buffer through its music hook.
#include <string>
#include <vector>

namespace engine {

class Mixer;

class AudioDevice {
 public:
  AudioDevice() = default;
  ~AudioDevice() { close(); }
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device at the mixer's rate, stereo float. False with a reason on failure;
  // the caller then runs on the null device.
  bool open(Mixer& mixer, std::string* why);
  void close();
  bool isOpen() const { return open_; }
  // Whether SDL's audio subsystem is up at all (headless runs must leave it down).
  static bool subsystemActive();

  // Decodes any WAV SDL_mixer reads (compressed ones too) into the device's stereo float.
  // Only while open.
  bool decode(const std::string& file, std::vector<float>& out, std::string* why) const;

 private:
  bool open_ = false;
  bool ownsSubsystem_ = false;
};

}  // namespace engine
