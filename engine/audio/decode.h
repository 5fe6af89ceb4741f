#pragma once
// Clip headers and PCM decoding, without SDL: the loader needs lengths at start-up and
// headless runs (and tests) need samples without an audio device.
#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace engine::audio {

struct WavInfo {
  int format = 0;      // 1 PCM, 3 float; anything else is compressed
  int channels = 0;
  int rate = 0;
  int bits = 0;
  int blockAlign = 0;
  uint64_t dataOffset = 0;
  uint64_t dataBytes = 0;  // clamped to what the file holds
  uint64_t frames = 0;
  double seconds() const { return rate > 0 ? double(frames) / double(rate) : 0.0; }
  bool plain() const { return format == 1 || format == 3; }
};

// Reads a RIFF/WAVE header; nullopt with a reason when it is not a WAV we can time.
std::optional<WavInfo> probeWav(std::istream& in, std::string* why);
// Length in seconds of an Ogg Vorbis or Opus stream, from its first and last pages.
std::optional<double> probeOgg(std::istream& in, std::string* why);

// Decodes plain PCM or float WAV bytes into interleaved stereo float at outRate.
// Non-finite samples become 0. False with a reason for anything else.
bool decodeWav(const std::string& bytes, int outRate, std::vector<float>& out, std::string* why);

// Linear resampling of interleaved stereo.
std::vector<float> resampleStereo(const std::vector<float>& in, int inRate, int outRate);

}  // namespace engine::audio
