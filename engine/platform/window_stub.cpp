// Placeholder until the SDL window and software screenshot land.
#include <cstdio>

#include "engine/platform/runner.h"
#include "engine/scene/engine.h"

namespace engine {

int runWindowed(Engine&, const CommandLine&, ScriptPlayer&) {
  std::fprintf(stderr, "fortylanes: this build has no window yet; run with --headless\n");
  return 1;
}

bool writeScreenshot(Engine&, const std::string&, int, int, std::string* error) {
  if (error) *error = "this build cannot draw screenshots yet";
  return false;
}

}  // namespace engine
