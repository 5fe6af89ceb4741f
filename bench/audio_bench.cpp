// What one device callback costs: it runs on the audio thread every ~21 ms at 48 kHz / 1024 frames.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/audio/decode.h"
#include "engine/audio/mixer.h"

namespace {

void BM_MixCallback(benchmark::State& state) {
  const int voices = int(state.range(0));
  engine::Mixer m;
  auto pcm = engine::Mixer::stereo(std::vector<float>(48000 * 2, 0.25f));
  for (int i = 0; i < voices; ++i) m.start(pcm, {nullptr, 0.8f, true});
  m.setMaster(0.9f);
  std::vector<float> out(1024 * 2);
  for (auto _ : state) {
    m.mixInto(out.data(), 1024);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["voices"] = voices;
}
BENCHMARK(BM_MixCallback)->Arg(1)->Arg(8)->Arg(32);

// First play of a one-second 44.1 kHz clip: decode plus resampling to the mixer's rate.
void BM_DecodeWavFirstUse(benchmark::State& state) {
  const int rate = 44100, frames = 44100;
  auto le = [](uint32_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
    return s;
  };
  std::string data(std::size_t(frames) * 4, '\x10');
  std::string fmt = le(1, 2) + le(2, 2) + le(rate, 4) + le(rate * 4, 4) + le(4, 2) + le(16, 2);
  std::string body = "WAVEfmt " + le(16, 4) + fmt + "data" + le(uint32_t(data.size()), 4) + data;
  const std::string file = "RIFF" + le(uint32_t(body.size()), 4) + body;
  std::vector<float> out;
  for (auto _ : state) {
    engine::audio::decodeWav(file, engine::Mixer::kDefaultRate, out, nullptr);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_DecodeWavFirstUse)->Unit(benchmark::kMillisecond);

}  // namespace
