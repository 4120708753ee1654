#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "engine/audio/wav.h"

namespace eng {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Small deterministic generator for noise (xorshift64*, seeded through splitmix64),
// so noise depends on the recipe's seed and nothing else.
class NoiseGenerator {
 public:
  explicit NoiseGenerator(std::uint64_t seed) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    state_ = (z ^ (z >> 31)) | 1ull;
  }
  // Uniform in [-1, 1).
  double next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<double>(v >> 11) * (2.0 / 9007199254740992.0) - 1.0;
  }

 private:
  std::uint64_t state_;
};

std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0) {
  return seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
}

// Band-limited step correction for the saw and square edges.
double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

class Oscillator {
 public:
  Oscillator(Waveform wave, double duty, std::uint64_t seed)
      : wave_(wave), duty_(duty), noise_(seed) {
    held_ = noise_.next();
  }

  // One sample at frequency `hz` (noise: the hold rate, 0 = white).
  double step(double hz, double sampleRate) {
    const double dt = std::clamp(hz / sampleRate, 0.0, 0.5);
    double out = 0.0;
    switch (wave_) {
      case Waveform::Sine:
        out = std::sin(kTwoPi * phase_);
        break;
      case Waveform::Square: {
        out = phase_ < duty_ ? 1.0 : -1.0;
        out += polyBlep(phase_, dt);
        out -= polyBlep(std::fmod(phase_ + 1.0 - duty_, 1.0), dt);
        break;
      }
      case Waveform::Saw:
        out = 2.0 * phase_ - 1.0 - polyBlep(phase_, dt);
        break;
      case Waveform::Triangle:
        out = 1.0 - 4.0 * std::abs(phase_ - 0.5);
        break;
      case Waveform::Noise:
        out = hz > 0.0 ? held_ : noise_.next();
        break;
    }
    phase_ += dt;
    if (phase_ >= 1.0) {
      phase_ -= 1.0;
      if (wave_ == Waveform::Noise) held_ = noise_.next();
    }
    return out;
  }

 private:
  Waveform wave_;
  double duty_;
  NoiseGenerator noise_;
  double phase_ = 0.0;
  double held_ = 0.0;
};

class OnePole {
 public:
  void setCutoff(double hz, double sampleRate) {
    alpha_ = 1.0 - std::exp(-kTwoPi * std::min(hz, 0.49 * sampleRate) / sampleRate);
  }
  double lowpass(double x) { return state_ += alpha_ * (x - state_); }
  double highpass(double x) { return x - lowpass(x); }

 private:
  double alpha_ = 1.0;
  double state_ = 0.0;
};

// x^curve; the common linear shape skips the pow.
double shape(double x, double curve) {
  if (curve == 1.0) return x;
  if (curve == 2.0) return x * x;
  return std::pow(x, curve);
}

double envelopeLevel(const Envelope& e, double t, double duration) {
  double level = e.sustain;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    const double x = (t - e.attack) / e.decay;
    level = e.sustain + (1.0 - e.sustain) * shape(1.0 - x, e.curve);
  }
  const double left = duration - t;
  if (e.release > 0.0 && left < e.release) {
    level *= shape(std::max(left, 0.0) / e.release, e.curve);
  }
  return level;
}

double interpolate(double from, double to, double u, Sweep sweep) {
  if (sweep == Sweep::Exponential && from > 0.0 && to > 0.0) return from * std::pow(to / from, u);
  return from + (to - from) * u;
}

// A frequency sweep evaluated sample by sample without a pow per sample: the
// exponential curve is a constant ratio between neighbouring samples.
class PitchSweep {
 public:
  PitchSweep(double from, double to, double samples, Sweep curve)
      : from_(from),
        to_(to),
        samples_(std::max(samples, 1.0)),
        exponential_(curve == Sweep::Exponential && from > 0.0 && to > 0.0),
        value_(from) {
    if (exponential_) ratio_ = std::pow(to / from, 1.0 / samples_);
  }
  // Frequency at sample `i`; must be called with i = 0, 1, 2, ...
  double at(std::size_t i) {
    if (static_cast<double>(i) >= samples_) return to_;
    if (!exponential_) return from_ + (to_ - from_) * (static_cast<double>(i) / samples_);
    const double v = value_;
    value_ *= ratio_;
    return v;
  }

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
  explicit SineTable(double cyclesPerSample)
      : stepCos_(std::cos(kTwoPi * cyclesPerSample)),
        stepSin_(std::sin(kTwoPi * cyclesPerSample)) {}
  double next() {
    const double out = sin_;
    const double c = cos_ * stepCos_ - sin_ * stepSin_;
    sin_ = sin_ * stepCos_ + cos_ * stepSin_;
    cos_ = c;
    if (++count_ % 4096 == 0) {
      const double norm = 1.0 / std::sqrt(cos_ * cos_ + sin_ * sin_);
      cos_ *= norm;
      sin_ *= norm;
    }
    return out;
  }

 private:
  double stepCos_, stepSin_;
  double cos_ = 1.0, sin_ = 0.0;
  std::size_t count_ = 0;
};

// Where a note's samples go: a plain buffer that cuts the tail at its end, or a
// loop that wraps the tail round to the start.
struct Target {
  std::vector<double>& mix;
  bool wrap;
  void add(std::size_t at, double v) {
    if (at < mix.size()) {
      mix[at] += v;
    } else if (wrap && !mix.empty()) {
      mix[at % mix.size()] += v;
    }
  }
};

struct NoteSpec {
  const Tone* tone;
  double start;     // seconds into the target
  double duration;  // seconds
  double freq;
  double freqEnd;  // 0 = constant
  Sweep sweep;
  double sweepTime;  // 0 = whole duration
  double level;      // extra gain on top of the tone's
  std::uint64_t seed;
};

void renderNote(const NoteSpec& n, int sampleRate, Target& out) {
  const Tone& tone = *n.tone;
  const double sr = sampleRate;
  const auto first = static_cast<std::size_t>(std::llround(n.start * sr));
  const auto count = static_cast<std::size_t>(std::llround(n.duration * sr));
  if (!out.wrap && first >= out.mix.size()) return;

  Oscillator osc(tone.wave, tone.duty, n.seed);
  Oscillator second(tone.wave, tone.duty, n.seed ^ 0x5bd1e995ull);
  const double detuneRatio = std::pow(2.0, tone.detune / 1200.0);
  const bool detuned = tone.detune != 0.0;
  OnePole low, high;
  const bool useLow = tone.lowpass > 0.0;
  const bool useHigh = tone.highpass > 0.0;
  const bool sweepLow = useLow && tone.lowpassEnd > 0.0;
  const bool sweepHigh = useHigh && tone.highpassEnd > 0.0;
  if (useLow) low.setCutoff(tone.lowpass, sr);
  if (useHigh) high.setCutoff(tone.highpass, sr);
  const double driveNorm = tone.drive > 0.0 ? 1.0 / std::tanh(tone.drive) : 1.0;
  const double sweepSpan = n.sweepTime > 0.0 ? n.sweepTime : n.duration;
  PitchSweep sweep(n.freq, n.freqEnd, sweepSpan * sr, n.sweep);
  SineTable vibrato(tone.vibrato.rate / sr);
  const double gain = tone.gain * n.level;

  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sr;
    double hz = n.freq;
    if (n.freqEnd > 0.0) hz = sweep.at(i);
    if (tone.vibrato.depth > 0.0) hz *= 1.0 + tone.vibrato.depth * vibrato.next();
    double x = osc.step(hz, sr);
    if (detuned) x = 0.5 * (x + second.step(hz * detuneRatio, sr));
    if (tone.drive > 0.0) x = std::tanh(tone.drive * x) * driveNorm;
    if ((sweepLow || sweepHigh) && i % 32 == 0) {
      const double u = t / n.duration;
      if (sweepLow)
        low.setCutoff(interpolate(tone.lowpass, tone.lowpassEnd, u, Sweep::Exponential), sr);
      if (sweepHigh)
        high.setCutoff(interpolate(tone.highpass, tone.highpassEnd, u, Sweep::Exponential), sr);
    }
    if (useLow) x = low.lowpass(x);
    if (useHigh) x = high.highpass(x);
    out.add(first + i, x * gain * envelopeLevel(tone.envelope, t, n.duration));
  }
}

// A drum hit is one or two notes of a fixed shape; the track's fields tune it.
void renderDrumHit(const DrumTrack& d, double start, float hit, std::uint64_t seed, int sampleRate,
                   Target& out) {
  auto pick = [](double value, double fallback) { return value > 0.0 ? value : fallback; };
  Tone tone;
  tone.drive = d.drive;
  tone.envelope = {0.001, 0.0, 0.0, 0.0, 2.0};
  NoteSpec n{&tone, start, 0.0, 0.0, 0.0, Sweep::Exponential, 0.0, d.gain * hit, seed};
  switch (d.kind) {
    case DrumKind::Kick: {
      tone.wave = Waveform::Sine;
      n.duration = pick(d.decay, 0.35);
      tone.envelope.decay = n.duration - tone.envelope.attack;
      tone.lowpass = d.lowpass;
      tone.highpass = d.highpass;
      n.freq = pick(d.freq, 150.0);
      n.freqEnd = pick(d.freqEnd, 42.0);
      n.sweepTime = std::min(0.12, n.duration);
      renderNote(n, sampleRate, out);
      break;
    }
    case DrumKind::Snare: {
      const double decay = pick(d.decay, 0.18);
      tone.wave = Waveform::Noise;
      tone.lowpass = pick(d.lowpass, 8000.0);
      tone.highpass = pick(d.highpass, 900.0);
      n.duration = decay;
      tone.envelope.decay = decay - tone.envelope.attack;
      renderNote(n, sampleRate, out);
      Tone body;
      body.wave = Waveform::Triangle;
      body.gain = 0.6;
      body.envelope = {0.001, decay * 0.5, 0.0, 0.0, 2.0};
      NoteSpec b{&body,
                 start,
                 decay * 0.5 + 0.001,
                 pick(d.freq, 190.0),
                 pick(d.freqEnd, 150.0),
                 Sweep::Exponential,
                 0.0,
                 d.gain * hit,
                 seed};
      renderNote(b, sampleRate, out);
      break;
    }
    case DrumKind::Hat: {
      tone.wave = Waveform::Noise;
      tone.highpass = pick(d.highpass, 7000.0);
      tone.lowpass = d.lowpass;
      n.duration = pick(d.decay, 0.05);
      tone.envelope.decay = n.duration - tone.envelope.attack;
      renderNote(n, sampleRate, out);
      break;
    }
  }
}

void renderSequence(const SoundRecipe& r, std::vector<double>& mix) {
  const MusicSequence& s = *r.sequence;
  const double stepSeconds = s.stepSeconds();
  mix.assign(recipeFrames(r), 0.0);
  Target out{mix, true};
  for (std::size_t t = 0; t < s.drums.size(); ++t) {
    const DrumTrack& d = s.drums[t];
    for (std::size_t step = 0; step < d.hits.size(); ++step) {
      if (d.hits[step] <= 0.0f) continue;
      renderDrumHit(d, static_cast<double>(step) * stepSeconds, d.hits[step],
                    mixSeed(r.seed, 1000 + t, step), r.sampleRate, out);
    }
  }
  for (std::size_t v = 0; v < s.voices.size(); ++v) {
    const VoiceTrack& voice = s.voices[v];
    for (std::size_t k = 0; k < voice.notes.size(); ++k) {
      const NoteEvent& e = voice.notes[k];
      const double held = e.length * stepSeconds;
      for (std::size_t c = 0; c < e.freqs.size(); ++c) {
        NoteSpec n{&voice.tone,
                   e.step * stepSeconds,
                   held + voice.tone.envelope.release,
                   e.freqs[c],
                   0.0,
                   Sweep::Exponential,
                   0.0,
                   1.0,
                   mixSeed(r.seed, 2000 + v, k * 16 + c)};
        renderNote(n, r.sampleRate, out);
      }
    }
  }
}

void renderLayers(const SoundRecipe& r, std::vector<double>& mix) {
  mix.assign(recipeFrames(r), 0.0);
  Target out{mix, false};
  for (std::size_t i = 0; i < r.layers.size(); ++i) {
    const Layer& l = r.layers[i];
    NoteSpec n{&l.tone,     l.start, l.duration,        l.freq, l.freqEnd, l.sweep,
               l.sweepTime, 1.0,     mixSeed(r.seed, i)};
    renderNote(n, r.sampleRate, out);
  }
}

}  // namespace

std::size_t recipeFrames(const SoundRecipe& r) {
  if (r.sequence) {
    return static_cast<std::size_t>(std::llround(r.sequence->seconds() * r.sampleRate));
  }
  double end = r.duration;
  if (end <= 0.0) {
    for (const Layer& l : r.layers) end = std::max(end, l.start + l.duration);
  }
  return static_cast<std::size_t>(std::llround(end * r.sampleRate));
}

Pcm renderRecipe(const SoundRecipe& recipe) {
  std::vector<double> mix;
  if (recipe.sequence) {
    renderSequence(recipe, mix);
  } else {
    renderLayers(recipe, mix);
  }
  double scale = recipe.gain;
  if (recipe.normalize > 0.0) {
    double peak = 0.0;
    for (double v : mix) peak = std::max(peak, std::abs(v));
    if (peak > 0.0) scale = recipe.gain * recipe.normalize / peak;
  }
  Pcm pcm;
  pcm.sampleRate = recipe.sampleRate;
  pcm.channels = 1;
  pcm.samples.resize(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const double v = std::clamp(mix[i] * scale, -1.0, 1.0);
    pcm.samples[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  return pcm;
}

namespace {

// The recipe checked, or its faults with paths under `basePath`.
AssetResult<SoundRecipe> parseAt(const nlohmann::json& recipe, std::string_view basePath) {
  AssetResult<SoundRecipe> parsed = parseRecipe(recipe, "");
  if (parsed) return parsed;
  AssetErrors errors = parsed.errors();
  for (AssetError& e : errors) e.jsonPath = std::string(basePath) + e.jsonPath;
  return errors;
}

}  // namespace

AssetResult<Pcm> synthesize(const nlohmann::json& recipe, std::string_view basePath) {
  AssetResult<SoundRecipe> parsed = parseAt(recipe, basePath);
  if (!parsed) return parsed.errors();
  return renderRecipe(parsed.value());
}

AssetResult<RecipeLength> checkRecipe(const nlohmann::json& recipe, std::string_view basePath) {
  AssetResult<SoundRecipe> parsed = parseAt(recipe, basePath);
  if (!parsed) return parsed.errors();
  return RecipeLength{recipeFrames(parsed.value()), parsed.value().sampleRate};
}

AssetResult<std::vector<std::uint8_t>> synthesizeWav(const nlohmann::json& recipe,
                                                     std::string_view basePath) {
  AssetResult<Pcm> r = synthesize(recipe, basePath);
  if (!r) return r.errors();
  return encodeWav(r.value());
}

std::string recipeFault(const AssetErrors& errors) {
  if (errors.empty()) return {};
  const AssetError& first = errors.front();
  return (first.jsonPath.empty() ? std::string("/") : first.jsonPath) + ": " + first.reason;
}

}  // namespace eng
