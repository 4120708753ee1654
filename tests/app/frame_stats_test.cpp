// The --stats option: accepted for windowed play, refused where there is no window,
// and the percentiles it prints.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/frame_pacing.h"
#include "app/options.h"

namespace {

TEST(StatsOption, WindowedRunsTakeItRunsWithoutAWindowRefuseIt) {
  struct Case {
    std::vector<std::string> args;
    bool stats;
    const char* error;  // part of the error, or empty when accepted
  } cases[] = {
      {{"--stats"}, true, ""},
      {{"--window", "720x1280", "--stats", "--autoplay"}, true, ""},
      {{}, false, ""},
      {{"--stats", "--headless"}, false, "--stats measures windowed play"},
      {{"--script", "run.jsonl", "--stats"}, false, "--stats measures windowed play"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const ParsedOptions parsed = parseOptions(c.args);
    // An accepted case has an empty string here, whose first character is the terminator and so
    // tests false.
    if (*c.error) {
      EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
      continue;
    }
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.options.stats, c.stats);
  }
  EXPECT_NE(usageText().find("--stats"), std::string::npos);
}

// Nearest rank returns a sample that was really taken. Of 100 samples the 50th percentile is the
// 50th smallest, 50 ms, where interpolation would give 50.5 ms. Percentile 0 has no rank of its
// own and gives the smallest sample.
TEST(FrameStats, PercentilesAreNearestRank) {
  std::vector<double> times;
  // The values go in from largest to smallest, so the right answers depend on percentile doing its
  // own ordering.
  for (int i = 100; i >= 1; --i) times.push_back(i * 0.001);  // 1..100 ms, shuffled order
  EXPECT_DOUBLE_EQ(FrameStats::percentile(times, 50), 0.050);
  EXPECT_DOUBLE_EQ(FrameStats::percentile(times, 99), 0.099);
  EXPECT_DOUBLE_EQ(FrameStats::percentile(times, 100), 0.100);
  EXPECT_DOUBLE_EQ(FrameStats::percentile(times, 0), 0.001);
  std::vector<double> one{0.02};
  EXPECT_DOUBLE_EQ(FrameStats::percentile(one, 90), 0.02);
  // With no samples there is no rank to pick, and the result is zero.
  std::vector<double> none;
  EXPECT_EQ(FrameStats::percentile(none, 50), 0.0);
}

TEST(FrameStats, PrintsOneLineWithTheFiguresNamed) {
  FrameStats stats;
  for (int i = 0; i < 5; ++i) stats.frameEnded();
  EXPECT_EQ(stats.frames(), 4u);  // the first call only starts the clock
  std::ostringstream out;
  // The argument is the frame budget in seconds: 1/60 s is 16.67 ms, which the line rounds to
  // "over 16.7 ms".
  stats.print(out, 1.0 / 60.0);
  const std::string line = out.str();
  for (const char* part : {"stats: 4 frames", "p50", "p90", "p99", "max", "over 16.7 ms",
                           "CPU per frame", "(process)", "(main thread)", "peak RSS"}) {
    EXPECT_NE(line.find(part), std::string::npos) << part << " in " << line;
  }
  EXPECT_EQ(line.back(), '\n');
  // The first newline found is also the last character, so the output is exactly one line.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

}  // namespace
