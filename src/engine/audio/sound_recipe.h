#pragma once
// A sound described as data: the JSON "recipe" that the synthesizer turns into
// samples. Two forms:
//
//   effect:   {"seed": 7, "layers": [ {layer}, ... ], "gain": 1, "normalize": 0.9}
//   music:    {"seed": 3, "sequence": {"tempo": 96, "bars": 8, "drums": [...],
//                                      "voices": [...]}}
//
// Layer fields (all optional but "wave" and, for pitched waves, "freq"):
//   wave        "sine" | "square" | "saw" | "triangle" | "noise"
//   start       seconds from the start of the sound            [0..120]
//   duration    seconds, including the release                  (0..60]
//   freq        Hz; for noise the sample-and-hold rate, 0 = white [0..20000]
//   freqEnd     Hz reached at the end of the sweep, 0 = no sweep
//   sweep       "exp" (default) | "linear"
//   sweepTime   seconds the sweep takes, 0 = the whole layer
//   gain        0..4
//   duty        square pulse width 0.05..0.95
//   envelope    {"attack", "decay", "sustain", "release", "curve"}: seconds, a level
//               0..1 (default 1, or 0 when a decay is given) and the exponent of the
//               decay and release shapes (1 linear, larger falls faster)
//   lowpass, lowpassEnd, highpass, highpassEnd    one-pole cutoffs in Hz (0 = off /
//               no sweep); an *End value sweeps the cutoff over the layer
//   vibrato     {"rate": Hz, "depth": fraction of the frequency 0..0.5}
//   detune      cents of a second oscillator mixed in, 0 = none [-1200..1200]
//   drive       tanh saturation, 0 = clean [0..20]
//
// Music sequence fields: tempo (beats per minute), bars, beatsPerBar (4), stepsPerBeat (4),
//   drums: [{"kind": "kick"|"snare"|"hat", "pattern": "x...X...", gain, decay, freq,
//            freqEnd, lowpass, highpass, drive}]    x = hit, X = accent, . = rest
//   voices: [{tone fields as for a layer, "octave": -4..4,
//             "pattern": "A2 - . C3 | E3+G3 - - ."}]  note names, "-" holds the
//             previous note one more step, "." rests, "+" joins a chord, "|" is ignored
// A pattern may be a string or an array of strings (read one after the other); it
// repeats until the loop's bars are filled. The rendered loop is exactly bars long
// and every tail that rings past its end wraps round to its start, so it repeats
// without a seam.
//
// Top level: seed (whole number 0..2^31-1, default 1), sampleRate (8000..96000,
// default 44100), gain (0..4), normalize (peak 0..1 before the gain, 0 = off),
// duration (effects only: seconds, 0 = until the last layer ends). Unknown fields
// are faults, so a misspelt name is caught rather than ignored.
//
// Noise comes from a generator seeded by "seed" alone: one recipe, one result.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/asset_error.h"

namespace eng {

class JsonReader;

enum class Waveform { Sine, Square, Saw, Triangle, Noise };
enum class Sweep { Linear, Exponential };
enum class DrumKind { Kick, Snare, Hat };

struct Envelope {
  double attack = 0.002;   // seconds to full level
  double decay = 0.0;      // seconds from full level down to `sustain`
  double sustain = 1.0;    // level held after the decay [0..1]
  double release = 0.005;  // seconds of fade at the end of the note
  double curve = 1.0;      // exponent of the decay/release shape [0.1..8]
};

struct Vibrato {
  double rate = 0.0;   // Hz
  double depth = 0.0;  // fraction of the frequency
};

// How a note sounds, shared by effect layers and sequence voices.
struct Tone {
  Waveform wave = Waveform::Sine;
  double gain = 1.0;
  double duty = 0.5;
  Envelope envelope;
  double lowpass = 0.0;  // Hz, 0 = off
  double lowpassEnd = 0.0;
  double highpass = 0.0;
  double highpassEnd = 0.0;
  Vibrato vibrato;
  double detune = 0.0;  // cents
  double drive = 0.0;
};

struct Layer {
  Tone tone;
  double start = 0.0;     // seconds
  double duration = 0.1;  // seconds
  double freq = 0.0;      // Hz
  double freqEnd = 0.0;   // Hz, 0 = constant
  Sweep sweep = Sweep::Exponential;
  double sweepTime = 0.0;  // seconds, 0 = the whole duration
};

struct DrumTrack {
  DrumKind kind = DrumKind::Kick;
  std::vector<float> hits;  // per step: 0 = rest, else the hit's level
  double gain = 1.0;
  double decay = 0.0;  // seconds; 0 = the kind's default
  double freq = 0.0;   // Hz; 0 = the kind's default
  double freqEnd = 0.0;
  double lowpass = 0.0;
  double highpass = 0.0;
  double drive = 0.0;
};

struct NoteEvent {
  int step = 0;               // first step of the note
  int length = 1;             // steps held
  std::vector<double> freqs;  // Hz, one per chord note
};

struct VoiceTrack {
  Tone tone;
  std::vector<NoteEvent> notes;  // spread over the whole loop, in step order
};

// The music form's loop. Named apart from the coroutine Sequence of engine/sequence: two
// classes of one name in one namespace break the one-definition rule, and the linker then
// keeps one type's inline members for both.
struct MusicSequence {
  double tempo = 100.0;  // beats per minute [30..300]
  int bars = 4;          // [1..64]
  int beatsPerBar = 4;   // [1..12]
  int stepsPerBeat = 4;  // [1..8]
  std::vector<DrumTrack> drums;
  std::vector<VoiceTrack> voices;

  int totalSteps() const { return bars * beatsPerBar * stepsPerBeat; }
  double stepSeconds() const { return 60.0 / tempo / stepsPerBeat; }
  double seconds() const { return totalSteps() * stepSeconds(); }
};

struct SoundRecipe {
  std::uint64_t seed = 1;
  int sampleRate = 44100;  // [8000..96000]
  double gain = 1.0;       // master gain [0..4]
  double normalize = 0.0;  // peak level to scale the mix to before `gain`, 0 = off [0..1]
  double duration = 0.0;   // effects: seconds, 0 = until the last layer ends
  std::vector<Layer> layers;
  std::optional<MusicSequence> sequence;  // set for the music form (then no layers)
};

// Longest sound a recipe may make, in seconds.
inline constexpr double kMaxRecipeSeconds = 120.0;

// Reads the recipe that `reader` stands on, recording every fault in the reader's
// document at its JSON pointer (a sound list reports all its recipes' faults at
// once, as "/sounds/3/clip/layers/0/freq"). The recipe is usable only while
// reader.ok().
SoundRecipe readRecipe(JsonReader& reader);

// A recipe document on its own; `file` names it in the errors.
AssetResult<SoundRecipe> parseRecipe(const nlohmann::json& recipe, std::string file = "recipe");

// Frequency in Hz of a note name: "A4" = 440, "C#3", "Eb2", octaves -1..9; 0 if not a note.
double noteFrequency(std::string_view name);

}  // namespace eng
