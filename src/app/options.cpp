/*
 * Reads the command line in two stages: a loop takes the arguments left to right into an
 * AppOptions, then a run of checks refuses options that cannot be used together. The first problem
 * met ends the parse and fills the error text, with the options left as far as they had got, so a
 * caller has to look at the error before using them. The number helpers accept plain digits only,
 * which is stricter than the library calls they wrap. Because the combination checks wait for the
 * loop to finish, the order of the arguments does not matter to them.
 */
#include "app/options.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "engine/core/utf8.h"

namespace {

// The digit test comes first because stoull skips leading blanks, accepts a sign and ignores
// trailing text: "-1" would wrap to 18446744073709551615 and "12abc" would read as 12. `out` is
// left untouched on failure.
bool parseUint(const std::string& s, std::uint64_t& out) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  try {
    out = std::stoull(s);
  } catch (...) {
    // A string of digits too long for 64 bits makes stoull throw out_of_range, so it is refused
    // like any other bad number.
    return false;
  }
  return true;
}

constexpr double kMaxOptionSeconds = 24.0 * 3600.0;

// Plain decimal seconds ("20", "0.5", ".5") up to a day: strtod alone would also take
// "inf", "nan" and "0x10", and a huge value overflows the frame count later.
bool parseSeconds(const std::string& s, float& out) {
  const std::size_t dot = s.find('.');
  // Takes out the first dot only, so that a second one fails the digit test: "0.5" leaves "05" and
  // passes, "1.2.3" leaves "12.3" and is refused. A lone "." leaves nothing and is refused as
  // empty.
  const std::string digits = dot == std::string::npos ? s : s.substr(0, dot) + s.substr(dot + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  const double d = std::strtod(s.c_str(), nullptr);
  // Both ends are included, so 0 and 86400 pass. A digit string too big for a double comes back
  // from strtod as infinity and fails here.
  if (!(d >= 0.0 && d <= kMaxOptionSeconds)) return false;
  out = static_cast<float>(d);
  return true;
}

// An argument quoted in a message: it may be any bytes and any length.
std::string shown(const std::string& s) { return "\"" + eng::shortenedUtf8(s, 80) + "\""; }

// Two spellings of one file ("s.jsonl", "./s.jsonl").
bool samePath(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  // weakly_canonical accepts a path whose last parts do not exist yet, which is usual for a
  // recording about to be made. If either path cannot be resolved, only the plain text comparison
  // can make them equal.
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec1), ec1);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec2), ec2);
  return a == b || (!ec1 && !ec2 && ca == cb);
}

}  // namespace

// An option given twice keeps its last value. --help is only a flag here: the arguments after it
// are still read, and a bad one still gives an error.
ParsedOptions parseOptions(const std::vector<std::string>& args) {
  ParsedOptions r;
  AppOptions& o = r.options;
  // These remember that an option was given, which its value cannot tell: "--window 540x960" and
  // "--after 1" leave the same numbers as the defaults.
  bool windowSize = false, afterGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Fetches the argument after the current one and moves `i` onto it, so the loop does not read
    // the value as an option. The value is taken whatever it looks like: "--script --headless"
    // names a file "--headless" and does not turn headless on.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        r.error = a + " needs a value";
        return false;
      }
      out = args[++i];
      // An empty value would quietly mean the default (the player's own saved progress
      // for --data-dir): refuse it instead.
      if (out.empty()) {
        r.error = a + " needs a value, got an empty one";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--headless")
      o.headless = true;
    else if (a == "--autoplay")
      o.autoplay = true;
    else if (a == "--check-content")
      o.checkContent = true;
    else if (a == "--skip-boot")
      o.skipBoot = true;
    else if (a == "--fullscreen")
      o.fullscreen = true;
    else if (a == "--stats")
      o.stats = true;
    else if (a == "--bare-window")
      o.bareWindow = true;
    else if (a == "--dump-at-exit")
      o.dumpAtExit = true;
    else if (a == "--help" || a == "-h")
      o.help = true;
    else if (a == "--script") {
      if (!value(o.scriptFile)) return r;
    } else if (a == "--record") {
      if (!value(o.recordFile)) return r;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return r;
    } else if (a == "--content") {
      if (!value(o.contentDir)) return r;
    } else if (a == "--channel") {
      if (!value(o.channel)) return r;
    } else if (a == "--lang") {
      if (!value(o.language)) return r;
      // The value is already stored when it is tested, so after this error `o.language` holds the
      // refused text.
      if (o.language != "zh" && o.language != "en") {
        r.error = "--lang needs zh or en, got " + shown(o.language);
        return r;
      }
    } else if (a == "--ads") {
      if (!value(v)) return r;
      if (v != "debug" && v != "player") {
        r.error = "--ads needs debug or player, got " + shown(v);
        return r;
      }
      // Assigned rather than only set, so a later "--ads player" undoes an earlier "--ads debug".
      o.adBoxes = v == "debug";
    } else if (a == "--screenshot") {
      if (!value(o.screenshotFile)) return r;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      if (!parseUint(v, o.seed)) {
        r.error = "--seed needs a non-negative integer, got " + shown(v);
        return r;
      }
    } else if (a == "--after" || a == "--seconds") {
      if (!value(v)) return r;
      // Both options share the range check and differ only in the field they fill. Zero is
      // accepted for either.
      float f = 0;
      if (!parseSeconds(v, f)) {
        r.error = a + " needs a number of seconds from 0 to 86400, got " + shown(v);
        return r;
      }
      (a == "--after" ? o.screenshotAfter : o.demoSeconds) = f;
      if (a == "--after") afterGiven = true;
    } else if (a == "--window") {
      if (!value(v)) return r;
      // Splits at the first 'x': "640x480" gives 640 and 480. With "640x480x2" the second part is
      // "480x2", which parseUint refuses, and "x480" fails on its empty first part.
      const auto x = v.find('x');
      std::uint64_t w = 0, h = 0;
      if (x == std::string::npos || !parseUint(v.substr(0, x), w) ||
          !parseUint(v.substr(x + 1), h) || w < 64 || h < 64 || w > 16384 || h > 16384) {
        r.error = "--window needs WxH with sides from 64 to 16384, got " + shown(v);
        return r;
      }
      // The narrowing to int cannot lose anything, since both sides were held to 64..16384 above.
      o.windowWidth = static_cast<int>(w);
      o.windowHeight = static_cast<int>(h);
      windowSize = true;
    } else {
      r.error = "unknown option " + shown(a);
      return r;
    }
  }
  // Options that cannot work together are refused, not ignored.
  auto refuse = [&](const std::string& why) {
    // Returns a copy of `r`, so each check below can end the parse in one statement. When several
    // conflicts are present, the first check in this order decides the message: "--headless
    // --fullscreen --window 800x600" reports --fullscreen.
    r.error = why;
    return r;
  };
  if (o.headless && !o.screenshotFile.empty())
    return refuse("--screenshot needs the window; it cannot be used with --headless");
  if (o.headless && o.fullscreen)
    return refuse("--fullscreen needs the window; it cannot be used with --headless");
  if (o.headless && windowSize)
    return refuse("--window needs the window; it cannot be used with --headless");
  // Alone, --after would be a wait that changes nothing.
  if (afterGiven && o.screenshotFile.empty())
    return refuse("--after says when --screenshot saves its frame; give --screenshot FILE too");
  // The bare window measures what the window costs without the game: nothing plays.
  if (o.bareWindow) {
    if (o.headless)
      return refuse("--bare-window opens the window; it cannot be used with --headless");
    // The combinations are tested on the stored values, where an empty file name stands for an
    // option not given. That works because value() refuses empty arguments.
    if (o.autoplay || !o.scriptFile.empty() || !o.recordFile.empty() || o.checkContent ||
        !o.screenshotFile.empty() || o.dumpAtExit)
      return refuse(
          "--bare-window runs no game: it cannot be used with --autoplay, --script, --record, "
          "--check-content, --screenshot or --dump-at-exit");
  }
  if (o.headless && o.stats)
    return refuse("--stats measures windowed play; it cannot be used with --headless");
  // A script's frames are paced by the script, not by the display.
  if (!o.scriptFile.empty() && o.stats)
    return refuse("--stats measures windowed play; it cannot be used with --script");
  if (!o.scriptFile.empty() && !o.screenshotFile.empty())
    return refuse(
        "--screenshot cannot be used with --script (a script saves frames with its "
        "screenshot command)");
  if (!o.scriptFile.empty() && o.autoplay)
    return refuse("--autoplay cannot be used with --script: both would play");
  if (!o.recordFile.empty() && o.autoplay)
    return refuse("--record cannot be used with --autoplay: the bot's clicks are not recorded");
  if (!o.recordFile.empty() && o.checkContent)
    return refuse("--record cannot be used with --check-content: nothing is played");
  if (o.dumpAtExit && o.checkContent)
    return refuse("--dump-at-exit cannot be used with --check-content: nothing is played");
  // This compares resolved paths, so it sees through "./" and symbolic links but not through a
  // hard link. refuseRecordPath also compares device and inode, which covers that case.
  if (!o.recordFile.empty() && !o.scriptFile.empty() && samePath(o.recordFile, o.scriptFile))
    return refuse("--record would overwrite the --script it plays; record to another file");
  return r;
}

// The defaults quoted in this text (seed 1, 540x960, 1 and 20 seconds) are written by hand and
// have to be changed together with the initialisers in AppOptions.
std::string usageText() {
  std::ostringstream s;
  s << "usage: quietus [options]\n"
       "  (no options)          open the window and play\n"
       "  --headless            run without a window (with --script, or the demo)\n"
       "  --script FILE         run a JSON-lines scenario (in the window unless --headless)\n"
       "  --record FILE         write what the player does as a script that replays headless\n"
       "  --autoplay            let the bot play; prints a summary\n"
       "  --check-content       validate every file under the content folder\n"
       "  --skip-boot           start at the main scene instead of the loading screen\n"
       "  --seed N              seed of the one random generator (default 1)\n"
       "  --data-dir DIR        where the preference store lives\n"
       "  --content DIR         content folder (data, templates, scenes)\n"
       "  --channel CODE        channel code the simulated host reports\n"
       "  --lang zh|en          the language of this run (not stored; default: the saved one)\n"
       "  --ads debug|player    debug: the host draws labelled ad boxes (layout work);\n"
       "                        player (default): no banner or native box, finished\n"
       "                        stand-in panels for the interstitial and the video\n"
       "  --window WxH          window size (default 540x960)\n"
       "  --fullscreen          fullscreen window\n"
       "  --stats               on leaving the window, print frame time percentiles and CPU\n"
       "                        per frame to standard error\n"
       "  --dump-at-exit        as the run ends, print the state (with its hash) as one\n"
       "                        JSON line to standard output\n"
       "  --screenshot FILE     save a PNG after --after SECONDS of game time, then exit\n"
       "  --after SECONDS       see --screenshot (default 1)\n"
       "  --seconds N           length of the headless demo or autoplay run (default 20)\n"
       "  --bare-window         open the window, its GL context and the renderer for\n"
       "                        --seconds of wall time, drawing an empty frame and loading\n"
       "                        no game (a baseline for --stats and peak memory)\n";
  return s.str();
}

std::string defaultDataDir() {
  // A variable that is set but empty counts as unset; otherwise the folder would become "/quietus"
  // at the root of the file system.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::string(xdg) + "/quietus";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/quietus";
  // With neither variable usable the folder is relative, so it depends on the directory the
  // program is started from.
  return ".quietus-data";
}
