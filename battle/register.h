#pragma once
namespace engine {
class Registry;
}
// Registers every game component, record, handler and hook with the engine.
void registerGame(engine::Registry& r);
