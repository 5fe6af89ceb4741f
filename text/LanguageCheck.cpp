// The start-up check of the language files (see text/LanguageFile.h for their form).
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/content/autoregister.h"
#include "engine/content/needs.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "text/LanguageFile.h"

// At start-up every language file must read cleanly and hold every key the game looks up: a
// file the load would only half read shows "Localized text not found" in the player's face. A
// file that does not read at all loads as an empty table, and the game goes on with it: that is
// one warning here, and one line at each load.
static engine::AutoRegister reg("text/LanguageFile", [](engine::Registry& r) {
  // A language file's JSON is read by the localisation manager, which reports what it cannot read.
  r.ownText("Languages/");
  r.checkContent("language files", [](engine::ContentCheck& check) {
    engine::Resources& res = check.resources();
    bool any = false;
    for (const std::string& path : res.paths(engine::ResourceKind::text)) {
      if (path.rfind("Languages/", 0) != 0) continue;
      any = true;
      const engine::ResourceEntry* e = res.entry(path, engine::ResourceKind::text);
      const std::string file = "Resources/" + path + std::filesystem::path(e->file).extension().string();
      std::unordered_map<std::string, std::string> texts;
      std::string first;
      const auto outcome =
          language_file::read(res.loadText(path)->text, texts, [&](const std::string& what, const char*) {
            if (first.empty()) first = what;
          });
      if (outcome == language_file::Outcome::notRead) {
        check.warn(file, first + "; every text from it reads \"Localized text not found\"");
        continue;
      }
      if (!first.empty()) check.fail(file, first);
      for (const std::string& key : check.neededTexts())
        if (!texts.count(key)) check.fail(file, "no key \"" + key + "\", which the game looks up");
    }
    if (!any && !check.neededTexts().empty())
      check.fail("Resources/Languages",
                 "no language file, and the game looks up \"" + check.neededTexts().front() + "\"");
  });
});
