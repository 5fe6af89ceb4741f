#pragma once
// Names looked up once and compared as integers after: tags and animator parameters are asked
// about in every contact and every frame of a crowd, where string compares showed in profiles.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Name {
 public:
  Name() = default;  // the empty name
  explicit Name(std::string_view text);
  const std::string& text() const;
  uint32_t id() const { return id_; }
  friend bool operator==(Name a, Name b) { return a.id_ == b.id_; }

 private:
  uint32_t id_ = 0;
};

}  // namespace engine
