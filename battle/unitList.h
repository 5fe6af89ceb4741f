// First-entry removals from a unit's object lists (foes, healers, the side registries).
#pragma once

#include <algorithm>
#include <vector>

#include "engine/scene/handle.h"

namespace unitList {

inline void removeFirst(std::vector<engine::ObjectRef>& list, engine::ObjectRef obj) {
  if (auto it = std::find(list.begin(), list.end(), obj); it != list.end()) list.erase(it);
}

// The same for an object known to be alive: only its own handle names it, so the handles are
// compared as they are rather than each looked up (long lists in crowds and death frames).
inline void removeFirstLive(std::vector<engine::ObjectRef>& list, engine::ObjectRef live) {
  const auto same = [live](const engine::ObjectRef& r) {
    return r.slot() == live.slot() && r.generation() == live.generation();
  };
  if (auto it = std::find_if(list.begin(), list.end(), same); it != list.end()) list.erase(it);
}

}  // namespace unitList
