#pragma once
// Numbered names for units made at run time ("Warrior0", "Troll3", "Skeleton12"). Other units and
// the hero buttons find each other by these names, so every maker of units goes through here.
#include <string>

#include "engine/scene/handle.h"

// Renames `obj` to `prefix` followed by the first k in 0..99 for which no active object has that
// name, and returns the name the object ends with. When all hundred are taken the object keeps the
// name it was created with ("<template>(Clone)"). Inactive objects do not hold a number, so a hidden
// unit's name can be handed out again. A none `obj` throws engine::MissingReference.
std::string giveUniqueName(engine::ObjectRef obj, const std::string& prefix);
