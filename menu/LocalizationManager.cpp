#include "menu/LocalizationManager.h"

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/scene/engine.h"
#include "engine/services/json.h"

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
  localizedText.clear();
  const std::string path = "Languages/" + fileName;
  auto fail = [&](const std::string& what) {
    engine::log::error("language file \"" + path + "\": " + what, object());
  };

  std::string text;
  try {
    engine::TextAssetRef asset = engine::Engine::current().resources().loadText(path);
    if (!asset) return fail("missing, or not a text asset; every text will read \"" + missingTextString + "\"");
    text = asset->text;
  } catch (const std::exception& e) {
    return fail(std::string("cannot be read: ") + e.what());
  }

  nlohmann::json data;
  try {
    data = engine::parseJson(text);
  } catch (const std::exception& e) {
    return fail(std::string("not read: ") + e.what());
  }
  if (!data.is_object()) return fail("not read: expected a JSON object with an \"items\" list");
  auto items = data.find("items");
  if (items == data.end() || !items->is_array()) return fail("not read: no \"items\" list");

  for (std::size_t i = 0; i < items->size(); ++i) {
    const nlohmann::json& item = (*items)[i];
    const std::string entry = "items[" + std::to_string(i) + "]: ";
    if (!item.is_object()) {
      fail(entry + "not an object with \"key\" and \"value\"; skipped");
      continue;
    }
    auto key = item.find("key");
    auto value = item.find("value");
    if (key == item.end() || !key->is_string()) {
      fail(entry + "no string \"key\"; skipped");
      continue;
    }
    if (value == item.end() || !value->is_string()) {
      fail(entry + "key \"" + key->get_ref<const std::string&>() + "\" has no string \"value\"; skipped");
      continue;
    }
    const std::string& k = key->get_ref<const std::string&>();
    if (!localizedText.emplace(k, value->get<std::string>()).second)
      return fail(entry + "key \"" + k + "\" repeats; the rest of the file is not read");
  }
  isReady = true;
}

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
