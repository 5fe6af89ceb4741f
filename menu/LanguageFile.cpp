/*
 * Reads a language file's JSON into a key-to-text map, reporting trouble through a callback
 * instead of throwing it at the caller. The start-up check at the end runs the same reader over
 * the files under Languages/ and turns each report into a content failure, then looks in the
 * resulting map for the keys the game needs.
 */
#include "menu/LanguageFile.h"

#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/content/autoregister.h"
#include "engine/content/needs.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/services/json.h"

namespace language_file {

// A true result means the end of the list was reached, not that every entry was good: skipped
// entries reach the caller only through `problem`. Its second argument is null when nothing could
// be read, otherwise it tells what the fault costs.
bool read(std::string_view text, std::unordered_map<std::string, std::string>& out,
          const std::function<void(const std::string&, const char*)>& problem) {
  constexpr const char* kSkipped = "skipped";
  out.clear();
  nlohmann::json data;
  try {
    data = engine::parseJson(text);
  } catch (const std::exception& e) {
    problem(std::string("not read: ") + e.what(), nullptr);
    return false;
  }
  if (!data.is_object()) {
    problem("not read: expected a JSON object with an \"items\" list", nullptr);
    return false;
  }
  auto items = data.find("items");
  if (items == data.end() || !items->is_array()) {
    problem("not read: no \"items\" list", nullptr);
    return false;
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
    // emplace keeps the first value of a key. With keys a, b, a, c the map ends up holding a and
    // b, and c is never reached.
    if (!out.emplace(k, value->get<std::string>()).second) {
      problem(entry + "key \"" + k + "\" repeats", "the rest of the file is not read");
      return false;
    }
  }
  return true;
}

}  // namespace language_file

// At start-up every language file must read cleanly and hold every key the game looks up: a
// file the load would only half read shows "Localized text not found" in the player's face.
static engine::AutoRegister reg("menu/LanguageFile", [](engine::Registry& r) {
  r.checkContent("language files", [](engine::ContentCheck& check) {
    engine::Resources& res = check.resources();
    bool any = false;
    for (const std::string& path : res.paths(engine::ResourceKind::text)) {
      // rfind with position 0 can match only at the start, so this is a prefix test.
      if (path.rfind("Languages/", 0) != 0) continue;
      any = true;
      const engine::ResourceEntry* e = res.entry(path, engine::ResourceKind::text);
      const std::string file = "Resources/" + path + std::filesystem::path(e->file).extension().string();
      std::unordered_map<std::string, std::string> texts;
      // The result is ignored because the callback has already failed the file; whatever was read
      // is still searched for keys below.
      language_file::read(res.loadText(path)->text, texts, [&](const std::string& what, const char*) { check.fail(file, what); });
      for (const std::string& key : check.neededTexts())
        if (!texts.count(key)) check.fail(file, "no key \"" + key + "\", which the game looks up");
    }
    // Having no language file is accepted when no text is needed, which also keeps front() off an
    // empty list.
    if (!any && !check.neededTexts().empty())
      check.fail("Resources/Languages", "no language file, and the game looks up \"" + check.neededTexts().front() + "\"");
  });
});
