#pragma once
// The one text table of the run. The first copy (it sits in the main menu scene) makes itself
// `instance` when its object is made and survives every scene load; the copy that comes with a
// later load of the menu destroys its own object before anything of that scene starts. Every text
// the game shows is looked up here.
//
// Language files are text assets "Languages/<name>": {"items":[{"key":"win","value":"Victory!"}, ...]}.
// Loading a file replaces the table. A file that cannot be read or parsed, or has no "items"
// list, leaves the table empty. An entry that is not an object with a string "key" and a string
// "value" is skipped and the load goes on with the next one, so one bad line in a hand-edited
// file costs one text, not the whole language. A key that repeats ends the load there: the
// entries before it stay. A load that meets any of these is one error line in the log naming the
// file, the first problem (an entry by its index) and how many more there were. Nothing is thrown:
// the game runs on with what was read.
#include <string>
#include <unordered_map>

#include "engine/scene/component.h"
#include "engine/scene/handle.h"

class LocalizationManager : public engine::Component {
 public:
  static inline engine::Ref<LocalizationManager> instance;

  std::unordered_map<std::string, std::string> localizedText;
  bool isReady = false;  // set by a load that read its file to the end
  std::string missingTextString = "Localized text not found";

  void onAttach() override;

  void LoadLocalizedText(const std::string& fileName);
  // The stored text (an empty one included), or missingTextString. Keys match exactly.
  const std::string& GetLocalizedValue(const std::string& key) const;
  bool GetIsReady() const { return isReady; }

  // GetLocalizedValue through `instance`; with no live instance (the menu has not run) it throws
  // engine::MissingReference, which the calling callback's boundary logs.
  static const std::string& text(const std::string& key);

  static void resetStatics() { instance = {}; }
};
