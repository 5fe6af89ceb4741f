#pragma once
// The two failure kinds the game may meet at run time. Dispatch boundaries catch
// them (and any std::exception), log one line and let the game go on.
#include <stdexcept>
#include <string>

namespace engine {

class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  virtual const char* kind() const noexcept { return "Failure"; }
};

class MissingReference : public Failure {
 public:
  using Failure::Failure;
  const char* kind() const noexcept override { return "MissingReference"; }
};

class IndexOutOfRange : public Failure {
 public:
  using Failure::Failure;
  const char* kind() const noexcept override { return "IndexOutOfRange"; }
};

// Bad command line or launch arguments: exit 2.
class BadArguments : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Unloadable content: exit 2 at start-up.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace engine
