#include "battle/register.h"

#include "engine/content/registry.h"

void registerGame(engine::Registry& r) { (void)r; }
