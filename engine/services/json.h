#pragma once
// Reading content files: strict JSON (no comments, no trailing commas) with
// errors that point at the line and column to fix.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Throws engine::Failure on a syntax error:
//   "<sourceName>: JSON syntax error at line L, column C: <what>"
// Line and column are 1-based and count bytes; without a source name the
// message starts at "JSON syntax error".
nlohmann::json parseJson(std::string_view text, const std::string& sourceName = "");

// The whole file, byte for byte. Throws engine::Failure naming the path.
std::string readTextFile(const std::string& path);

}  // namespace engine
