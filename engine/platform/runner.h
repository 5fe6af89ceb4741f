#pragma once
// The executable's front: the command line, and the loop that runs scenes headless (fixed 1/60 s
// frames, input script, trace) or hands them to the window.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
std::string usage();
std::string versionText();  // "fortylanes <version>\n"
// The content root: --content, $FORTYLANES_CONTENT, <exe>/content, <exe>/../share/fortylanes/content, the source tree.
std::string findContentRoot(const std::string& flag, const std::string& exePath);
std::string defaultSavePath();  // creates the folder; throws BadArguments without HOME and XDG_DATA_HOME

using RegisterFn = void (*)(Registry&);
int runMain(int argc, char** argv, RegisterFn registerGame);

// Provided by the platform layer: windowed loop and the final screenshot.
int runWindowed(Engine& e, const CommandLine& cl, ScriptPlayer& script);
bool writeScreenshot(Engine& e, const std::string& path, int width, int height, std::string* error);

}  // namespace engine
