#pragma once
// Numbers shown to the player and guarded arithmetic for game values.
// Nothing here has undefined behaviour: overflow saturates, NaN becomes 0.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Plain decimal, "-" when negative, no digit grouping.
std::string toText(int32_t value);
// Shortest text that reads back to the same float, never in exponent form:
// 150 -> "150", 12.5 -> "12.5". NaN -> "NaN", infinities -> "Infinity" and
// "-Infinity"; -0 -> "0" since a minus on zero only confuses the player.
std::string toText(float value);

// Optional spaces or tabs around an optional sign and decimal digits. Anything
// else, or a value outside int32, gives nullopt.
std::optional<int32_t> parseInt(std::string_view text);

// Toward zero; NaN -> 0; saturates at the int32 limits.
int32_t truncToInt(float value);
// Half away from zero; NaN -> 0; saturates at the int32 limits.
int32_t roundToInt(float value);

// Truncating division; b == 0 -> 0; INT32_MIN / -1 -> INT32_MAX.
int32_t divWhole(int32_t a, int32_t b);
int32_t clampToInt32(int64_t value);
int32_t addSat(int32_t a, int32_t b);
int32_t mulSat(int32_t a, int32_t b);

}  // namespace engine
