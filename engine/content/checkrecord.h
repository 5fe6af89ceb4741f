#pragma once
// Remembers the content the full start-up check last passed on, so that a start on the same
// content with the same program skips it (it reads every file; the first scene needs few).
//
// The key is a hash of every file under the content root, path and bytes, with the program's
// build id and the check's reach. A listing of the files (paths, sizes, change times, inodes)
// stands in for the bytes while it is the same, so an untouched tree is not read at all; when the
// listing changed but the bytes did not (a fresh checkout, a copy), the check is not run again.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Every regular file under `dir`, as paths relative to it, sorted. Links to files count; links to
// folders are not followed (a loop would never end).
std::vector<std::string> filesUnder(const std::string& dir);

// The GNU build id of the running program, as hex; "" when it carries none.
std::string programBuildId();

class CheckRecord {
 public:
  // `reach` tells checks of different scope apart (with the game's own needs or without).
  CheckRecord(std::string recordFile, std::string contentRoot, std::string reach);

  // True when the check passed on exactly this content before. A missing, unreadable or foreign
  // record is none. Refreshes the record's listing when only that changed.
  bool passed();
  // After a check passed. A record that cannot be written is left out: the next start checks again.
  void recordPass();

  // The parts of the key, for tests.
  uint64_t listingHash();
  uint64_t contentHash();

 private:
  struct Saved {
    std::string program;
    uint64_t listing = 0, content = 0;
  };
  std::optional<Saved> load() const;
  void save(uint64_t listing, uint64_t content) const;

  std::string file_, root_, program_;
  std::vector<std::string> files_;
  bool listed_ = false;
  std::optional<uint64_t> listing_, content_;
  const std::vector<std::string>& files();
};

}  // namespace engine
