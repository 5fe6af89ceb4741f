#pragma once
// Clip headers and decoding, without SDL: the loader needs lengths at start-up and headless
// runs (and tests) need samples without an audio device. Ogg Vorbis goes through libvorbisfile.
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace engine::audio {

struct WavInfo {
  int format = 0;  // 1 PCM, 3 float; anything else is compressed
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
// Length in seconds of an Ogg Vorbis file; nullopt with a reason when it does not open as one.
std::optional<double> oggLength(const std::string& file, std::string* why);

// The whole of an Ogg Vorbis file at its own rate and channel count (mono or stereo; more
// channels keep the first two).
bool decodeOgg(const std::string& file, Mixer::Samples& out, std::string* why);

// The file read as it plays; null with a reason when it does not open.
std::unique_ptr<Mixer::Stream> openOggStream(const std::string& file, std::string* why);

// Decodes plain PCM or float WAV bytes into interleaved stereo float at outRate.
// Non-finite samples become 0. False with a reason for anything else.
bool decodeWav(const std::string& bytes, int outRate, std::vector<float>& out, std::string* why);

// Linear resampling of interleaved stereo.
std::vector<float> resampleStereo(const std::vector<float>& in, int inRate, int outRate);

}  // namespace engine::audio
