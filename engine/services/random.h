#pragma once
// Seeded random numbers for gameplay. The same seed gives the same stream on
// every platform and library version, so replays and tests stay stable.
#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  // The 64-bit seed is fed to the generator as std::seed_seq{low 32 bits,
  // high 32 bits}, so seeds that differ only in the high half still differ.
  explicit Random(uint64_t seed = 0);
  void seed(uint64_t seed);

  // In [min, max). Returns min without drawing when max <= min.
  int32_t rangeInt(int32_t min, int32_t max);
  // In [min, max], both ends included. Returns min without drawing when
  // max <= min or either bound is NaN.
  float rangeFloat(float min, float max);
  // One raw 32-bit draw.
  uint32_t next();

 private:
  std::mt19937 engine_;
};

}  // namespace engine
