/*
 * Keeps one text table alive across scene loads and answers lookups from it. onAttach settles
 * which copy is the instance, LoadLocalizedText refills its own table through language_file::read,
 * and the static text goes through the instance to GetLocalizedValue. Until a load has filled the
 * table, a lookup gets missingTextString.
 */
#include "text/LocalizationManager.h"

#include <exception>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/api.h"
#include "text/LanguageFile.h"

void LocalizationManager::onAttach() {
  // An instance whose object is already on its way out counts as gone: its table would vanish
  // at the end of this frame.
  LocalizationManager* current = instance.tryGet();
  if (current && current->gameObject().pendingDestroyInHierarchy()) current = nullptr;
  if (current && current != this) {
    engine::destroy(object());
    return;
  }
  instance = ref<LocalizationManager>();
  engine::keepAcrossLoads(object());
}

void LocalizationManager::LoadLocalizedText(const std::string& fileName) {
  // Cleared before the file is opened, so the early returns below leave no texts of the previous
  // language.
  localizedText.clear();
  const std::string path = "Languages/" + fileName;
  auto fail = [&](const std::string& what) { engine::log::error("language file \"" + path + "\": " + what, object()); };

  std::string text;
  try {
    engine::TextAssetRef asset = engine::resources().loadText(path);
    if (!asset) return fail("missing, or not a text asset; every text will read \"" + missingTextString + "\"");
    text = asset->text;
  } catch (const std::exception& e) {
    return fail(std::string("cannot be read: ") + e.what());
  }

  // One line per load however many entries are wrong: the first, how many more, and where a
  // repeated key stopped the reading.
  std::string first, last;
  int problems = 0;
  // The first problem goes to first, and later ones overwrite last. With three problems, last ends
  // up holding the third and the line says "2 more problems".
  auto problem = [&](const std::string& what, const char* consequence) {
    (problems++ == 0 ? first : last) = consequence ? what + "; " + consequence : what;
  };
  const language_file::Outcome outcome = language_file::read(text, localizedText, problem);
  if (outcome == language_file::Outcome::toTheEnd) isReady = true;
  if (problems == 0) return;
  std::string line = first;
  if (outcome == language_file::Outcome::notRead) line += "; every text will read \"" + missingTextString + "\"";
  if (problems > 1) {
    line += " (" + std::to_string(problems - 1) + (problems == 2 ? " more problem" : " more problems");
    // A repeated key ends the reading, so it is the latest problem and last holds it. When it is
    // the only one, first already carries it.
    if (outcome == language_file::Outcome::stopped) line += ", the last: " + last;
    line += ")";
  }
  fail(line);
}

// The result refers into the table or to missingTextString, so a reference to a stored text holds
// only until the next load clears the table.
const std::string& LocalizationManager::GetLocalizedValue(const std::string& key) const {
  auto it = localizedText.find(key);
  return it == localizedText.end() ? missingTextString : it->second;
}

const std::string& LocalizationManager::text(const std::string& key) {
  LocalizationManager* m = instance.tryGet();
  if (!m) throw engine::MissingReference("no LocalizationManager instance to look up \"" + key + "\"");
  return m->GetLocalizedValue(key);
}

static engine::AutoRegister reg("text/LocalizationManager", [](engine::Registry& r) {
  r.component<LocalizationManager>("LocalizationManager")
      .handler("LoadLocalizedText", &LocalizationManager::LoadLocalizedText);
  r.onReset(&LocalizationManager::resetStatics);
});
