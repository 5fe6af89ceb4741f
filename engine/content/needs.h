#pragma once
// The game's own start-up check: the resources and language keys it declared through
// Registry::need*, then its checkContent callbacks. Runs after the engine's checks, on the game's
// own content (tests and tools that bring small content of their own skip it).
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Engine;
class Registry;
class Resources;

class ContentCheck {
 public:
  explicit ContentCheck(Engine& e) : e_(e) {}

  Resources& resources();
  const Registry& registry() const;
  // The keys declared with Registry::needText, for the check that reads the language files.
  const std::vector<std::string>& neededTexts() const;

  // Where a piece of data sits: the file under the content root and the object path in it.
  struct Place {
    std::string file;
    std::string object;
  };
  // Every component of class `type` in the templates and scenes, as they build (variants
  // applied, instances expanded), with its place.
  void forEachComponent(const std::string& type,
                        const std::function<void(const nlohmann::json& component, const Place& at)>& fn);

  // Stop the start-up with one line: "content error: FILE: WHAT", or with the object in between.
  [[noreturn]] void fail(const std::string& file, const std::string& what) const;
  [[noreturn]] void fail(const Place& at, const std::string& what) const;
  // A fault the game runs on with: one warning line "content: FILE: WHAT".
  void warn(const std::string& file, const std::string& what) const;

 private:
  Engine& e_;
};

// Throws ContentError at the first need that the content does not meet.
void checkNeeds(Engine& e);

}  // namespace engine
