/*
 * Reads, prints and names message values by the index of the alternative held, so the case numbers
 * and the name table must follow the order of types in Value's variant.
 */
#include "engine/msg/value.h"

#include <iterator>

#include "engine/scene/failure.h"
#include "engine/scene/object.h"
#include "engine/services/numbers.h"

namespace engine {

const Value& at(const ValueList& list, std::size_t i) {
  // The index is unsigned: a negative one converts to a huge number and fails here too.
  if (i >= list.size())
    throw IndexOutOfRange("list index " + std::to_string(i) + " out of range (size " + std::to_string(list.size()) +
                          ")");
  return list[i];
}

std::string toText(const Value& v) {
  switch (v.index()) {
    case 1: return toText(std::get<int32_t>(v));
    case 2: return toText(std::get<float>(v));
    case 3: return std::get<std::string>(v);
    case 4: {
      GameObject* o = std::get<ObjectRef>(v).tryGet();
      return o ? o->name() : std::string();
    }
    case 5: {
      // Elements recurse and strings get no quotes: 1, "a" and a list holding 2 give [1,a,[2]].
      std::string s = "[";
      for (std::size_t i = 0; i < std::get<ValueList>(v).size(); ++i) {
        if (i) s += ",";
        s += toText(std::get<ValueList>(v)[i]);
      }
      return s + "]";
    }
    default: return "";
  }
}

const char* typeName(const Value& v) {
  static const char* names[] = {"none", "int", "float", "string", "object", "list"};
  return v.index() < std::size(names) ? names[v.index()] : "none";  // valueless after a failed assignment
}

}  // namespace engine
