// Content: field decoding and its errors, variants, references in copies, template rules, registration.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/checkrecord.h"
#include "engine/content/needs.h"
#include "engine/content/resources.h"
#include "engine/testing/world.h"

namespace engine {
namespace {

// The default for Unit::side is good, so a test that reads back bad knows the value came from the
// data and not from the initialiser.
enum class Side { good, bad };

// The initialisers are part of what the tests check: a member absent from the JSON keeps its value
// from here. With "Stats": {"health": 9} a Unit ends with health 9, power 1 and speed 1.5, so
// changing a default here changes expected results further down.
struct Stats {
  int32_t health = 100;
  int32_t power = 1;
  float speed = 1.5f;
};

// Holds one field for each kind of value the decoder handles, so a single component type can drive
// the error table, the variants and the references. A member takes part only once registerAll
// binds it to a JSON key; a key without a binding is reported as an unknown field.
class Unit : public Component {
 public:
  Stats stats;
  int32_t n = 0;
  float f = 0;
  bool flag = false;
  Vec3 pos;
  Side side = Side::good;
  std::vector<int32_t> list;
  // Both are written in JSON as object paths. In a template the path starts below the root, so ""
  // is the root itself; in a scene it starts with the name of a root object, as in
  // "Panel/Icon/Glow".
  ObjectRef target, self;
  // Refers to a component rather than an object, so its JSON names both: {"object": "Bow",
  // "component": "Unit"}.
  Ref<Unit> bar;
  TemplateRef pref;
};

// Component is not the first base here: fields must still land in the right place.
struct Mixin {
  // A canary in front of the Component part. If a field were written at an offset counted from the
  // wrong base, this value could be hit, so the tests compare it after decoding count.
  int64_t guard = 0x5a5a5a5a;
  virtual ~Mixin() = default;
};
// With the polymorphic Mixin as first base, a Component pointer to a Listener does not equal the
// Listener pointer. Code that goes from one to the other must adjust the address, which a Unit
// would not reveal.
class Listener : public Mixin, public Component {
 public:
  int32_t count = 0;
};

class BaseUnit : public Component {
 public:
  int32_t hp = 0;
  // Not registered as a field, so no content can set it. A value of 1 can come only from one call
  // of hit(), which is how the inheritance test knows that the message arrived.
  int hits = 0;
  void hit() { ++hits; }
};
class Boss : public BaseUnit {
 public:
  int32_t rage = 0;
};

// Binds the test classes to the names used in the JSON below. Those names also build the error
// texts: a bad health inside a Unit reads "Unit.Stats: Stats.health: ...", where the first Stats
// is the field key and the second the record name. Renaming either one breaks the expected
// messages.
void registerAll(Registry& r) {
  r.record<Stats>("Stats").field("health", &Stats::health).field("power", &Stats::power).field("speed", &Stats::speed);
  r.enumeration<Side>("Side", {{"good", Side::good}, {"bad", Side::bad}});
  r.component<Unit>("Unit")
      .field("Stats", &Unit::stats)
      .field("n", &Unit::n)
      .field("f", &Unit::f)
      .field("flag", &Unit::flag)
      .field("pos", &Unit::pos)
      .field("side", &Unit::side)
      .field("list", &Unit::list)
      .field("target", &Unit::target)
      .field("self", &Unit::self)
      .field("bar", &Unit::bar)
      .field("pref", &Unit::pref);
  r.component<Listener>("Listener").field("count", &Listener::count);
  // Registered before any engine exists, as registerGame always is.
  r.component<BaseUnit>("BaseUnit").field("hp", &BaseUnit::hp).handler("hit", &BaseUnit::hit);
  // Must stay after the BaseUnit line: base<BaseUnit>() looks for a class that is already
  // registered and otherwise fails with "Boss: base class registered after it". Through it Boss
  // accepts the key hp and the message hit besides its own rage.
  r.component<Boss>("Boss").base<BaseUnit>().field("rage", &Boss::rage);
}

// Pastes root in as raw JSON text without checking it, so callers must pass a complete JSON value,
// and the text around it shifts any column number a parser reports.
std::string templ(const std::string& root) { return R"({"kind": "template", "root": )" + root + "}"; }

// Turns a map of paths below Resources/ into the options for a world. The scenes argument is raw
// JSON text and not a list of names, which lets a case hand in a value of the wrong shape, such as
// a bare "Main" in place of ["Main"].
testing::World::Options contentOf(const std::map<std::string, std::string>& resources,
                                  std::string scenes = R"(["Main"])") {
  testing::World::Options o;
  o.files["build.json"] = R"({"scenes": )" + scenes + "}";
  // The world starts in Main and the default build list names it, so a scene file must exist. An
  // empty one is added unless the caller brings its own, and callers that test only templates need
  // not mention scenes.
  if (!resources.count("Scenes/Main.json")) o.files["Resources/Scenes/Main.json"] = R"({"kind": "scene", "roots": []})";
  for (auto& [path, text] : resources) o.files["Resources/" + path] = text;
  o.registerGame = registerAll;
  o.scene = "Main";
  return o;
}

// The content error a world with these files fails with, or "" when it loads.
std::string loadError(const std::map<std::string, std::string>& resources, std::string scenes = R"(["Main"])") {
  // Constructing the World is what loads and checks the content, so nothing has to be done with it
  // afterwards. Only ContentError is turned into text; an exception of another type leaves this
  // function and fails the calling test.
  try {
    testing::World w(contentOf(resources, scenes));
  } catch (const ContentError& e) {
    return e.what();
  }
  return "";
}

// Template Ui holds an instance of Ui+1, n files deep.
std::map<std::string, std::string> chainOfInstances(int n) {
  std::map<std::string, std::string> files;
  // For n = 3 this gives U0 holding U1, U1 holding U2, and U2 without children. The last file must
  // not name a next one, or the test would run into a missing template instead of the depth limit.
  for (int i = 0; i < n; ++i) {
    const std::string name = "U" + std::to_string(i);
    // The leading comma belongs to this piece, so the last file, which gets an empty piece, has no
    // stray comma after its name. For i = 0 the piece is , "children": [{"instance": "Units/U1"}].
    const std::string child =
        i + 1 < n ? R"(, "children": [{"instance": "Units/U)" + std::to_string(i + 1) + R"("}])" : "";
    // The root name repeats the file name because a template whose two names differ is rejected,
    // and that error would hide the one the chain is made for.
    files["Units/" + name + ".json"] = templ(R"({"name": ")" + name + "\"" + child + "}");
  }
  return files;
}

// Uses the current engine, so a World must be alive when this is called. The object it returns is
// named after the template with "(Clone)" added.
ObjectRef copyOf(const std::string& path) { return create(Engine::current().resources().loadTemplate(path)); }

// Text the game reads itself is kept as it is: one that does not parse is the game's to report.
TEST(CoreContent, TextTheGameReadsItselfIsNotParsed) {
  testing::World::Options o =
      contentOf({{"Texts/Broken.json", "{\"items\": ["}, {"Other/Broken.json", "{\"items\": ["}});
  // The braces matter. With round brackets the statement would be read as the declaration of a new
  // variable o, not as a temporary World built from these options.
  EXPECT_THROW(testing::World{o}, ContentError);
  o.files.erase("Resources/Other/Broken.json");
  // Replaces the function set by contentOf, so it has to call registerAll itself to keep the test
  // classes. ownText takes a path prefix: Texts/Broken.json falls under it and is handed over
  // unparsed, with its unclosed bracket intact.
  o.registerGame = [](Registry& r) {
    registerAll(r);
    r.ownText("Texts/");
  };
  testing::World w(o);
  TextAssetRef text = w.engine().resources().loadText("Texts/Broken");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "{\"items\": [");
}

// Runs on a content folder on disk instead of files made in the test, and sets no registerGame, so
// the classes of registerAll are not available to that content.
TEST(CoreContent, TestDataLoads) {
  testing::World::Options o;
  o.content = FORTYLANES_TEST_DATA;
  o.scene = "MainMenu";
  testing::World w(o);
  EXPECT_EQ(w.engine().buildList(), (std::vector<std::string>{"MainMenu", "Second"}));
  w.frame();
  // An ASSERT, since counting click events below says nothing if the tap did not land on the
  // button.
  ASSERT_TRUE(w.tap("NewGameBut"));
  EXPECT_EQ(w.traceEvents("click").size(), 1u);
  EXPECT_TRUE(w.failures().empty());
  EXPECT_TRUE(w.logs(LogLevel::error).empty());
}

// Every decoding error names the file, the object path and the component's field.
TEST(CoreContent, FieldErrorsNameFileObjectAndField) {
  // The number rows sit at different limits. 3000000000 is above the int32 maximum of 2147483647,
  // and 18446744073709551615 is 2^64 - 1, too big even for a signed 64-bit integer, yet it must be
  // printed unchanged. 1e40 is a valid double but exceeds the largest float, about 3.4e38, so it
  // is refused for f.
  struct Case {
    const char* node;   // extra keys of object "Health/bar"
    const char* comp;   // its component
    const char* error;  // after: content error: Resources/Units/Knight.json: object "Health/bar":
  } cases[] = {
      {"", R"("type": "Unit", "n": "abc")", R"(Unit.n: expected an int, got "abc")"},
      {"", R"("type": "Unit", "n": 2.5)", "Unit.n: expected an int, got 2.5"},
      {"", R"("type": "Unit", "n": 3000000000)", "Unit.n: expected an int32, got 3000000000"},
      {"", R"("type": "Unit", "n": 18446744073709551615)", "Unit.n: expected an int32, got 18446744073709551615"},
      {"", R"("type": "Unit", "f": 1e40)", "Unit.f: expected a number, got 1e+40"},
      {"", R"("type": "Unit", "flag": 1)", "Unit.flag: expected a bool, got 1"},
      {"", R"("type": "Unit", "pos": [1])", "Unit.pos: expected [x, y, z], got [1]"},
      {"", R"("type": "Unit", "Stats": {"health": "lots"})",
       R"(Unit.Stats: Stats.health: expected an int, got "lots")"},
      {"", R"("type": "Unit", "Stats": {"mana": 3})", "Unit.Stats: unknown field Stats.mana"},
      {"", R"("type": "Unit", "side": "up")", R"(Unit.side: unknown Side value "up")"},
      {"", R"("type": "Unit", "list": [1, "x"])", R"(Unit.list: expected an int, got "x")"},
      {"", R"("type": "Unit", "nope": 1)", "Unit.nope: unknown field"},
      {"", R"("type": "Unit", "pref": "Units/Missing")", R"(Unit.pref: no template at "Units/Missing")"},
      {"", R"("type": "Unit", "target": "Health/none")", R"(Unit.target: no object at path "Health/none")"},
      {"", R"("type": "Unit", "enabled": "yes")", "Unit.enabled: must be true or false"},
      {"", R"("type": "Nope")", R"(unknown component type "Nope")"},
      {R"("active": "yes",)", R"("type": "Unit")", R"("active" must be true or false)"},
      {R"("tag": 5,)", R"("type": "Unit")", R"("tag" must be a string)"},
      {R"("position": "abc",)", R"("type": "Unit")", R"(expected [x, y, z], got "abc")"},
      {R"("startOrder": 1.5,)", R"("type": "Unit")", "expected an int, got 1.5"},
      {R"("rect": {"anchorMid": [0, 0]},)", R"("type": "Unit")", R"(unknown rect member "anchorMid")"},
      {R"("colour": [1, 1, 1],)", R"("type": "Unit")", R"(unknown key "colour")"},
  };
  for (const Case& c : cases) {
    // The node text goes in before "components" and therefore carries its own trailing comma. The
    // tag row yields {"name": "bar", "tag": 5, "components": [{"type": "Unit"}]}. The faulty
    // object lies two levels below Knight, and its path reads "Health/bar" because a template's
    // root is left out of paths.
    std::string knight = templ(std::string(R"({"name": "Knight", "children": [{"name": "Health", "children": [
        {"name": "bar", )") + c.node +
                               R"( "components": [{)" + c.comp + "}]}]}]}");
    // Compares the whole message, so any change to the wording, the quoting or the way a value is
    // printed shows up here. The streamed node and comp tell which row failed.
    EXPECT_EQ(loadError({{"Units/Knight.json", knight}}),
              std::string("content error: Resources/Units/Knight.json: object \"Health/bar\": ") + c.error)
        << c.node << c.comp;
  }
  // In scenes, paths start with the root's name.
  EXPECT_EQ(loadError({{"Scenes/Main.json", R"({"kind": "scene", "roots": [{"name": "Canvas", "children": [
                           {"name": "Panel", "components": [{"type": "Unit", "n": "x"}]}]}]})"}}),
            R"(content error: Resources/Scenes/Main.json: object "Canvas/Panel": Unit.n: expected an int, got "x")");
}

TEST(CoreContent, TemplateAndFileRules) {
  // A correct template shared by many rows, so that the fault lies in the other file of the row.
  // The check after the loop loads it alone to prove that it brings no error itself.
  const std::string knight =
      templ(R"({"name": "Knight", "components": [{"type": "Unit"}], "children": [{"name": "Health"}]})");
  // Some rows depend on exact positions. In the 1e400 row the number starts at column 59 of the
  // one-line file, so a changed space before it moves the expected column. In the deep array row
  // the limit is 200 levels, and the 201st bracket, at column 201, is the first one refused. That
  // row's 100000 levels also need a parser that stops early instead of recursing to the end.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    const char* error;  // a part of the message
    // Lets most rows leave out the build list. It is raw JSON text like the argument of contentOf,
    // so a row can also make build.json itself malformed in shape.
    std::string scenes = R"(["Main"])";
  } cases[] = {
      {"root name differs from the file name",
       {{"Units/Knight.json", templ(R"({"name": "Knightt"})")}},
       R"(content error: Resources/Units/Knight.json: root name "Knightt" differs from the file name "Knight")"},
      {"variant name differs",
       {{"Units/Knight.json", knight}, {"Units/Blue.json", R"({"kind": "template", "base": "Units/Knight"})"}},
       R"(Resources/Units/Blue.json: root name "Knight" differs from the file name "Blue")"},
      {"variant cycle",
       {{"Units/A.json", R"({"kind": "template", "base": "Units/B", "name": "A"})"},
        {"Units/B.json", R"({"kind": "template", "base": "Units/A", "name": "B"})"}},
       "template cycle"},
      {"missing base",
       {{"Units/A.json", R"({"kind": "template", "base": "Units/Gone", "name": "A"})"}},
       R"(missing template "Units/Gone")"},
      {"syntax error",
       {{"Units/Bad.json", R"({"kind": "template", "root": {"name": "Bad",}})"}},
       "content error: Resources/Units/Bad.json: JSON syntax error at line 1"},
      {"two files of one kind at one path",
       {{"Texts/Intro.json", "[1]"}, {"Texts/Intro.txt", "hello"}},
       R"(a second text asset at path "Texts/Intro")"},
      {"a build-list scene without a file",
       {},
       R"(content error: build.json: scene "Ghost" has no file)",
       R"(["Main", "Ghost"])"},
      {"build.json of the wrong shape", {}, "content error: build.json: expected", R"("Main")"},
      // Valid JSON of the wrong shape names itself, not the file that wanted it.
      {"a build-list scene whose file holds a list",
       {{"Scenes/Ghost.json", "[]"}},
       R"(content error: Resources/Scenes/Ghost.json holds a JSON array; a scene is an object with "kind": "scene" (build.json lists scene "Ghost"))",
       R"(["Main", "Ghost"])"},
      {"a base without its kind",
       {{"Units/A.json", R"({"kind": "template", "base": "Units/B", "name": "A"})"},
        {"Units/B.json", R"({"root": {"name": "B"}})"}},
       R"(content error: Resources/Units/B.json has no "kind"; a template is an object with "kind": "template" (the base of Resources/Units/A.json))"},
      {"an instance of a clip",
       {{"Units/Walk.json", R"({"kind": "clip", "length": 1})"},
        {"Scenes/Main.json", R"({"kind": "scene", "roots": [{"instance": "Units/Walk"}]})"}},
       R"(content error: Resources/Units/Walk.json is a clip, not a template (an instance in Resources/Scenes/Main.json))"},
      {"a manifest that is a list",
       {{"manifest.json", "[]"}},
       "content error: Resources/manifest.json: expected an object"},
      {"a manifest whose sprites are a list",
       {{"manifest.json", R"({"sprites": []})"}},
       R"(content error: Resources/manifest.json: "sprites" must be an object of paths)"},
      {"override on a missing object",
       {{"Units/Knight.json", knight},
        {"Units/Blue.json", R"({"kind": "template", "base": "Units/Knight", "name": "Blue",
                               "overrides": [{"object": "Nope", "set": {"active": false}}]})"}},
       R"(Resources/Units/Blue.json: override names a missing object "Nope")"},
      {"override on a missing component",
       {{"Units/Knight.json", knight},
        {"Units/Blue.json", R"({"kind": "template", "base": "Units/Knight", "name": "Blue",
                               "overrides": [{"object": "", "component": "Unit#3", "fields": {"n": 1}}]})"}},
       "override names a missing component Unit#3"},
      {"override index that is no number",
       {{"Units/Knight.json", knight},
        {"Units/Blue.json", R"({"kind": "template", "base": "Units/Knight", "name": "Blue",
                               "overrides": [{"object": "", "component": "Unit#x", "fields": {"n": 1}}]})"}},
       R"(bad component index in "Unit#x")"},
      {"override setting what it may not",
       {{"Units/Knight.json", knight},
        {"Units/Blue.json", R"({"kind": "template", "base": "Units/Knight", "name": "Blue",
                               "overrides": [{"object": "", "set": {"components": []}}]})"}},
       R"(cannot set "components")"},
      {"override field of the wrong type",
       {{"Units/Knight.json", knight},
        {"Units/Blue.json", R"({"kind": "template", "base": "Units/Knight", "name": "Blue",
                               "overrides": [{"object": "", "component": "Unit", "fields": {"n": "many"}}]})"}},
       R"(Resources/Units/Blue.json: object "": Unit.n: expected an int, got "many")"},
      {"instance of a missing template in a scene",
       {{"Scenes/Main.json", R"({"kind": "scene", "roots": [{"instance": "Units/Gone"}]})"}},
       R"(content error: Resources/Scenes/Main.json: missing template "Units/Gone")"},
      {"instance with its own children",
       {{"Units/Knight.json", knight},
        {"Scenes/Main.json",
         R"({"kind": "scene", "roots": [{"instance": "Units/Knight", "children": [{"name": "Extra"}]}]})"}},
       R"(Resources/Scenes/Main.json: instance of "Units/Knight": unknown key "children" (use "overrides"))"},
      {"instance that is no path",
       {{"Scenes/Main.json", R"({"kind": "scene", "roots": [{"instance": 3}]})"}},
       R"("instance" must be a template path)"},
      {"a number out of range",
       {{"Units/Big.json", R"({"kind": "template", "root": {"name": "Big", "position": [1e400, 0, 0]}})"}},
       "content error: Resources/Units/Big.json: JSON error at line 1, column 59: number overflow parsing '1e400'"},
      {"arrays nested 100000 deep",
       {{"Texts/Deep.json", std::string(100000, '[') + std::string(100000, ']')}},
       "content error: Resources/Texts/Deep.json: JSON error at line 1, column 201: nested deeper than 200 levels"},
      {"instances nested deeper than a tree may be", chainOfInstances(150),
       "content error: Resources/Units/U50.json: objects nested deeper than 100 levels"},
      {"a path read as a template, then named as an animator",
       {{"Units/Knight.json", knight}, {"Scenes/Main.json", R"({"kind": "scene", "roots": [
            {"name": "A", "components": [{"type": "Unit", "pref": "Units/Knight"}]},
            {"name": "B", "components": [{"type": "Animator", "controller": "Units/Knight"}]}]})"}},
       R"(object "B": Animator.controller: no animator at "Units/Knight")"},
      {"scene gravity of the wrong shape",
       {{"Scenes/Main.json", R"({"kind": "scene", "gravity": [0], "roots": []})"}},
       "Resources/Scenes/Main.json: gravity: expected [x, y]"},
      {"interface under a world object, with no canvas above it",
       {{"Units/Knight.json", templ(R"({"name": "Knight", "children": [{"name": "Hud", "rect": {},
                                       "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]})")}},
       R"(Resources/Units/Knight.json: object "Hud": an interface object under a world object has no canvas above it)"},
      {"an image on a world object's child in a scene",
       {{"Scenes/Main.json", R"({"kind": "scene", "roots": [{"name": "Wall", "children": [
                                  {"name": "Bar", "components": [{"type": "Image"}]}]}]})"}},
       R"(Resources/Scenes/Main.json: object "Wall/Bar": an interface object under a world object)"},
  };
  for (const Case& c : cases) {
    std::string error = loadError(c.files, c.scenes);
    // Looks for a part of the message, so rows can omit the file prefix or the tail. A row that
    // loads without error gives an empty string, in which no expected part can be found, so it
    // fails too.
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_EQ(loadError({{"Units/Knight.json", knight}}), "");
  // A canvas of its own under a world object is drawn; so is a template's interface root.
  EXPECT_EQ(loadError({{"Units/Knight.json", templ(R"({"name": "Knight", "children": [{"name": "Hud",
                           "components": [{"type": "Canvas"}], "children": [{"name": "Bar", "components": [{"type": "Image"}]}]}]})")},
                       {"Units/Panel.json", templ(R"({"name": "Panel", "rect": {}, "components": [{"type": "Image"}],
                           "children": [{"name": "Label", "components": [{"type": "Text"}]}]})")}}),
            "");
}

// Records merge member by member; lists and scalars are replaced; each copy owns its values.
TEST(CoreContent, VariantsOverrideMembers) {
  // Three templates in a chain: Knight, KnightBlue on top of it, KnightGold on top of that. Gold
  // sets just health to 200 and inherits the rest from Blue: power 9, list {5}, second Unit n =
  // 11, child renamed HP. Each variant restates its own name, since it would otherwise inherit
  // "Knight" and fail the file name rule. "Unit" means the first Unit of the object and "Unit#2"
  // the second, counted from one.
  testing::World w(contentOf({
      {"Units/Knight.json", templ(R"({"name": "Knight", "components": [
          {"type": "Unit", "Stats": {"health": 150, "power": 7}, "list": [1, 2, 3], "n": 4},
          {"type": "Unit", "n": 10}], "children": [{"name": "Health"}]})")},
      {"Units/KnightBlue.json", R"({"kind": "template", "base": "Units/Knight", "name": "KnightBlue", "overrides": [
          {"object": "", "component": "Unit", "fields": {"Stats": {"power": 9}, "list": [5]}},
          {"object": "", "component": "Unit#2", "fields": {"n": 11}},
          {"object": "Health", "set": {"name": "HP", "active": false}}]})"},
      {"Units/KnightGold.json", R"({"kind": "template", "base": "Units/KnightBlue", "name": "KnightGold", "overrides": [
          {"object": "", "component": "Unit", "fields": {"Stats": {"health": 200}}}]})"},
  }));
  ObjectRef plain = copyOf("Units/Knight"), blue = copyOf("Units/KnightBlue"), gold = copyOf("Units/KnightGold");
  // One row for each link of the chain, with the values left after all overrides down to that link
  // have been applied in order.
  struct Case {
    ObjectRef o;
    const char* name;
    int health, power;
    std::vector<int32_t> list;
    int second;
    const char* child;
  } cases[] = {
      {plain, "Knight(Clone)", 150, 7, {1, 2, 3}, 10, "Health"},
      {blue, "KnightBlue(Clone)", 150, 9, {5}, 11, "HP"},
      {gold, "KnightGold(Clone)", 200, 9, {5}, 11, "HP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.o);
    EXPECT_EQ(c.o->name(), c.name);
    // The order of the result matters: index 0 is the component that overrides call "Unit" and
    // index 1 the one they call "Unit#2".
    auto units = c.o->getComponents<Unit>();
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0]->stats.health, c.health);
    EXPECT_EQ(units[0]->stats.power, c.power);
    EXPECT_FLOAT_EQ(units[0]->stats.speed, 1.5f);  // absent everywhere: the member initialiser
    EXPECT_EQ(units[0]->list, c.list);
    // No variant sets n on the first Unit, so 4 must survive everywhere. An override for "Unit#2"
    // applied to the wrong component would turn it into 11.
    EXPECT_EQ(units[0]->n, 4);
    EXPECT_EQ(units[1]->n, c.second);
    EXPECT_EQ(c.o->transform().child(0).name(), c.child);
  }
  EXPECT_FALSE(blue->transform().child(0).activeSelf());
  // Changes a living copy and then makes a new one. If the copy shared its record with the
  // template, the new copy would start with health 1 instead of 150.
  plain->require<Unit>().stats.health = 1;
  EXPECT_EQ(copyOf("Units/Knight")->require<Unit>().stats.health, 150);
}

// References resolve after the tree is built, into the copy; inside a nested instance, relative to it.
TEST(CoreContent, ReferencesPointIntoTheCopy) {
  // The same path text means different objects depending on where it stands. "" on Archer's Bow is
  // the Archer root, while "" in the nested Anger is Anger itself, and its "Glow" is Anger/Glow.
  // In the scene, Panel's own paths start at the scene's root names, but those inside the Icon
  // instance still start at Icon. "pref" is a template path and not an object path.
  testing::World w(contentOf({
      {"Units/Archer.json", templ(R"({"name": "Archer", "components": [
          {"type": "Unit", "target": "Bow", "self": "", "bar": {"object": "Bow", "component": "Unit"}, "pref": "Icons/Anger"}],
        "children": [{"name": "Bow", "components": [{"type": "Unit", "target": ""}]},
                     {"instance": "Icons/Anger", "name": "Anger"}]})")},
      {"Icons/Anger.json", templ(R"({"name": "Anger", "components": [{"type": "Unit", "target": "Glow", "self": ""}],
                                     "children": [{"name": "Glow"}]})")},
      {"Scenes/Main.json", R"({"kind": "scene", "roots": [
          {"name": "Panel", "components": [{"type": "Unit", "target": "Panel/Icon/Glow", "self": "Panel"}],
           "children": [{"instance": "Icons/Anger", "name": "Icon"}]}]})"},
  }));
  // Two copies of one template live side by side, so a reference that was resolved once and then
  // shared would point into the wrong tree.
  ObjectRef a = copyOf("Units/Archer"), b = copyOf("Units/Archer");
  for (ObjectRef o : {a, b}) {
    Unit& u = o->require<Unit>();
    EXPECT_TRUE(u.target == o->transform().find("Bow"));
    EXPECT_TRUE(u.self == o);
    ASSERT_TRUE(u.bar);
    // Compares object addresses, because a reference to a Unit on some other object would also be
    // non-null.
    EXPECT_EQ(&u.bar->gameObject(), o->transform().find("Bow").tryGet());
    EXPECT_TRUE(o->transform().find("Bow")->require<Unit>().target == o);
    Unit& anger = o->transform().find("Anger")->require<Unit>();
    EXPECT_TRUE(anger.target == o->transform().find("Anger/Glow"));
    EXPECT_TRUE(anger.self == o->transform().find("Anger"));
    EXPECT_EQ(u.pref.path(), "Icons/Anger");
  }
  // Each copy has a Bow of its own, so the two targets must differ although both came from the
  // same path.
  EXPECT_FALSE(a->require<Unit>().target == b->require<Unit>().target);
  Unit& panel = find("Panel")->require<Unit>();
  EXPECT_TRUE(panel.target == find("Panel/Icon/Glow"));
  EXPECT_TRUE(panel.self == find("Panel"));
  EXPECT_TRUE(find("Panel/Icon")->require<Unit>().target == find("Panel/Icon/Glow"));
  EXPECT_EQ(find("Panel/Icon")->name(), "Icon");  // placed in data: no "(Clone)"
  EXPECT_TRUE(w.logs(LogLevel::error).empty());
}

// What a build sets on each object of a tree, root name aside, in tree order.
std::string describe(GameObject& o, const GameObject* root = nullptr, const std::string& path = "") {
  // The outermost call passes no root, so the object itself becomes the root and is handed down
  // the recursion. It is then recognised by address and printed as "root", because its name may
  // differ between a copy and a build from data while the rest has to match.
  if (!root) root = &o;
  const Transform& t = o.transform();
  // std::to_string prints six decimals, so a position of 1 appears as 1.000000 and smaller
  // differences are lost. The rect part appears just for rect transforms, which makes a rect in
  // one build and a plain transform in the other show up as different text.
  std::string d = path + (o.activeSelf() ? "" : " inactive") + " tag=" + o.tag() +
                  " pos=" + std::to_string(t.localPosition().x) + "," + std::to_string(t.localPosition().y) +
                  " rot=" + std::to_string(t.localRotation()) + " scale=" + std::to_string(t.localScale().x) +
                  (t.isRect() ? " rect=" + std::to_string(t.sizeDelta().x) : "");
  for (auto& c : o.components()) {
    d += " " + c->className() + (c->enabled() ? "" : "(off)");
    // Components are held through their base class, so the cast picks out the Units. For the
    // others the text has the class name and the enabled state, and a wrong field value in them
    // would go unnoticed here.
    if (auto* u = dynamic_cast<Unit*>(c.get()))
      d += "{n=" + std::to_string(u->n) + " target=" +
           (!u->target                   ? "-"
            : u->target.tryGet() == root ? "root"
                                         : u->target->name()) +
           "}";
  }
  d += "\n";
  // Children are visited by index and their paths grow by "/name", so a different order or nesting
  // changes the text as well.
  for (int i = 0; i < t.childCount(); ++i) {
    GameObject& ch = t.child(i);
    d += describe(ch, root, path + "/" + ch.name());
  }
  return d;
}

// Copies of a template are built from the tree read at the first copy; what they get must be
// what a build from the data gives, and a tree that cannot be built fails each copy the same way.
TEST(CoreContent, CopiesOfATemplateMatchABuildFromData) {
  testing::World w(contentOf({}));
  Engine& e = w.engine();
  // Built by hand instead of loaded from a file. The TemplateRefs below are made from its address,
  // so it must stay alive and in place while copies are created from it.
  TemplateData d;
  d.path = "Units/Kept";
  // The three children of UI cover the ways a rect can be given under a canvas: with values, as
  // null, and not at all. Startup order, a disabled component, an inactive child and references in
  // both directions are included so that a copy has many chances to differ from a direct build.
  d.root = nlohmann::json::parse(R"({"name": "K", "tag": "T", "startOrder": 2,
      "components": [{"type": "Unit", "n": 3, "target": "Bow", "enabled": false}, {"type": "Listener"}],
      "children": [{"name": "Bow", "active": false, "position": [1, 2, 0], "rotation": 10, "scale": [2, 2, 1],
                    "components": [{"type": "Unit", "target": ""}]},
                   {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                       {"name": "Sized", "rect": {"sizeDelta": [5, 6]}}, {"name": "Plain", "rect": null},
                       {"name": "Auto"}]}]})");
  // Two copies are needed: the first one reads the tree, and the second is made from what the
  // first left behind. A fault in the kept form might show in the second alone.
  ObjectRef first = create(TemplateRef(&d, d.path)), second = create(TemplateRef(&d, d.path));
  ObjectRef fromData = e.createFromJson(d.root);
  const std::string want = describe(*fromData);
  // Guards the comparison itself. If every build ignored "active" the three texts would still be
  // equal, so one effect of the data is checked on its own first.
  EXPECT_NE(want.find("Bow inactive"), std::string::npos) << want;
  EXPECT_EQ(describe(*first), want);
  EXPECT_EQ(describe(*second), want);
  // describe prints only the name of a target, so a second copy pointing at the first copy's Bow
  // would give the same text. This compares the object itself.
  EXPECT_TRUE(second->require<Unit>().target == second->transform().find("Bow"));

  struct Case {
    const char* what;
    const char* bar;  // the object "Health/bar", after a sibling that builds
    const char* error;
  } cases[] = {
      {"a value that does not decode", R"({"name": "bar", "components": [{"type": "Unit", "n": "abc"}]})",
       R"(Unit.n: expected an int, got "abc")"},
      {"an unknown key", R"({"name": "bar", "colour": 1, "components": [{"type": "Unit"}]})",
       R"(unknown key "colour")"},
      {"an unknown field", R"({"name": "bar", "components": [{"type": "Unit", "nope": 1}]})",
       "Unit.nope: unknown field"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh template for every row, so nothing kept from an earlier row's data can affect the
    // next one.
    TemplateData bad;
    bad.path = "Units/Bad";
    bad.root = nlohmann::json::parse(std::string(R"({"name": "Knight", "children": [{"name": "Health", "children": [
        {"name": "ok", "components": [{"type": "Unit", "n": 1}]}, )") +
                                     c.bar + "]}]}");
    // The copies made above are still in the hierarchy, so the count is compared with this value
    // and not with zero.
    const std::size_t before = e.hierarchy(false).size();
    // The first attempt has to read the tree and the second meets whatever the first one left.
    // Both must fail with the same text, so a failed read must not leave a tree that a later copy
    // takes as usable.
    for (int copy = 0; copy < 2; ++copy) {
      try {
        create(TemplateRef(&bad, bad.path));
        ADD_FAILURE() << "built";
      } catch (const ContentError& err) {
        EXPECT_EQ(err.what(),
                  std::string(R"(content error: Resources/Units/Bad.json: object "Health/bar": )") + c.error);
      }
      // The sibling "ok" comes before the faulty object, so the build can fail with part of the
      // tree already made. An unchanged count shows that neither Knight nor any of its children
      // stays in the world.
      EXPECT_EQ(e.hierarchy(false).size(), before);
    }
  }
}

// Values that are the same in every copy are decoded once, at the first copy: each copy still
// gets its own, in the right place when Component is not the first base.
TEST(CoreContent, ValuesDecodedOnceAreEachCopysOwn) {
  testing::World w(contentOf({
      {"Units/Kept.json", templ(R"({"name": "Kept", "components": [
          {"type": "Unit", "n": 7, "f": 2.5, "flag": true, "pos": [1, 2, 3], "side": "bad", "list": [4, 5],
           "pref": "Icons/Anger", "Stats": {"health": 9}},
          {"type": "Listener", "count": 11}]})")},
      {"Icons/Anger.json", templ(R"({"name": "Anger"})")},
  }));
  ObjectRef a = copyOf("Units/Kept");
  // The first copy is changed before the second is made: its list becomes {4, 5, 6} and its n
  // becomes 0. If copies shared the decoded values, the second would receive these changes.
  a->require<Unit>().list.push_back(6);
  a->require<Unit>().n = 0;
  // Checks just the fields that were left alone in the first copy. n and list are checked on
  // another fresh copy after the loop.
  for (ObjectRef o : {a, copyOf("Units/Kept")}) {
    const Unit& u = o->require<Unit>();
    const Listener& l = o->require<Listener>();
    EXPECT_EQ(l.count, 11);
    // count was written into an object whose Component part is not at its start, so an unadjusted
    // offset could have landed in guard.
    EXPECT_EQ(l.guard, 0x5a5a5a5a);
    EXPECT_EQ(u.f, 2.5f);
    EXPECT_TRUE(u.flag);
    EXPECT_EQ(u.pos.z, 3.0f);
    EXPECT_EQ(u.side, Side::bad);
    EXPECT_EQ(u.stats.health, 9);
    ASSERT_TRUE(u.pref);
    EXPECT_EQ(u.pref->path, "Icons/Anger");
  }
  const Unit& b = copyOf("Units/Kept")->require<Unit>();
  EXPECT_EQ(b.n, 7);
  EXPECT_EQ(b.list, (std::vector<int32_t>{4, 5}));
  EXPECT_TRUE(w.logs(LogLevel::error).empty());
}

TEST(CoreContent, ResourceLookupsAreExact) {
  // One file of each sort: a template, a plain text whose path has brackets, spaces and digits and
  // whose content is not ASCII, and a JSON file without a "kind", which counts as text.
  testing::World w(contentOf({
      {"Units/Knight.json", templ(R"({"name": "Knight"})")},
      {"Texts/(138) page turn.txt", "Уровень: 1"},
      {"Texts/Data.json", R"({"any": "json"})"},
  }));
  Resources& r = w.engine().resources();
  EXPECT_TRUE(r.load<TemplateData>("Units/Knight"));
  // The path differs from the file in one letter's case. It has to miss on every platform, even
  // where the file system itself ignores case.
  EXPECT_FALSE(r.load<TemplateData>("Units/knight"));
  EXPECT_FALSE(r.load<TemplateData>("Units/Gone"));
  // A lookup matches the kind as well as the path. The scene and the text exist, but asking for
  // them as templates gives an empty reference, just as a path without a file does.
  EXPECT_FALSE(r.load<TemplateData>("Scenes/Main"));  // another kind
  EXPECT_FALSE(r.load<TemplateData>("Texts/Data"));
  ASSERT_TRUE(r.loadText("Texts/(138) page turn"));
  EXPECT_EQ(r.loadText("Texts/(138) page turn")->text, "Уровень: 1");
  EXPECT_TRUE(r.loadText("Texts/Data"));
  EXPECT_FALSE(r.loadText("Units/Knight"));
  // Looking up a missing template gives an empty reference without an error; the exception comes
  // when something tries to create an object from it.
  EXPECT_THROW(create(r.load<TemplateData>("Units/Gone")), MissingReference);
}

TEST(CoreContent, RegistrationRules) {
  // Each row registers only what it needs instead of calling registerAll, which would already have
  // registered BaseUnit and so spoiled the Boss row. Duplicates are judged by name alone: "X" is
  // given to two different classes, and "n" to two different members. The lambdas capture nothing,
  // so they convert to the plain function pointer.
  struct Case {
    const char* what;
    void (*reg)(Registry&);
    const char* error;
  } cases[] = {
      {"duplicate class",
       [](Registry& r) {
         r.component<Unit>("X");
         r.component<Listener>("X");
       },
       "duplicate component class X"},
      {"duplicate field", [](Registry& r) { r.component<Unit>("U").field("n", &Unit::n).field("n", &Unit::f); },
       "duplicate field U.n"},
      {"duplicate handler",
       [](Registry& r) { r.component<BaseUnit>("B").handler("hit", &BaseUnit::hit).handler("hit", &BaseUnit::hit); },
       "duplicate handler B.hit"},
      {"base registered after", [](Registry& r) { r.component<Boss>("Boss").base<BaseUnit>(); },
       "Boss: base class registered after it"},
      {"a name the engine uses", [](Registry& r) { r.component<Unit>("Canvas"); }, "duplicate component class Canvas"},
  };
  for (const Case& c : cases) {
    testing::World::Options o;
    o.registerGame = c.reg;
    try {
      // Registration errors are BadArguments and not ContentError. Any other exception passes the
      // catch below and fails the test.
      testing::World w(o);
      ADD_FAILURE() << c.what << ": no error";
    } catch (const BadArguments& e) {
      EXPECT_EQ(std::string(e.what()), c.error) << c.what;
    }
  }
}

// A derived class takes its base's fields and handlers; fields land in place whatever the base order.
TEST(CoreContent, InheritedFieldsAndBaseOrder) {
  // Boss takes hp and rage from one flat JSON object, with nothing to mark which of them belongs
  // to the base class.
  testing::World w(contentOf({{"Scenes/Main.json", R"({"kind": "scene", "roots": [
      {"name": "B", "components": [{"type": "Boss", "hp": 5, "rage": 2}]},
      {"name": "L", "components": [{"type": "Listener", "count": 7}]}]})"}}));
  Boss& boss = find("B")->require<Boss>();
  EXPECT_EQ(boss.hp, 5);
  EXPECT_EQ(boss.rage, 2);
  // The message is sent by name to the object. Boss registers no handler of its own, so it must
  // reach BaseUnit::hit through the registered base.
  send(find("B"), "hit");
  EXPECT_EQ(boss.hits, 1);
  Listener& l = find("L")->require<Listener>();
  EXPECT_EQ(l.count, 7);
  EXPECT_EQ(l.guard, 0x5a5a5a5a);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// The game declares what its code loads by name and checks of its own; they run after the
// engine's checks, only when asked for.
TEST(CoreContent, DeclaredNeedsStopTheStart) {
  // Used for every row, so a row differs from the passing one through its content alone. The two
  // kinds of requirement are both here: names of resources that must exist, and a callback that
  // looks at the content's components.
  auto declare = [](Registry& r) {
    registerAll(r);
    r.needTemplate("Units/Knight").needSound("Sounds/hit").needSprite("Icons/knight");
    r.checkContent("units", [](ContentCheck& check) {
      check.forEachComponent("Unit", [&](const nlohmann::json& c, const ContentCheck::Place& at) {
        // Looks at the JSON and not at a decoded Unit, where a missing n could not be told from
        // one set to 0, the member's default.
        if (!c.contains("n")) check.fail(at, "Unit.n: missing");
      });
    });
  };
  // The n on Arm matters for the last row. There the scene overrides Stats on the instance's Unit
  // and says nothing of n, so the check has to see the component with template and override
  // merged. It then passes Arm and reports just "Other", which has no n at all.
  const std::string knight =
      templ(R"({"name": "Knight", "children": [{"name": "Arm", "components": [{"type": "Unit", "n": 1}]}]})");
  // Stands in for real media files: an entry here is enough for a sound or sprite to count as
  // present.
  const std::string manifest =
      R"({"sounds": {"Sounds/hit": {"length": 0.5}}, "sprites": {"Icons/knight": {"size": [8, 8]}}})";
  struct Case {
    const char* what;
    std::map<std::string, std::string> resources;
    std::string error;
  } cases[] = {
      {"all there", {{"Units/Knight.json", knight}, {"manifest.json", manifest}}, ""},
      {"a template loaded by name",
       {{"manifest.json", manifest}},
       R"(content error: missing template "Units/Knight" (Resources/Units/Knight.json), which the game creates by name)"},
      {"a sound played by name",
       {{"Units/Knight.json", knight}, {"manifest.json", R"({"sprites": {"Icons/knight": {}}})"}},
       R"(content error: missing sound "Sounds/hit" (Resources/Sounds/hit.wav, .ogg or a manifest entry), which the game plays by name)"},
      {"the game's own check, on a scene object that a template instance brings",
       {{"Units/Knight.json", knight},
        {"manifest.json", manifest},
        {"Scenes/Main.json", R"({"kind": "scene", "roots": [{"instance": "Units/Knight", "name": "K",
            "overrides": [{"object": "Arm", "component": "Unit", "fields": {"Stats": {"power": 2}}}]},
            {"name": "Other", "components": [{"type": "Unit"}]}]})"}},
       R"(content error: Resources/Scenes/Main.json: object "Other": Unit.n: missing)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::World::Options o = contentOf(c.resources);
    o.registerGame = declare;
    o.checkNeeds = true;
    // Stays empty when the world starts, so the row with everything in place is compared in the
    // same way as the failing ones.
    std::string error;
    try {
      testing::World w(o);
    } catch (const ContentError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, c.error);
    // Small content of a test or a tool skips them.
    o.checkNeeds = false;
    // The same content must load with the flag off. That proves the rows hold no other fault and
    // that their errors come from the declared needs.
    EXPECT_NO_THROW(testing::World{o});
  }
}

// A content tree in a temp folder that outlives one world, and a second folder for the record.
struct KeptContent {
  // dir is made here with its own writeContent call, while root is filled in the constructor's
  // body once the list of files is known.
  std::string root, dir = testing::World::writeContent({});
  explicit KeptContent(const std::map<std::string, std::string>& resources) {
    testing::World::Options o = contentOf(resources);
    root = testing::World::writeContent(o.files);
  }
  // The overloads taking an error_code report a failure there instead of throwing it, which suits
  // a destructor: a folder that cannot be removed must not end the test run.
  ~KeptContent() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    std::filesystem::remove_all(dir, ec);
  }
  // Lies in dir and not in root, so writing the record does not alter the content tree that the
  // record describes.
  std::string record() const { return dir + "/save.db.content-check"; }
  // Replaces the whole file, in binary so the bytes on disk are exactly those given. The stream is
  // a temporary and closes at the end of the statement, so the new content is complete before the
  // caller's next step reads it.
  void write(const std::string& rel, const std::string& text) const {
    std::ofstream(root + "/Resources/" + rel, std::ios::binary) << text;
  }
  // Points the world at the folder instead of passing files, so every start sees the current state
  // of the disk, including edits made through write().
  testing::World::Options options(const std::string& recordFile) const {
    testing::World::Options o;
    o.content = root;
    o.registerGame = registerAll;
    o.scene = "Main";
    o.checkRecord = recordFile;
    return o;
  }
  // The content error the start fails with, or "".
  std::string start(const std::string& recordFile) const {
    try {
      testing::World w(options(recordFile));
    } catch (const ContentError& e) {
      return e.what();
    }
    return "";
  }
  // Makes a new CheckRecord for each call, so the file and the content are looked at afresh. The
  // reach must equal the one the record was made with; the default fits a start from options(),
  // which does not ask for the needs check. Although const, a call can update the record file, as
  // the listing test below shows.
  bool passed(const char* reach = "engine only") const { return CheckRecord(record(), root, reach).passed(); }
};

// Gives an empty list if the file cannot be opened. Callers use at(2), which then throws instead
// of reading past the end.
std::vector<std::string> fileLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The full check runs once per content: a record remembers what it passed on, and any change
// to the bytes runs it again.
TEST(CoreContent, CheckRecordSkipsTheCheckOnlyOnContentItPassed) {
  // The two texts differ in the value of n alone, so swapping them changes the bytes of one file
  // and nothing else in the tree.
  const std::string good = templ(R"({"name": "Knight", "components": [{"type": "Unit", "n": 1}]})");
  const std::string bad = templ(R"({"name": "Knight", "components": [{"type": "Unit", "n": "many"}]})");
  KeptContent c({{"Units/Knight.json", good}});
  EXPECT_FALSE(c.passed());  // no record yet
  // The first start finds no record, runs the check and writes one. The calls after it rely on
  // that file, so the order of these steps cannot be changed.
  EXPECT_EQ(c.start(c.record()), "");
  EXPECT_TRUE(c.passed());
  EXPECT_FALSE(c.passed("with needs"));  // a check of another reach has not passed

  c.write("Units/Knight.json", bad);
  EXPECT_FALSE(c.passed());
  // Given the old record, the start must still notice the changed bytes and run the check, or the
  // bad n would slip through until a copy is made.
  EXPECT_NE(c.start(c.record())
                .find(R"(content error: Resources/Units/Knight.json: object "": Unit.n: expected an int, got "many")"),
            std::string::npos);

  // The passing bytes again, as a fresh checkout would bring them: only the listing differs, and
  // the record takes the new one.
  c.write("Units/Knight.json", good);
  // The record still describes the good bytes, because the failed start in between did not replace
  // it. This object is kept in a variable so that its listing hash can be compared with the file
  // before and after passed().
  CheckRecord again(c.record(), c.root, "engine only");
  // Sixteen hex digits and the closing zero. The hash is padded with zeros on the left so that it
  // matches the text form on the record's third line, index 2.
  char listing[17];
  std::snprintf(listing, sizeof listing, "%016llx", static_cast<unsigned long long>(again.listingHash()));
  EXPECT_NE(fileLines(c.record()).at(2), listing);
  // The listing no longer matches, so the answer has to come from comparing the content. That
  // match makes passed() store the new listing, which the next line reads back.
  EXPECT_TRUE(again.passed());
  EXPECT_EQ(fileLines(c.record()).at(2), listing);

  // A garbled record is none; one that cannot be written leaves the check to every start.
  std::ofstream(c.record()) << "fortylanes content check\nwhatever\n";
  EXPECT_FALSE(c.passed());
  // The start treats the unreadable record as absent, runs the check again and writes a valid
  // record over it.
  EXPECT_EQ(c.start(c.record()), "");
  EXPECT_TRUE(c.passed());
  // The folders above this file do not exist. The start has to succeed all the same and must not
  // create them.
  const std::string nowhere = c.dir + "/no/such/folder/record";
  EXPECT_EQ(c.start(nowhere), "");
  EXPECT_FALSE(std::filesystem::exists(nowhere));
}

// With the check skipped, a file is read when something first needs it, and a fault in it is
// named as the check would name it.
TEST(CoreContent, FilesAreReadWhenFirstNeeded) {
  // Two faults that a full check would find: Knight is valid JSON with an n that cannot be
  // decoded, and Broken does not even parse. Main uses neither, and Second reaches Knight through
  // an instance.
  KeptContent c({{"Units/Knight.json", templ(R"({"name": "Knight", "components": [{"type": "Unit", "n": "many"}]})")},
                 {"Units/Broken.json", R"({"kind": "template", "root": {"name": "Broken",}})"},
                 {"Scenes/Second.json", R"({"kind": "scene", "roots": [{"instance": "Units/Knight"}]})"}});
  // Must come after the files are written and before the world starts: it records a pass for the
  // bytes now on disk, and a later edit would void it.
  CheckRecord(c.record(), c.root, "engine only").recordPass();  // as if the check had passed
  {
    testing::World w(c.options(c.record()));  // the first scene needs neither bad file
    // Gives the text of the ContentError that f throws, or an empty string if it throws none. Both
    // returns build a std::string because the lambda's return type is deduced and has to be the
    // same in each.
    auto errorOf = [](const std::function<void()>& f) {
      try {
        f();
      } catch (const ContentError& e) {
        return std::string(e.what());
      }
      return std::string();
    };
    // rfind with position 0 can match at the start alone, so a result of 0 means the message
    // begins with this text. The parser's own wording after the line number is left open.
    EXPECT_EQ(errorOf([&] {
                w.engine().resources().loadTemplate("Units/Broken");
              }).rfind("content error: Resources/Units/Broken.json: JSON syntax error at line 1", 0),
              0u);
    // The fault lies in Knight's template, but the message names the scene being loaded and the
    // instance's object in it.
    EXPECT_EQ(errorOf([&] { w.engine().loadSceneNow("Second"); }),
              R"(content error: Resources/Scenes/Second.json: object "Knight": Unit.n: expected an int, got "many")");
  }
  // Without the record the check reads everything and stops the start at the first fault.
  EXPECT_EQ(c.start("").rfind("content error: Resources/Units/Broken.json: JSON syntax error at line 1", 0), 0u);
}

}  // namespace
}  // namespace engine
