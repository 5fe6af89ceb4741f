#pragma once
// Reading content files: strict JSON (no comments, no trailing commas) with
// errors that point at the line and column to fix.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects nested deeper than this are refused: every walk over a value recurses.
inline constexpr size_t kMaxJsonDepth = 200;

// Throws engine::Failure on a syntax error:
//   "<sourceName>: JSON syntax error at line L, column C: <what>"
// and on a number out of range or nesting deeper than kMaxJsonDepth:
//   "<sourceName>: JSON error at line L, column C: <what>"
// Line and column are 1-based and count bytes; without a source name the
// message starts at "JSON".
nlohmann::json parseJson(std::string_view text, const std::string& sourceName = "");

// The whole file, byte for byte. Throws engine::Failure naming the path.
std::string readTextFile(const std::string& path);

}  // namespace engine
