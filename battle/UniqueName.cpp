/*
 * Numbers are probed upward through scene lookups until one is free: with Troll0 and Troll2
 * present, the next becomes Troll1.
 */
#include "battle/UniqueName.h"

#include "engine/scene/api.h"
#include "engine/services/numbers.h"

std::string giveUniqueName(engine::ObjectRef obj, const std::string& prefix) {
  engine::GameObject& o = obj.get();
  for (int32_t k = 0; k < 100; ++k) {
    std::string candidate = prefix + engine::toText(k);
    if (!engine::find(candidate)) {
      o.setName(candidate);
      break;
    }
  }
  return o.name();
}
