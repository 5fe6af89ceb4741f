/*
 * Turns the JSON of one language file into a table from key to text. The whole text is parsed
 * first, then the outer shape is checked, and only then are entries copied in file order. Problems
 * go to the callback as they are met, and the result tells how far the reading got.
 */
#include "text/LanguageFile.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/services/json.h"

namespace language_file {

Outcome read(std::string_view text, std::unordered_map<std::string, std::string>& out,
             const std::function<void(const std::string&, const char*)>& problem) {
  constexpr const char* kSkipped = "skipped";
  out.clear();
  nlohmann::json data;
  try {
    data = engine::parseJson(text);
  } catch (const std::exception& e) {
    problem(std::string("not read: ") + e.what(), nullptr);
    return Outcome::notRead;
  }
  if (!data.is_object()) {
    problem("not read: expected a JSON object with an \"items\" list", nullptr);
    return Outcome::notRead;
  }
  auto items = data.find("items");
  // The end test comes first because an end iterator has no value to ask for its type.
  if (items == data.end() || !items->is_array()) {
    problem("not read: no \"items\" list", nullptr);
    return Outcome::notRead;
  }
  for (std::size_t i = 0; i < items->size(); ++i) {
    const nlohmann::json& item = (*items)[i];
    const std::string entry = "items[" + std::to_string(i) + "]: ";
    if (!item.is_object()) {
      problem(entry + "not an object with \"key\" and \"value\"", kSkipped);
      continue;
    }
    auto key = item.find("key");
    auto value = item.find("value");
    if (key == item.end() || !key->is_string()) {
      problem(entry + "no string \"key\"", kSkipped);
      continue;
    }
    if (value == item.end() || !value->is_string()) {
      problem(entry + "key \"" + key->get_ref<const std::string&>() + "\" has no string \"value\"", kSkipped);
      continue;
    }
    const std::string& k = key->get_ref<const std::string&>();
    // emplace leaves a stored key alone, so the earlier text stays: with keys win, lose, win the
    // third is reported as items[2] and the table keeps two entries.
    if (!out.emplace(k, value->get<std::string>()).second) {
      problem(entry + "key \"" + k + "\" repeats", "the rest of the file is not read");
      return Outcome::stopped;
    }
  }
  return Outcome::toTheEnd;
}

}  // namespace language_file
