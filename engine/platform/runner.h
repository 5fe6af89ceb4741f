#pragma once
// The executable's front: the command line, and the loop that runs scenes headless (fixed 1/60 s
// frames, input script, trace) or hands them to the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/failure.h"

namespace engine {

class Registry;
class Engine;
class ScriptPlayer;

struct CommandLine {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::string scene;
  std::optional<int32_t> level;
  std::optional<uint64_t> seed;
  std::string save;
  std::string input;
  std::optional<double> runFor;
  std::string trace;
  std::string screenshot;
  int width = 1280, height = 720;
  std::string lang;
  std::string content;
};

// A command line that does not parse: the error line points at --help.
class UsageError : public BadArguments {
 public:
  using BadArguments::BadArguments;
};

// Takes "--flag value" and "--flag=value"; an empty value is an error. Throws UsageError with
// one line naming the problem.
CommandLine parseCommandLine(const std::vector<std::string>& args);
std::string usage(const std::string& program);
std::string versionText(const std::string& program);  // "<program> <version>\n"
// The content root: --content, $<PROGRAM>_CONTENT (the name in capitals), <exe>/content,
// <exe>/../share/<program>/content, the source tree. It is found before any settings can be
// read, so it goes by the executable's name.
std::string findContentRoot(const std::string& flag, const std::string& exePath, const std::string& program);

// The game's names in its settings.json. "product" names the save folder: it must be there when
// the default save is used, and be one plain folder name; ContentError otherwise. "title" is the
// window's, `fallback` when the settings have none; ContentError when it is not a non-empty text.
std::string productName(const nlohmann::json& settings);
std::string windowTitle(const nlohmann::json& settings, const std::string& fallback);
// <$XDG_DATA_HOME or ~/.local/share>/<product>/save.db; creates the folder; throws BadArguments
// without HOME and XDG_DATA_HOME.
std::string defaultSavePath(const std::string& product);

using RegisterFn = void (*)(Registry&);
// What the executable tells the engine before any content is read: its own name, which heads
// --help and --version, starts every message line and finds an installed copy's content, and the
// game's registration.
struct Game {
  std::string program;
  RegisterFn registerGame = nullptr;
};
// The whole program: parses the command line, opens the run (content, save, trace, input script,
// the engine on its first scene) and plays it to its end. 0 on a clean end, 2 for arguments or
// content that cannot run, 1 for a fatal failure or a screenshot, save or trace not written.
int runMain(int argc, char** argv, const Game& game);

// Provided by the platform layer: windowed loop and the final screenshot. Messages start with
// `program`; the window is titled `title`.
int runWindowed(Engine& e, const CommandLine& cl, ScriptPlayer& script, const std::string& program,
                const std::string& title);
bool writeScreenshot(Engine& e, const std::string& path, int width, int height, std::string* error);

}  // namespace engine
