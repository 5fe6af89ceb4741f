#pragma once
// What game code uses of the engine besides its components: free functions that forward to the
// running engine, with forward declarations only. Game files include this rather than engine.h,
// which they need only for the Engine itself (screen size, settings, modules, links, scenes).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/refs.h"
#include "engine/msg/value.h"
#include "engine/scene/handle.h"
#include "engine/scene/object.h"
#include "engine/scene/types.h"

namespace engine {

class Analytics;
class Random;
class Resources;
class Store;

ObjectRef find(const std::string& name);
// The active object of that name or path, which the caller cannot do without: a missing one is a
// null-reference failure naming it, which ends the calling step.
GameObject& need(const std::string& name);
ObjectRef findWithTag(const std::string& tag);
std::vector<ObjectRef> findAllWithTag(const std::string& tag);
ObjectRef create(const TemplateRef& t);
ObjectRef create(const TemplateRef& t, Vec3 position, float rotationDeg = 0);
ObjectRef create(const TemplateRef& t, ObjectRef parent);
ObjectRef createObject(const std::string& name, ObjectRef parent = {});
void destroy(ObjectRef o);
void send(ObjectRef o, const std::string& method, const Value& arg = {});
void broadcast(ObjectRef o, const std::string& method, const Value& arg = {});
void loadScene(const std::string& name);
void keepAcrossLoads(ObjectRef o);

// The running engine's services and resources (their headers say what they do).
Random& random();
Store& store();
Analytics& analytics();
Resources& resources();
// A template by path; none when there is none.
TemplateRef loadTemplate(const std::string& path);

namespace Time {
float scale();
void setScale(float v);
float deltaTime();
float unscaledDeltaTime();
double time();
double realTime();
uint64_t frame();
}  // namespace Time

namespace log {
void info(const std::string& text, ObjectRef context = {});
void warning(const std::string& text, ObjectRef context = {});
void error(const std::string& text, ObjectRef context = {});
}  // namespace log

}  // namespace engine
