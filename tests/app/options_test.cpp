/*
 * Feeds argument lists to parseOptions and judges what it returns. A refused command line is
 * checked by its whole error text, an accepted one by an empty error and the fields it filled in.
 * The refusals form a table, so another rule needs just another row; the accepted lines are
 * written out one by one because they look at different fields. The two tests share no state.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace {

TEST(OptionsTest, UnsoundCommandLinesAreRefusedWithTheirReason) {
  struct Case {
    // The arguments alone, without the program's name in front.
    std::vector<std::string> args;
    // Compared whole, so a change of wording in the parser needs the same change here.
    std::string error;
  };
  // Some rows also fix which check answers first. An empty --ads is reported as an empty value,
  // not as a wrong choice between debug and player, and --bare-window with --headless gets its own
  // message instead of the one about running no game. In the row with "./s.jsonl" the two
  // spellings differ, so comparing the strings as typed would not find that both name one file. In
  // the last row 1000 nines and an "x" come back as 80 nines and "...".
  const Case cases[] = {
      // Seconds are plain decimals up to a day: strtod's inf, nan and hex, and values that
      // overflow the frame count, are not seconds.
      {{"--headless", "--seconds", "inf"},
       "--seconds needs a number of seconds from 0 to 86400, got \"inf\""},
      {{"--headless", "--seconds", "nan"},
       "--seconds needs a number of seconds from 0 to 86400, got \"nan\""},
      {{"--headless", "--seconds", "0x10"},
       "--seconds needs a number of seconds from 0 to 86400, got \"0x10\""},
      {{"--headless", "--seconds", "1e30"},
       "--seconds needs a number of seconds from 0 to 86400, got \"1e30\""},
      {{"--headless", "--seconds", "86401"},
       "--seconds needs a number of seconds from 0 to 86400, got \"86401\""},
      {{"--headless", "--seconds", "-1"},
       "--seconds needs a number of seconds from 0 to 86400, got \"-1\""},
      {{"--screenshot", "x.png", "--after", "."},
       "--after needs a number of seconds from 0 to 86400, got \".\""},
      // An empty value never falls back to the default (the player's own progress).
      {{"--data-dir", ""}, "--data-dir needs a value, got an empty one"},
      {{"--script", ""}, "--script needs a value, got an empty one"},
      {{"--content", ""}, "--content needs a value, got an empty one"},
      {{"--ads", "loud"}, "--ads needs debug or player, got \"loud\""},
      {{"--ads", ""}, "--ads needs a value, got an empty one"},
      {{"--channel", ""}, "--channel needs a value, got an empty one"},
      {{"--screenshot", ""}, "--screenshot needs a value, got an empty one"},
      {{"--data-dir"}, "--data-dir needs a value"},
      // Window options without the window are refused, not ignored.
      {{"--headless", "--screenshot", "x.png"},
       "--screenshot needs the window; it cannot be used with --headless"},
      {{"--screenshot", "x.png", "--script", "s.jsonl"},
       "--screenshot cannot be used with --script (a script saves frames with its screenshot "
       "command)"},
      {{"--script", "s.jsonl", "--autoplay"},
       "--autoplay cannot be used with --script: both would play"},
      {{"--record", "r.jsonl", "--autoplay", "--headless"},
       "--record cannot be used with --autoplay: the bot's clicks are not recorded"},
      {{"--record", "r.jsonl", "--check-content"},
       "--record cannot be used with --check-content: nothing is played"},
      // Recording over the script being played would lose the script.
      {{"--script", "s.jsonl", "--record", "./s.jsonl"},
       "--record would overwrite the --script it plays; record to another file"},
      {{"--record", ""}, "--record needs a value, got an empty one"},
      {{"--bare-window", "--headless"},
       "--bare-window opens the window; it cannot be used with --headless"},
      {{"--bare-window", "--autoplay"},
       "--bare-window runs no game: it cannot be used with --autoplay, --script, --record, "
       "--check-content, --screenshot or --dump-at-exit"},
      {{"--bare-window", "--dump-at-exit"},
       "--bare-window runs no game: it cannot be used with --autoplay, --script, --record, "
       "--check-content, --screenshot or --dump-at-exit"},
      {{"--bare-window", "--screenshot", "x.png"},
       "--bare-window runs no game: it cannot be used with --autoplay, --script, --record, "
       "--check-content, --screenshot or --dump-at-exit"},
      {{"--fullscreen", "--headless"},
       "--fullscreen needs the window; it cannot be used with --headless"},
      {{"--headless", "--window", "960x540"},
       "--window needs the window; it cannot be used with --headless"},
      {{"--after", "6"},
       "--after says when --screenshot saves its frame; give --screenshot FILE too"},
      // Echoed arguments are valid UTF-8 and short.
      {{"--\xff"}, "unknown option \"--\xEF\xBF\xBD\""},
      {{"--seed", std::string(1000, '9') + "x"},
       "--seed needs a non-negative integer, got \"" + std::string(80, '9') + "...\""},
  };
  for (const Case& c : cases) {
    std::string line;
    // The label shows 20 characters of an argument, which keeps the 1001-character seed out of the
    // log, and the brackets make an empty argument visible as "[]".
    for (const auto& a : c.args) line += "[" + a.substr(0, 20) + "] ";
    EXPECT_EQ(parseOptions(c.args).error, c.error) << line;
  }
}

TEST(OptionsTest, SoundCommandLinesKeepTheirValues) {
  ParsedOptions p = parseOptions(
      {"--headless", "--seconds", "0.5", "--data-dir", "d", "--channel", "1000", "--seed", "7"});
  // Fatal, because the fields below mean nothing once the line was refused.
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.headless);
  EXPECT_FLOAT_EQ(p.options.demoSeconds, 0.5f);
  EXPECT_EQ(p.options.dataDir, "d");
  // The channel stays text even when it is all digits.
  EXPECT_EQ(p.options.channel, "1000");
  EXPECT_EQ(p.options.seed, 7u);
  // No --ads was given in this line, so this is the default; "player" below gives the same false
  // and "debug" turns it on.
  EXPECT_FALSE(p.options.adBoxes) << "a player's look by default";
  EXPECT_TRUE(parseOptions({"--ads", "debug"}).options.adBoxes);
  EXPECT_FALSE(parseOptions({"--ads", "player"}).options.adBoxes);

  // Both ends of the range are allowed: 0 and 86400 pass here while -1 and 86401 are refused
  // above. Digits may be missing on one side of the point, as in ".5" and "3.", but not on both.
  for (const char* s : {"20", ".5", "3.", "0", "86400"}) {
    EXPECT_EQ(parseOptions({"--autoplay", "--seconds", s}).error, "") << s;
  }
  p = parseOptions({"--script", "s.jsonl"});
  ASSERT_EQ(p.error, "");
  EXPECT_FALSE(p.options.headless) << "a script without --headless plays in the window";
  // Playing and recording together is fine as long as the two files differ.
  p = parseOptions({"--script", "s.jsonl", "--record", "r.jsonl", "--headless"});
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(p.options.recordFile, "r.jsonl");
  p = parseOptions({"--screenshot", "x.png", "--after", "6", "--fullscreen"});
  ASSERT_EQ(p.error, "");
  EXPECT_FLOAT_EQ(p.options.screenshotAfter, 6.0f);
  // The bare window still takes the options about the window and its running time; those that need
  // a game are refused with it.
  p = parseOptions({"--bare-window", "--window", "960x540", "--seconds", "3", "--stats"});
  ASSERT_EQ(p.error, "");
  EXPECT_TRUE(p.options.bareWindow);
  EXPECT_EQ(p.options.windowWidth, 960);
  EXPECT_FLOAT_EQ(p.options.demoSeconds, 3.0f);
}

}  // namespace
