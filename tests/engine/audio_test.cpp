#include <chrono>
#include <cmath>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/decode.h"
#include "engine/audio/device.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/scene/failure.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

using testing::World;

// ---------------------------------------------------------------- file builders

std::string le(uint64_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s.push_back(i < 8 ? char((v >> (8 * i)) & 0xFF) : '\0');
  return s;
}

std::string wav(int format, int channels, int rate, int bits, const std::string& data) {
  const int align = channels * bits / 8;
  std::string fmt = le(uint32_t(format), 2) + le(uint32_t(channels), 2) + le(uint32_t(rate), 4) +
                    le(uint32_t(rate * align), 4) + le(uint32_t(align), 2) + le(uint32_t(bits), 2);
  std::string body = "WAVE";
  body += "fmt " + le(fmt.size(), 4) + fmt;
  body += "LIST" + le(4, 4) + "INFO";  // an extra chunk before data, as editors write
  body += "data" + le(data.size(), 4) + data;
  if (data.size() % 2) body.push_back('\0');
  return "RIFF" + le(body.size(), 4) + body;
}

std::string pcm16(const std::vector<float>& samples) {
  std::string s;
  for (float v : samples) s += le(uint16_t(int16_t(std::lround(v * 32767.0f))), 2);
  return s;
}

std::string float32(const std::vector<float>& samples) {
  std::string s;
  for (float v : samples) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    s += le(bits, 4);
  }
  return s;
}

std::string oggPage(uint32_t serial, uint64_t granule, const std::string& payload) {
  std::string lacing;
  std::size_t left = payload.size();
  do {
    const std::size_t n = std::min<std::size_t>(left, 255);
    lacing.push_back(char(n));
    left -= n;
    if (n < 255) break;
  } while (true);
  return "OggS" + std::string(1, '\0') + std::string(1, '\0') + le(granule, 8) + le(serial, 4) + le(0, 4) + le(0, 4) +
         std::string(1, char(lacing.size())) + lacing + payload;
}

std::string vorbisFile(uint32_t rate, uint64_t lastGranule) {
  std::string id = std::string("\x01vorbis", 7) + le(0, 4) + std::string(1, '\2') + le(rate, 4) + le(0, 12) +
                   std::string("\xB8\x01", 2);
  return oggPage(7, 0, id) + oggPage(7, ~uint64_t(0), std::string(300, 'x')) + oggPage(7, lastGranule, std::string(40, 'y'));
}

std::string opusFile(uint16_t preskip, uint64_t lastGranule) {
  std::string head = "OpusHead" + std::string(1, '\1') + std::string(1, '\2') + le(preskip, 2) + le(48000, 4) + le(0, 3);
  return oggPage(9, 0, head) + oggPage(9, lastGranule, std::string(50, 'z'));
}

std::vector<float> constant(std::size_t n, float v) { return std::vector<float>(n, v); }

// ---------------------------------------------------------------- a small sound world

// tone: 0.25 s of 0.5 at 24 kHz mono; ramp: 1 s stereo at 48 kHz whose frame i holds i/48000.
std::map<std::string, std::string> soundFiles() {
  std::vector<float> ramp;
  for (int i = 0; i < 48000; ++i) {
    ramp.push_back(float(i) / 48000.0f);
    ramp.push_back(float(i) / 48000.0f);
  }
  return {
      {"Resources/Sounds/tone.wav", wav(1, 1, 24000, 16, pcm16(constant(6000, 0.5f)))},
      {"Resources/Sounds/ramp.wav", wav(3, 2, 48000, 32, float32(ramp))},
      {"Resources/manifest.json",
       R"({"sounds": {"Sounds/silent08": {"length": 0.8}, "Sounds/half": {"length": 0.5}, "Sounds/tone": {"length": 9}}})"},
      {"build.json", R"({"scenes": ["Stage", "Other"]})"},
      {"Resources/Scenes/Stage.json", R"({"kind": "scene", "roots": [
          {"name": "Band", "children": [
            {"name": "Speaker", "components": [
              {"type": "AudioSource", "clip": "Sounds/tone", "volume": 2.5, "loop": true, "playOnStart": true}]}]}]})"},
      {"Resources/Scenes/Other.json", R"({"kind": "scene", "roots": []})"},
  };
}

World::Options withFiles(std::map<std::string, std::string> files, std::string scene = "") {
  World::Options o;
  o.files = std::move(files);
  o.scene = std::move(scene);
  return o;
}

World::Options fromRoot(std::string root) {
  World::Options o;
  o.content = std::move(root);
  return o;
}

class AudioSourceTest : public ::testing::Test {
 protected:
  World w{withFiles(soundFiles())};

  Engine& e() { return w.engine(); }
  Audio& audio() { return *e().module<Audio>(); }
  ClipRef clip(const std::string& path) { return e().resources().load<SoundData>(path); }
  AudioSource& speaker(const std::string& clipPath, const std::string& name = "Speaker") {
    auto& s = e().createObject(name)->addComponent<AudioSource>();
    if (!clipPath.empty()) s.setClip(clip(clipPath));
    return s;
  }
  std::vector<float> mix(int frames) {
    std::vector<float> out(std::size_t(frames) * Mixer::kChannels, -7.0f);
    audio().mixer().mixInto(out.data(), frames);
    return out;
  }
  static float peak(const std::vector<float>& v) {
    float m = 0;
    for (float x : v) m = std::max(m, std::fabs(x));
    return m;
  }
};

// ---------------------------------------------------------------- clips

TEST(AudioClipTest, LengthsComeFromFileHeadersOrTheManifest) {
  struct Case {
    const char* path;
    std::string file;  // empty: declared in the manifest only
    float seconds;
  };
  const std::vector<Case> cases = {
      {"Sounds/pcm16", wav(1, 1, 22050, 16, pcm16(constant(11025, 0.1f))), 0.5f},
      {"Sounds/pcm8stereo", wav(1, 2, 8000, 8, std::string(8000 * 2 * 3 / 4, char(128))), 0.75f},
      {"Sounds/float", wav(3, 2, 44100, 32, float32(constant(44100 * 2, 0.f))), 1.0f},
      {"Sounds/vorbis", vorbisFile(44100, 66150), 1.5f},
      {"Sounds/opus", opusFile(312, 48000 + 312), 1.0f},
      {"Sounds/declared", "", 0.8f},
  };
  std::map<std::string, std::string> files;
  std::string manifest = R"({"sounds": {"Sounds/declared": {"length": 0.8}}})";
  files["Resources/manifest.json"] = manifest;
  for (auto& c : cases)
    if (!c.file.empty()) files[std::string("Resources/") + c.path + (c.file.rfind("OggS", 0) == 0 ? ".ogg" : ".wav")] = c.file;
  World w(withFiles(files));
  for (auto& c : cases) {
    ClipRef r = w.engine().resources().load<SoundData>(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_NEAR(r->length, c.seconds, 1e-6) << c.path;
    EXPECT_EQ(r->lengthMicros, std::llround(double(c.seconds) * 1e6)) << c.path;
    EXPECT_EQ(r->silent(), c.file.empty()) << c.path;
  }
  EXPECT_FALSE(w.engine().resources().load<SoundData>("Sounds/nowhere"));
}

TEST(AudioClipTest, UnreadableClipsAreContentErrorsNamingTheFile) {
  struct Case {
    std::string file, bytes, mentions;
  };
  const std::vector<Case> cases = {
      {"Resources/Sounds/junk.wav", "definitely not audio", "Resources/Sounds/junk.wav: not a RIFF/WAVE"},
      {"Resources/Sounds/nodata.wav", wav(1, 1, 8000, 16, "").substr(0, 36 + 12), "no data chunk"},
      {"Resources/Sounds/zero.wav", wav(1, 0, 8000, 16, "abcd"), "bad channel count"},
      {"Resources/Sounds/adpcm.wav", wav(2, 2, 8000, 4, "abcd").replace(28, 4, le(0, 4)), "compressed WAV without a length"},
      {"Resources/Sounds/junk.ogg", "OggS but nothing after it", "Resources/Sounds/junk.ogg"},
      {"Resources/Sounds/flac.ogg", oggPage(1, 0, "\x7f" "FLAC" + std::string(40, '\0')), "neither Vorbis nor Opus"},
      {"Resources/manifest.json", R"({"sounds": {"Sounds/x": {"length": -1}}})", "sounds \"Sounds/x\": length"},
      {"Resources/manifest.json", R"({"sounds": {"Sounds/x": {"length": "long"}}})", "sounds \"Sounds/x\": length"},
  };
  for (auto& c : cases) {
    const std::string root = World::writeContent({{c.file, c.bytes}});
    try {
      World w(fromRoot(root));
      ADD_FAILURE() << c.file << " loaded";
    } catch (const ContentError& err) {
      EXPECT_NE(std::string(err.what()).find(c.mentions), std::string::npos) << err.what();
    }
    std::filesystem::remove_all(root);
  }
}

TEST(AudioClipTest, WavDecodesToStereoFloatAtTheMixerRate) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t frames;  // at 48 kHz
    float left, right;   // frame 0
  };
  std::string pcm24 = le(0x400000, 3) + le(0xC00000, 3);  // +0.5 left, -0.5 right
  const std::vector<Case> cases = {
      {"mono 16-bit at 24 kHz", wav(1, 1, 24000, 16, pcm16(constant(100, -0.25f))), 200, -0.25f, -0.25f},
      {"8-bit", wav(1, 1, 48000, 8, std::string(10, char(192))), 10, 0.5f, 0.5f},
      {"24-bit stereo", wav(1, 2, 48000, 24, pcm24 + pcm24), 2, 0.5f, -0.5f},
      {"float NaN and overdrive", wav(3, 2, 48000, 32, float32({std::nanf(""), 3.0f})), 1, 0.0f, 1.0f},
  };
  for (auto& c : cases) {
    std::vector<float> out;
    std::string why;
    ASSERT_TRUE(audio::decodeWav(c.bytes, 48000, out, &why)) << c.name << ": " << why;
    ASSERT_EQ(out.size(), c.frames * 2) << c.name;
    EXPECT_NEAR(out[0], c.left, 1e-4) << c.name;
    EXPECT_NEAR(out[1], c.right, 1e-4) << c.name;
  }
}

// ---------------------------------------------------------------- the mixer

TEST(AudioMixerTest, SumsVoicesTimesVolumeTimesMasterAndClamps) {
  struct Case {
    std::vector<std::pair<float, float>> voices;  // sample value, volume
    float master;
    float expected;
  };
  const std::vector<Case> cases = {
      {{{0.5f, 1.0f}}, 1.0f, 0.5f},
      {{{0.5f, 0.5f}, {0.2f, 1.0f}}, 1.0f, 0.45f},
      {{{0.5f, 1.0f}, {0.25f, 1.0f}}, 0.5f, 0.375f},
      {{{0.8f, 1.0f}, {0.8f, 1.0f}}, 1.0f, 1.0f},     // clamped
      {{{-0.8f, 1.0f}, {-0.8f, 1.0f}}, 1.0f, -1.0f},  // both ways
      {{{0.5f, 7.0f}}, 1.0f, 0.5f},                   // volumes clamp to 1
      {{{0.5f, 1.0f}}, std::nanf(""), 0.0f},          // a NaN master is silence
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Mixer m;
    for (auto [v, vol] : cases[i].voices)
      m.start(std::make_shared<const std::vector<float>>(constant(64, v)), vol, false);
    m.setMaster(cases[i].master);
    std::vector<float> out(8 * 2);
    m.mixInto(out.data(), 8);
    for (float x : out) ASSERT_FLOAT_EQ(x, cases[i].expected) << "case " << i;
  }
}

TEST(AudioMixerTest, VoicesEndWithTheirSamplesUnlessLooping) {
  Mixer m;
  auto three = std::make_shared<const std::vector<float>>(std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f});
  const Mixer::VoiceId once = m.start(three, 1, false);
  std::vector<float> out(5 * 2);
  m.mixInto(out.data(), 5);
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0, 0, 0}));
  EXPECT_FALSE(m.has(once));

  const Mixer::VoiceId looped = m.start(three, 1, true);
  m.mixInto(out.data(), 5);
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.1f, 0.1f, 0.2f, 0.2f}));
  EXPECT_TRUE(m.has(looped));

  EXPECT_EQ(m.start(std::make_shared<const std::vector<float>>(), 1, true), 0u);  // nothing to loop over
  EXPECT_EQ(m.voiceCount(), 1u);
}

// ---------------------------------------------------------------- AudioSource

// Play, then pause the game and mute everything: only the real clock ends the clip.
TEST_F(AudioSourceTest, IsPlayingFollowsTheClipsRealLengthWhateverTheScaleAndVolumes) {
  struct Case {
    const char* clip;
    float scale;
    int lastPlayingFrame;  // the clip ends on the frame after
  };
  const std::vector<Case> cases = {
      {"Sounds/silent08", 0.0f, 47}, {"Sounds/silent08", 3.0f, 47}, {"Sounds/silent08", 1.0f, 47},
      {"Sounds/tone", 0.0f, 14},  // the file's own 0.25 s, not the manifest's 9
      {"Sounds/tone", 3.0f, 14},
  };
  for (auto& c : cases) {
    AudioSource& s = speaker(c.clip);
    e().setTimeScale(1);
    const uint64_t f0 = e().frameNumber();
    s.play();
    e().setTimeScale(c.scale);
    Audio::setMasterVolume(0);
    s.setVolume(0);
    w.frames(c.lastPlayingFrame);
    EXPECT_TRUE(s.isPlaying()) << c.clip << " x" << c.scale << " after " << e().frameNumber() - f0 << " frames";
    w.frames(1);
    EXPECT_FALSE(s.isPlaying()) << c.clip << " x" << c.scale << " after " << e().frameNumber() - f0 << " frames";
    EXPECT_EQ(audio().mixer().voiceCount(), 0u) << "the mixer lets the voice go with the clock";
  }
}

TEST_F(AudioSourceTest, PlayWhilePlayingRestartsFromTheStart) {
  AudioSource& s = speaker("Sounds/ramp");
  s.play();
  mix(4800);  // 0.1 s into the clip
  w.frames(30);
  s.play();
  std::vector<float> first = mix(1);
  EXPECT_FLOAT_EQ(first[0], 0.0f) << "the mixer starts over at frame 0";
  EXPECT_FLOAT_EQ(mix(1)[0], 1.0f / 48000.0f);
  EXPECT_EQ(audio().mixer().voiceCount(), 1u);
  EXPECT_EQ(w.traceEvents("sound").size(), 2u);
  EXPECT_NE(w.traceEvents("sound")[1].find(R"("ev":"sound","object":"Speaker")"), std::string::npos);
  w.frames(59);
  EXPECT_TRUE(s.isPlaying()) << "1 s from the second play, not the first";
  w.frames(1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioSourceTest, PlayNeedsAClipAndALiveSource) {
  AudioSource& none = speaker("", "Mute");
  none.play();
  AudioSource& off = speaker("Sounds/tone", "Off");
  off.setEnabled(false);
  off.play();
  AudioSource& hidden = speaker("Sounds/tone", "Hidden");
  hidden.gameObject().setActive(false);
  hidden.play();
  EXPECT_FALSE(none.isPlaying());
  EXPECT_FALSE(off.isPlaying());
  EXPECT_FALSE(hidden.isPlaying());
  EXPECT_TRUE(w.traceEvents("sound").empty());
  EXPECT_EQ(audio().mixer().voiceCount(), 0u);
}

TEST_F(AudioSourceTest, ALoopingSourceNeverEndsAndUnloopedFinishesItsPass) {
  AudioSource& s = speaker("Sounds/half");
  s.setLoop(true);
  s.play();
  w.frames(600);
  EXPECT_TRUE(s.isPlaying());
  w.frames(10);   // a third into the current 0.5 s pass
  s.setLoop(false);
  w.frames(19);
  EXPECT_TRUE(s.isPlaying());
  w.frames(1);
  EXPECT_FALSE(s.isPlaying());

  AudioSource& tone = speaker("Sounds/tone", "Tone");
  tone.setLoop(true);
  tone.play();
  EXPECT_GT(peak(mix(48000 * 2)), 0.49f) << "2 s of a 0.25 s clip still sounds";
  EXPECT_GT(peak(mix(16)), 0.49f);
}

// The scene's speaker starts itself (playOnStart, looping, volume clamped); each way of ending
// it must silence the mixer too, and nothing brings it back.
TEST(AudioSourceStopTest, StopDisableDeactivateDestroyAndUnloadEndThePlay) {
  struct Case {
    const char* what;
    std::function<void(Engine&, AudioSource&)> act;
    bool sourceSurvives;
  };
  const std::vector<Case> cases = {
      {"stop", [](Engine&, AudioSource& s) { s.stop(); }, true},
      {"disable", [](Engine&, AudioSource& s) { s.setEnabled(false); }, true},
      {"deactivate the parent", [](Engine& e, AudioSource&) { e.find("Band")->setActive(false); }, true},
      {"clip change", [](Engine& e, AudioSource& s) { s.setClip(e.resources().load<SoundData>("Sounds/half")); }, true},
      {"destroy", [](Engine& e, AudioSource&) { e.destroy(e.find("Band")); }, false},
      {"scene unload", [](Engine& e, AudioSource&) { e.loadScene("Other"); }, false},
  };
  for (auto& c : cases) {
    World w(withFiles(soundFiles(), "Stage"));
    Engine& e = w.engine();
    w.frames(1);
    ObjectRef speaker = e.find("Speaker");
    Ref<AudioSource> s = speaker->getComponent<AudioSource>()->ref<AudioSource>();
    ASSERT_TRUE(s->isPlaying()) << c.what;
    EXPECT_EQ(s->volume(), 1.0f);
    ASSERT_EQ(e.module<Audio>()->mixer().voiceCount(), 1u);
    c.act(e, *s);
    w.frames(1);
    EXPECT_EQ(e.module<Audio>()->mixer().voiceCount(), 0u) << c.what;
    EXPECT_EQ(bool(s), c.sourceSurvives) << c.what;
    if (!s) continue;
    EXPECT_FALSE(s->isPlaying()) << c.what;
    s->setEnabled(true);
    s->gameObject().root().setActive(true);
    w.frames(120);
    EXPECT_FALSE(s->isPlaying()) << c.what << ": nothing resumes it";
  }
}

// A click played while the volume is 0, in the same callback that then sets it to 1, is heard.
TEST_F(AudioSourceTest, MasterVolumeIsReadAtMixTimeAndKeptAcrossLoads) {
  AudioSource& s = speaker("Sounds/tone");
  Audio::setMasterVolume(0);
  s.play();
  Audio::setMasterVolume(1);
  EXPECT_NEAR(peak(mix(256)), 0.5f, 1e-3);

  Audio::setMasterVolume(0);
  EXPECT_EQ(peak(mix(256)), 0.0f);

  Audio::setMasterVolume(0.25f);
  e().loadSceneNow("Other");
  EXPECT_EQ(Audio::masterVolume(), 0.25f);
  for (auto [in, out] : std::vector<std::pair<float, float>>{{2.0f, 1.0f}, {-1.0f, 0.0f}, {std::nanf(""), 0.0f}}) {
    Audio::setMasterVolume(in);
    EXPECT_EQ(Audio::masterVolume(), out) << in;
  }
}

// ---------------------------------------------------------------- the device

TEST_F(AudioSourceTest, HeadlessRunsNeverStartSdlAudio) {
  AudioSource& s = speaker("Sounds/tone");
  s.play();
  w.frames(5);
  EXPECT_FALSE(audio().deviceOpen());
  EXPECT_FALSE(AudioDevice::subsystemActive());
  EXPECT_TRUE(w.logs(LogLevel::warning).empty()) << "headless has no device to miss";
}

TEST(AudioDeviceTest, OpensOnTheDriverAndPullsFromOurMixer) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  Mixer m;
  m.start(std::make_shared<const std::vector<float>>(constant(48000 * 2, 0.5f)), 1, true);
  AudioDevice d;
  std::string why;
  if (!d.open(m, &why)) GTEST_SKIP() << "no audio driver here: " << why;
  EXPECT_TRUE(AudioDevice::subsystemActive());
  for (int i = 0; i < 200 && m.framesMixed() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(m.framesMixed(), 0u);
  d.close();
  EXPECT_FALSE(AudioDevice::subsystemActive()) << "closing hands SDL audio back";
}

}  // namespace
}  // namespace engine
