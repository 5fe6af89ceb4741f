#pragma once
// Files the game is pointed at from outside (--save, --input, --trace, --screenshot, content):
// only regular files are read or written. A pipe would hang the start, a device or a folder
// would be read as garbage or replaced.
#include <string>

namespace engine {

// "" when `path` is missing or a regular file (symbolic links followed); otherwise what it is,
// for a refusal: "a folder", "a device", "a pipe", "a socket".
std::string specialFileKind(const std::string& path);

// Writes `bytes` to `path` (created or emptied), checking every write and the close. A path that
// is not a regular file is refused. On failure returns false and sets *error.
bool writeWholeFile(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace engine
