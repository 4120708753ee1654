#pragma once
// The synthesizer's notes, one sample at a time: what renderRecipe (synth.h) sums into
// a whole buffer and MusicStream (music_stream.h) sums a piece at a time. Both walk
// the same notes in the same order through the same code, so they make the same
// samples to the last bit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/sound_recipe.h"

namespace eng {

// Small deterministic generator for noise (xorshift64*, seeded through splitmix64),
// so noise depends on the recipe's seed and nothing else.
class NoiseGenerator {
 public:
  explicit NoiseGenerator(std::uint64_t seed);
  // Uniform in [-1, 1).
  double next();

 private:
  std::uint64_t state_;
};

class Oscillator {
 public:
  Oscillator(Waveform wave, double duty, std::uint64_t seed);
  // One sample at frequency `hz` (noise: the hold rate, 0 = white).
  double step(double hz, double sampleRate);

 private:
  Waveform wave_;
  double duty_;
  NoiseGenerator noise_;
  double phase_ = 0.0;
  double held_ = 0.0;
};

class OnePole {
 public:
  void setCutoff(double hz, double sampleRate);
  double lowpass(double x) { return state_ += alpha_ * (x - state_); }
  double highpass(double x) { return x - lowpass(x); }

 private:
  double alpha_ = 1.0;
  double state_ = 0.0;
};

// A frequency sweep evaluated sample by sample without a pow per sample: the
// exponential curve is a constant ratio between neighbouring samples.
class PitchSweep {
 public:
  PitchSweep(double from, double to, double samples, Sweep curve);
  // Frequency at sample `i`; must be called with i = 0, 1, 2, ...
  double at(std::size_t i);

 private:
  double from_, to_, samples_;
  bool exponential_;
  double value_;
  double ratio_ = 1.0;
};

// sin(2 pi f t) for a fixed f by rotating a unit phasor; renormalised now and then
// so rounding cannot grow it.
class SineTable {
 public:
  explicit SineTable(double cyclesPerSample);
  double next();

 private:
  double stepCos_, stepSin_;
  double cos_ = 1.0, sin_ = 0.0;
  std::size_t count_ = 0;
};

// One note of a recipe: a layer, a drum hit's part or a voice's chord note.
struct NoteSpec {
  Tone tone;
  double start = 0.0;     // seconds into the sound
  double duration = 0.0;  // seconds
  double freq = 0.0;
  double freqEnd = 0.0;  // 0 = constant
  Sweep sweep = Sweep::Exponential;
  double sweepTime = 0.0;  // 0 = whole duration
  double level = 1.0;      // extra gain on top of the tone's
  std::uint64_t seed = 0;

  // First sample and number of samples at `sampleRate`.
  std::size_t firstFrame(int sampleRate) const;
  std::size_t frameCount(int sampleRate) const;
};

// A note played from its first sample on.
class NoteVoice {
 public:
  NoteVoice(const NoteSpec& note, int sampleRate);
  // The next sample, before the recipe's gain; call at most frameCount() times.
  double next();

 private:
  const NoteSpec* n_;
  double sr_;
  std::size_t i_ = 0;
  Oscillator osc_, second_;
  double detuneRatio_;
  bool detuned_;
  OnePole low_, high_;
  bool useLow_, useHigh_, sweepLow_, sweepHigh_;
  double driveNorm_;
  PitchSweep sweep_;
  SineTable vibrato_;
  double gain_;
};

// Every note of a checked recipe in the order the synthesizer sums them: for a
// sequence, the drum tracks' hits then the voices' notes; for an effect, its layers.
std::vector<NoteSpec> recipeNotes(const SoundRecipe& recipe);

}  // namespace eng
