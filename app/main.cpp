#include "battle/register.h"
#include "engine/platform/runner.h"

// The executable's own name; the game's window title and save folder are its settings
// ("title", "product" in content/settings.json).
int main(int argc, char** argv) { return engine::runMain(argc, argv, {"fortylanes", &registerGame}); }
