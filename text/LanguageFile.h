#pragma once
// Language files are text assets "Languages/<name>": {"items":[{"key":"win","value":"Victory!"}, ...]}.
// One reader serves the localisation manager's load and the start-up check, so both agree on
// what a file holds.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace language_file {

enum class Outcome {
  toTheEnd,  // every entry looked at; some may have been skipped
  stopped,   // a key that repeats ended the reading there
  notRead,   // not JSON, or not an object with an "items" list: nothing read
};

// Reads `text` into `out` (cleared first). Each problem goes to `problem` as what is wrong (an
// entry's prefixed with "items[i]: ") and what the reading did about it, if it went on. An entry
// that is not an object with a string "key" and a string "value" is skipped; a key that repeats
// ends the reading there.
Outcome read(std::string_view text, std::unordered_map<std::string, std::string>& out,
             const std::function<void(const std::string& what, const char* consequence)>& problem);

}  // namespace language_file
