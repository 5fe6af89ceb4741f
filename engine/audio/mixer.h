#pragma once
// The software mixer: voices (one per playing source) summed into interleaved stereo float.
// The device callback runs mixInto on its own thread; everything else runs on the game's.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class Mixer {
 public:
  static constexpr int kChannels = 2;
  static constexpr int kDefaultRate = 48000;
  using Pcm = std::shared_ptr<const std::vector<float>>;  // interleaved stereo
  using VoiceId = uint64_t;                               // 0 is no voice

  explicit Mixer(int rate = kDefaultRate) : rate_(rate > 0 ? rate : kDefaultRate) {}
  int rate() const { return rate_; }

  // Starts pcm from its first frame. An empty clip gets no voice (returns 0).
  VoiceId start(Pcm pcm, float volume, bool loop);
  void stop(VoiceId id);
  void setVolume(VoiceId id, float volume);
  void setLoop(VoiceId id, bool loop);
  bool has(VoiceId id) const;
  std::size_t voiceCount() const;

  // Run-wide; read at mix time, so a change lands in the next callback.
  void setMaster(float v);
  float master() const;

  // Fills frames × kChannels floats: each voice × its volume × master, summed, clamped to [−1, 1].
  // Voices that run out of samples (and do not loop) are dropped.
  void mixInto(float* out, int frames);
  uint64_t framesMixed() const;

  static float clampVolume(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }  // NaN -> 0

 private:
  struct Voice {
    VoiceId id;
    Pcm pcm;
    std::size_t frame = 0;
    float volume = 1;
    bool loop = false;
  };
  Voice* find(VoiceId id);
  const int rate_;
  mutable std::mutex m_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  float master_ = 1;
  uint64_t mixed_ = 0;
};

}  // namespace engine
