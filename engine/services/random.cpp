#include "engine/services/random.h"

#include <cmath>

namespace engine {

Random::Random(uint64_t seed) { this->seed(seed); }

void Random::seed(uint64_t seed) {
  std::seed_seq seq{static_cast<uint32_t>(seed & 0xFFFFFFFFu), static_cast<uint32_t>(seed >> 32)};
  engine_.seed(seq);
}

uint32_t Random::next() { return static_cast<uint32_t>(engine_()); }

int32_t Random::rangeInt(int32_t min, int32_t max) {
  if (max <= min) return min;
  // Width can be up to 2^32 - 1, so it needs 64 bits. We do our own mapping
  // because std::uniform_int_distribution differs between standard libraries.
  const uint64_t width = static_cast<uint64_t>(int64_t{max} - int64_t{min});
  constexpr uint64_t kSpan = uint64_t{1} << 32;
  // Draws at or above the last whole multiple of width would bias the low end.
  const uint64_t limit = kSpan - kSpan % width;
  uint64_t r;
  do {
    r = next();
  } while (r >= limit);
  return static_cast<int32_t>(int64_t{min} + static_cast<int64_t>(r % width));
}

float Random::rangeFloat(float min, float max) {
  if (std::isnan(min) || std::isnan(max) || max <= min) return min;
  const double u = static_cast<double>(next()) / 4294967295.0;
  // Work in double: max - min can overflow float (e.g. -FLT_MAX..FLT_MAX).
  const double value = static_cast<double>(min) + (static_cast<double>(max) - static_cast<double>(min)) * u;
  if (std::isnan(value)) return min;  // only with an infinite bound
  float result = static_cast<float>(value);
  // Rounding to float can step just outside the range.
  if (result < min) result = min;
  if (result > max) result = max;
  return result;
}

}  // namespace engine
