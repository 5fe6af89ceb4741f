#pragma once
// One sound clip: a WAV or Ogg Vorbis file, or a silent stand-in declared in the manifest.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"

namespace engine {

class Audio;

struct SoundData {
  std::string path;
  float length = 0;          // seconds
  int64_t lengthMicros = 0;  // what isPlaying measures on the real clock

  bool silent() const { return codec_ == Codec::silent; }
  // Long clips (music) are read from their file as they play rather than decoded whole.
  static constexpr double kStreamSeconds = 10.0;
  bool streamed() const { return codec_ == Codec::ogg && length > kStreamSeconds; }

  enum class Codec { silent, wav, ogg };

  // Built by the clip loader: the header is read at once, the samples on first use.
  static SoundData makeSilent(std::string path, double seconds);
  static SoundData makeFile(std::string path, std::string file, Codec codec, double seconds);

 private:
  friend class Audio;
  Codec codec_ = Codec::silent;
  std::string file_;
  // The decoded samples (short clips), filled by Audio on first play.
  mutable bool decoded_ = false;
  mutable std::shared_ptr<const Mixer::Samples> pcm_;
};

}  // namespace engine
