// The start-up check of the game's own content: what the code loads by name and the level and
// language data it reads must be there, or the game refuses to start with one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "battle/register.h"
#include "engine/content/resources.h"
#include "engine/platform/runner.h"
#include "engine/scene/failure.h"
#include "engine/testing/world.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A copy of the shipped content that one case breaks.
struct ContentCopy {
  // Each copy owns its own directory, and the destructor removes it, so what one case breaks never
  // reaches the shipped files or another case.
  fs::path root;
  ContentCopy() {
    root = engine::testing::World::writeContent({});
    // Copied on top of what writeContent laid down: a file present in both ends up as the shipped
    // one, and a file only writeContent made stays.
    fs::copy(FORTYLANES_CONTENT, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  ~ContentCopy() {
    // The error_code overload reports a failed removal through ec instead of throwing, since an
    // exception leaving a destructor would end the whole test run.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path file(const std::string& rel) const { return root / "Resources" / rel; }
  // The file must exist and hold valid JSON, as json::parse throws on empty or malformed input.
  json read(const std::string& rel) const {
    std::ifstream in(file(rel));
    return json::parse(in);
  }
  // Replaces the whole file with the text as given. Nothing parses it, so a case can store broken
  // JSON here, which edit cannot produce.
  void write(const std::string& rel, const std::string& text) const {
    std::ofstream(file(rel), std::ios::binary) << text;
  }
  // Loads the file, changes it in memory and writes it back. Object keys may come out in another
  // order, but arrays keep theirs, so an index such as items[1] still means the same entry.
  void edit(const std::string& rel, const std::function<void(json&)>& change) const {
    json j = read(rel);
    change(j);
    write(rel, j.dump(1));
  }
};

// Builds a world on the copy and turns a ContentError into its text. An empty string means the
// world was built without one; an exception of another type passes through and fails the test.
std::string startError(const ContentCopy& content) {
  engine::testing::World::Options o;
  o.content = content.root.string();
  o.registerGame = registerGame;
  o.checkNeeds = true;
  o.start = false;
  try {
    engine::testing::World w(o);
  } catch (const engine::ContentError& e) {
    return e.what();
  }
  return "";
}

// Returns a reference into the caller's JSON, so erasing or assigning through it changes the
// script that edit writes back. It relies on the component being the first one on the root object.
json& levelCreate(json& levelScript) { return levelScript["root"]["components"][0]; }

TEST(ContentCheck, BrokenGameContentStopsTheStart) {
  const std::string script = "Prefabs/Battle/LevelScript.json";
  const std::string english = "Languages/en_US.json";
  struct Case {
    const char* what;
    std::function<void(const ContentCopy&)> breakIt;
    // The whole message, compared for equality. Empty means the start must succeed, as for the
    // untouched shipped content.
    std::string line;
  } cases[] = {
      {"the shipped content", [](const ContentCopy&) {}, ""},
      {"a level without its record",
       [&](const ContentCopy& c) { c.edit(script, [](json& j) { levelCreate(j).erase("m_Level12"); }); },
       "content error: Resources/Prefabs/Battle/LevelScript.json: object \"\": LevelCreate.m_Level12: missing: level 12 "
       "has no wave record"},
      {"a record without a field",
       [&](const ContentCopy& c) {
         // The level's record itself stays, so the expected line names the field inside it, while
         // the case above loses the whole record.
         c.edit(script, [](json& j) { levelCreate(j)["m_Level80"].erase("TimeTo7Enemy"); });
       },
       "content error: Resources/Prefabs/Battle/LevelScript.json: object \"\": LevelCreate.m_Level80.TimeTo7Enemy: missing "
       "from the level's wave record"},
      {"the small slime a big slime splits into",
       [](const ContentCopy& c) { fs::remove(c.file("Animations/Bad/Slime/SmallSlime.json")); },
       "content error: missing template \"Animations/Bad/Slime/SmallSlime\" "
       "(Resources/Animations/Bad/Slime/SmallSlime.json), which the game creates by name"},
      {"an act's interface", [](const ContentCopy& c) { fs::remove(c.file("UI/Battle/Swamp/SwampUI.json")); },
       "content error: missing template \"UI/Battle/Swamp/SwampUI\" (Resources/UI/Battle/Swamp/SwampUI.json), which the "
       "game creates by name"},
      {"a language key the result panel looks up",
       [&](const ContentCopy& c) {
         c.edit(english, [](json& j) {
           auto& items = j["items"];
           for (auto it = items.begin(); it != items.end(); ++it)
             if ((*it)["key"] == "win") {
               // Erasing invalidates the iterator, so the loop has to stop here.
               items.erase(it);
               break;
             }
         });
       },
       "content error: Resources/Languages/en_US.json: no key \"win\", which the game looks up"},
      {"a number as a language value",
       [&](const ContentCopy& c) { c.edit(english, [](json& j) { j["items"][1]["value"] = 5; }); },
       "content error: Resources/Languages/en_US.json: items[1]: key \"menu\" has no string \"value\""},
      {"a repeated language key",
       [&](const ContentCopy& c) {
         // The new entry goes last, so its index is the old item count, which the expected line
         // takes from an unbroken copy: with 40 items the repeat would be items[40].
         c.edit(english, [](json& j) { j["items"].push_back({{"key", "back"}, {"value", "Go"}}); });
       },
       "content error: Resources/Languages/en_US.json: items[" +
           std::to_string(ContentCopy().read(english)["items"].size()) + "]: key \"back\" repeats"},
      {"a help panel without one of its texts",
       [](const ContentCopy& c) {
         c.edit("UI/Battle/Help/Help2Pref.json", [](json& j) {
           // A std::function, because the lambda calls itself by name, which a lambda held in auto
           // could not do through a capture.
           std::function<void(json&)> drop = [&](json& node) {
             if (!node.contains("children")) return;
             json& kids = node["children"];
             // The direct children are searched first; only a list without a match is descended
             // into.
             for (auto it = kids.begin(); it != kids.end(); ++it)
               if ((*it)["name"] == "castText") {
                 kids.erase(it);
                 // Leaves this call only, as the iterator is now invalid. Callers go on with their
                 // remaining children, so a "castText" in another branch is dropped too.
                 return;
               }
             for (json& k : kids) drop(k);
           };
           drop(j["root"]);
         });
       },
       "content error: Resources/Scenes/BattleScane.json: object \"LevelScript\": help panel "
       "\"UI/Battle/Help/Help2Pref\": no text object \"castText\""},
      {"a test arena button without its unit",
       [](const ContentCopy& c) {
         c.edit("Scenes/TestScane.json", [](json& j) {
           // Finds the object by name rather than position. The field is set to null, not erased,
           // so the key is still there but holds no template.
           for (json& root : j["roots"])
             if (root.value("name", "") == "TestScript") root["components"][0]["KnighrPref"] = nullptr;
         });
       },
       "content error: Resources/Scenes/TestScane.json: object \"TestScript\": badTest.KnighrPref: no template"},
      // Valid JSON of the wrong shape names its own file and what is wrong with it.
      {"a scene file holding a list", [](const ContentCopy& c) { c.write("Scenes/RateScane.json", "[]"); },
       "content error: Resources/Scenes/RateScane.json holds a JSON array; a scene is an object with \"kind\": "
       "\"scene\" (build.json lists scene \"RateScane\")"},
      {"a template without its kind",
       [](const ContentCopy& c) { c.edit("Animations/Bad/Slime/SmallSlime.json", [](json& j) { j.erase("kind"); }); },
       "content error: Resources/Animations/Bad/Slime/SmallSlime.json has no \"kind\"; a template is an object with "
       "\"kind\": \"template\", which the game creates by name"},
      {"a template that does not parse",
       [](const ContentCopy& c) { c.write("UI/Battle/Swamp/SwampUI.json", "{\"kind\": \"template\",\n"); },
       "content error: Resources/UI/Battle/Swamp/SwampUI.json: JSON syntax error at line 2, column 1: "
       "syntax error while parsing object key - unexpected end of input; expected string literal"},
      {"the manifest as a list", [](const ContentCopy& c) { c.write("manifest.json", "[]"); },
       "content error: Resources/manifest.json: expected an object with \"sprites\" and \"sounds\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so breakages do not add up and each expected line has a single
    // cause.
    ContentCopy content;
    c.breakIt(content);
    EXPECT_EQ(startError(content), c.line);
  }
}

// A language file that does not read at all loads as an empty table: the game starts, with one
// warning naming the file.
TEST(ContentCheck, AnUnreadableLanguageFileIsAWarning) {
  // The first text is cut off and does not parse; the second is valid JSON but a list instead of
  // an object. Both must end in the same kind of warning.
  for (const char* text : {"{\"items\": [", "[]"}) {
    SCOPED_TRACE(text);
    ContentCopy content;
    content.write("Languages/en_US.json", text);
    engine::testing::World::Options o;
    o.content = content.root.string();
    o.registerGame = registerGame;
    o.checkNeeds = true;
    o.start = false;
    // Built outside any try block: a ContentError here would fail the test, so getting past this
    // line already shows that the language file did not stop the world from being built.
    engine::testing::World w(o);
    const auto warnings = w.logs(engine::LogLevel::warning);
    // ASSERT rather than EXPECT, because the next line reads warnings[0], which does not exist if
    // the list is empty.
    ASSERT_EQ(warnings.size(), 1u) << ::testing::PrintToString(warnings);
    // rfind with position 0 matches only at the very start, so this is a prefix test. The reason
    // after the prefix is left open, since the two texts fail differently.
    EXPECT_EQ(warnings[0].rfind("content: Resources/Languages/en_US.json: not read: ", 0), 0u) << warnings[0];
  }
}

// Where the README says the game saves, and its window's name: a changed "product" would leave
// every player's progress behind in the old folder.
TEST(ShippedSettings, NameTheSaveFolderAndTheWindow) {
  // Reads the shipped content in place, with no copy, because nothing is changed here.
  const json settings = engine::Resources::readSettings(FORTYLANES_CONTENT);
  EXPECT_EQ(engine::productName(settings), "fortylanes");
  // The expected title differs from the name passed in, so merely handing that argument back would
  // fail.
  EXPECT_EQ(engine::windowTitle(settings, "fortylanes"), "Forty Lanes");
}

}  // namespace
