/*
 * Remembers that a build of the program passed the content check, so that passed() can answer
 * without a new one. The record holds a program line and two hashes: a cheap one over file names
 * and stat data, and a costly one over the files' bytes. passed() compares the cheap one first and
 * reads the files only when that differs; recordPass() writes a new record. The file list and each
 * hash are worked out once per object and then kept.
 */
#include "engine/content/checkrecord.h"

#include <dirent.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string_view>

#include "engine/services/files.h"
#include "engine/services/json.h"

namespace engine {

namespace {

// load refuses a record with any other first line, so changing this text discards existing
// records.
constexpr const char* kHeader = "fortylanes content check";

// readdir, not std::filesystem: the walk runs at every start, and this costs a tenth as much.
void listInto(const std::string& dir, const std::string& rel, std::vector<std::string>& out) {
  // A folder that cannot be opened adds no files and raises no error.
  DIR* d = ::opendir(dir.c_str());
  if (!d) return;
  while (const dirent* ent = ::readdir(d)) {
    const char* name = ent->d_name;
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    const std::string full = dir + "/" + name;
    bool folder = ent->d_type == DT_DIR, file = ent->d_type == DT_REG;
    if (ent->d_type == DT_UNKNOWN || ent->d_type == DT_LNK) {  // some file systems do not say
      struct stat st {};
      // For an unknown type, lstat tells links from the rest and fills st for what is not a link.
      // A link is then followed with stat, and a dangling one is skipped.
      const bool link = ent->d_type == DT_LNK || (::lstat(full.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
      if (link ? ::stat(full.c_str(), &st) == 0 : true) {
        file = S_ISREG(st.st_mode);
        folder = !link && S_ISDIR(st.st_mode);  // a link to a folder is not followed
      }
    }
    if (folder) listInto(full, rel.empty() ? name : rel + "/" + name, out);
    else if (file) out.push_back(rel.empty() ? name : rel + "/" + name);
  }
  ::closedir(d);
}

// Folds v into h (splitmix64's finaliser over the sum).
uint64_t mix(uint64_t h, uint64_t v) {
  uint64_t z = h + 0x9e3779b97f4a7c15ull + v;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// std::hash may give other values under another standard library; the record keeps them beside the
// build id.
uint64_t hashOf(std::string_view s) { return uint64_t(std::hash<std::string_view>{}(s)); }

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::optional<uint64_t> fromHex(const std::string& s) {
  // Accepts just what hex writes, 16 lowercase digits, which also keeps stoull from throwing.
  if (s.size() != 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
  return std::stoull(s, nullptr, 16);
}

}  // namespace

std::vector<std::string> filesUnder(const std::string& dir) {
  std::vector<std::string> out;
  listInto(dir, "", out);
  // readdir promises no order and the hashes depend on it, so the list is sorted.
  std::sort(out.begin(), out.end());
  return out;
}

// Walks the note segments of the loaded program for the GNU build id and returns it as hex, or an
// empty string when there is none.
std::string programBuildId() {
  std::string id;
  // The first object listed is the program itself.
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) -> int {
        std::string& out = *static_cast<std::string*>(data);
        for (int i = 0; i < info->dlpi_phnum && out.empty(); ++i) {
          const ElfW(Phdr)& ph = info->dlpi_phdr[i];
          if (ph.p_type != PT_NOTE) continue;
          const char* p = reinterpret_cast<const char*>(info->dlpi_addr + ph.p_vaddr);
          const char* const end = p + ph.p_memsz;
          while (p + sizeof(ElfW(Nhdr)) <= end) {
            const auto* n = reinterpret_cast<const ElfW(Nhdr)*>(p);
            const char* name = p + sizeof(ElfW(Nhdr));
            // Name and description are padded to multiples of 4: a size of 5 takes 8 bytes, a size
            // of 4 stays 4.
            const char* desc = name + ((n->n_namesz + 3) & ~3u);
            if (desc + n->n_descsz > end) break;
            // The size of 4 counts the zero that ends "GNU", and memcmp compares it too.
            if (n->n_type == NT_GNU_BUILD_ID && n->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
              static const char digits[] = "0123456789abcdef";
              for (std::size_t k = 0; k < n->n_descsz; ++k) {
                const auto b = static_cast<unsigned char>(desc[k]);
                out += digits[b >> 4];
                out += digits[b & 15];
              }
              break;
            }
            p = desc + ((n->n_descsz + 3) & ~3u);
          }
        }
        // A nonzero result ends the iteration after the first object.
        return 1;
      },
      &id);
  return id;
}

CheckRecord::CheckRecord(std::string recordFile, std::string contentRoot, std::string reach)
    : file_(std::move(recordFile)), root_(std::move(contentRoot)) {
  // Without a build id another build of the program could not be told apart: no record then.
  const std::string id = programBuildId();
  // load reads this back as one line, so a line break in reach would keep the record from ever
  // matching.
  if (!id.empty()) program_ = id + " " + reach;
}

const std::vector<std::string>& CheckRecord::files() {
  if (!listed_) files_ = filesUnder(root_);
  listed_ = true;
  return files_;
}

uint64_t CheckRecord::listingHash() {
  if (!listing_) {
    uint64_t h = mix(0, files().size());
    for (const std::string& rel : files()) {
      h = mix(h, hashOf(rel));
      struct stat st {};
      if (::stat((root_ + "/" + rel).c_str(), &st) != 0) {
        // A file that cannot be read by stat still changes the hash, through a fixed marker.
        h = mix(h, ~0ull);
        continue;
      }
      // Change time and inode catch a file replaced by one of equal size and modification time.
      for (uint64_t v :
           {uint64_t(st.st_size), uint64_t(st.st_mtim.tv_sec), uint64_t(st.st_mtim.tv_nsec),
            uint64_t(st.st_ctim.tv_sec), uint64_t(st.st_ctim.tv_nsec), uint64_t(st.st_ino), uint64_t(st.st_dev)})
        h = mix(h, v);
    }
    listing_ = h;
  }
  return *listing_;
}

uint64_t CheckRecord::contentHash() {
  if (!content_) {
    // No times go in here, so files copied or touched without a change keep the same hash.
    uint64_t h = mix(1, files().size());
    for (const std::string& rel : files()) {
      h = mix(h, hashOf(rel));
      try {
        const std::string bytes = readTextFile(root_ + "/" + rel);
        h = mix(mix(h, bytes.size()), hashOf(bytes));
      } catch (const std::exception&) {
        h = mix(h, ~0ull);  // the check itself will say what is wrong with it
      }
    }
    content_ = h;
  }
  return *content_;
}

std::optional<CheckRecord::Saved> CheckRecord::load() const {
  std::string text;
  try {
    text = readTextFile(file_);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  std::istringstream in(text);
  std::string header, program, listing, content;
  // A record that is short or has another header counts as no record.
  if (!std::getline(in, header) || header != kHeader || !std::getline(in, program) || !std::getline(in, listing) ||
      !std::getline(in, content))
    return std::nullopt;
  auto l = fromHex(listing), c = fromHex(content);
  if (!l || !c) return std::nullopt;
  return Saved{program, *l, *c};
}

void CheckRecord::save(uint64_t listing, uint64_t content) const {
  // Written whole and renamed into place: a record is never half written, whoever else starts.
  const std::string tmp = file_ + ".tmp-" + std::to_string(::getpid());
  const std::string text = std::string(kHeader) + "\n" + program_ + "\n" + hex(listing) + "\n" + hex(content) + "\n";
  std::string error;
  if (writeWholeFile(tmp, text, &error) && std::rename(tmp.c_str(), file_.c_str()) == 0) return;
  // A failed save is silent; it costs only another check later.
  std::remove(tmp.c_str());
}

bool CheckRecord::passed() {
  if (program_.empty() || file_.empty()) return false;
  std::optional<Saved> saved = load();
  if (saved && saved->program == program_ && saved->listing == listingHash()) return true;
  // Hashed before the check reads the files: a file changed while it runs is checked next time.
  const uint64_t content = contentHash();
  if (!saved || saved->program != program_ || saved->content != content) return false;
  // Same bytes under a new listing: the record is refreshed, so the next start can pass on the
  // listing alone.
  save(listingHash(), content);
  return true;
}

void CheckRecord::recordPass() {
  if (program_.empty() || file_.empty()) return;
  save(listingHash(), contentHash());
}

}  // namespace engine
