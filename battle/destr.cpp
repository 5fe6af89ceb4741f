/*
 * Registers, under the name "Dest", a handler that destroys the whole object rather than just this
 * component.
 */
#include "battle/destr.h"

#include "engine/content/autoregister.h"
#include "engine/content/registry.h"

void destr::Dest() { engine::destroy(object()); }

static engine::AutoRegister reg("battle/destr",
                                [](engine::Registry& r) { r.component<destr>("destr").handler("Dest", &destr::Dest); });
