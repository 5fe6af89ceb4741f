#include "menu/MenuObjects.h"

#include "engine/audio/audio.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui.h"
#include "menu/LocalizationManager.h"

namespace menu {

void play(const std::string& source) { needOf<engine::AudioSource>(source).play(); }

void setText(const std::string& object, std::string text) { needOf<engine::Text>(object).setText(std::move(text)); }

void setSprite(const std::string& object, const std::string& spritePath) {
  needOf<engine::Image>(object).setSprite(engine::loadSprite(spritePath));
}

const std::string& text(const std::string& key) { return LocalizationManager::text(key); }

void event(const std::string& name) { engine::Engine::current().analytics().event(name); }

}  // namespace menu
