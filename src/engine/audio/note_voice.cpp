/*
 * Turns a recipe into a list of notes and plays each note sample by sample. recipeNotes fixes the
 * order, timing and seeds of the notes; a NoteVoice then runs one note through oscillator, drive,
 * filters and envelope, in that order. The voice's parts carry state from one sample to the next,
 * so samples must be taken in sequence from the first. Noise comes from seeds derived from the
 * recipe's, which makes a second run of the same note give the same samples.
 */
#include "engine/audio/note_voice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Gives each note its own noise seed from two indices. With both at 0 the seed comes back
// unchanged.
std::uint64_t mixSeed(std::uint64_t seed, std::uint64_t a, std::uint64_t b = 0) {
  return seed ^ (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full);
}

// Band-limited step correction for the saw and square edges.
double polyBlep(double t, double dt) {
  // t is the phase since the last edge and dt the phase step, both in cycles. Just after the edge
  // the result climbs from -1 to 0: t = 0.01 with dt = 0.04 gives 0.25 + 0.25 - 0.0625 - 1 =
  // -0.5625. A dt of 0 enters neither branch, so nothing is divided by it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  // Just before the edge it climbs from 0 towards 1; t = 0.99 with dt = 0.04 gives 0.5625, the
  // mirror of the case above.
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// x^curve; the common linear shape skips the pow.
double shape(double x, double curve) {
  if (curve == 1.0) return x;
  if (curve == 2.0) return x * x;
  return std::pow(x, curve);
}

// Attack is a straight rise to 1, then decay curves down to sustain. With sustain 0.5 and curve 2,
// halfway through the decay gives 0.5 + 0.5 * 0.25 = 0.625. An attack or decay of 0 skips its
// branch and so its division.
double envelopeLevel(const Envelope& e, double t, double duration) {
  double level = e.sustain;
  if (t < e.attack) {
    level = t / e.attack;
  } else if (t < e.attack + e.decay) {
    const double x = (t - e.attack) / e.decay;
    level = e.sustain + (1.0 - e.sustain) * shape(1.0 - x, e.curve);
  }
  // Release counts back from the note's end and multiplies the level, so one that overlaps the
  // attack or decay does not make it jump.
  const double left = duration - t;
  if (e.release > 0.0 && left < e.release) {
    level *= shape(std::max(left, 0.0) / e.release, e.curve);
  }
  return level;
}

double interpolate(double from, double to, double u, Sweep sweep) {
  // A ratio needs two positive ends; otherwise the path is linear. Halfway from 8000 to 2000 is
  // 4000 here and 5000 on the linear path.
  if (sweep == Sweep::Exponential && from > 0.0 && to > 0.0) return from * std::pow(to / from, u);
  return from + (to - from) * u;
}

// A drum hit is one or two notes of a fixed shape; the track's fields tune it.
void addDrumHit(const DrumTrack& d, double start, float hit, std::uint64_t seed,
                std::vector<NoteSpec>& out) {
  // Zero or less in a track's field means unset and picks the drum's own value.
  auto pick = [](double value, double fallback) { return value > 0.0 ? value : fallback; };
  NoteSpec n;
  n.tone.drive = d.drive;
  n.tone.envelope = {0.001, 0.0, 0.0, 0.0, 2.0};
  n.start = start;
  n.level = d.gain * hit;
  n.seed = seed;
  switch (d.kind) {
    case DrumKind::Kick: {
      n.tone.wave = Waveform::Sine;
      n.duration = pick(d.decay, 0.35);
      // The decay fills the time left after the attack, so the hit dies away just as the note
      // ends.
      n.tone.envelope.decay = n.duration - n.tone.envelope.attack;
      n.tone.lowpass = d.lowpass;
      n.tone.highpass = d.highpass;
      n.freq = pick(d.freq, 150.0);
      n.freqEnd = pick(d.freqEnd, 42.0);
      // The pitch drop takes at most 0.12 s; a longer hit then stays at freqEnd.
      n.sweepTime = std::min(0.12, n.duration);
      out.push_back(n);
      break;
    }
    case DrumKind::Snare: {
      const double decay = pick(d.decay, 0.18);
      // freq stays 0 for this note, so the oscillator draws a fresh noise value for each sample.
      n.tone.wave = Waveform::Noise;
      n.tone.lowpass = pick(d.lowpass, 8000.0);
      n.tone.highpass = pick(d.highpass, 900.0);
      n.duration = decay;
      n.tone.envelope.decay = decay - n.tone.envelope.attack;
      out.push_back(n);
      // The second note is a pitched body under the noise, half as long; the track's drive is not
      // applied to it.
      NoteSpec b;
      b.tone.wave = Waveform::Triangle;
      b.tone.gain = 0.6;
      b.tone.envelope = {0.001, decay * 0.5, 0.0, 0.0, 2.0};
      b.start = start;
      b.duration = decay * 0.5 + 0.001;
      b.freq = pick(d.freq, 190.0);
      b.freqEnd = pick(d.freqEnd, 150.0);
      b.level = d.gain * hit;
      b.seed = seed;
      out.push_back(b);
      break;
    }
    case DrumKind::Hat: {
      n.tone.wave = Waveform::Noise;
      n.tone.highpass = pick(d.highpass, 7000.0);
      n.tone.lowpass = d.lowpass;
      n.duration = pick(d.decay, 0.05);
      n.tone.envelope.decay = n.duration - n.tone.envelope.attack;
      out.push_back(n);
      break;
    }
  }
}

}  // namespace

NoiseGenerator::NoiseGenerator(std::uint64_t seed) {
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  // The low bit is forced on because an xorshift state of zero would stay zero for ever.
  state_ = (z ^ (z >> 31)) | 1ull;
}

double NoiseGenerator::next() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t v = state_ * 0x2545F4914F6CDD1Dull;
  // The top 53 bits fit a double exactly; scaling by 2 / 2^53 gives [0, 2), and the shift by 1
  // centres it.
  return static_cast<double>(v >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

Oscillator::Oscillator(Waveform wave, double duty, std::uint64_t seed)
    : wave_(wave), duty_(duty), noise_(seed) {
  held_ = noise_.next();
}

double Oscillator::step(double hz, double sampleRate) {
  // The step is capped at half a cycle, so one subtraction is enough to wrap the phase.
  const double dt = std::clamp(hz / sampleRate, 0.0, 0.5);
  double out = 0.0;
  switch (wave_) {
    case Waveform::Sine:
      out = std::sin(kTwoPi * phase_);
      break;
    case Waveform::Square: {
      out = phase_ < duty_ ? 1.0 : -1.0;
      out += polyBlep(phase_, dt);
      // The falling edge lies at phase duty_, so the phase is shifted to put that edge at 0 and
      // the correction is subtracted.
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
      // With a rate, the held value changes when the phase wraps; at 0 the phase stands still and
      // each step draws anew.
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

void OnePole::setCutoff(double hz, double sampleRate) {
  // The cap keeps the cutoff below half the sample rate. At 44100 Hz a cutoff of 1000 Hz gives
  // alpha of about 0.133.
  alpha_ = 1.0 - std::exp(-kTwoPi * std::min(hz, 0.49 * sampleRate) / sampleRate);
}

PitchSweep::PitchSweep(double from, double to, double samples, Sweep curve)
    : from_(from),
      to_(to),
      samples_(std::max(samples, 1.0)),
      exponential_(curve == Sweep::Exponential && from > 0.0 && to > 0.0),
      value_(from) {
  // From 440 to 220 over 4 samples the ratio is about 0.841, giving 440, 370, 311 and 262, then
  // exactly 220 from at().
  if (exponential_) ratio_ = std::pow(to / from, 1.0 / samples_);
}

double PitchSweep::at(std::size_t i) {
  if (static_cast<double>(i) >= samples_) return to_;
  if (!exponential_) return from_ + (to_ - from_) * (static_cast<double>(i) / samples_);
  // The exponential path uses the running value, not i, which is why calls must come in order.
  const double v = value_;
  value_ *= ratio_;
  return v;
}

SineTable::SineTable(double cyclesPerSample)
    : stepCos_(std::cos(kTwoPi * cyclesPerSample)), stepSin_(std::sin(kTwoPi * cyclesPerSample)) {}

double SineTable::next() {
  const double out = sin_;
  // The new cosine waits in c because the sine's update still needs the old one.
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

std::size_t NoteSpec::firstFrame(int sampleRate) const {
  // Rounds to the nearest frame, halves upward: 0.125 s at 44100 Hz is 5512.5 and becomes 5513.
  return static_cast<std::size_t>(std::llround(start * static_cast<double>(sampleRate)));
}

std::size_t NoteSpec::frameCount(int sampleRate) const {
  return static_cast<std::size_t>(std::llround(duration * static_cast<double>(sampleRate)));
}

// Keeps a pointer to the note, which must outlive the voice. Detune is in cents, so 1200 doubles
// the frequency. driveNorm_ brings a full-scale input back to 1 after tanh: for a drive of 2 it is
// 1 / 0.964.
NoteVoice::NoteVoice(const NoteSpec& n, int sampleRate)
    : n_(&n),
      sr_(sampleRate),
      osc_(n.tone.wave, n.tone.duty, n.seed),
      second_(n.tone.wave, n.tone.duty, n.seed ^ 0x5bd1e995ull),
      detuneRatio_(std::pow(2.0, n.tone.detune / 1200.0)),
      detuned_(n.tone.detune != 0.0),
      useLow_(n.tone.lowpass > 0.0),
      useHigh_(n.tone.highpass > 0.0),
      sweepLow_(useLow_ && n.tone.lowpassEnd > 0.0),
      sweepHigh_(useHigh_ && n.tone.highpassEnd > 0.0),
      driveNorm_(n.tone.drive > 0.0 ? 1.0 / std::tanh(n.tone.drive) : 1.0),
      sweep_(n.freq, n.freqEnd, (n.sweepTime > 0.0 ? n.sweepTime : n.duration) * sr_, n.sweep),
      vibrato_(n.tone.vibrato.rate / sr_),
      gain_(n.tone.gain * n.level) {
  if (useLow_) low_.setCutoff(n.tone.lowpass, sr_);
  if (useHigh_) high_.setCutoff(n.tone.highpass, sr_);
}

double NoteVoice::next() {
  const NoteSpec& n = *n_;
  const Tone& tone = n.tone;
  const std::size_t i = i_++;
  const double t = static_cast<double>(i) / sr_;
  double hz = n.freq;
  if (n.freqEnd > 0.0) hz = sweep_.at(i);
  if (tone.vibrato.depth > 0.0) hz *= 1.0 + tone.vibrato.depth * vibrato_.next();
  double x = osc_.step(hz, sr_);
  // Averaging the two oscillators keeps their sum in the range of one.
  if (detuned_) x = 0.5 * (x + second_.step(hz * detuneRatio_, sr_));
  if (tone.drive > 0.0) x = std::tanh(tone.drive * x) * driveNorm_;
  // Moving cutoffs are refreshed every 32 samples, which saves a pow and an exp on the samples
  // between.
  if ((sweepLow_ || sweepHigh_) && i % 32 == 0) {
    const double u = t / n.duration;
    if (sweepLow_)
      low_.setCutoff(interpolate(tone.lowpass, tone.lowpassEnd, u, Sweep::Exponential), sr_);
    if (sweepHigh_)
      high_.setCutoff(interpolate(tone.highpass, tone.highpassEnd, u, Sweep::Exponential), sr_);
  }
  if (useLow_) x = low_.lowpass(x);
  if (useHigh_) x = high_.highpass(x);
  // The envelope comes last, so it also shapes what the filters are still ringing with.
  return x * gain_ * envelopeLevel(tone.envelope, t, n.duration);
}

std::vector<NoteSpec> recipeNotes(const SoundRecipe& r) {
  std::vector<NoteSpec> notes;
  if (!r.sequence) {
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
      const Layer& l = r.layers[i];
      NoteSpec n;
      n.tone = l.tone;
      n.start = l.start;
      n.duration = l.duration;
      n.freq = l.freq;
      n.freqEnd = l.freqEnd;
      n.sweep = l.sweep;
      n.sweepTime = l.sweepTime;
      n.seed = mixSeed(r.seed, i);
      notes.push_back(n);
    }
    return notes;
  }
  const MusicSequence& s = *r.sequence;
  const double stepSeconds = s.stepSeconds();
  for (std::size_t t = 0; t < s.drums.size(); ++t) {
    const DrumTrack& d = s.drums[t];
    for (std::size_t step = 0; step < d.hits.size(); ++step) {
      // A silent step adds no note, but still counts in the timing of later ones.
      if (d.hits[step] <= 0.0f) continue;
      addDrumHit(d, static_cast<double>(step) * stepSeconds, d.hits[step],
                 mixSeed(r.seed, 1000 + t, step), notes);
    }
  }
  for (std::size_t v = 0; v < s.voices.size(); ++v) {
    const VoiceTrack& voice = s.voices[v];
    for (std::size_t k = 0; k < voice.notes.size(); ++k) {
      const NoteEvent& e = voice.notes[k];
      const double held = e.length * stepSeconds;
      for (std::size_t c = 0; c < e.freqs.size(); ++c) {
        NoteSpec n;
        n.tone = voice.tone;
        n.start = e.step * stepSeconds;
        // The release is added after the held time: 4 steps of 0.125 s with a release of 0.2 s
        // last 0.7 s, which can run past the loop's end.
        n.duration = held + voice.tone.envelope.release;
        n.freq = e.freqs[c];
        // The offsets 1000 and 2000 keep drum and voice seeds apart, and k * 16 + c keeps chord
        // notes apart for up to 16 per chord.
        n.seed = mixSeed(r.seed, 2000 + v, k * 16 + c);
        notes.push_back(n);
      }
    }
  }
  return notes;
}

}  // namespace eng
