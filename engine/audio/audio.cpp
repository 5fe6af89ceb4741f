/*
 * Plays clips for scene objects against the engine's real clock. The loader turns a manifest entry
 * into a SoundData that has a length but no samples; those are decoded, or a stream opened, once a
 * source plays it and something listens. AudioSource::play asks the Audio module for a mixer voice
 * and keeps its id, while isPlaying goes by start time, clip length and loop flag alone, so it
 * does not depend on a device. The module lists started sources and prunes them in animationPhase,
 * stopping those whose time has run out.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/audio/decode.h"
#include "engine/audio/device.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"

namespace engine {

// ---- clips -----------------------------------------------------------------------------------

namespace {
int64_t toMicros(double seconds) {
  // Written as !(seconds > 0) so that NaN gives 0 as well as negatives; 2.5 gives 2500000.
  if (!(seconds > 0)) return 0;
  return std::llround(std::min(seconds, 1e9) * 1e6);  // a billion seconds is plenty and keeps int64 safe
}
}  // namespace

SoundData SoundData::makeSilent(std::string path, double seconds) {
  SoundData d;
  d.path = std::move(path);
  d.length = float(seconds > 0 ? std::min(seconds, 1e9) : 0.0);
  d.lengthMicros = toMicros(seconds);
  d.codec_ = Codec::silent;
  // Marked decoded with no samples, so Audio::samples returns null at once instead of trying to
  // read a file.
  d.decoded_ = true;
  return d;
}

SoundData SoundData::makeFile(std::string path, std::string file, Codec codec, double seconds) {
  SoundData d = makeSilent(std::move(path), seconds);
  d.codec_ = codec;
  d.file_ = std::move(file);
  // Undoes the mark set by makeSilent, so the first samples call does the decoding.
  d.decoded_ = false;
  return d;
}

namespace {

std::shared_ptr<void> loadClip(const std::string& path, const ResourceEntry& entry, const nlohmann::json& manifest) {
  if (entry.file.empty()) {
    // Declared in the manifest without a file yet: silence of the declared length.
    const std::string where = "content error: Resources/manifest.json: sounds \"" + path + "\": ";
    double seconds = 0;
    if (!manifest.is_null()) {
      if (!manifest.is_object()) throw ContentError(where + "expected {\"length\": seconds}");
      if (manifest.contains("length")) {
        const nlohmann::json& l = manifest["length"];
        if (!l.is_number() || !(l.get<double>() >= 0))
          throw ContentError(where + "length must be a number of seconds >= 0");
        seconds = l.get<double>();
      }
    }
    return std::make_shared<SoundData>(SoundData::makeSilent(path, seconds));
  }
  std::string ext = std::filesystem::path(entry.file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  const std::string shown = "content error: Resources/" + path + ext + ": ";
  std::ifstream in(entry.file, std::ios::binary);
  if (!in) throw ContentError(shown + "cannot open the file");
  std::string why;
  if (ext == ".wav") {
    std::optional<audio::WavInfo> w = audio::probeWav(in, &why);
    if (!w) throw ContentError(shown + why);
    return std::make_shared<SoundData>(SoundData::makeFile(path, entry.file, SoundData::Codec::wav, w->seconds()));
  }
  in.close();
  std::optional<double> s = audio::oggLength(entry.file, &why);
  if (!s) throw ContentError(shown + why);
  return std::make_shared<SoundData>(SoundData::makeFile(path, entry.file, SoundData::Codec::ogg, *s));
}

}  // namespace

// ---- module ----------------------------------------------------------------------------------

Audio* Audio::current_ = nullptr;

Audio::Audio(Engine& e) : engine_(e) {
  current_ = this;
  // Headless runs never touch SDL audio: the null device, and clocks decide isPlaying.
  if (!e.config().headless) {
    device_ = std::make_unique<AudioDevice>();
    std::string why;
    if (!device_->open(mixer_, &why)) {
      // With no device left, deviceOpen is false and clips stay undecoded unless the config asks
      // for the mix.
      device_.reset();
      e.log(LogLevel::warning, "audio: no sound device (" + why + "); sounds play silently");
    }
  }
}

Audio::~Audio() {
  device_.reset();  // no callback may outlive the mixer
  if (current_ == this) current_ = nullptr;
}

void Audio::setMasterVolume(float v) {
  if (current_) current_->mixer_.setMaster(v);
}

float Audio::masterVolume() { return current_ ? current_->mixer_.master() : 1.0f; }

bool Audio::deviceOpen() const { return device_ && device_->isOpen(); }

bool Audio::decodes() const { return deviceOpen() || engine_.config().mixAudio; }

Mixer::Pcm Audio::samples(const SoundData& clip) {
  if (clip.decoded_) return clip.pcm_;
  if (!decodes()) return nullptr;  // nobody listens: lengths alone drive isPlaying
  // Set before the attempt, so a clip that fails is not read from disk again on each play; later
  // calls return the null pcm_.
  clip.decoded_ = true;
  auto pcm = std::make_shared<Mixer::Samples>();
  std::string why;
  bool ok = false;
  if (clip.codec_ == SoundData::Codec::wav) {
    std::ifstream in(clip.file_, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = audio::decodeWav(bytes, mixer_.rate(), pcm->data, &why);
    if (ok) pcm->rate = mixer_.rate();
    // SDL_mixer reads compressed WAVs that decodeWav turns down, but it needs an open device, so a
    // headless mix leaves such a clip silent.
    if (!ok && deviceOpen()) ok = device_->decode(clip.file_, pcm->data, &why);
  } else if (clip.codec_ == SoundData::Codec::ogg) {
    ok = audio::decodeOgg(clip.file_, *pcm, &why);
  }
  if (!ok) {
    if (!clip.silent()) warnOnce(clip, why);
    return nullptr;
  }
  clip.pcm_ = std::move(pcm);
  return clip.pcm_;
}

Mixer::VoiceId Audio::startVoice(const SoundData& clip, float volume, bool loop, int64_t atMicros) {
  if (clip.silent() || !decodes()) return 0;
  const Mixer::Play play{&clip, volume, loop, atMicros};
  // Each play opens the file anew, since a stream holds its own read position and cannot be shared
  // between voices.
  if (clip.streamed()) {
    std::string why;
    std::unique_ptr<Mixer::Stream> s = audio::openOggStream(clip.file_, &why);
    if (!s) {
      warnOnce(clip, why);
      return 0;
    }
    return mixer_.start(std::move(s), play);
  }
  return mixer_.start(samples(clip), play);
}

void Audio::warnOnce(const SoundData& clip, const std::string& why) {
  if (!warned_.insert(clip.path).second) return;
  engine_.log(LogLevel::warning, "sound \"" + clip.path + "\" cannot be decoded (" + why + "); it plays silently");
}

void Audio::track(AudioSource& s) {
  // The flag keeps one list entry per source when play is called again before animationPhase has
  // dropped the old one.
  if (s.tracked_) return;
  s.tracked_ = true;
  playing_.push_back(s.ref<AudioSource>());
}

void Audio::animationPhase(float) {
  std::vector<Ref<AudioSource>> still;
  for (auto& r : playing_) {
    AudioSource* s = r.tryGet();
    if (!s) continue;
    if (s->isPlaying()) {
      still.push_back(r);
      continue;
    }
    s->tracked_ = false;
    // Still marked as playing but past its length: stop releases the voice. A source stopped by
    // hand is already clear and just leaves the list.
    if (s->playing_) s->stop();
  }
  playing_.swap(still);
}

void Audio::sceneUnloaded() {
  playing_.erase(std::remove_if(playing_.begin(), playing_.end(), [](auto& r) { return !r; }), playing_.end());
}

// ---- AudioSource -----------------------------------------------------------------------------

AudioSource::~AudioSource() { engineRetire(); }

// Runs again from the destructor; clearing voice_ makes the second pass do nothing. Audio::current
// is null once the module has gone.
void AudioSource::engineRetire() {
  if (voice_ && Audio::current()) Audio::current()->mixer().stop(voice_);
  voice_ = 0;
}

void AudioSource::play() {
  const SoundData* c = clip_.tryGet();
  Engine* e = Engine::currentOrNull();
  if (!c || !e) return;
  if (!enabled() || !gameObject().activeInHierarchy() || gameObject().sweeping()) {
    e->log(LogLevel::warning, "AudioSource.play on an inactive object or a disabled source", object());
    return;
  }
  if (Audio* a = Audio::current()) {
    // The old voice goes before its id is overwritten, or nothing could stop it any more. The
    // mixer ignores id 0.
    a->mixer().stop(voice_);
    voice_ = a->startVoice(*c, volume_, loop_, e->realMicros());
    a->track(*this);
  }
  // Set even when startVoice gave 0: an undecoded or crowded-out clip still counts as playing for
  // its full length.
  playing_ = true;
  startedUs_ = e->realMicros();
  e->emit("sound", {{"object", name()}});
}

void AudioSource::stop() {
  playing_ = false;
  if (voice_ && Audio::current()) Audio::current()->mixer().stop(voice_);
  voice_ = 0;
}

bool AudioSource::isPlaying() const {
  if (!playing_) return false;
  if (loop_) return true;
  const SoundData* c = clip_.tryGet();
  Engine* e = Engine::currentOrNull();
  return c && e && e->realMicros() - startedUs_ < c->lengthMicros;
}

void AudioSource::setClip(ClipRef c) {
  // Stopped first, as isPlaying would otherwise measure the old start time against the new clip's
  // length.
  stop();
  clip_ = std::move(c);
}

void AudioSource::setVolume(float v) {
  volume_ = Mixer::clampVolume(v);
  if (voice_ && Audio::current()) Audio::current()->mixer().setVolume(voice_, volume_);
}

void AudioSource::setLoop(bool on) {
  if (on == loop_) return;
  if (!isPlaying()) {
    // A finished pass must not come back to life when looping is switched on.
    if (playing_) stop();
  } else if (!on) {
    const SoundData* c = clip_.tryGet();
    Engine* e = Engine::currentOrNull();
    if (c && e && c->lengthMicros > 0) {
      const int64_t elapsed = e->realMicros() - startedUs_;
      // Moves the start to that of the current pass. With a 2 s clip 5 s after play, elapsed %
      // length is 1 s, so startedUs_ becomes now - 1 s and isPlaying holds for one more second.
      startedUs_ = e->realMicros() - (elapsed >= 0 ? elapsed % c->lengthMicros : 0);
    }
  }
  // Changed only after the checks above, because isPlaying reads loop_ and would otherwise answer
  // for the new setting.
  loop_ = on;
  if (voice_ && Audio::current()) Audio::current()->mixer().setLoop(voice_, on);
}

// The registry binds straight to volume_, past the clamp in setVolume, so the value is clamped
// here.
void AudioSource::engineAttach() { volume_ = Mixer::clampVolume(volume_); }

void AudioSource::start() {
  if (playOnStart) play();
}

void AudioSource::onActivation(bool active) {
  if (!active) stop();
}

void AudioSource::onEnabledChanged() {
  if (!enabled()) stop();
}

void AudioSource::onSweep() { stop(); }

// ---- registration ----------------------------------------------------------------------------

void registerAudio(Registry& r) {
  r.component<AudioSource>("AudioSource")
      .field("clip", &AudioSource::clip_)
      .field("volume", &AudioSource::volume_)
      .field("loop", &AudioSource::loop_)
      .field("playOnStart", &AudioSource::playOnStart)
      .handler("play", &AudioSource::play)
      .handler("stop", &AudioSource::stop);
}

void addAudioModule(Engine& e) {
  e.resources().registerLoader(typeid(const SoundData*), ResourceKind::sound, &loadClip);
  e.addModule(std::make_unique<Audio>(e));
}

}  // namespace engine
