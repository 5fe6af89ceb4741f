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
  // The mix is held under this peak, so a crowd never reaches full scale.
  static constexpr float kCeiling = 0.89f;

  // A decoded clip: mono or stereo frames at their own rate, read and resampled at mix time.
  struct Samples {
    int rate = kDefaultRate;
    int channels = kChannels;
    std::vector<float> data;  // interleaved
    std::size_t frames() const { return channels > 0 ? data.size() / std::size_t(channels) : 0; }
  };
  using Pcm = std::shared_ptr<const Samples>;
  static Pcm stereo(std::vector<float> interleaved, int rate = kDefaultRate);

  // A clip read as it plays (long music): mono or stereo frames at its own rate.
  class Stream {
   public:
    virtual ~Stream() = default;
    virtual int rate() const = 0;
    virtual int channels() const = 0;
    // Up to frames frames into out (frames × channels floats); fewer only at the end.
    virtual std::size_t read(float* out, std::size_t frames) = 0;
    virtual bool rewind() = 0;  // false when the source cannot start again
  };

  // How a crowd is kept apart: at most perClip voices of one clip and total short ones in all,
  // and a clip started again within repeatMicros of its last start is not started twice. Past
  // `shared` short voices, a new one starts at sqrt(shared / voices) of its volume, so a crowd is
  // as loud as `shared` blows rather than a wall of them. Loops and streams (music) are never
  // held back nor made quieter.
  struct Limits {
    int perClip = 3;
    int total = 12;
    int shared = 3;
    int64_t repeatMicros = 40000;
  };

  struct Play {
    const void* clip = nullptr;  // what the limits count by; null: the samples themselves
    float volume = 1;
    bool loop = false;
    int64_t atMicros = 0;  // the game's real clock at the start, for the repeat rule
  };

  using VoiceId = uint64_t;  // 0 is no voice

  explicit Mixer(int rate = kDefaultRate);
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  int rate() const { return rate_; }

  // Starts from the first frame. No voice (0) for an empty clip or one the limits hold back.
  VoiceId start(Pcm pcm, const Play& p);
  VoiceId start(std::unique_ptr<Stream> s, const Play& p);
  void stop(VoiceId id);
  void setVolume(VoiceId id, float volume);
  void setLoop(VoiceId id, bool loop);
  bool has(VoiceId id) const;
  std::size_t voiceCount() const;

  // Run-wide; read at mix time, so a change lands in the next callback.
  void setMaster(float v);
  float master() const;

  // Fills frames × kChannels floats: each voice × its volume × master, summed, then held under
  // kCeiling by a peak limiter that lets go over a tenth of a second. Volume changes glide over a
  // few milliseconds, so fades and mutes make no clicks. Voices that end (and do not loop) are dropped.
  void mixInto(float* out, int frames);
  uint64_t framesMixed() const;

  static float clampVolume(float v) { return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f; }  // NaN -> 0

 private:
  struct Voice;
  Voice* find(VoiceId id);
  VoiceId add(Voice v);
  const int rate_;
  mutable std::mutex m_;
  std::vector<std::unique_ptr<Voice>> voices_;
  Limits limits_;
  VoiceId next_ = 1;
  float master_ = 1;
  float masterNow_ = 1;
  float limiterGain_ = 1;
  uint64_t mixed_ = 0;
  std::vector<float> scratch_;
};

}  // namespace engine
