// Any bytes: the reader reports problems as lines and never throws or crashes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "text/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unordered_map<std::string, std::string> texts;
  language_file::read(std::string_view(reinterpret_cast<const char*>(data), size), texts,
                      [](const std::string&, const char*) {});
  return 0;
}
