/*
 * Checks that sound recipes written as JSON become 16-bit PCM of the right length, pitch and
 * loudness, that faulty recipes are refused with a path and a reason, and that WAV bytes are
 * written and read back correctly. The rendering tests build a recipe, pass it through render and
 * measure the samples, mostly with rms or crossingsPerSecond, rather than comparing them with
 * stored audio. The fault tests call the parsing and synthesis functions directly and look at the
 * error list. The tests hold no common state; they share just the small helpers and the recipes
 * these build.
 */
#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/assets/json_reader.h"
#include "engine/audio/wav.h"

namespace eng {
namespace {

using nlohmann::json;

// Root mean square of a window, scaled so that full 16-bit range is 1.0; a full-scale sine reads
// about 0.707. The end is clamped to the buffer and an empty window gives 0, so a render that
// failed reads as silence instead of being indexed out of range.
double rms(const Pcm& pcm, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  to = std::min(to, pcm.samples.size());
  if (to <= from) return 0.0;
  double sum = 0.0;
  for (std::size_t i = from; i < to; ++i) sum += double(pcm.samples[i]) * pcm.samples[i];
  return std::sqrt(sum / double(to - from)) / 32768.0;
}

// Sign changes per second over a window: a rough pitch meter for plain waves.
double crossingsPerSecond(const Pcm& pcm, std::size_t from, std::size_t to) {
  // Each sample is compared with the one before it inside the window, and zero counts as positive.
  // The window is not clamped here: it must lie within the samples and must not be empty, or the
  // division below has a zero divisor. A sine changes sign twice per cycle, so callers halve the
  // result to get hertz.
  int count = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    if ((pcm.samples[i - 1] < 0) != (pcm.samples[i] < 0)) ++count;
  }
  return count * double(pcm.sampleRate) / double(to - from);
}

Pcm render(const json& recipe) {
  AssetResult<Pcm> r = synthesize(recipe);
  // ASSERT_TRUE cannot be used in a function that returns a value, so a refused recipe records a
  // failure and the test goes on with an empty Pcm. Tests that index the samples directly
  // therefore need their own length check first.
  EXPECT_TRUE(r.ok()) << recipeFault(r.errors());
  return r ? std::move(r).value() : Pcm{};
}

json tone(const char* wave, double freq, double duration) {
  // The nested braces matter: the outer ones make an object with one key, and the value of
  // "layers" is an array holding a single layer object.
  return {{"layers", {{{"wave", wave}, {"freq", freq}, {"duration", duration}}}}};
}

TEST(Synth, EveryWaveformRendersItsLengthAndIsHeard) {
  for (const char* wave : {"sine", "square", "saw", "triangle", "noise"}) {
    SCOPED_TRACE(wave);
    const Pcm pcm = render(tone(wave, 440, 0.25));
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 1);
    // A quarter of a second at 44100 frames per second is 11025 frames.
    EXPECT_EQ(pcm.frames(), 11025u);
    EXPECT_GT(rms(pcm), 0.2);
  }
}

TEST(Synth, LengthFollowsLayersOrTheDurationField) {
  json r = {{"layers",
             {{{"wave", "sine"}, {"freq", 300}, {"duration", 0.1}},
              {{"wave", "sine"}, {"freq", 500}, {"start", 0.3}, {"duration", 0.2}}}}};
  // The second layer starts at 0.3 s and lasts 0.2 s, so the sound ends at 0.5 s, which is 22050
  // frames.
  EXPECT_EQ(render(r).frames(), 22050u);
  r["duration"] = 0.2;  // cuts the second layer short
  EXPECT_EQ(render(r).frames(), 8820u);
  // The duration stays at 0.2 s, so halving the rate halves the frames from 8820 to 4410.
  r["sampleRate"] = 22050;
  EXPECT_EQ(render(r).frames(), 4410u);
}

TEST(Synth, SameRecipeSameBytesAndTheSeedChangesNoise) {
  json r = {{"seed", 11},
            {"layers",
             {{{"wave", "noise"}, {"duration", 0.2}, {"lowpass", 3000}},
              {{"wave", "square"}, {"freq", 200}, {"freqEnd", 90}, {"duration", 0.2}}}}};
  const Pcm a = render(r);
  const Pcm b = render(r);
  EXPECT_EQ(a.samples, b.samples);
  // Only the seed differs from the first render, so any change in the samples comes from it.
  r["seed"] = 12;
  EXPECT_NE(render(r).samples, a.samples);
}

TEST(Synth, SweepMovesThePitchAlongItsCurve) {
  // 2000 Hz down to 200 Hz over one second: mean pitch of the first, middle and
  // last tenth. An exponential sweep spends longer low than a linear one.
  const struct {
    // The linear values are the sweep's pitch at the centre of each window: 2000 - 1800 * 0.05 =
    // 1910, then 1100 at half way and 290 at 0.95 s. The exponential sweep multiplies instead, so
    // half way it is near 2000 * sqrt(0.1), about 632 Hz.
    const char* sweep;
    double early, middle, late;
  } cases[] = {{"exp", 1786.7, 633.8, 224.9}, {"linear", 1910.0, 1100.0, 290.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sweep);
    const Pcm pcm = render({{"layers",
                             {{{"wave", "sine"},
                               {"freq", 2000},
                               {"freqEnd", 200},
                               {"sweep", c.sweep},
                               {"duration", 1.0}}}}});
    const std::size_t tenth = pcm.frames() / 10;
    // Over a window of 0.1 s, one sign change more or less moves the reading by 5 Hz. The 5%
    // tolerance still leaves about 11 Hz at the lowest expected pitch, 224.9 Hz.
    auto hz = [&](std::size_t from) { return crossingsPerSecond(pcm, from, from + tenth) / 2; };
    EXPECT_NEAR(hz(0), c.early, c.early * 0.05);
    // Starting at 4.5 tenths centres the window on the middle of the sweep: frames 19845 to 24255
    // around 22050.
    EXPECT_NEAR(hz(std::size_t(4.5 * tenth)), c.middle, c.middle * 0.05);
    EXPECT_NEAR(hz(9 * tenth), c.late, c.late * 0.05);
  }
}

TEST(Synth, PlainToneHasTheRequestedPitch) {
  const Pcm pcm = render(tone("sine", 440, 1.0));
  // Over a full second one sign change is worth 0.5 Hz, so a tolerance of 3 Hz allows for six
  // miscounted crossings.
  EXPECT_NEAR(crossingsPerSecond(pcm, 0, pcm.frames()) / 2, 440, 3);
}

TEST(Synth, LowpassTakesAwayHighTones) {
  json bright = tone("noise", 0, 0.5);
  json dark = bright;
  dark["layers"][0]["lowpass"] = 300;
  const Pcm b = render(bright), d = render(dark);
  // Noise has no single pitch, but its rate of sign changes falls when the fast movement is
  // filtered out, so the crossing count serves as a measure of brightness.
  EXPECT_LT(crossingsPerSecond(d, 0, d.frames()), crossingsPerSecond(b, 0, b.frames()) / 4);
  json thin = bright;
  thin["layers"][0]["highpass"] = 8000;
  // The highpass is judged by loudness instead: removing what lies below 8000 Hz takes energy out
  // of the noise, so the rest must be quieter than the unfiltered render.
  EXPECT_LT(rms(render(thin)), rms(b));
}

TEST(Synth, EnvelopeShapesTheLoudness) {
  const Pcm pcm = render({{"layers",
                           {{{"wave", "sine"},
                             {"freq", 400},
                             {"duration", 1.0},
                             {"envelope", {{"attack", 0.0}, {"decay", 0.5}}}}}}});
  // Attack/decay with no sustain given: loud at first, silent after the decay.
  EXPECT_GT(rms(pcm, 0, 4410), 0.5);
  // The decay ends at 0.5 s, frame 22050. The extra 441 frames leave 10 ms of margin, and 1e-4
  // allows an rms of about three sample steps.
  EXPECT_LT(rms(pcm, 22050 + 441, 44100), 1e-4);
}

TEST(Synth, NormalizeSetsThePeak) {
  json r = tone("sine", 300, 0.3);
  // The low gain makes the test tell the two settings apart: the peak must come out at 0.5 because
  // of normalize, not at the 0.1 the gain alone would suggest.
  r["layers"][0]["gain"] = 0.1;
  r["normalize"] = 0.5;
  const Pcm pcm = render(r);
  int peak = 0;
  for (auto s : pcm.samples) peak = std::max(peak, std::abs(int(s)));
  EXPECT_NEAR(peak / 32767.0, 0.5, 0.001);
}

TEST(Synth, NoteNames) {
  // An expected 0 means the name is refused: an unknown letter, a lower-case one, a missing octave
  // or a two-digit octave. The others are equal-tempered from A4 = 440, so C4, nine semitones
  // lower, is 440 * 2^(-9/12) = 261.6256. Octave numbers change at C, which puts B-1 just below
  // C0.
  const struct {
    const char* name;
    double hz;
  } cases[] = {{"A4", 440.0},    {"A2", 110.0},    {"C4", 261.6256}, {"C#3", 138.5913},
               {"Eb2", 77.7817}, {"B-1", 15.4339}, {"A0", 27.5},     {"H2", 0.0},
               {"A", 0.0},       {"A10", 0.0},     {"a4", 0.0},      {"C#", 0.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(noteFrequency(c.name), c.hz, 0.001) << c.name;
  }
}

// A loop that mixes drums with two voices and covers both ways to write a pattern, as one string
// or as a list of strings. The saw voice's two strings have eight steps each, together sixteen
// like the other patterns. In voices "-" holds a note, "." rests and "+" joins the notes of a
// chord.
json loopRecipe() {
  return {{"seed", 5},
          {"sequence",
           {{"tempo", 120},
            {"bars", 2},
            {"drums",
             {{{"kind", "kick"}, {"pattern", "x...x...x...x..."}},
              {{"kind", "snare"}, {"pattern", "....X.......X..."}},
              {{"kind", "hat"}, {"pattern", "..x...x...x...xx"}, {"gain", 0.4}}}},
            {"voices",
             {{{"wave", "saw"},
               {"gain", 0.3},
               {"lowpass", 900},
               {"envelope", {{"attack", 0.01}, {"release", 0.4}}},
               {"pattern", {"A1 - - . A1 - C2 -", "E2 - - - D2 - - -"}}},
              {{"wave", "square"},
               {"gain", 0.15},
               {"detune", 7},
               {"envelope", {{"attack", 0.05}, {"release", 0.8}}},
               {"pattern", "A3+C4+E4 - - - - - - - - - - - - - - -"}}}}}}};
}

TEST(Synth, SequenceRendersExactlyItsBars) {
  const Pcm pcm = render(loopRecipe());
  // 2 bars of 4 beats at 120 bpm = 4 s.
  EXPECT_EQ(pcm.frames(), 4u * 44100u);
  // The exact length above holds although the square voice has a release of 0.8 s: tails must not
  // lengthen the loop.
  EXPECT_GT(rms(pcm), 0.05);
}

// The biggest jump between neighbouring samples, used as a yardstick for how fast the wave
// normally moves. It leaves out the jump from the last sample back to the first, which is what the
// caller compares with it. Fewer than two samples give 0.
int largestStep(const Pcm& pcm) {
  int largest = 0;
  for (std::size_t i = 1; i < pcm.samples.size(); ++i) {
    largest = std::max(largest, std::abs(pcm.samples[i] - pcm.samples[i - 1]));
  }
  return largest;
}

TEST(Synth, TailsPastTheLoopEndWrapToItsStart) {
  // One note held the whole bar whose release rings on past the loop's end: the
  // tail must come back at the start, so the jump from the last sample to the
  // first is one ordinary step of the wave, not a cut to silence.
  const json pad = {{"sequence",
                     {{"tempo", 120},
                      {"bars", 1},
                      {"voices",
                       {{{"wave", "sine"},
                         {"gain", 0.8},
                         {"envelope", {{"attack", 0.05}, {"release", 0.5}}},
                         {"pattern", "C4 - - - - - - - - - - - - - - -"}}}}}}};
  const Pcm pcm = render(pad);
  // Four beats at 120 bpm last 2 s, or 88200 frames. This has to be an ASSERT, because front and
  // back on an empty buffer are undefined.
  ASSERT_EQ(pcm.frames(), 88200u);
  const int seam = std::abs(pcm.samples.front() - pcm.samples.back());
  // 200 frames are about 4.5 ms, less than a tenth of the 50 ms attack, so the new note alone
  // could not reach this level.
  EXPECT_GT(rms(pcm, 0, 200), 0.4);  // the tail is there, the new attack has barely begun
  EXPECT_LE(seam, 2 * largestStep(pcm));
}

TEST(Synth, SequenceIsDeterministic) {
  EXPECT_EQ(render(loopRecipe()).samples, render(loopRecipe()).samples);
}

TEST(Synth, HoldsLengthenNotes) {
  json r = {{"sequence",
             {{"tempo", 60},
              {"bars", 1},
              {"beatsPerBar", 4},
              {"stepsPerBeat", 1},
              {"voices",
               {{{"wave", "sine"},
                 {"pattern", "A4 - . ."},
                 {"envelope", {{"attack", 0.01}, {"release", 0.01}}}}}}}}};
  // At 60 bpm with one step per beat, a step lasts exactly 1 s: the note sounds from 0 to 2 s and
  // the two rests fill 2 to 4 s. The windows below keep 0.1 s away from the step edges, well clear
  // of the 10 ms release.
  const Pcm pcm = render(r);
  const int sr = pcm.sampleRate;
  EXPECT_GT(rms(pcm, std::size_t(1.5 * sr), std::size_t(1.9 * sr)), 0.5);   // held into beat 2
  EXPECT_LT(rms(pcm, std::size_t(2.1 * sr), std::size_t(3.9 * sr)), 1e-4);  // then rests
}

TEST(Synth, BadRecipesNameThePathAndTheReason) {
  // Each row holds a single fault, given with the path and a piece of the message it must produce.
  // Paths are JSON pointers, so "/" in a key is written ~1 and "~" is written ~0, and an empty
  // path means the recipe as a whole. Missing fields are reported at the path they would have had.
  // Positions in patterns count from 0: in "x.o." the "o" is character 2. The length limit follows
  // from the tempo: 64 bars of 4 beats at 30 bpm are 256 beats of 2 s, or 512 s.
  const struct {
    const char* recipe;
    const char* path;
    const char* reason;  // a part of the reason that names the fault
  } cases[] = {
      {R"([1, 2])", "", "expected an object"},
      {R"({})", "", "needs exactly one of \"layers\" or \"sequence\""},
      {R"({"layers": [], "sequence": {}})", "", "needs exactly one of"},
      {R"({"layers": []})", "/layers", "needs at least one layer"},
      {R"({"layers": {}})", "/layers", "expected an array"},
      {R"({"layers": [{"freq": 3}]})", "/layers/0/wave", "missing"},
      {R"({"layers": [{"wave": "sine"}]})", "/layers/0/freq", "missing"},
      {R"({"layers": [{"wave": "sine", "freq": 1}, {"wave": "cello", "freq": 1}]})",
       "/layers/1/wave", "\"cello\" is not one of: sine, square, saw, triangle, noise"},
      {R"({"layers": [{"wave": "sine", "freq": "high"}]})", "/layers/0/freq", "expected a number"},
      {R"({"layers": [{"wave": "sine", "freq": 30000}]})", "/layers/0/freq", "outside [1, 20000]"},
      {R"({"layers": [{"wave": "sine", "freq": 100, "duration": 0}]})", "/layers/0/duration",
       "outside"},
      {R"({"layers": [{"wave": "sine", "freq": 100, "envelope": {"attack": -1}}]})",
       "/layers/0/envelope/attack", "outside [0, 60]"},
      {R"({"layers": [{"wave": "sine", "freq": 100, "envelope": {"atack": 0.1}}]})",
       "/layers/0/envelope/atack", "unknown field"},
      {R"({"layers": [{"wave": "sine", "freq": 100, "envelope": 3}]})", "/layers/0/envelope",
       "expected an object"},
      {R"({"layers": [{"wave": "sine", "freq": 100, "vibrato": {"rate": 5}}]})",
       "/layers/0/vibrato/depth", "missing"},
      {R"({"layers": [{"wave": "sine", "freq": 100, "lowpassEnd": 300}]})", "/layers/0/lowpassEnd",
       "needs lowpass"},
      {R"({"layers": [{"wave": "sine", "freq": 100, "sweep": "log"}]})", "/layers/0/sweep",
       "not one of: exp, linear"},
      {R"({"layers": [{"wave": "noise", "freqEnd": 100}]})", "/layers/0/freqEnd", "needs freq"},
      {R"({"layers": [{"wave": "sine", "freq": 1, "x/y~": 1}]})", "/layers/0/x~1y~0",
       "unknown field"},
      {R"({"seed": -3, "layers": [{"wave": "noise"}]})", "/seed", "outside"},
      {R"({"seed": 1.5, "layers": [{"wave": "noise"}]})", "/seed", "expected an integer"},
      {R"({"sampleRate": 1000, "layers": [{"wave": "noise"}]})", "/sampleRate",
       "outside [8000, 96000]"},
      {R"({"layers": [{"wave": "noise", "duration": 60}, {"wave": "noise", "start": 60.5,
           "duration": 60}]})",
       "/layers", "the sound would last more than 120 s"},
      {R"({"sequence": {"bars": 2, "drums": []}})", "/sequence/tempo", "missing"},
      {R"({"sequence": {"tempo": 100}})", "/sequence", "needs drums or voices"},
      {R"({"sequence": {"tempo": 100, "drums": []}})", "/sequence", "needs drums or voices"},
      {R"({"sequence": {"tempo": 100, "drums": 4}})", "/sequence/drums", "expected an array"},
      {R"({"sequence": {"tempo": 100, "bars": 2.5, "drums": [{"kind": "hat", "pattern": "x"}]}})",
       "/sequence/bars", "expected an integer"},
      {R"({"sequence": {"tempo": 30, "bars": 64, "voices": []}})", "/sequence/bars",
       "the loop would last 512 s, more than 120"},
      {R"({"sequence": {"tempo": 100, "drums": [{"kind": "cowbell", "pattern": "x"}]}})",
       "/sequence/drums/0/kind", "\"cowbell\" is not one of: kick, snare, hat"},
      {R"({"sequence": {"tempo": 100, "drums": [{"kind": "hat", "pattern": "x.o."}]}})",
       "/sequence/drums/0/pattern", "unexpected 'o' at character 2 (x, X, . and | only)"},
      {R"({"sequence": {"tempo": 100, "drums": [{"kind": "hat", "pattern": " | "}]}})",
       "/sequence/drums/0/pattern", "has no steps"},
      {R"({"sequence": {"tempo": 100, "drums": [{"kind": "hat", "pattern": 5}]}})",
       "/sequence/drums/0/pattern", "must be a string or an array of strings"},
      {R"({"sequence": {"tempo": 100, "voices": [{"wave": "saw", "pattern": ["A2 -", 3]}]}})",
       "/sequence/voices/0/pattern/1", "expected a string"},
      {R"({"sequence": {"tempo": 100, "voices": [{"wave": "saw", "pattern": "A2 . C3+X9"}]}})",
       "/sequence/voices/0/pattern", "bad note \"X9\" at step 2 (like A2, C#3, Eb4)"},
      {R"({"sequence": {"tempo": 100, "voices": [{"wave": "saw"}]}})", "/sequence/voices/0/pattern",
       "missing"},
      {R"({"sequence": {"tempo": 100, "voices": [{"wave": "saw", "pattern": "A2", "octave": 9}]}})",
       "/sequence/voices/0/octave", "outside [-4, 4]"},
      {R"({"sequence": {"tempo": 100, "drums": [{"kind": "kick", "pattern": "x"}]},
           "duration": 3})",
       "/duration", "a sequence lasts its bars; remove it"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.recipe);
    const AssetResult<SoundRecipe> r = parseRecipe(json::parse(c.recipe), "clip.json");
    ASSERT_FALSE(r.ok());
    // Exactly one error also proves that a fault does not set off further reports, and it guards
    // the index below. An ASSERT leaves the whole test, so rows after a failing one are not tried.
    ASSERT_EQ(r.errors().size(), 1u) << r.errorText();
    const AssetError& e = r.errors()[0];
    EXPECT_EQ(e.file, "clip.json");
    EXPECT_EQ(e.jsonPath, c.path);
    EXPECT_NE(e.reason.find(c.reason), std::string::npos) << e.reason;
  }
}

TEST(Synth, EveryFaultOfARecipeIsReported) {
  const AssetResult<SoundRecipe> r = parseRecipe(json::parse(R"({"layers": [
      {"wave": "sine", "freq": -1, "gain": 9},
      {"wave": "buzz", "duration": 0.1, "colour": "red"}]})"));
  ASSERT_FALSE(r.ok());
  std::vector<std::string> paths;
  for (const AssetError& e : r.errors()) paths.push_back(e.jsonPath);
  // Sorting makes the check independent of the order in which faults are reported. The second
  // layer has no freq either, yet no fault is expected for it beside the unknown wave.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{"/layers/0/freq", "/layers/0/gain", "/layers/1/colour",
                                             "/layers/1/wave"}));
}

TEST(Synth, SynthesizeNamesTheRecipesPlaceInItsFile) {
  const AssetResult<Pcm> r =
      synthesize(json::parse(R"({"layers": [{"wave": "sine", "freq": -1}, {"wave": "sine"}]})"),
                 "/sounds/4/clip");
  EXPECT_FALSE(r.ok());
  // The recipe has two faults but the text names just the first; the full list stays available
  // through errors. The place passed in is put before each path, and the file is empty because
  // synthesize is given no file name.
  EXPECT_EQ(recipeFault(r.errors()),
            "/sounds/4/clip/layers/0/freq: value -1 is outside [1, 20000]");
  ASSERT_EQ(r.errors().size(), 2u);
  EXPECT_EQ(r.errors()[0].file, "");
  EXPECT_EQ(r.errors()[1].jsonPath, "/sounds/4/clip/layers/1/freq");
  // A fault of the recipe as a whole reads "/" alone, not an empty path.
  EXPECT_EQ(recipeFault(synthesize(json::array()).errors()),
            "/: expected an object, found an array");
  const AssetResult<std::vector<std::uint8_t>> wav = synthesizeWav(json::object(), "/x");
  EXPECT_FALSE(wav.ok());
  EXPECT_EQ(recipeFault(wav.errors()), "/x: needs exactly one of \"layers\" or \"sequence\"");
}

// checkRecipe refuses what synthesize refuses, with the same words, and measures
// what it accepts as synthesize renders it.
TEST(Synth, CheckRecipeAgreesWithSynthesize) {
  // The first three recipes are accepted and the last two refused. The sequence is chosen so that
  // its length is no whole number of frames: 12 beats at 97 bpm are about 327340.2 frames, so both
  // functions must round alike.
  const char* const recipes[] = {
      R"({"layers": [{"wave": "sine", "freq": 440, "start": 0.25, "duration": 0.3}]})",
      R"({"layers": [{"wave": "noise", "duration": 0.2}], "duration": 0.5, "sampleRate": 22050})",
      R"({"sequence": {"tempo": 97, "bars": 3, "voices": [{"wave": "saw", "pattern": "A2 - ."}]}})",
      R"({"layers": [{"wave": "sine", "freq": -1}, {"wave": "sine"}]})",
      R"([])",
  };
  for (const char* text : recipes) {
    SCOPED_TRACE(text);
    const json recipe = json::parse(text);
    const AssetResult<Pcm> rendered = synthesize(recipe, "/clip");
    const AssetResult<RecipeLength> check = checkRecipe(recipe, "/clip");
    EXPECT_EQ(check.ok(), rendered.ok());
    EXPECT_EQ(recipeFault(check.errors()), recipeFault(rendered.errors()));
    ASSERT_EQ(check.errors().size(), rendered.errors().size());
    for (std::size_t i = 0; i < check.errors().size(); ++i) {
      EXPECT_EQ(check.errors()[i].jsonPath, rendered.errors()[i].jsonPath);
      EXPECT_EQ(check.errors()[i].reason, rendered.errors()[i].reason);
    }
    // A refused recipe has no value to read, so the length comparison is for accepted ones.
    if (!rendered.ok() || !check.ok()) continue;
    EXPECT_EQ(check->frames, rendered->frames());
    EXPECT_EQ(check->sampleRate, rendered->sampleRate);
  }
}

TEST(Synth, ARecipeInsideALargerDocumentReportsItsFullPath) {
  const json doc = json::parse(R"({"sounds": [{"clip": {"layers": []}},
                                              {"clip": {"layers": [{"wave": "sine"}]}}]})");
  // The recipe is read through the reader of the surrounding document, so its faults join that
  // document's error list with the outer path in front. Reading goes on after the first faulty
  // clip, which is why both are reported. The returned 0 is a placeholder for a result nobody
  // looks at.
  const auto result = readDocument(doc, "AudioManager.json", [](JsonReader& r) {
    r.array("sounds",
            [](JsonReader& s) { s.object("clip", [](JsonReader& c) { readRecipe(c); }); });
    return 0;
  });
  ASSERT_FALSE(result.ok());
  ASSERT_EQ(result.errors().size(), 2u);
  EXPECT_EQ(result.errors()[0].text(),
            "AudioManager.json: /sounds/0/clip/layers: needs at least one layer");
  EXPECT_EQ(result.errors()[1].jsonPath, "/sounds/1/clip/layers/0/freq");
}

std::uint32_t le32(const std::vector<std::uint8_t>& b, std::size_t at) {
  // Bytes are promoted to int before shifting, which is enough for the lower three; the top byte
  // is cast to unsigned first because a value of 128 or more shifted by 24 would not fit an int.
  // For example, 44 AC 00 00 in hex reads as 44100. The caller must have checked the length.
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint16_t(b[at] | b[at + 1] << 8);
}

TEST(Wav, HeaderDescribesTheSamples) {
  const AssetResult<std::vector<std::uint8_t>> r = synthesizeWav(tone("triangle", 330, 0.1));
  ASSERT_TRUE(r.ok()) << recipeFault(r.errors());
  const std::vector<std::uint8_t>& b = r.value();
  // The size is asserted before the fixed offsets below are read: 0.1 s gives 4410 mono frames of
  // two bytes each after the header.
  ASSERT_EQ(b.size(), kWavHeaderBytes + 4410u * 2);
  EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
  // A RIFF size leaves out the first eight bytes, the tag and the size field itself.
  EXPECT_EQ(le32(b, 4), b.size() - 8);
  EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(le32(b, 16), 16u);     // format block size
  EXPECT_EQ(le16(b, 20), 1u);      // integer PCM
  EXPECT_EQ(le16(b, 22), 1u);      // mono
  EXPECT_EQ(le32(b, 24), 44100u);  // frames per second
  EXPECT_EQ(le32(b, 28), 88200u);  // bytes per second
  EXPECT_EQ(le16(b, 32), 2u);      // bytes per frame
  EXPECT_EQ(le16(b, 34), 16u);     // bits
  EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
  EXPECT_EQ(le32(b, 40), 4410u * 2);
}

TEST(Wav, DecodeReadsBackWhatEncodeWrote) {
  Pcm stereo;
  stereo.sampleRate = 22050;
  stereo.channels = 2;
  // Three stereo frames that include both ends of the 16-bit range and small values of either
  // sign, so lost sign bits or swapped bytes would show.
  stereo.samples = {0, -1, 32767, -32768, 1234, -4321};
  const Result<Pcm> r = decodeWav(encodeWav(stereo));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().sampleRate, 22050);
  EXPECT_EQ(r.value().channels, 2);
  EXPECT_EQ(r.value().samples, stereo.samples);
}

TEST(Wav, DecodeRefusesWhatItCannotRead) {
  Pcm pcm;
  pcm.samples = {1, 2, 3, 4};
  const std::vector<std::uint8_t> good = encodeWav(pcm);
  // Changes one byte in a copy of the valid file. The header fields patched below are 16-bit
  // little-endian with a zero high byte, so writing the low byte sets the whole value, such as 6
  // channels at offset 22.
  auto with = [&](std::size_t at, std::uint8_t value) {
    auto b = good;
    b[at] = value;
    return b;
  };
  auto cut = good;
  // The header still announces 8 bytes of samples, but 2 remain.
  cut.resize(kWavHeaderBytes + 2);  // data chunk claims more than is there
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"wrong magic", with(0, 'X'), "not a RIFF/WAVE file"},
      {"float samples", with(20, 3), "only 16-bit integer PCM is supported"},
      {"8-bit samples", with(34, 8), "only 16-bit integer PCM is supported"},
      {"six channels", with(22, 6), "only mono or stereo is supported"},
      {"truncated", cut, "chunk runs past the end of the file"},
      {"no data", std::vector<std::uint8_t>(good.begin(), good.begin() + 36), "no data chunk"},
  };
  for (const auto& c : cases) {
    // The whole message is compared here, not a part of it, so rewording an error in the decoder
    // means changing this table too.
    EXPECT_EQ(decodeWav(c.bytes).error(), c.error) << c.what;
  }
}

}  // namespace
}  // namespace eng
