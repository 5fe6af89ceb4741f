#include "engine/services/advert.h"
namespace engine {
void registerAdvert(Registry&) {}
void addAdvertModule(Engine&) {}
}  // namespace engine
