#include "battle/register.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"

// Every game source file registers its own classes through engine::AutoRegister.
void registerGame(engine::Registry& r) { engine::AutoRegister::runAll(r); }
