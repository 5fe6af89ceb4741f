// The input scripts of examples/ are documentation of the command line: each is run here with
// the very command line its notes give, and its trace must show what the notes promise.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

namespace {

const fs::path kExamples = fs::path(FORTYLANES_CONTENT).parent_path() / "examples";

// What each example's trace shows, in this order: "event field=value".
const std::map<std::string, std::vector<std::string>> kPromises = {
    {"send-a-warrior.txt", {"click object=WarriorBut", "rename name=Warrior0"}},
    {"pause-and-resume.txt",
     {"click object=SpeedBack", "timescale value=2", "click object=MenuBack", "timescale value=0",
      "click object=MenuBack", "timescale value=2"}},
    {"win-a-level.txt", {"click object=WarriorBut", "analytics name=Level4Win", "save key=recordLevel4"}},
};

// The arguments of the "scripts/play …" line in the example's notes.
std::vector<std::string> commandOf(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const std::size_t at = line.find("scripts/play ");
    if (line.rfind("#", 0) != 0 || at == std::string::npos) continue;
    std::istringstream words(line.substr(at + 13));
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    return args;
  }
  return {};
}

std::string field(const nlohmann::json& j, const std::string& name) {
  if (!j.contains(name)) return "";
  return j[name].is_string() ? j[name].get<std::string>() : j[name].dump();
}

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, RunsAsItsNotesSay) {
  const fs::path file = kExamples / GetParam();
  std::vector<std::string> args = commandOf(file);
  ASSERT_FALSE(args.empty()) << file << " gives no scripts/play command line";
  const fs::path dir = fs::temp_directory_path() / ("fortylanes-example-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Run from anywhere: the script by its full path, the save and the trace in a temp folder.
  std::string cmd = FORTYLANES_BIN;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (i > 0 && args[i - 1] == "--input") a = (kExamples.parent_path() / a).string();
    if (i > 0 && args[i - 1] == "--save") a = (dir / "save.db").string();
    if (i > 0 && args[i - 1] == "--trace") a = (dir / "trace.jsonl").string();
    cmd += " '" + a + "'";
  }
  ASSERT_EQ(std::system((cmd + " 2>/dev/null").c_str()), 0) << cmd;

  std::ifstream trace(dir / "trace.jsonl");
  const std::vector<std::string>& promised = kPromises.at(GetParam());
  std::size_t next = 0;
  std::vector<std::string> failures;
  for (std::string line; std::getline(trace, line);) {
    const nlohmann::json j = nlohmann::json::parse(line);
    const std::string ev = field(j, "ev");
    if (ev == "failure") failures.push_back(line);
    if (next == promised.size()) continue;
    const std::string& want = promised[next];
    const std::size_t sp = want.find(' '), eq = want.find('=');
    if (ev == want.substr(0, sp) && field(j, want.substr(sp + 1, eq - sp - 1)) == want.substr(eq + 1)) ++next;
  }
  EXPECT_EQ(next, promised.size()) << "the trace never showed \"" << promised[std::min(next, promised.size() - 1)]
                                   << "\"";
  EXPECT_TRUE(failures.empty()) << failures.front();
  fs::remove_all(dir);
}

std::vector<std::string> exampleNames() {
  std::vector<std::string> out;
  for (const auto& [name, what] : kPromises) out.push_back(name);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, ::testing::ValuesIn(exampleNames()), [](const auto& info) {
  std::string n;
  for (char c : info.param)
    if (std::isalnum(static_cast<unsigned char>(c))) n += c;
  return n;
});

// A new example gets its promise here, so that it is run too.
TEST(Examples, EveryScriptIsRun) {
  std::set<std::string> files;
  for (const auto& e : fs::directory_iterator(kExamples)) files.insert(e.path().filename().string());
  const std::vector<std::string> names = exampleNames();
  EXPECT_EQ(files, std::set<std::string>(names.begin(), names.end()));
}

}  // namespace
