// Any bytes: actions whose times never go back, or one BadArguments line, never anything else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/input_script.h"
#include "engine/scene/failure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto actions = engine::parseInputScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.txt");
    double last = 0;
    for (const auto& a : actions) {
      if (!(a.t >= last) || !(a.duration >= 0)) std::abort();
      last = a.t;
    }
  } catch (const engine::BadArguments& e) {
    if (std::string(e.what()).find('\n') != std::string::npos) std::abort();
  }
  return 0;
}
