// The text table: the one kept copy across scene loads, lookups, broken language files, and the
// two language files the game ships.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/register.h"
#include "bestiary_names.h"
#include "engine/content/registry.h"
#include "engine/scene/engine.h"
#include "engine/services/json.h"
#include "engine/testing/world.h"
#include "text/LocalizationManager.h"

namespace {

using engine::LogLevel;
using engine::testing::World;

// Loads small in-memory language files and checks what lookups return, what is logged and which
// manager stays alive across a scene reload. optionsWith turns paths and contents into World
// options, makeManager adds a manager to a new object, and LocProbe records what a later component
// of a scene sees when it starts. A manager has to exist and have loaded a file before a lookup
// can give a stored text: with no live manager the static lookup throws, and with one an unknown
// key gives kMissing. The last test holds the two shipped files against a key list and then loads
// both through the manager.
const std::string kMissing = "Localized text not found";

// Names no scene; a test that wants one, or further component types, changes the returned options
// before making its World.
World::Options optionsWith(std::map<std::string, std::string> files) {
  World::Options o;
  o.registerGame = [](engine::Registry& r) { registerGame(r); };
  o.files = std::move(files);
  return o;
}

// A manager made the way a scene makes one: its attach hook runs when the object is made.
LocalizationManager& makeManager(World& w) {
  // The new manager is already the static instance when this returns; no frame has to run first.
  engine::ObjectRef o = w.engine().createObject("Localization");
  return o->addComponent<LocalizationManager>();
}

// What the next component of a menu scene sees when it starts.
struct LocProbe : engine::Component {
  // A snapshot taken inside start(), since the state in the middle of a frame can no longer be
  // read once the frame is over.
  struct Seen {
    // Kept for comparing addresses; null when no manager was alive.
    LocalizationManager* instance;
    int liveCopies;
    // Copies already marked for destruction but still in the hierarchy.
    int leavingCopies;
    // A surplus copy should be marked before its turn to start comes, so this is expected to stay
    // false.
    bool leavingCopyStarted;
    std::string win;
  };
  // Static because the probe goes away with its scene while the records of both scene starts must
  // remain. For the same reason a test clears it before use.
  static inline std::vector<Seen> seen;
  void start() override {
    // The static lookup throws when no manager is alive, so such a start would show up as a
    // failure and add no record.
    Seen s{LocalizationManager::instance.tryGet(), 0, 0, false, LocalizationManager::text("win")};
    for (engine::GameObject* g : engine::Engine::current().hierarchy(false))
      if (auto* m = g->getComponent<LocalizationManager>()) {
        // A destroyed object stays in the hierarchy for the rest of the frame, so without this
        // test the surplus copy would be counted as a live one.
        if (g->pendingDestroy()) {
          ++s.leavingCopies;
          s.leavingCopyStarted = s.leavingCopyStarted || m->started();
        } else {
          ++s.liveCopies;
        }
      }
    seen.push_back(s);
  }
};

TEST(Localization, KeptInstanceSurvivesMenuReloadAndTheNewCopyRemovesItself) {
  World::Options o = optionsWith({
      {"build.json", R"({"scenes":["Menu"]})"},
      {"Resources/Scenes/Menu.json", R"({"kind":"scene","roots":[
         {"name":"Loc","components":[{"type":"LocalizationManager"}]},
         {"name":"Probe","components":[{"type":"LocProbe"}]}]})"},
      {"Resources/Languages/test.json", R"({"items":[{"key":"win","value":"Victory!"}]})"},
  });
  // Replaces the hook set by optionsWith, so registerGame has to be called again here before the
  // probe is added.
  o.registerGame = [](engine::Registry& r) {
    registerGame(r);
    r.component<LocProbe>("LocProbe");
  };
  o.scene = "Menu";
  LocProbe::seen.clear();
  World w(o);

  // Made instance while the scene was built, before any start.
  LocalizationManager* first = LocalizationManager::instance.tryGet();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->gameObject().kept());
  // Loaded once, into the first manager. Nothing loads a table after the reload, so finding
  // "Victory!" there proves that the old table was kept.
  first->LoadLocalizedText("test");
  w.frame();

  w.engine().loadScene("Menu");
  w.frame();  // the load happens at the end of this frame
  w.frame();  // the reloaded scene starts

  // One record from the first start of the scene and one from the start after the reload.
  ASSERT_EQ(LocProbe::seen.size(), 2u);
  const LocProbe::Seen& after = LocProbe::seen[1];
  EXPECT_EQ(after.instance, first);
  EXPECT_EQ(after.liveCopies, 1);
  // The reloaded scene brings its own manager, which finds the instance taken and marks itself for
  // destruction; it is still listed when the probe starts.
  EXPECT_EQ(after.leavingCopies, 1);
  EXPECT_FALSE(after.leavingCopyStarted);
  EXPECT_EQ(after.win, "Victory!");  // the menu start of the new scene reads the kept table

  // Counted again after the frame has ended, when the marked copy is really gone.
  int copies = 0;
  for (engine::GameObject* g : w.engine().hierarchy(false)) copies += g->getComponent<LocalizationManager>() ? 1 : 0;
  EXPECT_EQ(copies, 1);
  EXPECT_EQ(LocalizationManager::instance.tryGet(), first);
  // The surplus copy's own event; the kept manager must not cause one.
  EXPECT_EQ(w.traceEvents("destroy").size(), 1u);
  EXPECT_TRUE(w.failures().empty());
}

TEST(Localization, LookupReturnsTheStoredTextOrTheMissingText) {
  World w(optionsWith({
      {"Resources/Languages/a.json",
       R"({"items":[{"key":"win","value":"Victory!"},{"key":"lose","value":"Defeat"},{"key":"blank","value":""}]})"},
      {"Resources/Languages/b.json", R"({"items":[{"key":"lose","value":"Поражение"}]})"},
  }));
  LocalizationManager& m = makeManager(w);
  m.LoadLocalizedText("a");
  EXPECT_TRUE(m.GetIsReady());

  // Keys are matched by exact case, so "WIN" is not "win". A stored empty text comes back as it
  // is, which tells it apart from a missing key.
  const std::vector<std::pair<std::string, std::string>> lookups = {
      {"win", "Victory!"}, {"lose", "Defeat"}, {"blank", ""},  // an empty text is a text
      {"WIN", kMissing},   {"Win", kMissing},  {"absent", kMissing}, {"", kMissing},
  };
  for (auto& [key, text] : lookups) {
    EXPECT_EQ(m.GetLocalizedValue(key), text) << key;
    // The static form must agree with the instance it goes through.
    EXPECT_EQ(LocalizationManager::text(key), text) << key;
  }

  // A second load replaces the table: keys only the first file held are gone.
  m.LoadLocalizedText("b");
  // "lose" is in both files and must now give the second file's text.
  EXPECT_EQ(m.GetLocalizedValue("lose"), "Поражение");
  EXPECT_EQ(m.GetLocalizedValue("win"), kMissing);
  EXPECT_EQ(m.localizedText.size(), 1u);
  // An unknown key is answered with the missing text and logs no error, neither here nor in the
  // lookups above.
  EXPECT_TRUE(w.logs(LogLevel::error).empty());
}

TEST(Localization, BrokenFilesLogTheFileAndEntryAndTheGameGoesOn) {
  struct Case {
    std::string name;  // file name under Languages/
    std::string file;  // what is written, with its extension; empty: no file
    std::string body;
    // The parts of one inner list must all occur in the same error line; the number of inner lists
    // is the number of error lines expected.
    std::vector<std::vector<std::string>> lines;  // each: parts of one error line
    // What the table holds after the load, including entries read before a problem stopped it.
    std::map<std::string, std::string> kept;
    bool ready;
  };
  // One error line per load, however many entries are wrong.
  std::string allNumbers = R"({"items":[)";
  // Gives 343 entries with a number as value. The first is named in the log line and the others
  // are counted, hence "342 more problems" in the case below.
  for (int i = 0; i < 343; ++i)
    allNumbers += (i ? "," : "") + std::string(R"({"key":"k)") + std::to_string(i) + R"(","value":7})";
  allNumbers += "]}";
  // A wrong entry is skipped and the load still ends ready: in "entries", items 1 to 4 are wrong,
  // so the line names items[1] and counts 3 more. A repeated key ends the reading and leaves the
  // manager not ready: in "repeat", items[2] repeats "a", so "a" keeps "1", "b" stays and "c" is
  // never reached. A file without a usable "items" list gives an empty table and is not ready,
  // whereas an empty list is ready.
  const std::vector<Case> cases = {
      {"broken",
       "broken.json",
       R"({"items":[{"key":"win","value":"Victory!"})",
       {{"\"Languages/broken\"", "JSON syntax error", "line 1", "every text will read \"" + kMissing + "\""}},
       {},
       false},
      {"noitems",
       "noitems.json",
       R"({"entries":[{"key":"win","value":"Victory!"}]})",
       {{"\"Languages/noitems\"", "\"items\""}},
       {},
       false},
      {"itemsobject",
       "itemsobject.json",
       R"({"items":{"key":"win","value":"Victory!"}})",
       {{"\"Languages/itemsobject\"", "\"items\""}},
       {},
       false},
      {"toplist",
       "toplist.json",
       R"([{"key":"win","value":"Victory!"}])",
       {{"\"Languages/toplist\"", "object"}},
       {},
       false},
      {"entries",
       "entries.json",
       R"({"items":[
         {"key":"win","value":"Victory!"}, {"value":"no key"}, {"key":"lose","value":5}, "menu",
         {"key":7,"value":"seven"}, {"key":"menu","value":"Menu"}]})",
       {{"\"Languages/entries\"", "items[1]: no string \"key\"; skipped (3 more problems)"}},
       {{"win", "Victory!"}, {"menu", "Menu"}},
       true},
      {"numbers",
       "numbers.json",
       allNumbers,
       {{"\"Languages/numbers\"", "items[0]: key \"k0\" has no string \"value\"; skipped (342 more problems)"}},
       {},
       true},
      {"repeat",
       "repeat.json",
       R"({"items":[
         {"key":"a","value":"1"}, {"key":"b","value":"2"}, {"key":"a","value":"3"}, {"key":"c","value":"4"}]})",
       {{"\"Languages/repeat\"", "items[2]", "\"a\"", "repeats"}},
       {{"a", "1"}, {"b", "2"}},
       false},
      // Where a repeated key stopped the reading is said even when it was not the first problem.
      {"skipsthenrepeat",
       "skipsthenrepeat.json",
       R"({"items":[
         {"key":"a","value":1}, {"key":"b","value":"2"}, {"key":"b","value":"3"}, {"key":"c","value":"4"}]})",
       {{"\"Languages/skipsthenrepeat\"", "items[0]",
         "(1 more problem, the last: items[2]: key \"b\" repeats; the rest "
         "of the file is not read)"}},
       {{"b", "2"}},
       false},
      {"nofile", "", "", {{"\"Languages/nofile\"", "missing"}}, {}, false},
      {"empty", "empty.json", R"({"items":[]})", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Another language file is always there, so in the "nofile" case just the requested file is
    // absent and not the whole folder.
    std::map<std::string, std::string> files = {{"Resources/Languages/other.json", R"({"items":[]})"}};
    if (!c.file.empty()) files["Resources/Languages/" + c.file] = c.body;
    World w(optionsWith(files));
    LocalizationManager& m = makeManager(w);
    m.LoadLocalizedText(c.name);

    std::vector<std::string> errors = w.logs(LogLevel::error);
    // The exact count matters: the search below would not notice extra error lines.
    EXPECT_EQ(errors.size(), c.lines.size());
    for (const auto& parts : c.lines)
      EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                              [&](const std::string& line) {
                                return std::all_of(parts.begin(), parts.end(), [&](const std::string& p) {
                                  return line.find(p) != std::string::npos;
                                });
                              }))
          << "no error line with " << ::testing::PrintToString(parts) << " in " << ::testing::PrintToString(errors);
    // Copied into an ordered map so that it can be compared with the expected entries whatever
    // order the table keeps.
    const std::map<std::string, std::string> table(m.localizedText.begin(), m.localizedText.end());
    EXPECT_EQ(table, c.kept);
    EXPECT_EQ(m.GetIsReady(), c.ready);
    // "c" stands after the repeated key in two of the cases and is absent from the rest, so it
    // must be missing everywhere. It also shows that a lookup still answers after a failed load.
    EXPECT_EQ(m.GetLocalizedValue("c"), kMissing);
    EXPECT_TRUE(w.failures().empty());
  }
}

TEST(Localization, LookupWithoutALiveInstanceIsAMissingReference) {
  World w(optionsWith({{"Resources/Languages/a.json", R"({"items":[{"key":"win","value":"Victory!"}]})"}}));
  // A battle started without the menu: no table at all.
  EXPECT_THROW(LocalizationManager::text("win"), engine::MissingReference);

  LocalizationManager& m = makeManager(w);
  m.LoadLocalizedText("a");
  EXPECT_EQ(LocalizationManager::text("win"), "Victory!");
  engine::destroy(m.object());
  // The destruction takes effect within this frame; afterwards the static instance no longer
  // refers to a live manager.
  w.frame();
  EXPECT_THROW(LocalizationManager::text("win"), engine::MissingReference);

  // With the old copy gone, a new one takes over.
  LocalizationManager& again = makeManager(w);
  // The place is free again, so the new manager becomes the instance instead of removing itself.
  EXPECT_EQ(LocalizationManager::instance.tryGet(), &again);
}

// ---- the shipped language files ------------------------------------------------------------

std::vector<std::string> expectedKeys() {
  // The order and the groups are for the reader; the test compares the keys as a set. A key that
  // the game starts or stops using has to be changed here and in both language files.
  std::vector<std::string> keys = {
      // battle
      "back",
      "menu",
      "win",
      "lose",
      "bankText",
      "speachSkeleton",
      "speachEnt",
      "speachKnight",
      "speachGhost",
      "speachSpider",
      "speachWitch",
      "speachSlime",
      "speachLeshiy",
      "speachGoblin",
      "speachManticore",
      "speachPuge",
      "speachLich",
      "speachKamikadze",
      "speachWaha",
      "speachBalista",
      "speachNecromant",
      "dialogTapHint",
      // level caption and help panels
      "levelCaption",
      "hintWarText",
      "hintArchText",
      "hintBankText",
      "hintDragText",
      "hintThugText",
      "hintCastText",
      "hintCombText",
      "hintFreezText",
      "hintFastText",
      "hintAngerText",
      "helpText",
      "spellFast",
      "spellAnger",
      "spellFreez",
      // menu screens, shop and buy panels
      "newGame",
      "continue",
      "skillHelpText",
      "heroes",
      "heroMenu",
      "chooseLevel",
      "language",
      "adsName",
      "adsBut",
      "adsFailed",
      "advertClose",
      "advertTitle",
      "shop",
      "buy",
      "skillMax",
      "needBuyHero",
      "rateTitle",
      "rateText",
      "act1_name",
      "act2_name",
      "act3_name",
      "act4_name",
      "act5_name",
      "act6_name",
      "act7_name",
      "act8_name",
      // stat captions, bestiary titles, attack types
      "health",
      "attType",
      "damage",
      "attSpeed",
      "speed",
      "advantages",
      "weakness",
      "singleShort",
      "aoeShort",
      "singleLong",
      "doubleShort",
      "aoeLong",
      "notAtt",
      // skill labels
      "crit",
      "attSpeed2",
      "evasion",
      "piersing",
      "distance",
      "stun",
      "oae",
      "regen",
      "heal",
      "healSpeed",
      "fastAura",
      "weakAura",
      "slowAura",
      // skill descriptions
      "knightHealthSkill",
      "knightPowerSkill",
      "knightCriticalSkill",
      "rogueSpeedSkill",
      "rogueAttSpeedSkill",
      "rogueEvasionSkill",
      "monkHealthSkill",
      "monkAttSpeedSkill",
      "monkCriticalSkill",
      "rangerPowerSkill",
      "rangerAttSpeedSkill",
      "ranger3ShotsSkill",
      "sniperPowerSkill",
      "sniperDistanceSkill",
      "sniperStunSkill",
      "grenaderPowerSkill",
      "grenaderAttSpeedSkill",
      "grenaderAOESkill",
      "berserkerPowerSkill",
      "berserkerHealthSkill",
      "berserkerCritSkill",
      "paladinSpeedSkill",
      "paladinHealthSkill",
      "paladinHealingSkill",
      "goonPowerSkill",
      "goonAttSpeedSkill",
      "goonSpeedSkill",
      "healerPowerSkill",
      "healerHealSpeedSkill",
      "healerAOESkill",
      "magPowerSkill",
      "magAttSpeedSkill",
      "magAOESkill",
      "shamanFastSkill",
      "shamanWeakSkill",
      "shamanSlowSkill",
  };
  // The empty suffix keeps the bare name, so "knight" gives "knight", "knightDisc" and
  // "knightType": 16 names make 48 keys. The kinds further down get four keys each in the same
  // way.
  for (const char* hero : {"warrior", "knight", "rogue", "monk", "archer", "ranger", "sniper", "grenader", "thug",
                           "berserker", "paladin", "goon", "caster", "priest", "warlock", "shaman"})
    for (const char* suffix : {"", "Disc", "Type"}) keys.push_back(std::string(hero) + suffix);
  // The kind names from the test's own copy, apart from the game's table: the keys must not follow
  // a slip in it.
  for (const char* kind : bestiary_names::kBestiary)
    for (const char* suffix : {"", "Disc", "Adva", "Weak"}) keys.push_back(std::string(kind) + suffix);
  return keys;
}

// One such byte is enough for true. Later bytes of a UTF-8 character lie between 0x80 and 0xBF, so
// they cannot be taken for a leading 0xD0 or 0xD1.
bool hasCyrillic(const std::string& s) {
  // Cyrillic letters are two UTF-8 bytes led by 0xD0 or 0xD1.
  return std::any_of(s.begin(), s.end(), [](char c) {
    // Where char is signed, 0xD0 is a negative number and would never equal the constants; the
    // cast makes the comparison work on either kind of platform.
    auto b = static_cast<unsigned char>(c);
    return b == 0xD0 || b == 0xD1;
  });
}

TEST(LanguageFiles, BothShippedFilesHoldTheSameCompleteKeySet) {
  const std::vector<std::string> expected = expectedKeys();
  const std::set<std::string> expectedSet(expected.begin(), expected.end());
  // 125 keys written out, 48 for the heroes and 176 for the bestiary, which is 44 kinds with 4
  // keys each. The fixed total notices a line dropped from the list by accident.
  ASSERT_EQ(expected.size(), 349u);
  // A set drops duplicates, so equal sizes mean that the list itself names no key twice.
  ASSERT_EQ(expectedSet.size(), expected.size());

  // The text of both files under their resource paths, so that the loader at the end reads exactly
  // what was checked here.
  std::map<std::string, std::string> copies;
  for (const char* lang : {"ru_RU", "en_US"}) {
    SCOPED_TRACE(lang);
    const std::string rel = std::string("Resources/Languages/") + lang + ".json";
    const std::string text = engine::readTextFile(std::string(FORTYLANES_CONTENT) + "/" + rel);
    copies[rel] = text;
    nlohmann::json data = engine::parseJson(text, rel);
    ASSERT_TRUE(data.is_object() && data.contains("items") && data["items"].is_array());
    EXPECT_FALSE(data.contains("kind")) << "a \"kind\" member would make it something other than a text asset";

    std::set<std::string> keys;
    for (const auto& item : data["items"]) {
      // Exactly two members, both strings: a third member or a misspelt name stops the test here,
      // before the values are read as strings below.
      ASSERT_TRUE(item.is_object() && item.size() == 2 && item.contains("key") && item["key"].is_string() &&
                  item.contains("value") && item["value"].is_string())
          << item.dump();
      const std::string key = item["key"].get<std::string>();
      const std::string value = item["value"].get<std::string>();
      // insert reports false in second when the key is already there. A repeat matters because the
      // loader stops reading at it and drops the rest of the file.
      EXPECT_TRUE(keys.insert(key).second) << "repeated key " << key;
      EXPECT_FALSE(value.empty()) << key;
      // Each file in its own language: catches a text pasted into the wrong file.
      EXPECT_EQ(hasCyrillic(value), std::string(lang) == "ru_RU") << key << ": " << value;
    }
    std::vector<std::string> missing, unexpected;
    // std::set_difference needs sorted ranges, which a std::set provides. It keeps what is in the
    // first range and not in the second, so swapping the ranges gives the unexpected keys.
    std::set_difference(expectedSet.begin(), expectedSet.end(), keys.begin(), keys.end(), std::back_inserter(missing));
    std::set_difference(keys.begin(), keys.end(), expectedSet.begin(), expectedSet.end(),
                        std::back_inserter(unexpected));
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
    EXPECT_TRUE(unexpected.empty()) << "asked for by no code: " << ::testing::PrintToString(unexpected);
  }

  // And the game's own loader reads both whole.
  World w(optionsWith(copies));
  LocalizationManager& m = makeManager(w);
  for (const char* lang : {"ru_RU", "en_US"}) {
    SCOPED_TRACE(lang);
    // Cleared before each load, or the flag left by the first language would let a failed second
    // load pass.
    m.isReady = false;
    m.LoadLocalizedText(lang);
    EXPECT_TRUE(m.GetIsReady());
    // The size matches the full key list, so the loader skipped no entry.
    EXPECT_EQ(m.localizedText.size(), expected.size());
  }
  EXPECT_TRUE(w.logs(LogLevel::error).empty()) << ::testing::PrintToString(w.logs(LogLevel::error));
}

}  // namespace
