#pragma once
namespace engine {
class Engine;
// Checks every scene and template the content holds; throws ContentError at the first error.
void validateAll(Engine& e);
// The start-up check: validateAll and, with EngineConfig::checkNeeds, the game's declared needs.
// With EngineConfig::checkRecord it is skipped when that record shows it passed on this very
// content with this program, and recorded when it passes.
void checkAtStart(Engine& e);
}  // namespace engine
