/*
 * Resolves scene objects by name and acts on the required component in one call, so a missing
 * object or component fails at the lookup. The overloads taking a name find the object and pass it
 * to those taking an object.
 */
#include "menu/MenuObjects.h"

#include "engine/audio/audio.h"
#include "engine/render/sprite.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "text/LocalizationManager.h"

namespace menu {

// An inactive child is skipped with its whole subtree. A match deep inside an earlier sibling wins
// over a direct child that comes later.
engine::GameObject* findIn(engine::GameObject& root, const std::string& name) {
  for (engine::GameObject* child : root.children()) {
    if (!child->activeSelf()) continue;
    if (child->name() == name) return child;
    if (engine::GameObject* found = findIn(*child, name)) return found;
  }
  return nullptr;
}

void play(const std::string& source) { needOf<engine::AudioSource>(source).play(); }

void setText(const std::string& object, std::string text) { setText(need(object), std::move(text)); }

void setSprite(const std::string& object, const std::string& spritePath) { setSprite(need(object), spritePath); }

void setText(engine::GameObject& object, std::string text) { object.require<engine::Text>().setText(std::move(text)); }

void setSprite(engine::GameObject& object, const std::string& spritePath) {
  object.require<engine::Image>().setSprite(engine::loadSprite(spritePath));
}

const std::string& text(const std::string& key) { return LocalizationManager::text(key); }

void event(const std::string& name) { engine::Engine::current().analytics().event(name); }

}  // namespace menu
