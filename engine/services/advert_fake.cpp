/*
 * Swaps the shared backend factory for one that makes RecordingAdvert objects and puts the earlier
 * factory back on destruction, so nested guards must end in reverse order.
 */
#include "engine/services/advert_fake.h"

#include "engine/scene/failure.h"

namespace engine {

UseRecordingAdvert::UseRecordingAdvert() {
  previous_ = Advert::setBackendFactory([](Engine&) { return std::make_unique<RecordingAdvert>(); });
}

UseRecordingAdvert::~UseRecordingAdvert() { Advert::setBackendFactory(std::move(previous_)); }

RecordingAdvert& UseRecordingAdvert::fake() const {
  auto* f = dynamic_cast<RecordingAdvert*>(&advert().backend());
  if (!f) throw MissingReference("the running engine was built without the recording advert");
  return *f;
}

}  // namespace engine
