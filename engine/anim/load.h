#pragma once
// Resource loaders for the animation module (internal).
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Resources;
struct AnimationClip;
struct AnimatorController;
}  // namespace engine

namespace engine::anim {
// Both throw ContentError naming the file and what is wrong.
std::shared_ptr<AnimationClip> loadClip(const std::string& path, const nlohmann::json& j);
std::shared_ptr<AnimatorController> loadController(const std::string& path, const nlohmann::json& j, Resources& res);
}  // namespace engine::anim
