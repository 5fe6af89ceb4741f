// The start-up check of the language files (see menu/LanguageFile.h for their form).
#include <filesystem>
#include <string>
#include <unordered_map>

#include "engine/content/autoregister.h"
#include "engine/content/needs.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "menu/LanguageFile.h"

// At start-up every language file must read cleanly and hold every key the game looks up: a
// file the load would only half read shows "Localized text not found" in the player's face.
static engine::AutoRegister reg("menu/LanguageFile", [](engine::Registry& r) {
  r.checkContent("language files", [](engine::ContentCheck& check) {
    engine::Resources& res = check.resources();
    bool any = false;
    for (const std::string& path : res.paths(engine::ResourceKind::text)) {
      if (path.rfind("Languages/", 0) != 0) continue;
      any = true;
      const engine::ResourceEntry* e = res.entry(path, engine::ResourceKind::text);
      const std::string file = "Resources/" + path + std::filesystem::path(e->file).extension().string();
      std::unordered_map<std::string, std::string> texts;
      language_file::read(res.loadText(path)->text, texts, [&](const std::string& what, const char*) { check.fail(file, what); });
      for (const std::string& key : check.neededTexts())
        if (!texts.count(key)) check.fail(file, "no key \"" + key + "\", which the game looks up");
    }
    if (!any && !check.neededTexts().empty())
      check.fail("Resources/Languages", "no language file, and the game looks up \"" + check.neededTexts().front() + "\"");
  });
});
