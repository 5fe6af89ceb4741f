#pragma once
// Sound: AudioSource components, the run-wide master volume and the module that owns the mixer.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/sound.h"
#include "engine/content/refs.h"
#include "engine/scene/component.h"
#include "engine/scene/module.h"

namespace engine {

class Engine;
class Registry;
class AudioDevice;

class AudioSource : public Component {
 public:
  bool playOnStart = false;

  ~AudioSource() override;
  void engineRetire() override;

  // Restarts the clip from 0 and traces "sound"; without a clip, or on an inactive object
  // or a disabled source, it does nothing.
  void play();
  void stop();
  // From play() until the clip's length has passed on the real clock (never while looping);
  // stop, deactivation, destroy and scene unload end it. Time scale and volumes play no part.
  bool isPlaying() const;

  const ClipRef& clip() const { return clip_; }
  void setClip(ClipRef c);  // stops what was playing
  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to 0..1
  bool loop() const { return loop_; }
  void setLoop(bool on);  // turned off while playing, the current pass still ends on time

  void engineAttach() override;
  void start() override;
  void onActivation(bool active) override;
  void onEnabledChanged() override;
  void onSweep() override;

 private:
  friend void registerAudio(Registry&);
  friend class Audio;
  ClipRef clip_;
  float volume_ = 1;
  bool loop_ = false;
  bool playing_ = false;
  int64_t startedUs_ = 0;
  Mixer::VoiceId voice_ = 0;
  bool tracked_ = false;
};

class Audio : public EngineModule {
 public:
  explicit Audio(Engine& e);
  ~Audio() override;

  // Run-wide, 0..1 (NaN gives 0), applied at mix time; scene loads keep it.
  static void setMasterVolume(float v);
  static float masterVolume();
  static Audio* current() { return current_; }

  Mixer& mixer() { return mixer_; }
  bool deviceOpen() const;

  // Whether clips are decoded at all: with a device, or headless when the config asks for the mix.
  bool decodes() const;
  // A short clip's samples, decoded on first use and kept. Null for silent clips, for what cannot
  // be decoded (warned once), and when nothing decodes.
  Mixer::Pcm samples(const SoundData& clip);
  // A voice for the clip: its samples, or for a long clip a stream of its file. 0 when it makes
  // no sound (nothing decodes, or the mixer's crowd limits hold it back).
  Mixer::VoiceId startVoice(const SoundData& clip, float volume, bool loop, int64_t atMicros);

  // Voices whose clip time is over on the real clock are let go, so the mixer agrees with isPlaying.
  void animationPhase(float scaledDt) override;
  void sceneUnloaded() override;

 private:
  friend class AudioSource;
  void track(AudioSource& s);
  void warnOnce(const SoundData& clip, const std::string& why);
  Engine& engine_;
  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  std::vector<Ref<AudioSource>> playing_;
  std::set<std::string> warned_;
  static Audio* current_;
};

void registerAudio(Registry& r);
void addAudioModule(Engine& e);

}  // namespace engine
