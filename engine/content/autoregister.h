#pragma once
// Lets each game source file register its own classes:
//   static engine::AutoRegister reg("battle/unitAttack", [](engine::Registry& r) { ... });
// Registrations run sorted by key, so a base class can be given a key that sorts first.
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Registry;

class AutoRegister {
 public:
  using Fn = void (*)(Registry&);
  AutoRegister(std::string key, Fn fn) { entries().push_back({std::move(key), fn}); }
  static void runAll(Registry& r);

 private:
  static std::vector<std::pair<std::string, Fn>>& entries();
};

}  // namespace engine
