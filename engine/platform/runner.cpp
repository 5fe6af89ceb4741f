#include "engine/platform/runner.h"

#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "engine/content/registry.h"
#include "engine/content/resources.h"
#include "engine/platform/input_script.h"
#include "engine/platform/trace.h"
#include "engine/render/render.h"
#include "engine/scene/engine.h"
#include "engine/services/files.h"
#include "engine/services/json.h"
#include "engine/services/language.h"
#include "engine/services/numbers.h"
#include "engine/store/store.h"

namespace fs = std::filesystem;

namespace engine {

std::string usage(const std::string& program) {
  return "usage: " + program +
         " [options]   (--flag value or --flag=value)\n"
         "  --headless            no window, audio or drawing; fixed 1/60 s frames as fast as possible\n"
         "  --scene NAME          first scene (default MainMenu); must be in the build list\n"
         "  --level N             the level to play, handed to the game before the first scene\n"
         "  --seed N              random seed (default: from the clock, logged)\n"
         "  --save FILE           save file (default $XDG_DATA_HOME/PRODUCT/save.db or ~/.local/share/PRODUCT/save.db,\n"
         "                        PRODUCT being the setting \"product\")\n"
         "  --input FILE          input script: '<t> tap <name>', '<t> tap <x> <y>', '<t> drag <x1> <y1> <x2> <y2> <dur>'\n"
         "  --run-for SECONDS     quit cleanly after the first frame at or past SECONDS of real game time\n"
         "  --trace FILE          JSON Lines trace of the run; '-' is stdout\n"
         "  --screenshot FILE     PNG of the last frame at exit\n"
         "  --size WxH            screen or window size (default 1280x720)\n"
         "  --lang CODE           the system language the game sees (ru, en, ru_RU, ...)\n"
         "  --content DIR         use another content root (tests, tools)\n"
         "  --version             the game's version\n"
         "  --help                this text\n";
}

std::string versionText(const std::string& program) { return program + " " + FORTYLANES_VERSION + "\n"; }

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    std::optional<std::string> attached;  // --flag=value
    if (a.rfind("--", 0) == 0)
      if (std::size_t eq = a.find('='); eq != std::string::npos) {
        attached = a.substr(eq + 1);
        a.erase(eq);
      }
    // An empty value is always a mistake: an unset variable in a script must not pick a default
    // (the player's real save) in its place.
    auto value = [&]() -> std::string {
      if (!attached && i + 1 >= args.size()) throw UsageError(a + ": missing value");
      std::string v = attached ? *attached : args[++i];
      if (v.empty()) throw UsageError(a + ": empty value");
      return v;
    };
    auto flag = [&](bool& out) {
      if (attached) throw UsageError(a + ": takes no value");
      out = true;
    };
    if (a == "--headless") flag(cl.headless);
    else if (a == "--help" || a == "-h") flag(cl.help);
    else if (a == "--version") flag(cl.version);
    else if (a == "--scene") cl.scene = value();
    else if (a == "--level") {
      const std::string s = value();
      auto v = parseInt(s);
      if (!v) throw UsageError("--level: expected a whole number, got \"" + s + "\"");
      cl.level = *v;
    } else if (a == "--seed") {
      const std::string s = value();
      static const std::regex digits("[0-9]{1,20}");
      if (!std::regex_match(s, digits)) throw UsageError("--seed: expected a whole number >= 0, got \"" + s + "\"");
      errno = 0;
      unsigned long long v = std::strtoull(s.c_str(), nullptr, 10);
      if (errno == ERANGE) throw UsageError("--seed: too large: \"" + s + "\"");
      cl.seed = v;
    } else if (a == "--save") cl.save = value();
    else if (a == "--input") cl.input = value();
    else if (a == "--run-for") {
      const std::string s = value();
      char* end = nullptr;
      double v = std::strtod(s.c_str(), &end);
      if (*end || !(v >= 0) || v > 1e7) throw UsageError("--run-for: expected seconds >= 0, got \"" + s + "\"");
      cl.runFor = v;
    } else if (a == "--trace") cl.trace = value();
    else if (a == "--screenshot") cl.screenshot = value();
    else if (a == "--size") {
      const std::string s = value();
      static const std::regex size("([0-9]{1,5})x([0-9]{1,5})");
      std::smatch m;
      if (!std::regex_match(s, m, size)) throw UsageError("--size: expected WxH, got \"" + s + "\"");
      int w = std::stoi(m[1]), h = std::stoi(m[2]);
      if (w < 1 || h < 1 || w > 16384 || h > 16384)
        throw UsageError("--size: each side must be 1..16384, got \"" + s + "\"");
      cl.width = w;
      cl.height = h;
    } else if (a == "--lang") {
      const std::string s = value();
      if (!validLangCode(s)) throw UsageError("--lang: expected a code like ru, en or ru_RU, got \"" + s + "\"");
      cl.lang = s;
    } else if (a == "--content") cl.content = value();
    else throw UsageError("unknown option " + args[i]);
  }
  return cl;
}

static bool hasContent(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p / "build.json", ec) || fs::is_directory(p / "Resources", ec);
}

std::string findContentRoot(const std::string& flag, const std::string& exePath, const std::string& program) {
  if (!flag.empty()) {
    if (!hasContent(flag))
      throw BadArguments("--content: no content in \"" + flag + "\" (no build.json or Resources/)");
    return fs::absolute(flag).string();
  }
  std::string variable;
  for (char c : program)
    variable += std::isalnum(static_cast<unsigned char>(c)) ? char(std::toupper(static_cast<unsigned char>(c))) : '_';
  variable += "_CONTENT";
  std::vector<fs::path> tries;
  if (const char* env = std::getenv(variable.c_str()); env && *env) tries.push_back(env);
  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  if (ec) exe = fs::absolute(exePath);
  tries.push_back(exe.parent_path() / "content");
  tries.push_back(exe.parent_path() / ".." / "share" / program / "content");
#ifdef FORTYLANES_SOURCE_CONTENT
  tries.push_back(FORTYLANES_SOURCE_CONTENT);
#endif
  for (auto& t : tries)
    if (hasContent(t)) return fs::absolute(t).lexically_normal().string();
  throw BadArguments("no content found (set --content or " + variable + ")");
}

std::string productName(const nlohmann::json& settings) {
  const auto it = settings.find("product");
  if (it == settings.end())
    throw ContentError(
        "content error: settings.json: no \"product\", the name of the save folder (or give --save FILE)");
  // One folder under the data folder, never a path that climbs out of it.
  const std::string name = it->is_string() ? it->get<std::string>() : "";
  const bool plain = !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
                     name.find_first_of(std::string("/\0", 2)) == std::string::npos;
  if (!plain)
    throw ContentError(
        "content error: settings.json: \"product\" must be one folder name (no \"/\", not \".\" or \"..\"), got " +
        it->dump());
  return name;
}

std::string windowTitle(const nlohmann::json& settings, const std::string& fallback) {
  const auto it = settings.find("title");
  if (it == settings.end()) return fallback;
  if (!it->is_string() || it->get<std::string>().empty())
    throw ContentError("content error: settings.json: \"title\" must be a non-empty text, got " + it->dump());
  return it->get<std::string>();
}

std::string defaultSavePath(const std::string& product) {
  fs::path dir;
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (xdg && xdg[0] == '/') dir = fs::path(xdg) / product;
  else if (home && *home) dir = fs::path(home) / ".local" / "share" / product;
  else throw BadArguments("cannot place the save file: neither HOME nor XDG_DATA_HOME is set (use --save FILE)");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw BadArguments("cannot create save folder " + dir.string() + ": " + ec.message());
  ::chmod(dir.c_str(), 0700);
  return (dir / "save.db").string();
}

constexpr int kFinalSaveWaitMs = 2000;

static int64_t headlessFrameEnd(uint64_t n) { return int64_t((n * 1000000ull) / 60ull); }

namespace {

// What one run holds. Members go last to first: the trace outlives the engine, whose teardown may
// still write to it.
struct Run {
  CommandLine cl;
  std::unique_ptr<Trace> trace;
  // Before the engine, so it outlives it too: components point at their class entries.
  Registry registry;
  std::unique_ptr<Engine> engine;
  ScriptPlayer script;
  std::string title;
};

// One line on stderr, led by the program's name.
void say(const Game& game, const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", game.program.c_str(), line.c_str());
}

// Checks every argument against the content and the files it names, and starts the engine on the
// first scene. Throws for bad arguments, unloadable content, a save that cannot be opened.
void openRun(Run& run, const std::string& exePath, const Game& game) {
  const CommandLine& cl = run.cl;
  game.registerGame(run.registry);
  EngineConfig cfg;
  cfg.contentRoot = findContentRoot(cl.content, exePath, game.program);
  const nlohmann::json settings = Resources::readSettings(cfg.contentRoot);
  run.title = windowTitle(settings, game.program);
  // --content is for tests and tools, whose small content need not hold all the game loads.
  cfg.checkNeeds = cl.content.empty();
  if (!cl.headless || !cl.screenshot.empty()) {
    // Every text needs the font: fail before anything runs rather than draw nothing.
    std::string fontError;
    if (findFont(cfg.contentRoot, &fontError).empty()) throw BadArguments(fontError);
  }
  cfg.storePath = cl.save.empty() ? defaultSavePath(productName(settings)) : cl.save;
  // The full content check reads every file; it runs again only when the content changed.
  cfg.checkRecord = cfg.storePath + ".content-check";
  cfg.screenWidth = cl.width;
  cfg.screenHeight = cl.height;
  cfg.lang = systemLanguage(cl.lang);
  cfg.headless = cl.headless;
  const bool seeded = cl.seed.has_value();
  cfg.seed = seeded ? *cl.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  if (!cl.input.empty()) {
    std::string text;
    try {
      text = readTextFile(cl.input);
    } catch (const std::exception& e) {
      throw BadArguments("--input: " + std::string(e.what()));
    }
    run.script = ScriptPlayer(parseInputScript(text, cl.input));
  }
  if (!cl.screenshot.empty()) {
    // Found out now, not after a whole run.
    if (const std::string kind = specialFileKind(cl.screenshot); !kind.empty())
      throw BadArguments("--screenshot: \"" + cl.screenshot + "\" is " + kind + ", not a regular file");
    const fs::path folder = fs::absolute(cl.screenshot).parent_path();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) throw BadArguments("--screenshot: no folder \"" + folder.string() + "\"");
  }
  if (!cl.trace.empty()) {
    run.trace = std::make_unique<Trace>(cl.trace);
    if (!run.trace->ok()) throw BadArguments("--trace: cannot write \"" + cl.trace + "\": " + run.trace->error());
    cfg.trace = run.trace.get();
  }
  run.engine = std::make_unique<Engine>(run.registry, cfg);
  Engine& engine = *run.engine;
  const auto& bl = engine.buildList();
  const std::string first = cl.scene.empty() ? (bl.empty() ? "" : bl[0]) : cl.scene;
  if (std::find(bl.begin(), bl.end(), first) == bl.end())
    throw BadArguments("--scene: \"" + first + "\" is not in the build list");
  // Logged once the arguments are known good, so a rejected run prints its one error line only.
  if (!seeded) engine.log(LogLevel::info, "seed " + std::to_string(cfg.seed));
  LaunchOptions lo;
  lo.level = cl.level;
  lo.seed = cfg.seed;
  lo.scene = first;
  lo.lang = cfg.lang;
  lo.headless = cl.headless;
  engine.start(lo);
}

// Plays the started run to its end, then writes the screenshot, the last save and the trace.
// Returns the exit code: 1 when the game failed or any of those could not be written.
int playRun(Run& run, const Game& game) {
  const CommandLine& cl = run.cl;
  Engine& engine = *run.engine;
  int rc = 0;
  try {
    if (cl.headless) {
      const int64_t limit = cl.runFor ? std::llround(*cl.runFor * 1e6) : -1;
      while (!engine.finished()) {
        run.script.feed(engine, headlessFrameEnd(engine.frameNumber() + 1));
        engine.fixedFrame();
        if (limit >= 0 && engine.realMicros() >= limit) break;
      }
    } else {
      rc = runWindowed(engine, cl, run.script, game.program, run.title);
    }
  } catch (const std::exception& e) {
    // Game failures are caught at their boundaries; what reaches here is fatal.
    say(game, std::string("fatal: ") + e.what());
    rc = 1;
  }
  if (!cl.screenshot.empty()) {
    std::string err;
    if (!writeScreenshot(engine, cl.screenshot, cl.width, cl.height, &err)) {
      say(game, "screenshot " + cl.screenshot + ": " + err);
      rc = 1;
    }
  }
  // The last commit may wait a little for another program's lock; what it cannot write is
  // lost with the run, so the engine does not try again.
  std::string err;
  if (!engine.store().commit(&err, kFinalSaveWaitMs)) {
    say(game, "final save failed: " + err);
    engine.store().discardPending();
    rc = 1;
  }
  // The trace goes last: the engine's teardown may still write to it.
  run.engine.reset();
  if (run.trace && !run.trace->finish()) {
    say(game, "trace " + (cl.trace == "-" ? std::string("to stdout") : cl.trace) + ": " + run.trace->error());
    rc = 1;
  }
  return rc;
}

}  // namespace

int runMain(int argc, char** argv, const Game& game) {
  Run run;
  try {
    run.cl = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (run.cl.help || run.cl.version) {
      std::fputs(run.cl.help ? usage(game.program).c_str() : versionText(game.program).c_str(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    openRun(run, argv[0], game);
  } catch (const UsageError& e) {
    say(game, e.what() + std::string(" (try --help)"));
    return 2;
  } catch (const std::exception& e) {
    // Bad arguments, unloadable content, a save that cannot be opened.
    say(game, e.what());
    return 2;
  }
  return playRun(run, game);
}

}  // namespace engine
