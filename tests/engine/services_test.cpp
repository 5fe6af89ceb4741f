/*
 * Pins the exact results of the engine's small services: seeded random numbers, number text and
 * arithmetic at the limits of int32_t and float, JSON parsing, text files, link opening and
 * language lookup. Many cases are tables of input and expected value, with the row named in the
 * failure message. Tests that touch the machine put it back: TextFileTest works in a temporary
 * directory that it removes, also used for the link opener's script, and SystemLanguageTest saves,
 * clears and restores the locale variables. The JSON and file tests expect problems to arrive as a
 * Failure whose text names the place or path.
 */
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene/failure.h"
#include "engine/services/json.h"
#include "engine/services/language.h"
#include "engine/services/links.h"
#include "engine/services/numbers.h"
#include "engine/services/random.h"

namespace engine {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ---------------------------------------------------------------- Random

// Replays depend on these streams; a change here must be deliberate.
TEST(RandomTest, Seed42StreamsArePinned) {
  Random r(42);
  std::vector<int32_t> ints;
  for (int i = 0; i < 5; ++i) ints.push_back(r.rangeInt(0, 100));
  // Each value here is the raw draw modulo 100: 3548655438 gives 38 and 2003459968 gives 68, as
  // the raw stream pinned below shows.
  EXPECT_EQ(ints, (std::vector<int32_t>{38, 68, 71, 56, 41}));

  r.seed(42);
  std::vector<uint32_t> raw;
  for (int i = 0; i < 5; ++i) raw.push_back(r.next());
  EXPECT_EQ(raw, (std::vector<uint32_t>{3548655438u, 2003459968u, 1553277671u, 3242708156u, 2529100641u}));

  r.seed(42);
  // The same first draw is about 0.8262 of the 32-bit range, and -10 + 0.8262 * 20 is about 6.524.
  EXPECT_EQ(r.rangeFloat(-10.f, 10.f), 6.52471447f);
  EXPECT_EQ(r.rangeFloat(-10.f, 10.f), -0.670662522f);
  EXPECT_EQ(r.rangeFloat(-10.f, 10.f), -2.76698709f);
}

TEST(RandomTest, SeedingIsRepeatableAndUsesAll64Bits) {
  Random a(7);
  const uint32_t first = a.next();
  // One more draw moves the state on, so the match below must come from the reseed.
  a.next();
  a.seed(7);
  EXPECT_EQ(a.next(), first);

  Random defaulted;
  Random zero(0);
  EXPECT_EQ(defaulted.next(), zero.next());

  // Dropping the high half would make these two identical.
  Random low(5);
  Random high(5 + (uint64_t{1} << 32));
  EXPECT_NE(std::vector<uint32_t>({low.next(), low.next()}), std::vector<uint32_t>({high.next(), high.next()}));
}

TEST(RandomTest, RangeIntStaysInHalfOpenRange) {
  struct Case {
    int32_t min, max;
  };
  // {-1, kMax} is 2^31 wide, one more than an int32_t holds, so the width needs unsigned or 64-bit
  // arithmetic. In the row {0, 1} the one legal result is 0.
  const Case cases[] = {
      {0, 1},           {-5, 5},          {-100, -90},
      {kMax - 3, kMax}, {kMin, kMin + 2}, {kMin, kMax},  // width 2^32 - 1 overflows 32-bit arithmetic
      {-1, kMax},
  };
  Random r(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    for (int i = 0; i < 2000; ++i) {
      const int32_t v = r.rangeInt(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
    }
  }
}

TEST(RandomTest, RangeIntReachesBothEnds) {
  Random r(3);
  std::set<int32_t> seen;
  for (int i = 0; i < 500; ++i) seen.insert(r.rangeInt(-2, 3));
  EXPECT_EQ(seen, (std::set<int32_t>{-2, -1, 0, 1, 2}));
}

// With width 3 * 2^30 a plain modulo lands in the lowest third half the time.
TEST(RandomTest, RangeIntIsUnbiasedForWideRanges) {
  // The width is 3221225472, so max is 2^30 and the low third ends at -2^30. A raw 32-bit draw has
  // 2^30 more values than the width; a plain modulo folds these onto the low third, giving it two
  // quarters of the draws instead of a third.
  const int64_t width = int64_t{3} << 30;
  const int32_t max = static_cast<int32_t>(kMin + width);
  const int32_t lowThirdEnd = static_cast<int32_t>(kMin + width / 3);
  Random r(11);
  int low = 0;
  const int draws = 6000;
  for (int i = 0; i < draws; ++i) {
    if (r.rangeInt(kMin, max) < lowThirdEnd) ++low;
  }
  // The spread of this estimate over 6000 draws is about 0.006, so 0.04 is a loose bound, yet a
  // plain modulo's 0.5 would be far outside it.
  EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3.0, 0.04);
}

TEST(RandomTest, EmptyRangesReturnMinWithoutDrawing) {
  Random r(9);
  // The twin has the same seed and is not touched until the last line, so equal next values show
  // that none of the calls between used a draw.
  Random twin(9);
  EXPECT_EQ(r.rangeInt(5, 5), 5);
  EXPECT_EQ(r.rangeInt(5, -5), 5);
  EXPECT_EQ(r.rangeFloat(2.f, 2.f), 2.f);
  EXPECT_EQ(r.rangeFloat(2.f, -1.f), 2.f);
  EXPECT_EQ(r.rangeFloat(3.f, kNaN), 3.f);
  EXPECT_TRUE(std::isnan(r.rangeFloat(kNaN, 3.f)));
  EXPECT_EQ(r.next(), twin.next());
}

TEST(RandomTest, RangeFloatStaysInClosedRange) {
  struct Case {
    float min, max;
  };
  // Floats near 1e7 are 1 apart, so that row has just two possible results. The infinite rows may
  // return an infinity, since both ends are included, but not NaN.
  const Case cases[] = {
      {0.f, 1.f},
      {-3.5f, -1.25f},
      {-FLT_MAX, FLT_MAX},              // max - min overflows float
      {1.f, std::nextafter(1.f, 2.f)},  // rounding could step past max
      {1e7f, 1e7f + 1.f},
      {0.f, kInf},
      {-kInf, 1.f},
  };
  Random r(5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
    for (int i = 0; i < 2000; ++i) {
      const float v = r.rangeFloat(c.min, c.max);
      ASSERT_GE(v, c.min);  // also fails on NaN
      ASSERT_LE(v, c.max);
    }
  }
}

TEST(RandomTest, RangeFloatSpreadsOverTheRange) {
  Random r(8);
  double sum = 0;
  float lowest = 1.f, highest = 0.f;
  for (int i = 0; i < 4000; ++i) {
    const float v = r.rangeFloat(0.f, 1.f);
    sum += v;
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
  }
  EXPECT_NEAR(sum / 4000, 0.5, 0.03);
  EXPECT_LT(lowest, 0.01f);
  EXPECT_GT(highest, 0.99f);
}

// ---------------------------------------------------------------- Numbers

TEST(NumbersTest, IntToText) {
  EXPECT_EQ(toText(int32_t{0}), "0");
  EXPECT_EQ(toText(int32_t{-1}), "-1");
  EXPECT_EQ(toText(int32_t{1234567}), "1234567");
  // kMin has no positive counterpart in int32_t, so negating it before printing the digits would
  // overflow.
  EXPECT_EQ(toText(kMin), "-2147483648");
  EXPECT_EQ(toText(kMax), "2147483647");
}

TEST(NumbersTest, FloatToTextIsShortestFixed) {
  struct Case {
    float value;
    const char* text;
  };
  // The text is the shortest plain-digit form that reads back as the same float: 0.1f gives 0.1,
  // not 0.100000001. 16777217 is 2^24 + 1, which a float can't hold, so the literal is already
  // 16777216 before toText sees it. Negative zero loses its sign.
  const Case cases[] = {
      {150.f, "150"},
      {12.5f, "12.5"},
      {1e6f, "1000000"},
      {-0.5f, "-0.5"},
      {0.1f, "0.1"},
      {1e-7f, "0.0000001"},
      {16777217.f, "16777216"},
      {FLT_MAX, "340282346638528859811704183484516925440"},
      {0.f, "0"},
      {-0.f, "0"},
      {kNaN, "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(toText(c.value), c.text) << "for " << c.value;
  }
}

TEST(NumbersTest, FloatToTextReadsBackExactly) {
  std::vector<float> values = {FLT_TRUE_MIN, -FLT_TRUE_MIN, FLT_MIN, 1.f / 3.f, std::nextafter(1.f, 2.f), 123456.789f};
  Random r(2024);
  while (values.size() < 5000) {
    // Random bit patterns spread the values over the float exponents, where random numbers from a
    // range would bunch near its top.
    const uint32_t bits = r.next();
    float f;
    static_assert(sizeof f == sizeof bits);
    std::memcpy(&f, &bits, sizeof f);
    if (std::isfinite(f)) values.push_back(f);
  }
  for (float f : values) {
    const std::string text = toText(f);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    ASSERT_EQ(std::strtof(text.c_str(), nullptr), f) << text;
  }
}

TEST(NumbersTest, ParseInt) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  };
  // Spaces and tabs around the number are allowed, and one sign may stand directly before the
  // digits. The range check has to look at the value, not the length: a long run of leading zeros
  // still makes 42, while 2147483648 is one too large.
  const Case cases[] = {
      {"12", 12},
      {" 12", 12},
      {"12  ", 12},
      {"\t-7\t", -7},
      {"+7", 7},
      {"-0", 0},
      {"007", 7},
      {"0000000000000000000042", 42},  // long but small
      {"2147483647", kMax},
      {"-2147483648", kMin},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999", std::nullopt},
      {"99999999999999999999999999", std::nullopt},  // past int64 too
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"12a", std::nullopt},
      {"1 2", std::nullopt},
      {"- 1", std::nullopt},
      {"--1", std::nullopt},
      {"+-1", std::nullopt},
      {"1.0", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseInt(c.text), c.value) << "for \"" << c.text << "\"";
  }
  // Only the view counts, not what follows it in memory.
  EXPECT_EQ(parseInt(std::string_view("123x", 3)), 123);
}

TEST(NumbersTest, FloatToIntConversionsSaturate) {
  struct Case {
    float value;
    int32_t trunc, round;
  };
  // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. NaN becomes 0, and values
  // beyond the range stop at its ends, where a plain C++ cast would be undefined. 2147483648.f is
  // exactly 2^31, one above kMax, so it saturates.
  const Case cases[] = {
      {2.9f, 2, 3},
      {-2.9f, -2, -3},
      {2.5f, 2, 3},
      {-2.5f, -2, -3},
      {1.5f, 1, 2},
      {-0.5f, 0, -1},
      {0.49999997f, 0, 0},  // floor(x + 0.5) gets this wrong
      {-0.f, 0, 0},
      {kNaN, 0, 0},
      {2147483520.f, 2147483520, 2147483520},  // largest float below 2^31
      {2147483648.f, kMax, kMax},
      {3e9f, kMax, kMax},
      {kInf, kMax, kMax},
      {-2147483648.f, kMin, kMin},
      {-3e9f, kMin, kMin},
      {-kInf, kMin, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncToInt(c.value), c.trunc) << "trunc " << c.value;
    EXPECT_EQ(roundToInt(c.value), c.round) << "round " << c.value;
  }
}

TEST(NumbersTest, DivWhole) {
  struct Case {
    int32_t a, b, result;
  };
  // The quotient is cut toward zero, so -7 / 2 is -3, and division by zero gives 0. kMin / -1
  // would be 2^31, which doesn't fit and is undefined for the plain operator, so it becomes kMax.
  const Case cases[] = {
      {7, 2, 3},    {-7, 2, -3},      {7, -2, -3},     {-7, -2, 3},       {7, 0, 0},           {0, 0, 0},
      {kMin, 0, 0}, {kMin, -1, kMax}, {kMin, 1, kMin}, {kMax, -1, -kMax}, {kMin, 2, kMin / 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(divWhole(c.a, c.b), c.result) << c.a << " / " << c.b;
  }
}

TEST(NumbersTest, SaturatingArithmetic) {
  EXPECT_EQ(clampToInt32(0), 0);
  EXPECT_EQ(clampToInt32(int64_t{kMax}), kMax);
  EXPECT_EQ(clampToInt32(int64_t{kMax} + 1), kMax);
  EXPECT_EQ(clampToInt32(int64_t{kMin}), kMin);
  EXPECT_EQ(clampToInt32(int64_t{kMin} - 1), kMin);
  EXPECT_EQ(clampToInt32(std::numeric_limits<int64_t>::min()), kMin);
  EXPECT_EQ(clampToInt32(std::numeric_limits<int64_t>::max()), kMax);
  // Wrapping back into range must not fool it.
  EXPECT_EQ(clampToInt32(int64_t{1} << 32), kMax);

  struct Case {
    int32_t a, b, sum, product;
  };
  // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits but must stop at kMax. kMax + kMin is -1,
  // an ordinary result that must not be clamped.
  const Case cases[] = {
      {2, 3, 5, 6},
      {-4, 3, -1, -12},
      {kMax, 1, kMax, kMax},
      {kMin, -1, kMin, kMax},
      {kMax, kMin, -1, kMin},
      {kMax, kMax, kMax, kMax},
      {kMin, kMin, kMin, kMax},
      {kMax, -1, kMax - 1, -kMax},
      {65536, 65536, 131072, kMax},
      {-65536, 65536, 0, kMin},
      {kMin, 0, kMin, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(addSat(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(mulSat(c.a, c.b), c.product) << c.a << " * " << c.b;
  }
}

// ---------------------------------------------------------------- JSON

TEST(JsonTest, ParsesDocument) {
  const nlohmann::json doc = parseJson(R"({
    "name": "Lane \u00e9",
    "speed": 12.5,
    "waves": [1, -2, 3e2],
    "boss": null,
    "nested": {"on": true}
  })");
  // The raw string hands the escape to the parser as written, and the character U+00E9 comes back
  // as the two UTF-8 bytes C3 A9.
  EXPECT_EQ(doc["name"], "Lane \xC3\xA9");
  EXPECT_EQ(doc["speed"], 12.5);
  EXPECT_EQ(doc["waves"], nlohmann::json({1, -2, 300.0}));
  EXPECT_TRUE(doc["boss"].is_null());
  EXPECT_EQ(doc["nested"]["on"], true);
}

TEST(JsonTest, ReadsOnlyTheView) {
  const std::string text = "[1, 2]garbage";
  EXPECT_EQ(parseJson(std::string_view(text).substr(0, 6)), nlohmann::json({1, 2}));
  // A NUL byte is content, not the end of input.
  struct Case {
    std::string_view text;
    int column;
  };
  // The lengths are given because a string_view made from a bare literal would end at the first
  // NUL. Columns count from 1, so after the three characters of [1] the NUL is at column 4.
  const Case cases[] = {
      {std::string_view("[1]\0x", 5), 4},
      {std::string_view("[1]\0", 4), 4},
      {std::string_view("[1,\0 2]", 7), 4},
      {std::string_view("[1,\"\0\"]", 7), 5},  // raw inside a string
  };
  for (const Case& c : cases) {
    try {
      parseJson(c.text, "nul.json");
      ADD_FAILURE() << "no error for a NUL byte";
    } catch (const Failure& e) {
      EXPECT_EQ(std::string(e.what()),
                "nul.json: JSON syntax error at line 1, column " + std::to_string(c.column) + ": unexpected NUL byte");
    }
  }
}

TEST(JsonTest, SyntaxErrorsNameSourceLineAndColumn) {
  struct Case {
    const char* text;
    int line, column;
  };
  // Lines and columns count from 1 and name the character that can't be accepted. In {"a": 1,}
  // that is the closing brace, the ninth character, not the comma before it. A raw line break
  // inside a string is reported on the line it ends: after the quote and abc it is column 5.
  const Case cases[] = {
      {"", 1, 1},
      {"{\"a\": 1,}", 1, 9},   // trailing comma in an object
      {"[1, 2,\n 3,]", 2, 4},  // trailing comma in an array
      {"// note\n{}", 1, 1},   // comments are not JSON
      {"{\"a\" /* c */: 1}", 1, 6},
      {"[1,\n2", 2, 2},               // end of input counts as one past the end
      {"{\r\n\"a\": 1,\r\n}", 3, 1},  // CR is not a line break of its own
      {"\"abc\ndef\"", 1, 5},
      {"[1]\n\n  ]", 3, 3},
      {"{'a': 1}", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "text: " << c.text);
    try {
      parseJson(c.text, "units.json");
      ADD_FAILURE() << "no error";
    } catch (const Failure& e) {
      const std::string message = e.what();
      // The expected text stops where the explanation starts, so its wording may change; the
      // checks below ask just that there is one and that the library's exception tag is not in it.
      const std::string prefix = "units.json: JSON syntax error at line " + std::to_string(c.line) + ", column " +
                                 std::to_string(c.column) + ": ";
      EXPECT_EQ(message.substr(0, prefix.size()), prefix) << message;
      EXPECT_GT(message.size(), prefix.size()) << "no explanation";
      EXPECT_EQ(message.find("json.exception"), std::string::npos) << message;
    }
  }
}

// What nlohmann would throw without a place, or what would overflow the stack of every walk over
// the value, is an error at a line and column like any other.
TEST(JsonTest, NumbersOutOfRangeAndDeepNestingNameThePlace) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::string deepest = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
  struct Case {
    std::string text;
    std::string error;  // "" when it reads
  };
  // In the first deep row the 201st bracket is the one refused. In the next, the closed [] after
  // "a" no longer counts, and {, [ and { make three levels, so 197 more brackets reach 200. The
  // 198th stands after 22 characters, at column 220.
  const Case cases[] = {
      {"{\"hp\": 1e400}", "stats.json: JSON error at line 1, column 8: number overflow parsing '1e400'"},
      {"[\n-1e999]", "stats.json: JSON error at line 2, column 1: number overflow parsing '-1e999'"},
      {deep, "stats.json: JSON error at line 1, column 201: nested deeper than 200 levels"},
      {"{\"a\": " + deep.substr(99999, 2) + ", \"b\": [{\"c\": " + std::string(199, '[') + std::string(199, ']') +
           "}]}",
       "stats.json: JSON error at line 1, column 220: nested deeper than 200 levels"},
      {deepest, ""},
      {"[\"" + std::string(500, '[') + "\\\"\"]", ""},  // brackets in a string are text
      {"[1e300, 9223372036854775807, 18446744073709551615, -9223372036854775808]", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    try {
      parseJson(c.text, "stats.json");
      EXPECT_EQ(c.error, "");
    } catch (const Failure& e) {
      EXPECT_EQ(e.what(), c.error);
    }
  }
}

TEST(JsonTest, SyntaxErrorWithoutSourceName) {
  try {
    parseJson("[1,]");
    FAIL() << "no error";
  } catch (const Failure& e) {
    // rfind from position 0 can match at the start alone, so this is a prefix test: without a
    // source name, nothing stands before the message.
    EXPECT_EQ(std::string(e.what()).rfind("JSON syntax error at line 1, column 4: ", 0), 0u) << e.what();
  }
}

class TextFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("services_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = dir_ / name;
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the path is returned. Binary mode stops newline translation.
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }

  std::filesystem::path dir_;
};

TEST_F(TextFileTest, ReadsBytesUnchanged) {
  std::string bytes = "line one\r\nline two\n";
  bytes += '\0';
  bytes += "\xFF tail";
  bytes += std::string(40000, 'x');  // more than one read chunk
  EXPECT_EQ(readTextFile(write("a.json", bytes)), bytes);
  EXPECT_EQ(readTextFile(write("empty.json", "")), "");
}

TEST_F(TextFileTest, FailuresNameThePath) {
  const std::string missing = (dir_ / "missing.json").string();
  // On Linux a directory can be opened for reading and fails at the read itself, so this covers a
  // different failure from the missing file.
  const std::string directory = dir_.string();
  for (const std::string& path : {missing, directory}) {
    try {
      readTextFile(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const Failure& e) {
      EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
  }
}

// ---------------------------------------------------------------- Links

// The opener gets the address as its one argument, untouched by any shell, and once it has ended
// it is gone: no zombie per tap.
TEST_F(TextFileTest, ALinkOpenerGetsTheAddressWholeAndIsReaped) {
  const std::filesystem::path out = dir_ / "args.txt", pwned = dir_ / "pwned";
  // The script writes the number of its arguments and then the first one, a line each, so a split
  // address shows up as a count other than 1.
  const std::string opener = write("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + out.string() + "\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  // The address holds a space, quotes and a command substitution. If a shell expanded it, touch
  // would create the file that the last check expects to be absent.
  const std::string url = "https://x.example/a b?c=1&d=$(touch " + pwned.string() + ");e='f'";

  LinkOpener links(opener);
  std::string note;
  ASSERT_TRUE(links.open(url, &note)) << note;
  EXPECT_EQ(note, "");
  const pid_t child = links.lastChild();
  ASSERT_GT(child, 0);
  // Reaped: the process is gone, not a zombie that kill() still finds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Signal 0 sends nothing and just asks whether the process exists, which is still true for a
  // zombie. Ten seconds is an upper limit; the loop ends as soon as the child is gone, and the
  // script's output is read after that.
  while (::kill(child, 0) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(::kill(child, 0), -1);
  EXPECT_EQ(errno, ESRCH);
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST(LinkTest, AMissingOpenerIsToldOnce) {
  LinkOpener links("fortylanes-no-such-opener");
  std::string first, second;
  EXPECT_FALSE(links.open("https://x.example/", &first));
  // Both calls fail, but the note is filled the first time and left empty the second, so the user
  // is not told again.
  EXPECT_FALSE(links.open("https://x.example/", &second));
  EXPECT_NE(first.find("fortylanes-no-such-opener is not installed"), std::string::npos) << first;
  EXPECT_EQ(second, "");
}

// ---------------------------------------------------------------- Language

TEST(LanguageTest, LanguageFromLocale) {
  struct Case {
    const char* locale;
    const char* language;
  };
  // The language is the part before the first _, -, . or @, in lower case. C, C.UTF-8 and POSIX
  // name no language and give an empty result.
  const Case cases[] = {
      {"ru_RU.UTF-8", "ru"}, {"en_US", "en"}, {"uk", "uk"},    {"C", ""},
      {"POSIX", ""},         {"", ""},        {"C.UTF-8", ""}, {"sr_RS@latin", "sr"},
      {"de.UTF-8", "de"},    {"DE_de", "de"}, {"pt-BR", "pt"}, {"fil_PH", "fil"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(languageFromLocale(c.locale), c.language) << "for \"" << c.locale << "\"";
  }
}

// Puts the locale variables back as they were, so tests do not leak into each other.
class SystemLanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) {
      const char* value = std::getenv(name);
      // nullopt marks a variable that was unset, which TearDown must tell apart from one set to an
      // empty string.
      saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
      ::unsetenv(name);
    }
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (saved_[i]) {
        ::setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        ::unsetenv(kNames[i]);
      }
    }
  }

  // The saved values and the table rows below are matched to these names by position, so the order
  // matters.
  static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::optional<std::string>> saved_;
};

TEST_F(SystemLanguageTest, OverrideWins) {
  ::setenv("LC_ALL", "ru_RU.UTF-8", 1);
  EXPECT_EQ(systemLanguage("uk"), "uk");
  // An override is reduced like a locale: lower case, with the region dropped.
  EXPECT_EQ(systemLanguage("EN"), "en");
  EXPECT_EQ(systemLanguage("pt_BR"), "pt");
  EXPECT_EQ(systemLanguage("pt-BR"), "pt");
}

TEST_F(SystemLanguageTest, ReadsEnvironmentInOrder) {
  EXPECT_EQ(systemLanguage(""), "");

  ::setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(systemLanguage(""), "de");

  ::setenv("LC_ALL", "", 1);  // set but empty: skipped
  EXPECT_EQ(systemLanguage(""), "de");

  ::setenv("LC_ALL", "fr_FR", 1);
  EXPECT_EQ(systemLanguage(""), "fr");

  ::setenv("LC_ALL", "C", 1);  // a set LC_ALL decides, even when it names no language
  EXPECT_EQ(systemLanguage(""), "");
}

// LANGUAGE, LC_ALL, LC_MESSAGES, LANG: the C library's order for the language of messages.
TEST_F(SystemLanguageTest, MessagesLanguageAsTheCLibraryFindsIt) {
  // nullptr means unset and "" means set but empty. LANGUAGE is a colon-separated list that counts
  // when the locale found from the other three is something other than plain C or POSIX. In {"ru",
  // "C", nullptr, "en_US"} LC_ALL decides on C, so neither LANGUAGE nor LANG is used; C.UTF-8 does
  // not switch LANGUAGE off.
  const struct {
    const char *language, *all, *messages, *lang;
    const char* expected;
  } cases[] = {
      {nullptr, nullptr, "uk_UA.UTF-8", "en_US.UTF-8", "uk"},  // LC_MESSAGES before LANG
      {nullptr, "de_DE", "uk_UA", "en_US", "de"},              // LC_ALL before both
      {"be:ru:en", nullptr, nullptr, "en_US.UTF-8", "be"},     // LANGUAGE first
      {"ru_RU", "en_US", nullptr, nullptr, "ru"},
      {"C::ru", nullptr, nullptr, "en_US", "ru"},  // entries that name no language are passed over
      {"", nullptr, nullptr, "uk_UA", "uk"},       // set but empty
      {"ru", nullptr, nullptr, nullptr, ""},       // no locale is the C locale: LANGUAGE counts for nothing
      {"ru", "C", nullptr, "en_US", ""},
      {"ru", nullptr, "POSIX", nullptr, ""},
      {"ru", "C.UTF-8", nullptr, nullptr, "ru"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.language ? c.language : "-") << " " << (c.all ? c.all : "-") << " "
                                      << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-"));
    const char* values[] = {c.language, c.all, c.messages, c.lang};
    // Each row sets or unsets all four names, so nothing carries over from the row before.
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (values[i]) ::setenv(kNames[i], values[i], 1);
      else ::unsetenv(kNames[i]);
    }
    EXPECT_EQ(systemLanguage(""), c.expected);
  }
}

TEST(LanguageTest, ValidLangCode) {
  // The accepted form is two or three lower-case letters, then optionally _ or - and two capitals.
  for (const char* good : {"en", "ukr", "pt_BR", "pt-BR", "fil-PH"}) {
    EXPECT_TRUE(validLangCode(good)) << good;
  }
  // Strings that languageFromLocale would reduce, such as en.UTF-8, are refused here: the code is
  // checked as it stands, with nothing trimmed or changed.
  for (const char* bad : {"", "e", "engl", "EN", "En", "1en", "en_", "en-", "en_us", "en_Us", "en_USA", "en_U1",
                          "en__BR", "en BR", "en_BR ", " en", "en.UTF-8", "ru_RU.UTF-8"}) {
    EXPECT_FALSE(validLangCode(bad)) << bad;
  }
}

}  // namespace
}  // namespace engine
