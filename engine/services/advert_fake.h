#pragma once
// A recording advert backend for tests: it records what the game asked for, and the test
// scripts the reports, which reach listeners like real ones (phase 2 of a later frame).
#include <string>
#include <vector>

#include "engine/services/advert.h"

namespace engine {

class RecordingAdvert : public AdvertBackend {
 public:
  struct Call {
    std::string kind;  // "initialise" or "show"
    std::string arg;   // the id or the placement
    bool testMode = false;
  };
  std::vector<Call> calls;

  void initialise(const std::string& id, bool testMode) override { calls.push_back({"initialise", id, testMode}); }
  void show(const std::string& placement) override { calls.push_back({"show", placement, false}); }

  void ready(const std::string& placement) { advert().reportReady(placement); }
  void error(const std::string& message) { advert().reportError(message); }
  void start(const std::string& placement) { advert().reportStart(placement); }
  void finish(const std::string& placement, AdvertResult r) { advert().reportFinish(placement, r); }
};

// While one lives, engines are built with a RecordingAdvert.
class UseRecordingAdvert {
 public:
  UseRecordingAdvert();
  ~UseRecordingAdvert();
  UseRecordingAdvert(const UseRecordingAdvert&) = delete;
  UseRecordingAdvert& operator=(const UseRecordingAdvert&) = delete;
  RecordingAdvert& fake() const;  // the running engine's; MissingReference if it has another backend

 private:
  Advert::BackendFactory previous_;
};

}  // namespace engine
