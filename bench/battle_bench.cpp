// A whole battle without drawing: one level at x3 for three simulated minutes, the player
// sending a hero whenever the purse and a ready button allow. Prints per-frame times (over the
// battle, that is until a wall falls, and over the frames with at least the crowd alive) and the
// peaks of live units and touching collider pairs.
//   battle_bench [level] [seconds] [crowd] [--trace]   (defaults: 80, 180, 0)
// With a crowd of N, heroes go out and extra enemies of the level's kinds enter only while fewer
// than N units live, so the crowd stays near N whatever the purse pays.
// The game writes a trace only when asked, so the frames are timed without one; --trace keeps
// one in memory, as the test harness always did (and the figures of older builds include).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/battle_world.h"
#include "engine/physics/physics.h"

// Under callgrind, --frame-counts writes one profile per crowded frame (and counts nothing in
// between), which bench/frame_costs.py turns into instructions per frame: its mean and its worst.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_FRAME_COUNTS 1
#endif

namespace {

// Takes a flag out of the arguments; true if it was there.
bool takeFlag(int& argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == flag) {
      for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
      --argc;
      return true;
    }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool trace = takeFlag(argc, argv, "--trace");
  const bool frameCounts = takeFlag(argc, argv, "--frame-counts");
#ifndef BENCH_FRAME_COUNTS
  if (frameCounts) {
    std::fprintf(stderr, "battle_bench: --frame-counts needs valgrind's headers at build time\n");
    return 2;
  }
#endif
  int level = argc > 1 ? std::atoi(argv[1]) : 80;
  double seconds = argc > 2 ? std::atof(argv[2]) : 180.0;
  int crowd = argc > 3 ? std::atoi(argv[3]) : 0;
  if (level < 1 || level > 80 || !(seconds > 0)) {
    std::fprintf(stderr, "usage: battle_bench [level 1..80] [simulated seconds] [crowd] [--trace] [--frame-counts]\n");
    return 2;
  }
  engine::testing::World::Options options = bench::battleWorld(level);
  options.trace = trace;
  engine::testing::World w(options);
  w.frame();
  if (level % 5 == 0) {
    w.runFor(0.5);
    w.tap("dialogPanel");
  }
  engine::Engine& e = w.engine();
  auto* physics = e.module<engine::PhysicsWorld>();
  bench::Flood flood(e, level);
  StartBattle& sb = flood.battle();

  using Clock = std::chrono::steady_clock;
  struct Figures {
    double total = 0, worst = 0;
    long frames = 0;
    void add(double ms) {
      total += ms;
      worst = std::max(worst, ms);
      ++frames;
    }
    double mean() const { return frames ? total / double(frames) : 0.0; }
  } all, battle, crowded;
  std::size_t peakUnits = 0, peakContacts = 0;
  double endedAt = -1;
  const int64_t begin = e.scaledMicros();
  const int64_t until = begin + int64_t(seconds * 1e6);
  while (e.scaledMicros() < until && !e.finished()) {
    flood.beforeFrame(std::size_t(std::max(crowd, 0)), bench::Flood::Heroes::belowCrowd);
    const bool fighting = sb.resultSide().empty();
    // A frame counts as crowded by the units alive as it starts.
    const bool crowdedFrame = fighting && crowd > 0 && bench::liveUnits() >= std::size_t(crowd);
#ifdef BENCH_FRAME_COUNTS
    if (frameCounts) CALLGRIND_ZERO_STATS;
#endif
    auto t0 = Clock::now();
    w.frame();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
#ifdef BENCH_FRAME_COUNTS
    if (frameCounts && crowdedFrame) CALLGRIND_DUMP_STATS_AT("crowded frame");
#endif
    all.add(ms);
    if (fighting) battle.add(ms);
    else if (endedAt < 0) endedAt = double(e.scaledMicros() - begin) / 1e6;
    const std::size_t now = bench::liveUnits();
    if (crowdedFrame) crowded.add(ms);
    peakUnits = std::max(peakUnits, now);
    if (physics) peakContacts = std::max(peakContacts, physics->contactCount());
  }
  std::printf("level %d, crowd %d, %.0f simulated s at x3: %ld frames, mean %.3f ms, worst %.3f ms per frame\n", level,
              crowd, seconds, all.frames, all.mean(), all.worst);
  if (endedAt >= 0)
    std::printf("  the battle (until \"%s\" won, at %.1f s): %ld frames, mean %.3f ms, worst %.3f ms\n",
                sb.resultSide().c_str(), endedAt, battle.frames, battle.mean(), battle.worst);
  else std::printf("  the battle ran all the time\n");
  if (crowd > 0)
    std::printf("  frames of the battle with at least %d live units: %ld, mean %.3f ms, worst %.3f ms\n", crowd,
                crowded.frames, crowded.mean(), crowded.worst);
  std::printf("  peaks: %zu live units, %zu touching pairs\n", peakUnits, peakContacts);
  return 0;
}
