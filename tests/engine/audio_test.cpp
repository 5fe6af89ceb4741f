/*
 * Checks sound from file bytes to played samples: it builds WAV and Ogg files in memory, decodes
 * them, mixes voices, drives sources on scene objects and finally opens an output device. Two
 * measures of time run side by side: engine frames of 1/60 s, which decide whether a source counts
 * as playing, and frames pulled from the mixer at 48 kHz, which decide what is heard. Source tests
 * move the first by stepping the world and the second by asking the mixer directly. The test
 * sounds are steady levels, ramps or sines, so a few samples tell volume, position or pitch.
 */
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
#include <vorbis/vorbisenc.h>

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
  // Lowest byte first, so 0x400000 in three bytes gives 00 00 40. Past eight bytes it pads with
  // zeros, because shifting a 64-bit value by 64 or more is undefined.
  for (int i = 0; i < bytes; ++i) s.push_back(i < 8 ? char((v >> (8 * i)) & 0xFF) : '\0');
  return s;
}

// Builds a whole RIFF file around the given sample bytes. Nothing is checked, so tests can also
// ask for impossible files, such as one with no channels.
std::string wav(int format, int channels, int rate, int bits, const std::string& data) {
  // Bytes per frame: 2 channels of 16 bits give 4. The byte rate in the header is this times the
  // sample rate.
  const int align = channels * bits / 8;
  std::string fmt = le(uint32_t(format), 2) + le(uint32_t(channels), 2) + le(uint32_t(rate), 4) +
                    le(uint32_t(rate * align), 4) + le(uint32_t(align), 2) + le(uint32_t(bits), 2);
  std::string body = "WAVE";
  body += "fmt " + le(fmt.size(), 4) + fmt;
  // With this chunk the data chunk begins at byte 48: 12 for the RIFF head, 24 for the format
  // chunk, 12 for this one. A test further down cuts the file at that point.
  body += "LIST" + le(4, 4) + "INFO";  // an extra chunk before data, as editors write
  body += "data" + le(data.size(), 4) + data;
  // RIFF chunks start on even offsets, so odd data gets a padding byte. The chunk's own size
  // leaves it out, while the outer size counts it.
  if (data.size() % 2) body.push_back('\0');
  return "RIFF" + le(body.size(), 4) + body;
}

std::string pcm16(const std::vector<float>& samples) {
  std::string s;
  // 0.5 becomes 16383.5 and rounds to 16384. Going through int16_t and then uint16_t keeps the
  // two's complement bits of negative samples. Input must lie within -1 to 1, or the narrowing
  // changes the value.
  for (float v : samples) s += le(uint16_t(int16_t(std::lround(v * 32767.0f))), 2);
  return s;
}

std::string float32(const std::vector<float>& samples) {
  std::string s;
  for (float v : samples) {
    uint32_t bits;
    // Copies the bit pattern unchanged, so NaN and values above 1 reach the file, which the
    // decoding test relies on.
    std::memcpy(&bits, &v, 4);
    s += le(bits, 4);
  }
  return s;
}

// A real Ogg Vorbis file of the given interleaved samples, made with libvorbisenc.
std::string oggFile(const std::vector<float>& samples, int channels, int rate) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // Throws instead of returning an empty file, so a failed encoder set-up is not mistaken for a
  // decoding error.
  if (vorbis_encode_init_vbr(&vi, channels, rate, 0.4f) != 0) throw std::runtime_error("vorbis_encode_init_vbr");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1);
  std::string out;
  ogg_page og;
  // Moves finished pages to the output. Without flush, libogg hands over a page once enough has
  // gathered; with flush it gives up what it holds, even if the page is not full.
  auto pages = [&](bool flush) {
    while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
      out.append(reinterpret_cast<const char*>(og.header), std::size_t(og.header_len));
      out.append(reinterpret_cast<const char*>(og.body), std::size_t(og.body_len));
    }
  };
  ogg_packet h1, h2, h3;
  // A Vorbis stream opens with three header packets in this order. They are flushed at once,
  // because the first audio packet has to begin on a new page.
  vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
  ogg_stream_packetin(&os, &h1);
  ogg_stream_packetin(&os, &h2);
  ogg_stream_packetin(&os, &h3);
  pages(true);
  const std::size_t frames = samples.size() / std::size_t(channels);
  // Feeds blocks of up to 1024 frames and then one of zero. For 12000 frames that is eleven full
  // blocks, one of 736 and the empty one.
  for (std::size_t at = 0;; at += 1024) {
    const std::size_t n = at < frames ? std::min<std::size_t>(1024, frames - at) : 0;
    if (n) {
      // The encoder wants one array per channel, so the interleaved input is taken apart here.
      float** buf = vorbis_analysis_buffer(&vd, int(n));
      for (std::size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c) buf[c][i] = samples[(at + i) * std::size_t(channels) + std::size_t(c)];
    }
    // A count of zero tells the encoder that the input has ended, so this call has to run for the
    // empty block too. The loop below then drains the last packets before the break.
    vorbis_analysis_wrote(&vd, int(n));
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        pages(false);
      }
    }
    if (!n) break;
  }
  // Writes out whatever is left in a page that never filled; without this the end of the sound
  // could be missing.
  pages(true);
  // Cleared in roughly the reverse order of set-up. The encoder state was given a pointer to vi,
  // so vi goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

// The count is in frames, and each channel gets the same value. The wave starts at phase zero, so
// a length of whole cycles joins its own start without a jump.
std::vector<float> sineWave(std::size_t frames, int channels, int rate, double hz, float amp) {
  std::vector<float> v;
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) v.push_back(amp * float(std::sin(2 * M_PI * hz * double(i) / rate)));
  return v;
}

// The count is in samples, not frames, so a stereo caller passes twice the number of frames.
std::vector<float> constant(std::size_t n, float v) { return std::vector<float>(n, v); }

// ---------------------------------------------------------------- a small sound world

// tone: 0.25 s of 0.5 at 24 kHz mono; ramp: 1 s stereo at 48 kHz whose frame i holds i/48000.
std::map<std::string, std::string> soundFiles() {
  // Each sample states its own position, so a test that reads one value knows which frame the
  // mixer is at.
  std::vector<float> ramp;
  for (int i = 0; i < 48000; ++i) {
    ramp.push_back(float(i) / 48000.0f);
    ramp.push_back(float(i) / 48000.0f);
  }
  // The manifest claims 9 s for "tone" while its file holds 6000 frames at 24 kHz, 0.25 s: tests
  // use the clash to show that the file wins. "silent08" and "half" have no file at all, just a
  // declared length.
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

// The same options with mixing switched on, for the tests that read samples or count voices.
World::Options decoding(std::map<std::string, std::string> files) {
  World::Options o = withFiles(std::move(files));
  o.mixAudio = true;
  return o;
}

// Loads from a folder on disk instead of an in-memory list, for a test that writes the folder
// itself and has to remove it afterwards.
World::Options fromRoot(std::string root) {
  World::Options o;
  o.content = std::move(root);
  return o;
}

// Gives each test a world with the small sound set, and helpers to make a source and to pull
// samples from the mixer.
class AudioSourceTest : public ::testing::Test {
 protected:
  World w{decoding(soundFiles())};

  Engine& e() { return w.engine(); }
  Audio& audio() { return *e().module<Audio>(); }
  ClipRef clip(const std::string& path) { return e().resources().load<SoundData>(path); }
  // Makes an object with a source on it. With an empty path the source gets no clip, which is a
  // case of its own.
  AudioSource& speaker(const std::string& clipPath, const std::string& name = "Speaker") {
    auto& s = e().createObject(name)->addComponent<AudioSource>();
    if (!clipPath.empty()) s.setClip(clip(clipPath));
    return s;
  }
  std::vector<float> mix(int frames) {
    // Filled beforehand with a value no mix can give, so a sample the mixer failed to write stands
    // out as a peak of 7.
    std::vector<float> out(std::size_t(frames) * Mixer::kChannels, -7.0f);
    // Pulls straight from the mixer. This moves the voices on but not the engine's clock, which
    // decides whether a source is playing.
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
  // The lengths follow from frames over rate: 11025 / 22050 is 0.5, and 12000 bytes of 8-bit
  // stereo are 6000 frames, 0.75 s at 8 kHz. The byte 128 is silence in 8-bit WAV.
  const std::vector<Case> cases = {
      {"Sounds/pcm16", wav(1, 1, 22050, 16, pcm16(constant(11025, 0.1f))), 0.5f},
      {"Sounds/pcm8stereo", wav(1, 2, 8000, 8, std::string(8000 * 2 * 3 / 4, char(128))), 0.75f},
      {"Sounds/float", wav(3, 2, 44100, 32, float32(constant(44100 * 2, 0.f))), 1.0f},
      {"Sounds/vorbis", oggFile(sineWave(66150, 2, 44100, 440, 0.3f), 2, 44100), 1.5f},
      {"Sounds/vorbisMono", oggFile(sineWave(12000, 1, 24000, 440, 0.3f), 1, 24000), 0.5f},
      {"Sounds/declared", "", 0.8f},
  };
  std::map<std::string, std::string> files;
  std::string manifest = R"({"sounds": {"Sounds/declared": {"length": 0.8}}})";
  files["Resources/manifest.json"] = manifest;
  // A file that starts with "OggS" gets the .ogg ending and any other gets .wav. The declared clip
  // gets no file at all.
  for (auto& c : cases)
    if (!c.file.empty())
      files[std::string("Resources/") + c.path + (c.file.rfind("OggS", 0) == 0 ? ".ogg" : ".wav")] = c.file;
  World w(withFiles(files));
  for (auto& c : cases) {
    ClipRef r = w.engine().resources().load<SoundData>(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_NEAR(r->length, c.seconds, 1e-6) << c.path;
    // Microseconds must match exactly; rounding takes out the small error that 0.8 has as a float.
    EXPECT_EQ(r->lengthMicros, std::llround(double(c.seconds) * 1e6)) << c.path;
    EXPECT_EQ(r->silent(), c.file.empty()) << c.path;
  }
  // An unknown path gives an empty reference, not an exception.
  EXPECT_FALSE(w.engine().resources().load<SoundData>("Sounds/nowhere"));
}

TEST(AudioClipTest, UnreadableClipsAreContentErrorsNamingTheFile) {
  struct Case {
    std::string file, bytes, mentions;
  };
  // "nodata" keeps the first 48 bytes and so stops just before the data chunk. "adpcm" overwrites
  // bytes 28 to 31, the byte rate, with zero, which leaves no way to work out a length. For
  // "cut.ogg" just the file's name is expected, not a particular reason.
  const std::vector<Case> cases = {
      {"Resources/Sounds/junk.wav", "definitely not audio", "Resources/Sounds/junk.wav: not a RIFF/WAVE"},
      {"Resources/Sounds/nodata.wav", wav(1, 1, 8000, 16, "").substr(0, 36 + 12), "no data chunk"},
      {"Resources/Sounds/zero.wav", wav(1, 0, 8000, 16, "abcd"), "bad channel count"},
      {"Resources/Sounds/adpcm.wav", wav(2, 2, 8000, 4, "abcd").replace(28, 4, le(0, 4)),
       "compressed WAV without a length"},
      {"Resources/Sounds/junk.ogg", "OggS but nothing after it", "Resources/Sounds/junk.ogg: not an Ogg Vorbis file"},
      {"Resources/Sounds/cut.ogg", oggFile(sineWave(4800, 1, 24000, 440, 0.3f), 1, 24000).substr(0, 60),
       "Resources/Sounds/cut.ogg: "},
      {"Resources/manifest.json", R"({"sounds": {"Sounds/x": {"length": -1}}})", "sounds \"Sounds/x\": length"},
      {"Resources/manifest.json", R"({"sounds": {"Sounds/x": {"length": "long"}}})", "sounds \"Sounds/x\": length"},
  };
  for (auto& c : cases) {
    // Written outside the try block so that its path is still known for the clean-up below,
    // whether loading threw or not.
    const std::string root = World::writeContent({{c.file, c.bytes}});
    try {
      World w(fromRoot(root));
      // Marks a failure and goes on, so the folder is still removed and the remaining cases run.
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
  // A 24-bit sample has 2^23 as full scale, so 0x400000 is +0.5. 0xC00000 has its sign bit set and
  // reads as -0x400000, which is -0.5; a reader that forgot the sign would give 1.5.
  std::string pcm24 = le(0x400000, 3) + le(0xC00000, 3);  // +0.5 left, -0.5 right
  // Mono at 24 kHz comes out with twice the frames, 100 to 200, and the same value on both sides.
  // The 8-bit 192 is (192 - 128) / 128 = 0.5. In the float row, NaN becomes silence and 3 is cut
  // to 1.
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
    // The output is interleaved stereo whatever the input was, hence two values per frame.
    ASSERT_EQ(out.size(), c.frames * 2) << c.name;
    EXPECT_NEAR(out[0], c.left, 1e-4) << c.name;
    EXPECT_NEAR(out[1], c.right, 1e-4) << c.name;
  }
}

TEST(AudioClipTest, OggDecodesWholeOrAsAStreamAtItsOwnRate) {
  const std::string root =
      World::writeContent({{"Resources/Sounds/a.ogg", oggFile(sineWave(12000, 1, 24000, 440, 0.5f), 1, 24000)},
                           {"Resources/Sounds/b.ogg", oggFile(sineWave(4410, 2, 44100, 1000, 0.25f), 2, 44100)}});
  struct Case {
    const char* file;
    int rate, channels;
    std::size_t frames;
    double hz, rms;
  };
  // A sine's root mean square is its amplitude divided by the square root of two. Vorbis is lossy,
  // so the tone is judged by loudness and pitch and not sample by sample.
  for (const Case& c : {Case{"a.ogg", 24000, 1, 12000, 440, 0.5 / std::sqrt(2.0)},
                        Case{"b.ogg", 44100, 2, 4410, 1000, 0.25 / std::sqrt(2.0)}}) {
    const std::string file = root + "/Resources/Sounds/" + c.file;
    Mixer::Samples whole;
    std::string why;
    ASSERT_TRUE(audio::decodeOgg(file, whole, &why)) << why;
    EXPECT_EQ(whole.rate, c.rate);
    EXPECT_EQ(whole.channels, c.channels);
    ASSERT_EQ(whole.frames(), c.frames) << c.file;
    // the tone comes back: its loudness, and its pitch counted by rising zero crossings
    double sum = 0;
    int rises = 0;
    // Looks at the first channel alone; both channels were given the same wave.
    for (std::size_t i = 0; i < whole.frames(); ++i) {
      const float v = whole.data[i * std::size_t(c.channels)];
      sum += double(v) * v;
      // Skips the first frame, which has no predecessor. 440 Hz over 0.5 s gives about 220 rises,
      // and 1000 Hz over 0.1 s about 100.
      if (i && whole.data[(i - 1) * std::size_t(c.channels)] < 0 && v >= 0) ++rises;
    }
    EXPECT_NEAR(std::sqrt(sum / double(whole.frames())), c.rms, 0.02) << c.file;
    EXPECT_NEAR(rises / (double(c.frames) / c.rate), c.hz, c.hz * 0.02) << c.file;

    std::unique_ptr<Mixer::Stream> s = audio::openOggStream(file, &why);
    ASSERT_TRUE(s) << why;
    std::vector<float> got(whole.data.size() + 64);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass after a rewind reads the same samples
      std::size_t n = 0, k;
      while ((k = s->read(got.data() + n * std::size_t(c.channels), 500)) > 0) n += k;
      ASSERT_EQ(n, c.frames) << c.file;
      // Exact equality is fair here: both ways decode the same packets, so reading in pieces of up
      // to 500 frames may not change a sample.
      EXPECT_TRUE(std::equal(whole.data.begin(), whole.data.end(), got.begin())) << c.file;
      ASSERT_TRUE(s->rewind());
    }
  }
  std::string why;
  // A missing file gives a null stream and a reason in words, with no exception.
  EXPECT_FALSE(audio::openOggStream(root + "/Resources/Sounds/none.ogg", &why));
  EXPECT_EQ(why, "cannot open the file");
  std::filesystem::remove_all(root);
}

// ---------------------------------------------------------------- the mixer

Mixer::Pcm steady(std::size_t frames, float v) { return Mixer::stereo(constant(frames * 2, v)); }

// A stream of samples held in memory.
class MemoryStream : public Mixer::Stream {
 public:
  MemoryStream(std::vector<float> mono, int rate) : data_(std::move(mono)), rate_(rate) {}
  int rate() const override { return rate_; }
  int channels() const override { return 1; }
  std::size_t read(float* out, std::size_t frames) override {
    // Near the end this is fewer than asked for, and at the end 0, which is how the caller learns
    // that the stream is spent.
    const std::size_t n = std::min(frames, data_.size() - at_);
    std::copy_n(data_.begin() + std::ptrdiff_t(at_), n, out);
    at_ += n;
    return n;
  }
  bool rewind() override {
    at_ = 0;
    // Each return to the start is counted, so a test can see that a looping voice really began the
    // stream again.
    ++rewinds;
    return true;
  }
  int rewinds = 0;

 private:
  std::vector<float> data_;
  int rate_;
  // Never passes the size of the data, so the unsigned subtraction in read() cannot wrap round.
  std::size_t at_ = 0;
};

TEST(AudioMixerTest, SumsVoicesTimesVolumeTimesMasterUnderTheCeiling) {
  struct Case {
    std::vector<std::pair<float, float>> voices;  // sample value, volume
    float master;
    float expected;
  };
  // The second row is 0.5 * 0.5 + 0.2 = 0.45, the third (0.5 + 0.25) * 0.5 = 0.375. Rows four and
  // five would add up to 1.6 either way and must stop at the ceiling.
  const std::vector<Case> cases = {
      {{{0.5f, 1.0f}}, 1.0f, 0.5f},
      {{{0.5f, 0.5f}, {0.2f, 1.0f}}, 1.0f, 0.45f},
      {{{0.5f, 1.0f}, {0.25f, 1.0f}}, 0.5f, 0.375f},
      {{{0.8f, 1.0f}, {0.8f, 1.0f}}, 1.0f, Mixer::kCeiling},     // held under full scale
      {{{-0.8f, 1.0f}, {-0.8f, 1.0f}}, 1.0f, -Mixer::kCeiling},  // both ways
      {{{0.5f, 7.0f}}, 1.0f, 0.5f},                              // volumes clamp to 1
      {{{0.5f, 1.0f}}, std::nanf(""), 0.0f},                     // a NaN master is silence
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Mixer m;
    // Each voice gets a different made-up pointer as its key, so that the voices are not taken for
    // repeated hits of one clip. It is no real address and must not be followed.
    for (std::size_t k = 0; k < cases[i].voices.size(); ++k)
      m.start(steady(64, cases[i].voices[k].first), {reinterpret_cast<const void*>(k + 1), cases[i].voices[k].second});
    m.setMaster(cases[i].master);
    std::vector<float> out(8 * 2);
    m.mixInto(out.data(), 8);
    // Checks from the very first sample: volumes set before anything has sounded apply at once,
    // without a glide.
    for (float x : out) ASSERT_FLOAT_EQ(x, cases[i].expected) << "case " << i;
  }
}

TEST(AudioMixerTest, VoicesEndWithTheirSamplesUnlessLooping) {
  Mixer m;
  // Three stereo frames with different values, so the output shows exactly which frame was played
  // where.
  auto three = Mixer::stereo({0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f});
  const Mixer::VoiceId once = m.start(three, {});
  std::vector<float> out(5 * 2);
  m.mixInto(out.data(), 5);
  // The voice ends inside the buffer, and the rest must be written as zeros, not left as it was.
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0, 0, 0, 0}));
  EXPECT_FALSE(m.has(once));

  const Mixer::VoiceId looped = m.start(three, {nullptr, 1, true});
  m.mixInto(out.data(), 5);
  // The wrap falls inside one buffer: frames three and four of the output are frames zero and one
  // of the clip.
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f, 0.3f, 0.3f, 0.1f, 0.1f, 0.2f, 0.2f}));
  EXPECT_TRUE(m.has(looped));

  // An id of 0 means that no voice was started. The count below still shows the looping voice
  // alone.
  EXPECT_EQ(m.start(Mixer::stereo({}), {nullptr, 1, true}), 0u);  // nothing to loop over
  EXPECT_EQ(m.voiceCount(), 1u);
}

TEST(AudioMixerTest, ClipsAtOtherRatesAreResampledAndLoopingStreamsRunOnAcrossTheSeam) {
  // A 24 kHz mono tone of whole cycles: at 48 kHz it lasts twice as many frames, and looped it
  // goes on with no jump where the stream starts again.
  const int frames = 2400;  // 0.1 s: 44 cycles of 440 Hz
  auto tone = sineWave(frames, 1, 24000, 440, 0.5f);
  Mixer m;
  // The mixer takes ownership. The raw pointer is kept just to read the counter, and it stays good
  // because the looping voice keeps its stream.
  auto* raw = new MemoryStream(tone, 24000);
  ASSERT_NE(m.start(std::unique_ptr<Mixer::Stream>(raw), {nullptr, 1, true}), 0u);
  // Room for three passes, since 2400 frames at 24 kHz become 4800 at 48 kHz.
  std::vector<float> out(4800 * 3 * 2);
  for (std::size_t at = 0; at < out.size(); at += 1024 * 2)
    m.mixInto(out.data() + at, int(std::min<std::size_t>(1024, (out.size() - at) / 2)));
  EXPECT_GE(raw->rewinds, 2);                                      // (it reads a little ahead)
  // A sine changes fastest at zero: 2 * pi * 440 / 48000 * 0.5 is about 0.029 per frame, plus 5
  // percent to spare. A click at the seam or at a buffer's edge would be larger.
  const float most = float(2 * M_PI * 440 / 48000 * 0.5) * 1.05f;  // the largest step of the tone itself
  for (std::size_t i = 2; i < out.size(); i += 2) ASSERT_LE(std::fabs(out[i] - out[i - 2]), most) << "frame " << i / 2;

  Mixer once;
  auto mono = std::make_shared<Mixer::Samples>();
  mono->rate = 24000;
  mono->channels = 1;
  mono->data = constant(100, 0.25f);
  once.start(mono, {});
  std::vector<float> two(300 * 2);
  once.mixInto(two.data(), 300);
  // 100 frames at 24 kHz last 200 frames here, so frame 198 still holds the value and frame 200 is
  // silent. Frame 199, right at the edge, is not tested.
  EXPECT_FLOAT_EQ(two[2 * 198], 0.25f);
  EXPECT_FLOAT_EQ(two[2 * 198 + 1], 0.25f) << "mono plays on both sides";
  EXPECT_FLOAT_EQ(two[2 * 200], 0.0f);
  EXPECT_EQ(once.voiceCount(), 0u);
}

TEST(AudioMixerTest, ACrowdOfOneClipIsThinnedAndTheMixNeverReachesFullScale) {
  Mixer m;
  const int clips = 30;
  std::vector<Mixer::Pcm> pcm;
  for (int k = 0; k < clips; ++k) pcm.push_back(steady(48000, 0.6f));
  int started = 0;
  // 200 hits of one clip in one frame: only the first sounds
  for (int i = 0; i < 200; ++i) started += m.start(pcm[0], {pcm[0].get(), 1, false, 1000}) != 0;
  EXPECT_EQ(started, 1);
  // every 50 ms: up to three at once
  for (int i = 1; i < 10; ++i) started += m.start(pcm[0], {pcm[0].get(), 1, false, 1000 + 50000 * i}) != 0;
  EXPECT_EQ(started, 3);
  // thirty different clips: twelve short voices in all
  for (int k = 1; k < clips; ++k) m.start(pcm[std::size_t(k)], {pcm[std::size_t(k)].get(), 1, false, 1000});
  EXPECT_EQ(m.voiceCount(), 12u);
  {
    // the twelfth starts at half its volume: twelve sound as loud as three
    Mixer alone;
    for (int k = 0; k < 12; ++k) alone.start(pcm[std::size_t(k)], {pcm[std::size_t(k)].get(), 1, false, 1000});
    std::vector<float> one(2);
    alone.mixInto(one.data(), 1);
    float expect = 0;
    // From the fourth voice on, the k-th is turned down by the square root of 3 / k: 0.87 for the
    // fourth, 0.5 for the twelfth. The sum is about 5.3, so the ceiling is what the mix must show.
    for (int k = 1; k <= 12; ++k) expect += 0.6f * std::min(1.0f, std::sqrt(3.0f / float(k)));
    EXPECT_NEAR(one[0], std::min(expect, Mixer::kCeiling), 1e-4);
  }
  // music is never held back
  EXPECT_NE(m.start(steady(4800, 0.1f), {nullptr, 1, true}), 0u);
  EXPECT_NE(m.start(std::make_unique<MemoryStream>(constant(4800, 0.1f), 48000), {}), 0u);
  EXPECT_EQ(m.voiceCount(), 14u);

  std::vector<float> out(48000 * 2);
  for (std::size_t at = 0; at < out.size(); at += 1024 * 2)
    m.mixInto(out.data() + at, int(std::min<std::size_t>(1024, (out.size() - at) / 2)));
  float top = 0;
  for (float x : out) top = std::max(top, std::fabs(x));
  // Checked over a full second, so the moment the crowd begins and the stretch after it are both
  // covered.
  EXPECT_LE(top, Mixer::kCeiling);
  EXPECT_GT(top, 0.8f) << "held under the ceiling, not pushed far below it";
}

TEST(AudioMixerTest, VolumeChangesGlideOverAFewMilliseconds) {
  Mixer m;
  const Mixer::VoiceId v = m.start(steady(4800, 0.5f), {nullptr, 1, true});
  std::vector<float> out(256 * 2);
  m.mixInto(out.data(), 256);
  // The volume drops from full to nothing between two buffers, the worst case for an audible
  // click.
  m.setVolume(v, 0);
  m.mixInto(out.data(), 256);
  // At most 0.005 per frame means that the fall from 0.5 takes at least 100 frames, about 2 ms. By
  // frame 200 it must have reached exact silence.
  for (std::size_t i = 2; i < out.size(); i += 2)
    ASSERT_LE(std::fabs(out[i] - out[i - 2]), 0.5f / 100) << "a step at " << i / 2;
  EXPECT_GT(out[0], 0.49f);
  EXPECT_EQ(out[2 * 200], 0.0f) << "silent after the glide";
  // The voice rises while the master falls. Both glide and multiply, so the product stays small at
  // the start and ends at zero.
  m.setVolume(v, 1);
  m.setMaster(0);
  m.mixInto(out.data(), 256);
  EXPECT_LT(out[2], 0.01f);
  EXPECT_EQ(out[2 * 255], 0.0f);
}

// The device runs silence from launch; the sound switch, saved off, mutes before the menu's music
// starts: that music must not blip at full volume while the mute glides in.
TEST(AudioMixerTest, AMuteWhileNothingSoundsHoldsFromTheFirstSample) {
  Mixer m;
  std::vector<float> out(256 * 2);
  // Mixes some silence first, so this is a mixer already running and not a new one, for which any
  // setting would hold at once.
  m.mixInto(out.data(), 256);
  m.setMaster(0);
  m.start(steady(4800, 0.5f), {nullptr, 1, true});
  m.mixInto(out.data(), 256);
  for (float x : out) ASSERT_EQ(x, 0.0f);
  m.setMaster(1);  // while it sounds: the glide again
  m.mixInto(out.data(), 256);
  // Now a voice is sounding, so the level climbs from near zero and is full by the end of the
  // buffer.
  EXPECT_LT(out[0], 0.1f);
  EXPECT_GT(out[2 * 255], 0.49f);
}

// ---------------------------------------------------------------- AudioSource

// Play, then pause the game and mute everything: only the real clock ends the clip.
TEST_F(AudioSourceTest, IsPlayingFollowsTheClipsRealLengthWhateverTheScaleAndVolumes) {
  struct Case {
    const char* clip;
    float scale;
    int lastPlayingFrame;  // the clip ends on the frame after
  };
  // 0.8 s is 48 frames, so the source still plays after 47. The tone's 0.25 s is 15 frames, so it
  // plays after 14.
  const std::vector<Case> cases = {
      {"Sounds/silent08", 0.0f, 47}, {"Sounds/silent08", 3.0f, 47},
      {"Sounds/silent08", 1.0f, 47}, {"Sounds/tone", 0.0f, 14},  // the file's own 0.25 s, not the manifest's 9
      {"Sounds/tone", 3.0f, 14},
  };
  for (auto& c : cases) {
    AudioSource& s = speaker(c.clip);
    e().setTimeScale(1);
    const uint64_t f0 = e().frameNumber();
    // Started at normal scale and volume, with the changes made afterwards, so the test also
    // covers a play already under way.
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
  // Moves the mixer into the clip before the second play; otherwise starting over could not be
  // told from carrying on.
  mix(4800);  // 0.1 s into the clip
  w.frames(30);
  s.play();
  // The ramp's first frame holds 0 and the next 1/48000, so these two reads prove both the restart
  // and that the voice moves on from there.
  std::vector<float> first = mix(1);
  EXPECT_FLOAT_EQ(first[0], 0.0f) << "the mixer starts over at frame 0";
  EXPECT_FLOAT_EQ(mix(1)[0], 1.0f / 48000.0f);
  EXPECT_EQ(audio().mixer().voiceCount(), 1u);
  // Each play() leaves its own trace event, a restart as well.
  EXPECT_EQ(w.traceEvents("sound").size(), 2u);
  EXPECT_NE(w.traceEvents("sound")[1].find(R"("ev":"sound","object":"Speaker")"), std::string::npos);
  // The first play began 30 frames earlier and would have ended after another 30. Still playing at
  // 59 means that the end was counted anew.
  w.frames(59);
  EXPECT_TRUE(s.isPlaying()) << "1 s from the second play, not the first";
  w.frames(1);
  EXPECT_FALSE(s.isPlaying());
}

// Three ways in which play() must do nothing: no clip, a disabled component, an inactive object.
// There is no error, no trace event and no voice.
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
  // 600 frames are twenty passes of 30 frames, so the loop stands exactly at the start of a pass.
  w.frames(600);
  EXPECT_TRUE(s.isPlaying());
  w.frames(10);  // a third into the current 0.5 s pass
  s.setLoop(false);
  // Together with the 10 frames before, this makes 29 of the pass's 30; the source ends with the
  // pass, not at the moment looping is switched off.
  w.frames(19);
  EXPECT_TRUE(s.isPlaying());
  w.frames(1);
  EXPECT_FALSE(s.isPlaying());

  AudioSource& tone = speaker("Sounds/tone", "Tone");
  tone.setLoop(true);
  tone.play();
  EXPECT_GT(peak(mix(48000 * 2)), 0.49f) << "2 s of a 0.25 s clip still sounds";
  // The first read could be satisfied by the opening quarter second alone; this one proves that
  // there is still sound after two seconds.
  EXPECT_GT(peak(mix(16)), 0.49f);
}

// The scene's speaker starts itself (playOnStart, looping, volume clamped); each way of ending
// it must silence the mixer too, and nothing brings it back.
TEST(AudioSourceStopTest, StopDisableDeactivateDestroyAndUnloadEndThePlay) {
  struct Case {
    const char* what;
    std::function<void(Engine&, AudioSource&)> act;
    // False where the object itself goes away, so the checks on the source afterwards must be
    // skipped.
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
    // A new world for each case, since several of them destroy or replace the scene.
    World::Options o = decoding(soundFiles());
    o.scene = "Stage";
    World w(o);
    Engine& e = w.engine();
    w.frames(1);
    ObjectRef speaker = e.find("Speaker");
    // A checked reference that turns empty when its component is destroyed, which a plain
    // reference could not show.
    Ref<AudioSource> s = speaker->getComponent<AudioSource>()->ref<AudioSource>();
    ASSERT_TRUE(s->isPlaying()) << c.what;
    // The scene asks for 2.5, and the source holds it to 1.
    EXPECT_EQ(s->volume(), 1.0f);
    ASSERT_EQ(e.module<Audio>()->mixer().voiceCount(), 1u);
    c.act(e, *s);
    // Gives the requests to destroy or to change scene a frame to be carried out.
    w.frames(1);
    EXPECT_EQ(e.module<Audio>()->mixer().voiceCount(), 0u) << c.what;
    EXPECT_EQ(bool(s), c.sourceSurvives) << c.what;
    if (!s) continue;
    EXPECT_FALSE(s->isPlaying()) << c.what;
    // Undoes whichever of the two the case switched off, the component or the parent. Being live
    // again must not restart the sound, not even with playOnStart set.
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
  // The first sample mixed already uses the new master volume; the value at the time of play() was
  // not stored with the voice.
  EXPECT_NEAR(peak(mix(256)), 0.5f, 1e-3);

  Audio::setMasterVolume(0);
  mix(256);  // the mute glides in over a few milliseconds
  EXPECT_EQ(peak(mix(256)), 0.0f);

  // The setting belongs to the whole program and not to a scene, so loading another scene has to
  // leave it as it is.
  Audio::setMasterVolume(0.25f);
  e().loadSceneNow("Other");
  EXPECT_EQ(Audio::masterVolume(), 0.25f);
  // Values outside 0 to 1 are clamped, and NaN counts as silence.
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
  // Asks about SDL's audio subsystem too, since it could be running without a device of ours being
  // open.
  EXPECT_FALSE(AudioDevice::subsystemActive());
  EXPECT_TRUE(w.logs(LogLevel::warning).empty()) << "headless has no device to miss";
}

TEST(AudioDeviceTest, OpensOnTheDriverAndPullsFromOurMixer) {
  // The last argument leaves a driver that is already chosen in the environment alone.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // Declared before the device so that it outlives it: an open device keeps pulling samples from
  // this mixer.
  Mixer m;
  m.start(steady(48000, 0.5f), {nullptr, 1, true});
  AudioDevice d;
  std::string why;
  // A machine without a usable driver skips the test instead of failing it.
  if (!d.open(m, &why)) GTEST_SKIP() << "no audio driver here: " << why;
  EXPECT_TRUE(AudioDevice::subsystemActive());
  // SDL asks for samples on its own thread, so the test polls for up to two seconds and stops as
  // soon as something has been mixed.
  for (int i = 0; i < 200 && m.framesMixed() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(m.framesMixed(), 0u);
  d.close();
  EXPECT_FALSE(AudioDevice::subsystemActive()) << "closing hands SDL audio back";
}

}  // namespace
}  // namespace engine
