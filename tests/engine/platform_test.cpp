// The command line, the headless run, the input script and the trace.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/platform/input_script.h"
#include "engine/platform/runner.h"
#include "engine/platform/trace.h"
#include "engine/store/store.h"
#include "engine/testing/world.h"
#include "engine/ui/ui.h"

// Tests the platform layer by exact result: exit codes, whole stderr lines, trace lines and what
// is left on disk. Some tests spawn the real game binary through runGame and see only what a user
// would see. Others call runMain inside the test process with small components registered, so that
// hooks and store writes can be watched. The rest call the script parser, the script player and
// the trace formatter directly. In-process runs report through the globals g_hooks and g_pointer,
// which a test must clear before it starts a run.
extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a comparison with "" cannot tell a
// missing file from an empty one. Binary mode keeps the bytes as they were written.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The temporary stream is flushed and closed at the end of the statement, so the file is complete
// when a run starts after it. The parent folder must already exist, because the stream does not
// create one.
void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A final newline adds no empty entry: "a\nb\n" gives two lines, and empty text gives none.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A temp folder that goes away with the test.
struct TempDir {
  std::string path = testing::World::writeContent({});
  ~TempDir() {
    // The error_code overload reports a failure instead of throwing, since an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  // Only builds the name and creates nothing. The operator binds tighter than +, so "HOME=" + tmp
  // / "home" joins the path first and then puts "HOME=" in front.
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// A code of -1 means that the game could not be started, because a finished process replaces it
// with a value of 0 or more.
struct GameRun {
  int code = -1;
  std::string out, err;
};

// Runs the game binary with stdout and stderr captured in files; env replaces the environment when
// given; stdoutTo sends stdout elsewhere (a full disk).
GameRun runGame(const std::vector<std::string>& args, const std::vector<std::string>* env = nullptr,
                const std::string& stdoutTo = "") {
  // Holds the captured output, which is read into the result before this folder is removed at the
  // end of the function.
  TempDir io;
  std::string outPath = stdoutTo.empty() ? io / "out" : stdoutTo, errPath = io / "err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // These opens happen in the child, so the test's own stdout and stderr stay as they are. Files
  // also let the parent wait first and read later; with pipes, a child that printed a lot could
  // block on a full one while the parent waited.
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all{FORTYLANES_BIN};
  all.insert(all.end(), args.begin(), args.end());
  // The pointers refer to the strings in the list above, which must not grow or change after this.
  // The closing null marks the end of the arguments.
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // The last argument of 0 keeps a driver that the caller has already set. This changes the test's
  // own environment, so it reaches the child only when env is null; a test that gives env must
  // list the drivers itself.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  // A copy, because the spawn call takes pointers to non-const characters. An empty list that is
  // given differs from none: it leaves just the closing null, and the game runs with no variables
  // set.
  std::vector<std::string> envCopy = env ? *env : std::vector<std::string>();
  std::vector<char*> envp;
  for (auto& e : envCopy) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  GameRun r;
  // The binary is started by its path, without a search through PATH. The null env pointer selects
  // the test's own environment.
  if (posix_spawn(&pid, FORTYLANES_BIN, &fa, nullptr, argv.data(), env ? envp.data() : environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal is folded into the code as shells do it: signal 9 gives 137, which no test
    // here expects, so a crash shows up as a failed check.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  // Output sent elsewhere is not read back: reading /dev/full yields zero bytes without end. In
  // that case out stays empty.
  if (stdoutTo.empty()) r.out = readFile(outPath);
  r.err = readFile(errPath);
  return r;
}

const std::string kData = FORTYLANES_TEST_DATA;

// ------------------------------------------------------------------------------------ command line

TEST(CoreCli, BadArgumentsExitTwoWithOneLine) {
  TempDir tmp;
  std::string empty = tmp / "empty";
  fs::create_directory(empty);
  std::string badScript = tmp / "bad.txt";
  // The second time is smaller than the first, which is the fault that one of the cases expects to
  // be reported with its line number.
  writeFile(badScript, "0.5 tap NewGameBut\n0.2 tap NewGameBut\n");
  std::string badContent = tmp / "badcontent";
  fs::create_directories(badContent + "/Resources/Scenes");
  // The build list names the scene, and the scene file itself is valid JSON; only the number 1
  // where a true or false belongs is wrong.
  writeFile(badContent + "/build.json", R"({"scenes": ["MainMenu"]})");
  writeFile(badContent + "/Resources/Scenes/MainMenu.json",
            R"({"kind": "scene", "roots": [{"name": "A", "active": 1}]})");
  std::string save = tmp / "save.db";
  std::string pipe = tmp / "pipe";
  // Opening a pipe that has no other end would block, and runGame waits without a time limit. A
  // game that tried to open this one would hang the test rather than fail it, so the refusal has
  // to come from the file's type.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  const std::vector<std::string> run{"--headless", "--content", kData, "--save", save};
  // Appends to a valid command line, so an option can occur twice. The cases that give --save
  // again expect the message to name the second value.
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> all = run;
    all.insert(all.end(), extra.begin(), extra.end());
    return all;
  };
  struct Case {
    std::vector<std::string> args;
    std::string line;
  } cases[] = {
      {{"--sped", "2"}, "fortylanes: unknown option --sped (try --help)"},
      {{"--headless", "stray"}, "fortylanes: unknown option stray (try --help)"},
      {{"--scene"}, "fortylanes: --scene: missing value (try --help)"},
      {{"--size", "1280"}, R"(fortylanes: --size: expected WxH, got "1280" (try --help))"},
      {{"--size=0x720"}, R"(fortylanes: --size: each side must be 1..16384, got "0x720" (try --help))"},
      {{"--size", "16385x10"}, R"(fortylanes: --size: each side must be 1..16384, got "16385x10" (try --help))"},
      {{"--level", "x"}, R"(fortylanes: --level: expected a whole number, got "x" (try --help))"},
      {{"--seed", "-1"}, R"(fortylanes: --seed: expected a whole number >= 0, got "-1" (try --help))"},
      {{"--run-for", "soon"}, R"(fortylanes: --run-for: expected seconds >= 0, got "soon" (try --help))"},
      {{"--lang", "Russian"},
       R"(fortylanes: --lang: expected a code like ru, en or ru_RU, got "Russian" (try --help))"},
      {{"--headless=yes"}, "fortylanes: --headless: takes no value (try --help)"},
      // An unset variable in a script must not reach the default save.
      {{"--headless", "--save", ""}, "fortylanes: --save: empty value (try --help)"},
      {{"--headless", "--save="}, "fortylanes: --save: empty value (try --help)"},
      {{"--trace", ""}, "fortylanes: --trace: empty value (try --help)"},
      {{"--content="}, "fortylanes: --content: empty value (try --help)"},
      // What is not a regular file is refused before anything runs, never waited on or replaced.
      {with({"--save", tmp.path}),
       "fortylanes: cannot open save file " + tmp.path + ": it is a folder, not a regular file"},
      {with({"--save", pipe}), "fortylanes: cannot open save file " + pipe + ": it is a pipe, not a regular file"},
      {with({"--input", pipe}),
       "fortylanes: --input: cannot read file '" + pipe + "': it is a pipe, not a regular file"},
      {with({"--trace", pipe}), "fortylanes: --trace: cannot write \"" + pipe + "\": it is a pipe, not a regular file"},
      {with({"--screenshot", "/dev/full"}), R"(fortylanes: --screenshot: "/dev/full" is a device, not a regular file)"},
      {{"--content", empty}, "fortylanes: --content: no content in \"" + empty + "\" (no build.json or Resources/)"},
      {{"--headless", "--content", kData, "--save", save, "--scene", "Nope"},
       R"(fortylanes: --scene: "Nope" is not in the build list)"},
      {{"--headless", "--content", kData, "--save", save, "--input", badScript},
       "fortylanes: input " + badScript + " line 2: time goes back from 0.5 to 0.2"},
      {{"--headless", "--content", badContent, "--save", save},
       R"(fortylanes: content error: Resources/Scenes/MainMenu.json: object "A": "active" must be true or false)"},
  };
  // The error must be the complete stderr, one line with its newline, so an additional warning
  // fails the case too. Stdout has to stay empty, as a trace may be sent there.
  for (const Case& c : cases) {
    GameRun r = runGame(c.args);
    EXPECT_EQ(r.code, 2) << c.line;
    EXPECT_EQ(r.err, c.line + "\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST(CoreCli, HelpAndVersionGoToStdout) {
  GameRun r = runGame({"--help"});
  EXPECT_EQ(r.code, 0);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(r.out.rfind("usage: fortylanes", 0), 0u);
  EXPECT_NE(r.out.find("--run-for SECONDS"), std::string::npos);
  EXPECT_EQ(r.err, "");
  r = runGame({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "fortylanes " FORTYLANES_VERSION "\n");
  EXPECT_EQ(r.err, "");
}

// A trace that cannot be written is a failed run, not a quiet one.
TEST(CoreCli, LostTraceFailsTheRun) {
  TempDir tmp;
  // The trace "-" goes to stdout, and stdout is /dev/full, where writes fail for lack of space.
  // The expected code is 1, which keeps a run that failed apart from arguments or content refused
  // with 2.
  GameRun r = runGame(
      {"--headless", "--content", kData, "--save", tmp / "save.db", "--run-for", "0.1", "--seed", "1", "--trace", "-"},
      nullptr, "/dev/full");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "fortylanes: trace to stdout: No space left on device\n");
}

// Without --save the file goes under $XDG_DATA_HOME (when absolute) or ~/.local/share, in a 0700
// folder named by the setting "product" (tests/data names it "enginetest").
TEST(CoreCli, DefaultSavePlace) {
  TempDir tmp;
  // The cases step down the order of choice: an absolute XDG_DATA_HOME wins, a relative one is
  // passed over in favour of HOME, HOME alone is enough, and with neither the run must stop.
  struct Case {
    std::vector<std::string> env;
    std::string dir;  // where save.db must appear; "" when the run must refuse
  } cases[] = {
      {{"XDG_DATA_HOME=" + tmp / "xdg", "HOME=" + tmp / "home"}, tmp / "xdg/enginetest"},
      {{"XDG_DATA_HOME=relative/path", "HOME=" + tmp / "home"}, tmp / "home/.local/share/enginetest"},
      {{"HOME=" + tmp / "home2"}, tmp / "home2/.local/share/enginetest"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = c.env;
    // The list replaces the whole environment, so the drivers that runGame sets in the test's own
    // environment would not reach this child.
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    // A run of zero seconds is enough: the save file must exist even though no game time passes.
    GameRun r = runGame({"--headless", "--content", kData, "--run-for", "0", "--seed", "1"}, &env);
    if (c.dir.empty()) {
      EXPECT_EQ(r.code, 2);
      EXPECT_EQ(r.err,
                "fortylanes: cannot place the save file: neither HOME nor XDG_DATA_HOME is set (use --save FILE)\n");
      continue;
    }
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(c.dir + "/save.db")) << c.dir;
    // The mask keeps just the nine permission bits, so a set-group-ID bit inherited from the
    // parent folder does not matter. What remains must be exactly 0700.
    EXPECT_EQ(fs::status(c.dir).permissions() & fs::perms::all, fs::perms::owner_all) << c.dir;
  }
}

// The save folder's name is content: a settings file without a plain "product" refuses the
// default save at start-up, and needs none when --save names the file.
TEST(CoreCli, SaveFolderNeedsTheProductSetting) {
  TempDir tmp;
  struct Case {
    const char* settings;  // nullptr: no settings.json at all
    std::string error;     // "" when the run must start
    bool save = false;     // give --save
  } cases[] = {
      {nullptr,
       R"(fortylanes: content error: settings.json: no "product", the name of the save folder (or give --save FILE))"},
      {R"({"title": "T"})",
       R"(fortylanes: content error: settings.json: no "product", the name of the save folder (or give --save FILE))"},
      {R"({"product": "../up"})",
       R"(fortylanes: content error: settings.json: "product" must be one folder name (no "/", not "." or ".."), got "../up")"},
      {R"({"product": ".."})",
       R"(fortylanes: content error: settings.json: "product" must be one folder name (no "/", not "." or ".."), got "..")"},
      {R"({"product": ""})",
       R"(fortylanes: content error: settings.json: "product" must be one folder name (no "/", not "." or ".."), got "")"},
      {R"({"product": 7})",
       R"(fortylanes: content error: settings.json: "product" must be one folder name (no "/", not "." or ".."), got 7)"},
      {R"({"product": "a\u0000b"})",
       R"(fortylanes: content error: settings.json: "product" must be one folder name (no "/", not "." or ".."), got "a\u0000b")"},
      {R"({"product": "lanes", "title": 3})",
       R"(fortylanes: content error: settings.json: "title" must be a non-empty text, got 3)"},
      {R"({"product": "Lanes 2"})", ""},
      {nullptr, "", true},
      {R"({"title": "T"})", "", true},
  };
  // Gives each case its own content folder, so that no settings file or save carries over. The
  // home folder is shared on purpose, because the checks after the loop look at what the cases
  // together left in it.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings ? c.settings : "no settings.json");
    const std::string content = tmp / ("content" + std::to_string(n++));
    fs::create_directories(content);
    fs::copy(kData, content, fs::copy_options::recursive);
    // The copied settings file goes first, so that a null case really has none and the others have
    // only their own text.
    fs::remove(content + "/settings.json");
    if (c.settings) writeFile(content + "/settings.json", c.settings);
    // XDG_DATA_HOME is absent, so the default save place falls to the folder under HOME that is
    // checked at the end.
    std::vector<std::string> env{"HOME=" + tmp / "home", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    std::vector<std::string> args{"--headless", "--content", content, "--run-for", "0", "--seed", "1"};
    if (c.save) args.insert(args.end(), {"--save", content + "/save.db"});
    GameRun r = runGame(args, &env);
    if (c.error.empty()) {
      EXPECT_EQ(r.code, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, c.error + "\n");
  }
  // The space in the product name is kept in the folder name.
  EXPECT_TRUE(fs::exists(tmp / "home/.local/share/Lanes 2/save.db"));
  // Only the runs that were let through made a folder there.
  std::vector<std::string> made;
  for (const auto& d : fs::directory_iterator(tmp / "home/.local/share")) made.push_back(d.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"Lanes 2"});
}

// The window's title is the setting "title", the executable's name without one.
TEST(CoreCli, WindowTitleSetting) {
  EXPECT_EQ(windowTitle(nlohmann::json::parse(R"({"title": "Forty Lanes"})"), "prog"), "Forty Lanes");
  // A missing title falls back to the program name, while one that is present but unusable throws,
  // null included.
  EXPECT_EQ(windowTitle(nlohmann::json::object(), "prog"), "prog");
  for (const char* bad : {R"({"title": ""})", R"({"title": null})", R"({"title": ["a"]})"})
    EXPECT_THROW(windowTitle(nlohmann::json::parse(bad), "prog"), ContentError) << bad;
}

// An installed copy finds its content through a variable named after the executable.
TEST(CoreCli, ContentVariableFollowsTheProgramName) {
  TempDir tmp;
  const std::string content = tmp / "content";
  fs::create_directories(content + "/Resources");
  // The variable's name comes from the program name: letters in upper case, the dash as an
  // underscore, then _CONTENT. So my-game2 gives MY_GAME2_CONTENT.
  setenv("MY_GAME2_CONTENT", content.c_str(), 1);
  EXPECT_EQ(findContentRoot("", "/nowhere/my-game2", "my-game2"), content);
  unsetenv("MY_GAME2_CONTENT");
  // The same call without the variable must give something else, which shows that the variable
  // alone led to the folder. It is unset first so that later tests do not inherit it.
  EXPECT_NE(findContentRoot("", "/nowhere/my-game2", "my-game2"), content);
}

// The full content check runs at the first start on some content and again whenever it changes:
// a record beside the save remembers what it passed on.
TEST(CoreCli, ContentCheckRunsAgainWhenTheContentChanges) {
  TempDir tmp;
  const std::string content = tmp / "content", save = tmp / "save.db";
  fs::copy(kData, content, fs::copy_options::recursive);
  const std::vector<std::string> args{"--headless", "--content", content,  "--save", save,
                                      "--run-for",  "0.05",      "--seed", "1"};
  // The first pass has no record yet and the second starts with the one left by the first; both
  // must succeed on unchanged content.
  for (int run = 0; run < 2; ++run) {
    GameRun r = runGame(args);
    EXPECT_EQ(r.code, 0) << r.err;
  }
  EXPECT_TRUE(fs::exists(save + ".content-check"));
  // A fault in a scene that the first one never loads still stops the start.
  writeFile(content + "/Resources/Scenes/Second.json", R"({"kind": "scene", "roots": [{"name": "A", "active": 1}]})");
  // The arguments are the same, so the run meets the record that passed the old content. Exit code
  // 2 shows that the record did not hide the change.
  GameRun r = runGame(args);
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(
      r.err,
      "fortylanes: content error: Resources/Scenes/Second.json: object \"A\": \"active\" must be true or false\n");
}

// A scripted tap on a button: the trace shows the click, runs repeat byte for byte, the save is sound.
TEST(CoreCli, HeadlessRunIsTracedAndRepeatable) {
  TempDir tmp;
  std::string script = tmp / "tap.txt";
  writeFile(script, "# the menu's first button\n0.5 tap NewGameBut\n");
  std::string traces[2];
  for (int i = 0; i < 2; ++i) {
    // A save of its own for each pass, since a second run that started from the first one's
    // progress could trace differently.
    std::string save = tmp / ("save" + std::to_string(i) + ".db");
    // The second run spells its values --flag=value: the same run.
    GameRun r = i == 0 ? runGame({"--headless", "--content", kData, "--run-for", "2", "--input", script, "--trace", "-",
                                  "--save", save, "--seed", "7", "--lang", "en"})
                       : runGame({"--headless", "--content=" + kData, "--run-for=2", "--input=" + script, "--trace=-",
                                  "--save=" + save, "--seed=7", "--lang=en"});
    ASSERT_EQ(r.code, 0) << r.err;
    traces[i] = r.out;
    ASSERT_TRUE(fs::exists(save));
    // A value that is neither empty nor a path, so the check for "" proves that opening the store
    // did write the answer.
    std::string moved = "unset";
    EXPECT_NO_THROW(Store::open(save, &moved));
    EXPECT_EQ(moved, "");  // a sound file, not moved aside
  }
  // Compares the raw text, so the seed, the frame times and the order of events must all come out
  // the same.
  EXPECT_EQ(traces[0], traces[1]);
  auto lines = linesOf(traces[0]);
  ASSERT_FALSE(lines.empty());
  static const std::regex head(R"(^\{"t":[0-9]+\.[0-9]{3},"frame":[0-9]+,"ev":"[a-z]+")");
  int clicks = 0;
  for (const std::string& l : lines) {
    EXPECT_TRUE(std::regex_search(l, head)) << l;
    // The ordered type keeps the keys as they stand in the line. The plain one sorts them, which
    // would give ev, frame, t and hide a wrong order.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(l);
    std::vector<std::string> keys;
    for (auto& [k, v] : j.items()) keys.push_back(k);
    ASSERT_GE(keys.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 3), (std::vector<std::string>{"t", "frame", "ev"}));
    // Two seconds at 60 frames a second end with frame 120.
    EXPECT_LE(j["frame"].get<int>(), 120);
    if (j["ev"] == "click") {
      // The time is cut, not rounded: frame 31 falls at 31 * 1000000 / 60 = 516666 microseconds,
      // which prints as 0.516.
      ++clicks;
      // Pressed in frame 30 (the first at or past 0.5 s), released and clicked in frame 31.
      EXPECT_EQ(l, R"({"t":0.516,"frame":31,"ev":"click","object":"NewGameBut"})");
    }
  }
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(lines[0], R"({"t":0.000,"frame":0,"ev":"scene","name":"MainMenu"})");
}

// ------------------------------------------------------------------------------------ in-process runs

// Writes in frame 2 and asks for another scene in frame 3, whose attach hook writes after that
// frame's commit; or quits in frame 3.
class Quitter : public Component {
 public:
  // Set by the "quit" field in the scene file; it chooses between the two endings.
  bool quit = false;
  void update() override {
    Engine& e = Engine::current();
    if (Time::frame() == 2) e.store().set("frame2", 2);
    // Lets the rest run once, in frame 3. Without it the component would ask for a quit or a scene
    // again in later frames.
    if (Time::frame() != 3) return;
    e.store().set("frame3", 3);
    if (quit) e.requestQuit();
    else loadScene("Second");
  }
};
class AttachWriter : public Component {
 public:
  void onAttach() override;
};
// Hook calls in the order in which they came, as text. Runs inside the test process append to it,
// so a test clears it before each run.
std::vector<std::string> g_hooks;
void AttachWriter::onAttach() {
  Engine::current().store().set("attach", 1);
  g_hooks.push_back("attach");
}
// Ties the type names used in the scene files to the classes above and installs hooks that note
// their own calls.
void registerRunner(Registry& r) {
  r.component<Quitter>("Quitter").field("quit", &Quitter::quit);
  r.component<AttachWriter>("AttachWriter");
  r.onReset([] { g_hooks.push_back("reset"); });
  r.onLaunch([](const LaunchOptions& o) {
    // Noted before the check below, so a rejected level still leaves its entry. Level 12 with
    // scene Main gives "launch 12 Main", and no level gives a dash.
    g_hooks.push_back("launch " + (o.level ? std::to_string(*o.level) : std::string("-")) + " " + o.scene);
    // The exception comes out of runMain as exit code 2.
    if (o.level && *o.level > 60) throw BadArguments("--level: no level " + std::to_string(*o.level));
  });
  r.onSceneLoad([](const std::string& scene) { g_hooks.push_back("scene " + scene); });
}

// Takes the list by value, because argv needs writable characters and the program name has to go
// in front.
int runMainWith(std::vector<std::string> args) {
  args.insert(args.begin(), "fortylanes");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return runMain(int(argv.size()), argv.data(), {"fortylanes", &registerRunner});
}

TEST(CoreRunner, StoreCommittedAtFrameEndsAndAtQuit) {
  struct Case {
    const char* what;
    bool quit;
    std::vector<std::string> extra;
    // The frame of the last trace line. For the second case, 0.05 s at 60 frames a second is frame
    // 3.
    int lastFrame;
    // Values expected after the file is opened again. A key that was never written reads as 0,
    // which is how the first case shows that the second scene was not attached.
    std::vector<std::pair<std::string, int>> saved;
    std::vector<std::string> hooks;
  } cases[] = {
      {"the game quits in frame 3",
       true,
       {},
       3,
       {{"frame2", 2}, {"frame3", 3}, {"attach", 0}},
       {"reset", "launch - Main", "scene Main"}},
      {"--run-for ends after frame 3; the load's write lands at quit",
       false,
       {"--run-for", "0.05"},
       3,
       {{"frame2", 2}, {"frame3", 3}, {"attach", 1}},
       {"reset", "launch - Main", "scene Main", "scene Second", "attach"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_hooks.clear();
    TempDir tmp;
    std::string content = tmp / "content";
    fs::create_directories(content + "/Resources/Scenes");
    writeFile(content + "/build.json", R"({"scenes": ["Main", "Second"]})");
    // The scene text is put together from pieces so that each case can set the component's field.
    writeFile(content + "/Resources/Scenes/Main.json", std::string(R"({"kind": "scene", "roots": [
        {"name": "Q", "components": [{"type": "Quitter", "quit": )") +
                                                           (c.quit ? "true" : "false") + "}]}]}");
    writeFile(content + "/Resources/Scenes/Second.json",
              R"({"kind": "scene", "roots": [{"name": "W", "components": [{"type": "AttachWriter"}]}]})");
    std::vector<std::string> args{"--headless",  "--content", content, "--save",  tmp / "save.db", "--trace",
                                  tmp / "trace", "--seed",    "1",     "--scene", "Main"};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    EXPECT_EQ(runMainWith(args), 0);
    auto trace = linesOf(readFile(tmp / "trace"));
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(nlohmann::json::parse(trace.back())["frame"], c.lastFrame);
    // Opened after runMain has returned, so the values come from the file and not from the memory
    // of the run. In the second case the attach write follows the commit of the last frame, so
    // only the commit at quit can have saved it.
    auto store = Store::open(tmp / "save.db");
    for (auto& [k, v] : c.saved) EXPECT_EQ(store->get(k), v) << k;
    EXPECT_EQ(g_hooks, c.hooks);
  }
}

// Reset hooks, then the launch hook with the options (a launch hook may reject them), then the
// scene hook at each load.
TEST(CoreRunner, LaunchHooks) {
  TempDir tmp;
  std::string content = tmp / "content";
  fs::create_directories(content + "/Resources/Scenes");
  writeFile(content + "/build.json", R"({"scenes": ["Main"]})");
  // With quit set, the run ends by itself in frame 3; no --run-for is given here, so nothing else
  // would stop it.
  writeFile(content + "/Resources/Scenes/Main.json",
            R"({"kind": "scene", "roots": [{"name": "Q", "components": [{"type": "Quitter", "quit": true}]}]})");
  // No --scene is given, yet the launch hook is expected to see Main, the one scene in the build
  // list.
  std::vector<std::string> base{"--headless", "--content", content, "--save", tmp / "save.db", "--seed", "1"};
  g_hooks.clear();
  auto args = base;
  args.insert(args.end(), {"--level", "12"});
  EXPECT_EQ(runMainWith(args), 0);
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"reset", "launch 12 Main", "scene Main"}));
  g_hooks.clear();
  args = base;
  args.insert(args.end(), {"--level", "99"});
  EXPECT_EQ(runMainWith(args), 2);
  // Level 99 is above the hook's limit of 60. The absence of a scene entry shows that the run
  // stopped before a scene was loaded.
  EXPECT_EQ(g_hooks, (std::vector<std::string>{"reset", "launch 99 Main"}));
}

// ------------------------------------------------------------------------------------ input script

TEST(CoreInputScript, Syntax) {
  auto actions = parseInputScript(
      "# a comment\n\n0 tap Settings Button\n0.25 tap 100 200\n  1 drag 0 0 100 50 0.5 \n"
      "1 tap 12 abc\n1.5 tap  (Clone) X \n",
      "s.txt");
  ASSERT_EQ(actions.size(), 5u);
  EXPECT_EQ(actions[0].kind, ScriptAction::tapName);
  EXPECT_EQ(actions[0].name, "Settings Button");
  EXPECT_EQ(actions[0].line, 3);
  EXPECT_EQ(actions[1].kind, ScriptAction::tapPoint);
  EXPECT_EQ(actions[1].a, (Vec2{100, 200}));
  EXPECT_DOUBLE_EQ(actions[1].t, 0.25);
  EXPECT_EQ(actions[2].kind, ScriptAction::drag);
  EXPECT_EQ(actions[2].b, (Vec2{100, 50}));
  EXPECT_DOUBLE_EQ(actions[2].duration, 0.5);
  EXPECT_EQ(actions[3].name, "12 abc");  // not two numbers: a name
  // Spaces around the name are dropped and those inside it stay.
  EXPECT_EQ(actions[4].name, "(Clone) X");

  // Times may repeat, as in the script above, but not go back. Negative and infinite times are
  // refused with the same message as text that is no number.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"abc tap X", R"(input s.txt line 1: expected a time >= 0, got "abc")"},
      {"-1 tap X", R"(input s.txt line 1: expected a time >= 0, got "-1")"},
      {"inf tap X", R"(input s.txt line 1: expected a time >= 0, got "inf")"},
      {"1 tap X\n\n0.5 tap Y", "input s.txt line 3: time goes back from 1 to 0.5"},
      {"1 tap", "input s.txt line 1: tap needs an object name or a point"},
      {"1 drag 1 2 3", "input s.txt line 1: drag needs x1 y1 x2 y2 duration"},
      {"1 drag 1 2 3 4 x", R"(input s.txt line 1: drag: "x" is not a number)"},
      {"1 drag 1 2 3 4 -1", "input s.txt line 1: drag: the duration must be >= 0"},
      {"1 swipe 1 2", R"(input s.txt line 1: unknown action "swipe")"},
  };
  for (const Case& c : cases) {
    // Caught by hand because the whole message is compared; a text that is accepted must fail as
    // well, hence the explicit failure after the call.
    try {
      parseInputScript(c.text, "s.txt");
      ADD_FAILURE() << c.text << ": accepted";
    } catch (const BadArguments& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

// Records what the pointer did in each frame.
std::vector<std::string> g_pointer;
class Watch : public Component {
 public:
  void update() override {
    Input& in = Engine::current().input();
    // Frames in which the pointer is idle leave no entry, so the expected list holds just the
    // frames with input.
    if (!in.pointerPressed() && !in.pointerReleased() && !in.pointerHeld()) return;
    Vec2 p = in.pointerPosition();
    // An entry reads like "30 press held 50,20". Coordinates lose their fraction: one sixth of the
    // way from 100 to 200 is 116.67 and is noted as 116.
    g_pointer.push_back(std::to_string(Time::frame()) + (in.pointerPressed() ? " press" : "") +
                        (in.pointerReleased() ? " release" : "") + (in.pointerHeld() ? " held" : "") + " " +
                        std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
  }
};

// Actions begin in the first frame at or past their time, once the previous one has finished.
TEST(CoreInputScript, Timing) {
  g_pointer.clear();
  testing::World::Options o;
  // The button hangs from the top left corner with a size of 100 by 40, so a tap by name must land
  // on its centre, 50,20.
  o.files["build.json"] = R"({"scenes": ["Main"]})";
  o.files["Resources/Scenes/Main.json"] = R"({"kind": "scene", "roots": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Btn", "rect": {"anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1], "sizeDelta": [100, 40]},
         "components": [{"type": "Image"}, {"type": "Button"}]}]},
      {"name": "W", "components": [{"type": "Watch"}]}]})";
  o.registerGame = [](Registry& r) { r.component<Watch>("Watch"); };
  o.scene = "Main";
  testing::World w(o);
  ScriptPlayer player(
      parseInputScript("0.5 tap Btn\n0.5 tap Nobody\n0.5 tap 300 300\n1 drag 100 100 200 100 0.1\n", "s.txt"));
  Engine& e = w.engine();
  // Eighty frames run past the end of the drag, which starts in frame 60 and takes 0.1 s, or six
  // frames.
  for (int i = 0; i < 80; ++i) {
    // The time of the coming frame in microseconds. After frame 29 it is 30 * 1000000 / 60 =
    // 500000, so an action at 0.5 s begins in frame 30. Multiplying before dividing keeps rounding
    // errors from adding up over the frames.
    int64_t R = int64_t((e.frameNumber() + 1) * 1000000ull / 60ull);
    // Must come before the frame is run, so that the components see the input in that same frame.
    player.feed(e, R);
    e.fixedFrame();
  }
  EXPECT_TRUE(player.done());
  EXPECT_EQ(g_pointer, (std::vector<std::string>{
                           "30 press held 50,20", "31 release 50,20",      // the button's centre (top left, 100x40)
                           "32 press held 300,300", "33 release 300,300",  // the unknown name was skipped
                           "60 press held 100,100", "61 held 116,100", "62 held 133,100", "63 held 150,100",
                           "64 held 166,100", "65 held 183,100", "66 release 200,100"}));
  // The unknown name costs one error and no frame: the next tap is pressed in frame 32, right
  // after the release in frame 31.
  ASSERT_EQ(w.logs(LogLevel::error).size(), 1u);
  EXPECT_NE(w.logs(LogLevel::error)[0].find("\"Nobody\""), std::string::npos);
  // The tap at 300,300 and the drag do not click the button, so only the tap by name counts.
  EXPECT_EQ(w.traceEvents("click").size(), 1u);
}

// ------------------------------------------------------------------------------------ trace

TEST(CoreTrace, LineFormat) {
  struct Case {
    // Microseconds, printed as seconds with three decimals and the rest cut off: 999 gives 0.000
    // and 61234567 gives 61.234.
    int64_t us;
    uint64_t frame;
    const char* ev;
    // Written after the fixed keys in the order given. The cases pin the awkward values: a float
    // 0.1 prints as 0.1 without the digits of its double form, a NaN becomes null because JSON has
    // none, a stray byte becomes the replacement character U+FFFD, and Cyrillic text stays
    // unescaped.
    std::vector<TraceField> fields;
    const char* line;
  } cases[] = {
      {1250000,
       75,
       "click",
       {{"object", "NewGameBut"}},
       R"({"t":1.250,"frame":75,"ev":"click","object":"NewGameBut"})"},
      {999, 0, "scene", {{"name", "MainMenu"}}, R"({"t":0.000,"frame":0,"ev":"scene","name":"MainMenu"})"},
      {61234567,
       3674,
       "save",
       {{"key", "coins"}, {"value", -5}},
       R"({"t":61.234,"frame":3674,"ev":"save","key":"coins","value":-5})"},
      {0, 1, "timescale", {{"value", 0.1f}}, R"({"t":0.000,"frame":1,"ev":"timescale","value":0.1})"},
      {0,
       1,
       "x",
       {{"d", 0.1}, {"big", 1e300}, {"nan", std::nan("")}},
       R"({"t":0.000,"frame":1,"ev":"x","d":0.1,"big":1e+300,"nan":null})"},
      {0, 1, "log", {{"text", "say \"hi\"\n\x01"}}, R"({"t":0.000,"frame":1,"ev":"log","text":"say \"hi\"\n\u0001"})"},
      {0,
       1,
       "log",
       {{"text", "bad \xff byte"}},
       "{\"t\":0.000,\"frame\":1,\"ev\":\"log\",\"text\":\"bad \xEF\xBF\xBD byte\"}"},
      {0,
       2,
       "create",
       {{"id", uint64_t(7)}, {"name", "Уровень"}},
       R"({"t":0.000,"frame":2,"ev":"create","id":7,"name":"Уровень"})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Trace::formatLine(c.us, c.frame, c.ev, c.fields), c.line);
}

TEST(CoreTrace, FileLinesAreWrittenAtOnce) {
  TempDir tmp;
  Trace t(tmp / "t.jsonl");
  ASSERT_TRUE(t.ok());
  t.write(16666, 1, "scene", {{"name", "A"}});
  // The trace object is still open here, so the line can only be read if the write has already
  // handed it to the system.
  EXPECT_EQ(readFile(tmp / "t.jsonl"), "{\"t\":0.016,\"frame\":1,\"ev\":\"scene\",\"name\":\"A\"}\n");  // flushed
  // A path that cannot be opened does not throw; the caller has to ask ok().
  Trace bad(tmp / "no/such/dir/t.jsonl");
  EXPECT_FALSE(bad.ok());
}

}  // namespace
}  // namespace engine
