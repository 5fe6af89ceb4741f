#pragma once
namespace engine {
class Engine;
// Checks every scene and template the content holds; throws ContentError at the first error.
void validateAll(Engine& e);
}  // namespace engine
