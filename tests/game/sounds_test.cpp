// The game's sounds: every clip its content and code name is a real one of the right kind, and what
// a player hears in the menu and in a crowded battle (pulled from the engine's own mixer, frame by
// frame) is sound most of the time and never reaches full scale.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "arena.h"
#include "battle/register.h"
#include "engine/audio/audio.h"
#include "engine/audio/decode.h"
#include "engine/audio/sound.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/testing/world.h"
#include "menu_shipped.h"

namespace {

using engine::testing::World;
namespace fs = std::filesystem;

// Every string "Sounds/…" in the content's data, and which of them a looping source plays.
void collect(const nlohmann::json& j, std::set<std::string>& all, std::set<std::string>& looped) {
  if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (s.rfind("Sounds/", 0) == 0) all.insert(s);
  } else if (j.is_object()) {
    if (j.value("type", "") == "AudioSource" && j.value("loop", false) && j.contains("clip") && j["clip"].is_string())
      looped.insert(j["clip"].get<std::string>());
    for (const auto& [k, v] : j.items()) {
      if (k.rfind("Sounds/", 0) == 0) all.insert(k);  // the manifest's keys
      collect(v, all, looped);
    }
  } else if (j.is_array()) {
    for (const auto& v : j) collect(v, all, looped);
  }
}

bool isMusic(const std::string& p) {
  return p.rfind("Sounds/levels/", 0) == 0 || p.rfind("Sounds/Video/", 0) == 0 || p == "Sounds/Menu/Theme";
}
bool isStinger(const std::string& p) { return p.rfind("Sounds/other/", 0) == 0 || p.rfind("Sounds/MW_", 0) == 0; }

float rms(const float* x, std::size_t n, std::size_t stride) {
  double s = 0;
  for (std::size_t i = 0; i < n; ++i) s += double(x[i * stride]) * x[i * stride];
  return n ? float(std::sqrt(s / double(n))) : 0.0f;
}

TEST(GameSounds, EveryNamedSoundIsARealClipOfItsKind) {
  World w(menu_shipped::mainMenu());
  std::set<std::string> named, looped;
  for (const auto& f : fs::recursive_directory_iterator(std::string(FORTYLANES_CONTENT) + "/Resources")) {
    if (f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    collect(nlohmann::json::parse(in), named, looped);
  }
  for (const std::string& p : w.registry().needs().sounds) named.insert(p);  // what the code loads by path
  for (const std::string& p : named)
    if (p.rfind("Sounds/levels/", 0) == 0) looped.insert(p);  // the act music loops on "theme"
  ASSERT_GT(named.size(), 90u);
  std::map<std::string, std::string> byContent;  // each sound is its own: no two files the same

  for (const std::string& path : named) {
    SCOPED_TRACE(path);
    engine::ClipRef clip = w.engine().resources().load<engine::SoundData>(path);
    ASSERT_TRUE(clip) << "no such sound";
    ASSERT_FALSE(clip->silent()) << "a silent stand-in";
    engine::Mixer::Samples s;
    std::string why;
    const std::string file = std::string(FORTYLANES_CONTENT) + "/Resources/" + path + ".ogg";
    ASSERT_TRUE(engine::audio::decodeOgg(file, s, &why)) << why;
    const std::size_t ch = std::size_t(s.channels), frames = s.frames();
    EXPECT_NEAR(double(frames) / s.rate, clip->length, 1e-3) << "the length the game waits on";
    std::ifstream raw(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    auto [same, fresh] = byContent.emplace(bytes, path);
    EXPECT_TRUE(fresh) << "the same file as " << same->second;

    if (isMusic(path)) {
      EXPECT_GE(clip->length, 15.0f);
      // no silent stretch: every second carries the tune
      for (std::size_t at = 0; at + std::size_t(s.rate) <= frames; at += std::size_t(s.rate))
        EXPECT_GT(rms(s.data.data() + at * ch, std::size_t(s.rate), ch), 0.02f)
            << "second " << at / std::size_t(s.rate);
    } else if (isStinger(path)) {
      EXPECT_GE(clip->length, 3.0f);
      EXPECT_LE(clip->length, 8.0f);
    } else {
      EXPECT_GE(clip->length, 0.05f);
      EXPECT_LE(clip->length, 3.5f);
    }
    float top = 0, loudest = 0;
    const std::size_t win = std::size_t(s.rate) / 20;
    for (std::size_t i = 0; i < s.data.size(); ++i) top = std::max(top, std::fabs(s.data[i]));
    for (std::size_t at = 0; at + win <= frames; at += win / 2)
      loudest = std::max(loudest, rms(s.data.data() + at * ch, win, ch));
    EXPECT_GT(top, 0.1f) << "heard";
    EXPECT_GT(loudest, 0.03f) << "heard";
    EXPECT_LT(top, 0.97f) << "headroom under full scale";

    if (looped.count(path)) {
      // the last sample runs on into the first: no bigger a step than the clip itself takes
      std::vector<float> steps;
      for (std::size_t i = 1; i < frames; ++i) steps.push_back(std::fabs(s.data[i * ch] - s.data[(i - 1) * ch]));
      std::nth_element(steps.begin(), steps.begin() + std::ptrdiff_t(steps.size() * 999 / 1000), steps.end());
      const float seam = std::fabs(s.data[0] - s.data[(frames - 1) * ch]);
      EXPECT_LE(seam, steps[steps.size() * 999 / 1000]) << "a click where the loop goes round";
    }
  }
}

// Seconds of the mix that are heard (RMS over -40 dBFS) and samples at full scale.
struct Heard {
  std::vector<float> perSecond;
  std::size_t full = 0, samples = 0;
  int heardSeconds() const {
    return int(std::count_if(perSecond.begin(), perSecond.end(), [](float r) { return r > 0.01f; }));
  }
};

// Runs seconds of the world, mixing 1/60 s of sound after each frame, as the device would.
Heard listen(World& w, double seconds, const std::function<void(int)>& each = {}) {
  engine::Mixer& m = w.engine().module<engine::Audio>()->mixer();
  const int perFrame = m.rate() / 60;
  std::vector<float> buf(std::size_t(perFrame) * 2), second;
  Heard h;
  const int frames = int(seconds * 60);
  for (int f = 0; f < frames; ++f) {
    if (each) each(f);
    w.frame();
    m.mixInto(buf.data(), perFrame);
    for (float v : buf) {
      h.full += std::fabs(v) >= 0.999f;
      second.push_back(v);
    }
    h.samples += buf.size();
    if (second.size() >= std::size_t(m.rate()) * 2) {
      h.perSecond.push_back(rms(second.data(), second.size(), 1));
      second.clear();
    }
  }
  return h;
}

TEST(GameSounds, TheMenuIsHeardFromItsFirstSecondUntilTheSoundSwitchMutesIt) {
  World::Options o = menu_shipped::mainMenu();
  o.mixAudio = true;
  World w(o);
  Heard h = listen(w, 20);
  EXPECT_EQ(h.heardSeconds(), int(h.perSecond.size())) << "the menu's music plays throughout";
  EXPECT_EQ(h.full, 0u);
  EXPECT_TRUE(w.logs(engine::LogLevel::warning).empty()) << w.logs(engine::LogLevel::warning).front();

  // The sound switch (top left on the main screen) mutes all of it, the music too, and brings it back.
  ASSERT_TRUE(w.tap("BackBut"));
  Heard muted = listen(w, 3);
  EXPECT_EQ(muted.heardSeconds(), 0);
  EXPECT_EQ(muted.perSecond.back(), 0.0f) << "once the mute has glided in, nothing at all";
  ASSERT_TRUE(w.tap("BackBut"));
  Heard back = listen(w, 2);
  EXPECT_EQ(back.heardSeconds(), 2);
}

// Level 5: the miniboss's music, its dialog closed, then a hero sent every 0.7 s for a minute and a
// half: thousands of blows, and still music under them and never a clipped sample.
TEST(GameSounds, ACrowdedBattleIsHeardMostOfTheTimeAndNeverClips) {
  World::Options o = test_arena::battleScene(5);
  o.mixAudio = true;
  World w(o);
  const char* heroes[] = {"WarriorBut", "ArcherBut", "ThugBut", "CasterBut"};
  int sent = 0;
  Heard h = listen(w, 90, [&](int f) {
    if (f == 120 && w.engine().find("dialogPanel")) w.tap("dialogPanel");
    if (f > 150 && f % 42 == 0) {
      if (engine::ObjectRef b = w.engine().find(heroes[sent % 4])) {
        w.tap(heroes[sent % 4]);
        ++sent;
      }
    }
  });
  const std::size_t plays = w.traceEvents("sound").size();
  EXPECT_GT(plays, 500u) << "a crowd's worth of sounds";
  EXPECT_GE(h.heardSeconds() * 10, int(h.perSecond.size()) * 8) << "heard in at least 80% of the seconds";
  EXPECT_LE(h.full * 1000, h.samples) << "at most 0.1% of the samples at full scale";
  EXPECT_EQ(h.full, 0u);
  EXPECT_LT(*std::max_element(h.perSecond.begin(), h.perSecond.end()), 0.3f) << "a crowd, not a wall of noise";
}

}  // namespace
