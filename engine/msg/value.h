#pragma once
// The one argument type of messages, animation events and routines started by name.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/scene/handle.h"

namespace engine {

struct Value;
using ValueList = std::vector<Value>;

struct Value : std::variant<std::monostate, int32_t, float, std::string, ObjectRef, ValueList> {
  using variant::variant;
  Value() = default;
  Value(int v) : variant(int32_t(v)) {}
  Value(const char* s) : variant(std::string(s)) {}
  bool isNone() const { return index() == 0; }
};

// Reads list element i; an index outside the list is an IndexOutOfRange failure.
const Value& at(const ValueList& list, std::size_t i);

// int as decimal, float as shortest fixed, string as itself, object as its name, none as "".
std::string toText(const Value& v);
const char* typeName(const Value& v);

}  // namespace engine
