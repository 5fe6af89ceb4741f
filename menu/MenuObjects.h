#pragma once
// The menu scenes find everything they touch by name. These helpers turn a missing object or
// component into the one failure that ends the running handler, naming what was missing.
#include <string>

#include "engine/scene/api.h"
#include "engine/scene/failure.h"
#include "engine/scene/object.h"

namespace menu {

using engine::need;

// The component C of the named object, required.
template <class C>
C& needOf(const std::string& name) {
  return need(name).require<C>();
}

// The object at a path relative to `from` ("a/b"; inactive ones are found too), required.
inline engine::GameObject& childOf(const engine::GameObject& from, const std::string& path) {
  engine::ObjectRef o = from.transform().find(path);
  if (!o) throw engine::MissingReference("\"" + from.name() + "\" has no child \"" + path + "\"");
  return *o;
}
template <class C>
C& childOf(const engine::GameObject& from, const std::string& path) {
  return childOf(from, path).require<C>();
}

// The first active object named `name` inside `root` (root excluded), depth-first with children
// in sibling order; null when there is none. For lookups that must not reach a copy elsewhere.
engine::GameObject* findIn(engine::GameObject& root, const std::string& name);

// Plays the audio source object of that name ("oggButtonPush", ...).
void play(const std::string& source);
// Sets the text of the named text object.
void setText(const std::string& object, std::string text);
// Sets the picture of the named image object; a path that is not a sprite shows nothing.
void setSprite(const std::string& object, const std::string& spritePath);
// The same on an object in hand.
void setText(engine::GameObject& object, std::string text);
void setSprite(engine::GameObject& object, const std::string& spritePath);
// The text of a language key through the one text table.
const std::string& text(const std::string& key);
// Sends a named analytics event.
void event(const std::string& name);

}  // namespace menu
