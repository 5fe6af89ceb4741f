#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
constexpr int kRamp = 128;            // frames over which a volume change glides (2.7 ms at 48 kHz)
constexpr std::size_t kChunk = 1024;  // source frames read at a time
constexpr double kReleaseSeconds = 0.1;

// Moves v towards target by at most step.
float glide(float v, float target, float step) {
  if (v < target) return std::min(target, v + step);
  return std::max(target, v - step);
}
}  // namespace

struct Mixer::Voice {
  VoiceId id = 0;
  const void* clip = nullptr;
  Pcm pcm;
  std::unique_ptr<Stream> stream;
  bool loop = false;
  int64_t atMicros = 0;
  float volume = 1;  // asked for
  float gain = 1;    // applied, gliding to volume
  double step = 1;   // source frames per mixed frame
  // A window of the source as stereo frames; pos is the place in it, in source frames.
  std::vector<float> win;
  double pos = 0;
  std::size_t pcmNext = 0;
  bool ended = false;  // nothing more comes after the window

  bool oneShot() const { return !loop && !stream; }
  int channels() const { return pcm ? pcm->channels : stream->channels(); }

  // Appends the next source frames (up to kChunk) to the window, going round when looping.
  void refill(std::vector<float>& scratch) {
    const std::size_t keep = std::min(std::size_t(pos), win.size() / 2);
    win.erase(win.begin(), win.begin() + std::ptrdiff_t(keep * 2));
    pos -= double(keep);
    const int ch = channels();
    std::size_t got = 0;
    bool rewound = false;
    while (got < kChunk && !ended) {
      std::size_t n = 0;
      const float* src = nullptr;
      if (pcm) {
        n = std::min(kChunk - got, pcm->frames() - pcmNext);
        src = pcm->data.data() + pcmNext * std::size_t(ch);
        pcmNext += n;
      } else {
        scratch.resize((kChunk - got) * std::size_t(ch));
        n = stream->read(scratch.data(), kChunk - got);
        src = scratch.data();
      }
      for (std::size_t i = 0; i < n; ++i) {
        const float l = src[i * std::size_t(ch)];
        win.push_back(l);
        win.push_back(ch > 1 ? src[i * std::size_t(ch) + 1] : l);
      }
      got += n;
      if (n > 0) rewound = false;
      if (got < kChunk) {
        // At the end: round again when looping (once per empty pass, so an empty source ends).
        if (!loop || rewound) {
          ended = true;
        } else if (pcm) {
          pcmNext = 0;
          rewound = true;
        } else {
          rewound = true;
          if (!stream->rewind()) ended = true;
        }
      }
    }
  }
};

Mixer::Mixer(int rate) : rate_(rate > 0 ? rate : kDefaultRate) {}
Mixer::~Mixer() = default;

Mixer::Pcm Mixer::stereo(std::vector<float> interleaved, int rate) {
  auto s = std::make_shared<Samples>();
  s->rate = rate > 0 ? rate : kDefaultRate;
  s->channels = kChannels;
  s->data = std::move(interleaved);
  s->data.resize(s->data.size() - s->data.size() % kChannels);
  return s;
}

Mixer::Voice* Mixer::find(VoiceId id) {
  for (auto& v : voices_)
    if (v->id == id) return v.get();
  return nullptr;
}

Mixer::VoiceId Mixer::add(Voice v) {
  std::lock_guard lock(m_);
  if (v.oneShot()) {
    int same = 0, shots = 0;
    for (const auto& o : voices_) {
      if (!o->oneShot()) continue;
      ++shots;
      if (o->clip != v.clip) continue;
      ++same;
      const int64_t since = v.atMicros - o->atMicros;
      if (since >= 0 && since < limits_.repeatMicros) return 0;
    }
    if (same >= limits_.perClip || shots >= limits_.total) return 0;
    if (shots + 1 > limits_.shared) v.volume *= std::sqrt(float(limits_.shared) / float(shots + 1));
  }
  v.id = next_++;
  v.gain = v.volume;
  voices_.push_back(std::make_unique<Voice>(std::move(v)));
  return voices_.back()->id;
}

Mixer::VoiceId Mixer::start(Pcm pcm, const Play& p) {
  if (!pcm || pcm->channels < 1 || pcm->frames() == 0) return 0;
  Voice v;
  v.clip = p.clip ? p.clip : pcm.get();
  v.step = double(pcm->rate) / double(rate_);
  v.pcm = std::move(pcm);
  v.volume = clampVolume(p.volume);
  v.loop = p.loop;
  v.atMicros = p.atMicros;
  return add(std::move(v));
}

Mixer::VoiceId Mixer::start(std::unique_ptr<Stream> s, const Play& p) {
  if (!s || s->channels() < 1 || s->rate() < 1) return 0;
  Voice v;
  v.clip = p.clip ? p.clip : s.get();
  v.step = double(s->rate()) / double(rate_);
  v.stream = std::move(s);
  v.volume = clampVolume(p.volume);
  v.loop = p.loop;
  v.atMicros = p.atMicros;
  return add(std::move(v));
}

void Mixer::stop(VoiceId id) {
  if (!id) return;
  std::unique_ptr<Voice> gone;  // freed outside the lock: a stream closes its file
  {
    std::lock_guard lock(m_);
    auto it = std::find_if(voices_.begin(), voices_.end(), [id](const auto& v) { return v->id == id; });
    if (it == voices_.end()) return;
    gone = std::move(*it);
    voices_.erase(it);
  }
}

void Mixer::setVolume(VoiceId id, float volume) {
  std::lock_guard lock(m_);
  if (Voice* v = find(id)) v->volume = clampVolume(volume);
}

void Mixer::setLoop(VoiceId id, bool loop) {
  std::lock_guard lock(m_);
  if (Voice* v = find(id)) v->loop = loop;
}

bool Mixer::has(VoiceId id) const {
  std::lock_guard lock(m_);
  return std::any_of(voices_.begin(), voices_.end(), [id](const auto& v) { return v->id == id; });
}

std::size_t Mixer::voiceCount() const {
  std::lock_guard lock(m_);
  return voices_.size();
}

void Mixer::setMaster(float v) {
  std::lock_guard lock(m_);
  master_ = clampVolume(v);
  // Nothing is sounding (the device may have run silence for a while at launch), so nothing to
  // glide from: the first clip after a mute at launch must start mute, not with a blip.
  if (mixed_ == 0 || voices_.empty()) masterNow_ = master_;
}

float Mixer::master() const {
  std::lock_guard lock(m_);
  return master_;
}

uint64_t Mixer::framesMixed() const {
  std::lock_guard lock(m_);
  return mixed_;
}

void Mixer::mixInto(float* out, int frames) {
  if (!out || frames <= 0) return;
  const std::size_t n = std::size_t(frames) * kChannels;
  std::memset(out, 0, n * sizeof(float));
  std::vector<std::unique_ptr<Voice>> finished;
  std::lock_guard lock(m_);
  mixed_ += uint64_t(frames);
  const float rampStep = 1.0f / float(kRamp);
  for (auto& vp : voices_) {
    Voice& v = *vp;
    for (int f = 0; f < frames; ++f) {
      while (!v.ended && std::size_t(v.pos) + 1 >= v.win.size() / 2) v.refill(scratch_);
      const std::size_t i = std::size_t(v.pos);
      const std::size_t have = v.win.size() / 2;
      if (i >= have) {
        v.ended = true;
        break;
      }
      const float t = float(v.pos - double(i));
      const float* a = &v.win[i * 2];
      const float bl = i + 1 < have ? a[2] : 0.0f, br = i + 1 < have ? a[3] : 0.0f;
      v.gain = glide(v.gain, v.volume, rampStep);
      out[f * 2] += (a[0] + (bl - a[0]) * t) * v.gain;
      out[f * 2 + 1] += (a[1] + (br - a[1]) * t) * v.gain;
      v.pos += v.step;
    }
  }
  // The master glides too, then the limiter holds the sum under the ceiling: it dips at once
  // for a peak and recovers over kReleaseSeconds.
  const float release = float(1.0 - std::exp(-1.0 / (kReleaseSeconds * double(rate_))));
  for (int f = 0; f < frames; ++f) {
    masterNow_ = glide(masterNow_, master_, rampStep);
    float l = out[f * 2] * masterNow_, r = out[f * 2 + 1] * masterNow_;
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    const float p = std::max(std::fabs(l), std::fabs(r));
    const float want = p > kCeiling ? kCeiling / p : 1.0f;
    limiterGain_ = want < limiterGain_ ? want : limiterGain_ + (want - limiterGain_) * release;
    out[f * 2] = std::clamp(l * limiterGain_, -kCeiling, kCeiling);
    out[f * 2 + 1] = std::clamp(r * limiterGain_, -kCeiling, kCeiling);
  }
  for (auto& v : voices_)
    if (v->ended && std::size_t(v->pos) >= v->win.size() / 2) finished.push_back(std::move(v));
  voices_.erase(std::remove(voices_.begin(), voices_.end(), nullptr), voices_.end());
  // finished streams close their files here, still on this thread but after the mix
}

}  // namespace engine
