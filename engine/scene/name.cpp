#include "engine/scene/name.h"

#include <deque>
#include <unordered_map>

namespace engine {

namespace {
// Every name ever made, for the whole run: a handful of tags and parameter names.
struct Names {
  std::deque<std::string> texts{std::string()};
  std::unordered_map<std::string_view, uint32_t> ids{{std::string_view(texts.front()), 0}};
};
Names& names() {
  static Names n;
  return n;
}
}  // namespace

Name::Name(std::string_view text) {
  Names& n = names();
  if (auto it = n.ids.find(text); it != n.ids.end()) {
    id_ = it->second;
    return;
  }
  id_ = uint32_t(n.texts.size());
  n.texts.emplace_back(text);
  n.ids.emplace(std::string_view(n.texts.back()), id_);
}

const std::string& Name::text() const { return names().texts[id_]; }

}  // namespace engine
