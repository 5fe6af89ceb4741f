/*
 * Gathers registration functions in a list built on first use, whatever order static objects start
 * in, and runs them sorted by key.
 */
#include "engine/content/autoregister.h"

#include <algorithm>

namespace engine {

std::vector<std::pair<std::string, AutoRegister::Fn>>& AutoRegister::entries() {
  static std::vector<std::pair<std::string, Fn>> list;
  return list;
}

void AutoRegister::runAll(Registry& r) {
  auto list = entries();
  std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [key, fn] : list) fn(r);
}

}  // namespace engine
