#include "engine/audio/mixer.h"

#include <algorithm>
#include <cstring>

namespace engine {

Mixer::Voice* Mixer::find(VoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

Mixer::VoiceId Mixer::start(Pcm pcm, float volume, bool loop) {
  if (!pcm || pcm->size() < std::size_t(kChannels)) return 0;
  std::lock_guard lock(m_);
  const VoiceId id = next_++;
  voices_.push_back({id, std::move(pcm), 0, clampVolume(volume), loop});
  return id;
}

void Mixer::stop(VoiceId id) {
  if (!id) return;
  std::lock_guard lock(m_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }), voices_.end());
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
  return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

std::size_t Mixer::voiceCount() const {
  std::lock_guard lock(m_);
  return voices_.size();
}

void Mixer::setMaster(float v) {
  std::lock_guard lock(m_);
  master_ = clampVolume(v);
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
  std::lock_guard lock(m_);
  mixed_ += uint64_t(frames);
  for (Voice& v : voices_) {
    const float gain = v.volume * master_;
    const std::vector<float>& pcm = *v.pcm;
    const std::size_t total = pcm.size() / kChannels;
    std::size_t f = 0;
    while (f < std::size_t(frames) && v.frame < total) {
      const std::size_t run = std::min(std::size_t(frames) - f, total - v.frame);
      const float* src = pcm.data() + v.frame * kChannels;
      float* dst = out + f * kChannels;
      if (gain != 0.0f)
        for (std::size_t i = 0; i < run * kChannels; ++i) dst[i] += src[i] * gain;
      f += run;
      v.frame += run;
      if (v.frame >= total && v.loop) v.frame = 0;
    }
  }
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) { return !v.loop && v.frame >= v.pcm->size() / kChannels; }),
                voices_.end());
  for (std::size_t i = 0; i < n; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
