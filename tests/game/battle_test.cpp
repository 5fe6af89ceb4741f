// A real battle through the headless runner: heroes bought by taps meet the level's waves,
// fight, die and pay, until a wall falls and the result panel records the outcome.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

// Runs the game as a separate process with a fixed seed and judges it purely by the events in its
// trace. The outcome may be a win or a loss.
TEST(HeadlessBattle, LevelTwelveIsFoughtToAWallsFall) {
  // The process id in the name keeps runs side by side from sharing taps, save and trace.
  fs::path dir = fs::temp_directory_path() / ("fortylanes-battle-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  {
    std::ofstream in(dir / "taps.txt");
    const char* buttons[] = {"WarriorBut", "ArcherBut", "WarriorBut", "ThugBut", "CasterBut", "ArcherBut"};
    int i = 0;
    // One tap every 1.5 seconds, going round the six buttons: "1 tap WarriorBut", "2.5 tap
    // ArcherBut" and so on up to 229, shortly before the run ends at 240.
    for (double t = 1.0; t < 230; t += 1.5) in << t << " tap " << buttons[i++ % 6] << "\n";
  }
  std::string cmd = std::string(FORTYLANES_BIN) + " --headless --scene BattleScane --level 12 --seed 5 --run-for 240" +
                    " --input " + (dir / "taps.txt").string() + " --save " + (dir / "save.db").string() + " --trace " +
                    (dir / "trace.jsonl").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);

  std::ifstream trace(dir / "trace.jsonl");
  std::string line;
  int heroes = 0, enemyDeaths = 0, failures = 0;
  bool won = false, lost = false, record = false;
  while (std::getline(trace, line)) {
    auto j = nlohmann::json::parse(line);
    std::string ev = j["ev"];
    if (ev == "failure") ++failures;
    // A match at position 0 means the new name starts with "Warrior", so this counts Warriors and
    // not the other heroes bought.
    if (ev == "rename" && j["name"].get<std::string>().rfind("Warrior", 0) == 0) ++heroes;
    if (ev == "destroy") {
      std::string name = j["name"];
      // What is left after ruling out the bought heroes and clones is taken for an enemy if its
      // name ends in a digit. The empty check has to come before back().
      if (name.rfind("Warrior", 0) != 0 && name.rfind("Archer", 0) != 0 && name.rfind("Thug", 0) != 0 &&
          name.rfind("Caster", 0) != 0 && name.find("(Clone)") == std::string::npos && !name.empty() &&
          std::isdigit(static_cast<unsigned char>(name.back())))
        ++enemyDeaths;
    }
    if (ev == "analytics" && j["name"] == "Level12Win") won = true;
    if (ev == "analytics" && j["name"] == "Level12Lose") lost = true;
    if (ev == "save" && j["key"] == "recordLevel12") record = true;
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GT(heroes, 0) << "taps bought heroes";
  EXPECT_GT(enemyDeaths, 0) << "enemies died in the fight";
  EXPECT_TRUE(won || lost) << "a wall fell and the panel decided the battle";
  if (won) {
    EXPECT_TRUE(record) << "a win saves the level's record";
  }
  fs::remove_all(dir);
}
