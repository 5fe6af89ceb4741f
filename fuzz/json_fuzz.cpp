// Any bytes: a value or engine::Failure, never another exception, a crash or a deep recursion.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/scene/failure.h"
#include "engine/services/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const nlohmann::json value =
        engine::parseJson(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    (void)value.dump();  // walks the whole value, as the content check does
  } catch (const engine::Failure&) {
  }
  return 0;
}
