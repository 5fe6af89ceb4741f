#include "engine/services/numbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace engine {

namespace {

constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kMax = std::numeric_limits<int32_t>::max();

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Shared by the float-to-int conversions. 2147483648.f is the first float past
// INT32_MAX (which itself has no exact float).
int32_t saturateWhole(float whole) {
  if (std::isnan(whole)) return 0;
  if (whole >= 2147483648.0f) return static_cast<int32_t>(kMax);
  if (whole < -2147483648.0f) return static_cast<int32_t>(kMin);
  return static_cast<int32_t>(whole);
}

}  // namespace

std::string toText(int32_t value) { return std::to_string(value); }

std::string toText(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0";
  // Fixed notation of FLT_MAX is 39 digits, of the smallest denormal about 50
  // characters; 64 covers both with the sign.
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  if (ec != std::errc{}) return "NaN";  // cannot happen with this buffer
  return std::string(buffer, end);
}

std::optional<int32_t> parseInt(std::string_view text) {
  size_t i = 0;
  size_t end = text.size();
  while (i < end && isBlank(text[i])) ++i;
  while (end > i && isBlank(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == end) return std::nullopt;
  int64_t value = 0;
  for (; i < end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Stop before int64 could overflow on very long inputs.
    if (value > kMax + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < kMin || value > kMax) return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t truncToInt(float value) { return saturateWhole(std::trunc(value)); }

int32_t roundToInt(float value) {
  // std::round is exact on floats; floor(x + 0.5) would turn 0.49999997 into 1.
  return saturateWhole(std::round(value));
}

int32_t divWhole(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return clampToInt32(-int64_t{a});
  return a / b;
}

int32_t clampToInt32(int64_t value) {
  if (value < kMin) return static_cast<int32_t>(kMin);
  if (value > kMax) return static_cast<int32_t>(kMax);
  return static_cast<int32_t>(value);
}

int32_t addSat(int32_t a, int32_t b) { return clampToInt32(int64_t{a} + b); }

int32_t mulSat(int32_t a, int32_t b) { return clampToInt32(int64_t{a} * b); }

}  // namespace engine
