/*
 * Keeps one table of language texts alive across scene loads and answers key lookups from it. The
 * first instance attached claims the shared pointer and later copies destroy themselves, so the
 * loaded table survives a return to the scene. A language file must be loaded before lookups find
 * anything.
 */
#include "menu/LocalizationManager.h"

#include <exception>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/api.h"
#include "menu/LanguageFile.h"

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
  // Emptied before the new file is tried, so after a failed load no text of the former language is
  // left.
  localizedText.clear();
  const std::string path = "Languages/" + fileName;
  auto fail = [&](const std::string& what) {
    engine::log::error("language file \"" + path + "\": " + what, object());
  };

  std::string text;
  try {
    engine::TextAssetRef asset = engine::resources().loadText(path);
    if (!asset) return fail("missing, or not a text asset; every text will read \"" + missingTextString + "\"");
    text = asset->text;
  } catch (const std::exception& e) {
    return fail(std::string("cannot be read: ") + e.what());
  }

  // A null consequence means the problem is logged alone, without the "; " part.
  auto problem = [&](const std::string& what, const char* consequence) {
    fail(consequence ? what + "; " + consequence : what);
  };
  if (language_file::read(text, localizedText, problem)) isReady = true;
}

// The result refers into the table or to the fallback text; the next load clears the table, so
// copy a text that must outlive it.
const std::string& LocalizationManager::GetLocalizedValue(const std::string& key) const {
  auto it = localizedText.find(key);
  return it == localizedText.end() ? missingTextString : it->second;
}

const std::string& LocalizationManager::text(const std::string& key) {
  LocalizationManager* m = instance.tryGet();
  if (!m) throw engine::MissingReference("no LocalizationManager instance to look up \"" + key + "\"");
  return m->GetLocalizedValue(key);
}

static engine::AutoRegister reg("menu/LocalizationManager", [](engine::Registry& r) {
  r.component<LocalizationManager>("LocalizationManager").handler("LoadLocalizedText", &LocalizationManager::LoadLocalizedText);
  r.onReset(&LocalizationManager::resetStatics);
});
