/*
 * Turns a JSON sound description into recipe structs: either a list of layers or a looping
 * sequence of drum and voice tracks. readRecipe() picks the kind and hands nested objects to the
 * smaller readers, which take their fields with limits and record faults on the JsonReader, mostly
 * carrying on so that one pass can report several. A sequence's tempo and bars are read before its
 * tracks, because patterns are expanded to its total step count. readTone() and readPattern()
 * leave rejecting unknown fields to their callers, which read further fields.
 */
#include "engine/audio/sound_recipe.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/assets/json_reader.h"

namespace eng {
namespace {

using nlohmann::json;

std::string formatNumber(double v) {
  char buf[32];
  // %g drops trailing zeros, so 12.5 appears in a message as "12.5" and not "12.500000".
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

Waveform toWave(const std::string& w) {
  if (w == "square") return Waveform::Square;
  if (w == "saw") return Waveform::Saw;
  if (w == "triangle") return Waveform::Triangle;
  if (w == "noise") return Waveform::Noise;
  // Also reached with the empty string of a waveform that could not be read; readTone() tells its
  // caller so through `waveKnown`.
  return Waveform::Sine;
}

Envelope readEnvelope(JsonReader& r) {
  Envelope e;
  e.attack = r.optionalFloat("attack", float(e.attack), 0.f, 60.f);
  e.decay = r.optionalFloat("decay", float(e.decay), 0.f, 60.f);
  // An attack/decay envelope falls to silence unless a sustain level is given.
  e.sustain = r.optionalFloat("sustain", r.has("decay") ? 0.f : 1.f, 0.f, 1.f);
  e.release = r.optionalFloat("release", float(e.release), 0.f, 60.f);
  e.curve = r.optionalFloat("curve", float(e.curve), 0.1f, 8.f);
  r.rejectUnknownFields();
  return e;
}

// The fields shared by effect layers and sequence voices.
// `waveKnown` tells the caller whether "wave" was read, so that a bad waveform is
// not reported a second time as a missing frequency.
Tone readTone(JsonReader& r, bool& waveKnown) {
  Tone t;
  const std::string wave = r.requireEnum("wave", {"sine", "square", "saw", "triangle", "noise"});
  waveKnown = !wave.empty();
  t.wave = toWave(wave);
  t.gain = r.optionalFloat("gain", 1.f, 0.f, 4.f);
  t.duty = r.optionalFloat("duty", 0.5f, 0.05f, 0.95f);
  r.optionalObject("envelope", [&](JsonReader& e) { t.envelope = readEnvelope(e); });
  t.lowpass = r.optionalFloat("lowpass", 0.f, 0.f, 20000.f);
  t.lowpassEnd = r.optionalFloat("lowpassEnd", 0.f, 0.f, 20000.f);
  t.highpass = r.optionalFloat("highpass", 0.f, 0.f, 20000.f);
  t.highpassEnd = r.optionalFloat("highpassEnd", 0.f, 0.f, 20000.f);
  // A missing cutoff reads as 0, so an end value above 0 beside a start of 0 means the sweep has
  // nothing to start from.
  if (t.lowpassEnd > 0.0 && t.lowpass <= 0.0) r.failField("lowpassEnd", "needs lowpass");
  if (t.highpassEnd > 0.0 && t.highpass <= 0.0) r.failField("highpassEnd", "needs highpass");
  r.optionalObject("vibrato", [&](JsonReader& v) {
    t.vibrato.rate = v.requireFloat("rate", 0.f, 50.f);
    t.vibrato.depth = v.requireFloat("depth", 0.f, 0.5f);
    v.rejectUnknownFields();
  });
  t.detune = r.optionalFloat("detune", 0.f, -1200.f, 1200.f);
  t.drive = r.optionalFloat("drive", 0.f, 0.f, 20.f);
  return t;
}

Layer readLayer(JsonReader& r) {
  Layer l;
  bool waveKnown = false;
  l.tone = readTone(r, waveKnown);
  l.start = r.optionalFloat("start", 0.f, 0.f, float(kMaxRecipeSeconds));
  l.duration = r.optionalFloat("duration", float(l.duration), 0.001f, 60.f);
  if (l.tone.wave == Waveform::Noise || !waveKnown) {
    l.freq = r.optionalFloat("freq", 0.f, 0.f, 20000.f);  // 0 = white noise
  } else {
    // A pitched wave has to name a frequency of at least 1, whereas noise may leave it out.
    l.freq = r.requireFloat("freq", 1.f, 20000.f);
  }
  l.freqEnd = r.optionalFloat("freqEnd", 0.f, 0.f, 20000.f);
  if (l.freqEnd > 0.0 && l.freq <= 0.0) r.failField("freqEnd", "needs freq");
  l.sweep = r.optionalEnum("sweep", "exp", {"exp", "linear"}) == "linear" ? Sweep::Linear
                                                                          : Sweep::Exponential;
  l.sweepTime = r.optionalFloat("sweepTime", 0.f, 0.f, 60.f);
  r.rejectUnknownFields();
  return l;
}

// A pattern is a string or an array of strings read one after the other; nullopt
// (with the fault recorded) when it is missing or of another type.
std::optional<std::string> readPattern(JsonReader& r) {
  if (!r.has("pattern")) {
    r.requireString("pattern");  // records the missing field
    return std::nullopt;
  }
  const json& p = r.value().at("pattern");
  if (p.is_string()) return p.get<std::string>();
  if (!p.is_array()) {
    r.failField("pattern", "must be a string or an array of strings");
    return std::nullopt;
  }
  std::string all;
  bool good = true;
  // The space after each part keeps tokens from running together across strings: ["A2 -", "C3"] is
  // read as "A2 - C3 ".
  r.array("pattern", [&](JsonReader& part) {
    if (!part.value().is_string()) good = false;
    all += part.asString();
    all += ' ';
  });
  if (!good) return std::nullopt;
  return all;
}

DrumTrack readDrum(JsonReader& r, int totalSteps) {
  DrumTrack d;
  const std::string kind = r.requireEnum("kind", {"kick", "snare", "hat"});
  d.kind = kind == "snare" ? DrumKind::Snare : kind == "hat" ? DrumKind::Hat : DrumKind::Kick;
  d.gain = r.optionalFloat("gain", 1.f, 0.f, 4.f);
  // The default 0 lies below the lower limit, so 0 marks a field for which no value was accepted.
  // The same holds for freq and freqEnd below.
  d.decay = r.optionalFloat("decay", 0.f, 0.005f, 4.f);
  d.freq = r.optionalFloat("freq", 0.f, 1.f, 20000.f);
  d.freqEnd = r.optionalFloat("freqEnd", 0.f, 1.f, 20000.f);
  d.lowpass = r.optionalFloat("lowpass", 0.f, 0.f, 20000.f);
  d.highpass = r.optionalFloat("highpass", 0.f, 0.f, 20000.f);
  d.drive = r.optionalFloat("drive", 0.f, 0.f, 20.f);
  const std::optional<std::string> pattern = readPattern(r);
  // Done before the early returns, so unknown fields are reported even when the pattern is bad.
  r.rejectUnknownFields();
  if (!pattern) return d;
  std::vector<float> cycle;
  for (std::size_t i = 0; i < pattern->size(); ++i) {
    const char c = (*pattern)[i];
    if (c == 'x') {
      // A small x is a hit at strength 0.75 and a capital X one at full strength; spaces and bars
      // only group the steps for reading.
      cycle.push_back(0.75f);
    } else if (c == 'X') {
      cycle.push_back(1.0f);
    } else if (c == '.') {
      cycle.push_back(0.0f);
    } else if (c != ' ' && c != '|') {
      r.failField("pattern", std::string("unexpected '") + c + "' at character " +
                                 std::to_string(i) + " (x, X, . and | only)");
      return d;
    }
  }
  if (cycle.empty()) {
    r.failField("pattern", "has no steps");
    return d;
  }
  d.hits.resize(static_cast<std::size_t>(totalSteps));
  // The pattern repeats until the loop is full, and one longer than the loop is cut off. "x..."
  // over 16 steps hits at 0, 4, 8 and 12. After a faulty pattern hits stays empty.
  for (std::size_t s = 0; s < d.hits.size(); ++s) d.hits[s] = cycle[s % cycle.size()];
  return d;
}

// Runs of separators give no empty tokens, so "A2 | - C3" yields A2, - and C3.
std::vector<std::string> splitTokens(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '|') {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has unspecified contents, so it is cleared before the next token is
      // gathered.
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

VoiceTrack readVoice(JsonReader& r, int totalSteps) {
  VoiceTrack v;
  bool waveKnown = false;
  v.tone = readTone(r, waveKnown);
  r.optionalString("name", "");  // a label for authors
  // Each octave doubles or halves the frequency: 1 gives a factor of 2 and -2 a factor of 0.25.
  const double shift = std::pow(2.0, r.optionalInt("octave", 0, -4, 4));

  // One cycle of the pattern: each token a rest, a hold or a chord of notes.
  struct Token {
    enum Kind { Rest, Hold, Notes } kind;
    std::vector<double> freqs;
  };
  const std::optional<std::string> pattern = readPattern(r);
  r.rejectUnknownFields();
  if (!pattern) return v;
  std::vector<Token> cycle;
  const std::vector<std::string> tokens = splitTokens(*pattern);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == ".") {
      cycle.push_back({Token::Rest, {}});
      continue;
    }
    if (t == "-") {
      cycle.push_back({Token::Hold, {}});
      continue;
    }
    Token note{Token::Notes, {}};
    // Splits a chord such as "A2+C3" at the plus signs. The test is <= so that a trailing plus, as
    // in "A2+", yields one more, empty name, which is refused as a bad note. After the last name
    // `from` is size + 1 and the loop ends.
    for (std::size_t from = 0; from <= t.size();) {
      const std::size_t plus = std::min(t.find('+', from), t.size());
      const std::string name = t.substr(from, plus - from);
      const double f = noteFrequency(name);
      if (f <= 0.0) {
        r.failField("pattern", "bad note \"" + name + "\" at step " + std::to_string(i) +
                                   " (like A2, C#3, Eb4)");
        return v;
      }
      note.freqs.push_back(f * shift);
      from = plus + 1;
    }
    cycle.push_back(std::move(note));
  }
  if (cycle.empty()) {
    r.failField("pattern", "has no steps");
    return v;
  }

  // Spread the cycle over the loop; a hold with no sounding note before it rests.
  for (int s = 0; s < totalSteps; ++s) {
    const Token& t = cycle[static_cast<std::size_t>(s) % cycle.size()];
    if (t.kind == Token::Notes) {
      // Each note starts one step long and is lengthened by the holds after it. "A2 - ." over 6
      // steps gives notes at 0 and 3, both 2 steps long.
      v.notes.push_back({s, 1, t.freqs});
    } else if (t.kind == Token::Hold && !v.notes.empty() &&
               v.notes.back().step + v.notes.back().length == s) {
      // A hold counts only if the last note ends exactly at this step, so one after a rest stays
      // silent. Holds carry over when the pattern repeats: "- A2" over 4 steps rests at 0, sounds
      // from 1 to 2 and starts a new note at 3.
      v.notes.back().length++;
    }
  }
  return v;
}

MusicSequence readSequence(JsonReader& r) {
  MusicSequence s;
  s.tempo = r.requireFloat("tempo", 30.f, 300.f);
  s.bars = r.optionalInt("bars", s.bars, 1, 64);
  s.beatsPerBar = r.optionalInt("beatsPerBar", s.beatsPerBar, 1, 12);
  s.stepsPerBeat = r.optionalInt("stepsPerBeat", s.stepsPerBeat, 1, 8);
  // Without a sound tempo and length the tracks cannot be laid out; their own
  // faults wait for the next check.
  auto giveUp = [&] {
    // The results are ignored: asking for the two keys lets the reader know them, so that they are
    // not reported as unknown fields.
    r.has("drums");
    r.has("voices");
    r.rejectUnknownFields();
    return s;
  };
  if (s.tempo <= 0.0) return giveUp();  // refused above
  if (s.seconds() > kMaxRecipeSeconds) {
    r.failField("bars", "the loop would last " + formatNumber(s.seconds()) + " s, more than " +
                            formatNumber(kMaxRecipeSeconds));
    return giveUp();
  }
  // The tracks are all expanded to this one step count, so they share the same loop length
  // whatever the length of their patterns.
  const int steps = s.totalSteps();
  const std::size_t drums =
      r.optionalArray("drums", [&](JsonReader& d) { s.drums.push_back(readDrum(d, steps)); });
  const std::size_t voices =
      r.optionalArray("voices", [&](JsonReader& v) { s.voices.push_back(readVoice(v, steps)); });
  // A field that is not an array also yields zero tracks, and this keeps it from being reported a
  // second time as missing drums or voices.
  auto wrongType = [&](const char* key) { return r.has(key) && !r.value().at(key).is_array(); };
  if (drums == 0 && voices == 0 && !wrongType("drums") && !wrongType("voices")) {
    r.fail("needs drums or voices");
  }
  r.rejectUnknownFields();
  return s;
}

}  // namespace

SoundRecipe readRecipe(JsonReader& r) {
  SoundRecipe rec;
  if (!r.value().is_object()) {
    r.rejectUnknownFields();  // records "expected an object" once
    return rec;
  }
  // The lower limit of 0 is there for the cast, which would turn a negative seed into a huge
  // unsigned number.
  rec.seed = static_cast<std::uint64_t>(r.optionalInt("seed", 1, 0));
  rec.sampleRate = r.optionalInt("sampleRate", rec.sampleRate, 8000, 96000);
  rec.gain = r.optionalFloat("gain", 1.f, 0.f, 4.f);
  rec.normalize = r.optionalFloat("normalize", 0.f, 0.f, 1.f);
  const bool hasLayers = r.has("layers");
  const bool hasSequence = r.has("sequence");
  // Equal flags mean that both kinds are present or neither is, and both cases are refused.
  if (hasLayers == hasSequence) {
    r.fail("needs exactly one of \"layers\" or \"sequence\"");
  } else if (hasSequence) {
    if (r.has("duration")) r.failField("duration", "a sequence lasts its bars; remove it");
    r.object("sequence", [&](JsonReader& s) { rec.sequence = readSequence(s); });
  } else {
    rec.duration = r.optionalFloat("duration", 0.f, 0.f, float(kMaxRecipeSeconds));
    double end = 0.0;
    const std::size_t count = r.array("layers", [&](JsonReader& l) {
      rec.layers.push_back(readLayer(l));
      // Tracks the latest end among the layers, not the sum: one from 0 to 1.2 s and one starting
      // at 0.5 s for 1 s give 1.5 s.
      end = std::max(end, rec.layers.back().start + rec.layers.back().duration);
    });
    if (count == 0 && r.value().at("layers").is_array()) {  // an empty list
      r.failField("layers", "needs at least one layer");
    }
    // A given duration is already held to the limit by its own range, so the layers' end is
    // checked only when no duration was set.
    if (rec.duration <= 0.0 && end > kMaxRecipeSeconds) {
      r.failField("layers",
                  "the sound would last more than " + formatNumber(kMaxRecipeSeconds) + " s");
    }
  }
  r.rejectUnknownFields();
  return rec;
}

AssetResult<SoundRecipe> parseRecipe(const nlohmann::json& recipe, std::string file) {
  return readDocument(recipe, std::move(file), [](JsonReader& r) { return readRecipe(r); });
}

// Reads a capital letter, an optional # or b and an octave from -1 to 9, and returns the
// equal-tempered frequency in Hz, or 0 for anything else. For "Eb4", E is 4 and the flat makes it
// 3; 5 * 12 + 3 is 63, six semitones below A4, which gives about 311.1 Hz.
double noteFrequency(std::string_view name) {
  static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  if (name.size() < 2) return 0.0;
  const char letter = name[0];
  if (letter < 'A' || letter > 'G') return 0.0;
  int semitone = kSemitone[letter - 'A'];
  std::size_t at = 1;
  if (name[at] == '#') {
    ++semitone;
    ++at;
  } else if (name[at] == 'b') {
    // The semitone may leave 0..11 here and needs no wrapping: Cb4 gives -1 and so 59, the same
    // number as B3.
    --semitone;
    ++at;
  }
  if (at >= name.size()) return 0.0;
  bool negative = false;
  if (name[at] == '-') {
    negative = true;
    ++at;
  }
  // Exactly one digit must remain, so "A10" and "A4x" are refused.
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return 0.0;
  const int octave = (negative ? -1 : 1) * (name[at] - '0');
  // With a single digit the upper bound is always met; the lower one refuses octaves from -2 down.
  // "A-1" passes and gives number 9, or 13.75 Hz.
  if (octave < -1 || octave > 9) return 0.0;
  const int midi = (octave + 1) * 12 + semitone;  // C4 = 60, A4 = 69
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace eng
