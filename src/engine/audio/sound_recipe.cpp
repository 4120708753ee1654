#include "engine/audio/sound_recipe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

namespace eng {
namespace {

using nlohmann::json;

// Thrown inside the reader only; parseRecipe turns it into the result's error.
struct RecipeError {
  std::string path;
  std::string reason;
};

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
  throw RecipeError{path, reason};
}

// JSON pointer of a member ("/layers/2/freq"), escaping as RFC 6901 asks.
std::string child(const std::string& path, std::string_view key) {
  std::string out = path + "/";
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}
std::string index(const std::string& path, std::size_t i) { return path + "/" + std::to_string(i); }

std::string formatNumber(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// One JSON object under a path, with typed reads that name the field on failure.
class ObjectReader {
 public:
  ObjectReader(const json& j, std::string path, std::initializer_list<std::string_view> allowed)
      : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) fail(path_, "must be an object");
    for (const auto& [key, value] : j_.items()) {
      if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
        fail(child(path_, key), "unknown field");
      }
    }
  }

  bool has(std::string_view key) const { return j_.contains(key); }
  const json& at(std::string_view key) const { return j_.at(key); }
  std::string path(std::string_view key) const { return child(path_, key); }
  const std::string& path() const { return path_; }

  double number(std::string_view key, double fallback, double lo, double hi) const {
    if (!has(key)) return fallback;
    const json& v = j_.at(key);
    if (!v.is_number()) fail(path(key), "must be a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) {
      fail(path(key), "must be between " + formatNumber(lo) + " and " + formatNumber(hi));
    }
    return d;
  }

  double required(std::string_view key, double lo, double hi) const {
    if (!has(key)) fail(path(key), "is required");
    return number(key, 0.0, lo, hi);
  }

  int integer(std::string_view key, int fallback, int lo, int hi) const {
    if (!has(key)) return fallback;
    const json& v = j_.at(key);
    if (!v.is_number_integer()) fail(path(key), "must be a whole number");
    const auto i = v.get<long long>();
    if (i < lo || i > hi) {
      fail(path(key), "must be between " + std::to_string(lo) + " and " + std::to_string(hi));
    }
    return static_cast<int>(i);
  }

  std::string text(std::string_view key) const {
    const json& v = j_.at(key);
    if (!v.is_string()) fail(path(key), "must be a string");
    return v.get<std::string>();
  }

 private:
  const json& j_;
  std::string path_;
};

Waveform readWave(const ObjectReader& r) {
  if (!r.has("wave")) fail(r.path("wave"), "is required");
  const std::string w = r.text("wave");
  if (w == "sine") return Waveform::Sine;
  if (w == "square") return Waveform::Square;
  if (w == "saw") return Waveform::Saw;
  if (w == "triangle") return Waveform::Triangle;
  if (w == "noise") return Waveform::Noise;
  fail(r.path("wave"), "unknown waveform \"" + w + "\" (sine, square, saw, triangle, noise)");
}

Envelope readEnvelope(const json& j, const std::string& path) {
  ObjectReader r(j, path, {"attack", "decay", "sustain", "release", "curve"});
  Envelope e;
  e.attack = r.number("attack", e.attack, 0.0, 60.0);
  e.decay = r.number("decay", e.decay, 0.0, 60.0);
  e.sustain = r.number("sustain", r.has("decay") ? 0.0 : 1.0, 0.0, 1.0);
  e.release = r.number("release", e.release, 0.0, 60.0);
  e.curve = r.number("curve", e.curve, 0.1, 8.0);
  return e;
}

// The tone fields shared by layers and voices.
Tone readTone(const ObjectReader& r) {
  Tone t;
  t.wave = readWave(r);
  t.gain = r.number("gain", t.gain, 0.0, 4.0);
  t.duty = r.number("duty", t.duty, 0.05, 0.95);
  if (r.has("envelope")) t.envelope = readEnvelope(r.at("envelope"), r.path("envelope"));
  t.lowpass = r.number("lowpass", 0.0, 0.0, 20000.0);
  t.lowpassEnd = r.number("lowpassEnd", 0.0, 0.0, 20000.0);
  t.highpass = r.number("highpass", 0.0, 0.0, 20000.0);
  t.highpassEnd = r.number("highpassEnd", 0.0, 0.0, 20000.0);
  if (t.lowpassEnd > 0.0 && t.lowpass <= 0.0) fail(r.path("lowpassEnd"), "needs lowpass");
  if (t.highpassEnd > 0.0 && t.highpass <= 0.0) fail(r.path("highpassEnd"), "needs highpass");
  if (r.has("vibrato")) {
    ObjectReader v(r.at("vibrato"), r.path("vibrato"), {"rate", "depth"});
    t.vibrato.rate = v.required("rate", 0.0, 50.0);
    t.vibrato.depth = v.required("depth", 0.0, 0.5);
  }
  t.detune = r.number("detune", 0.0, -1200.0, 1200.0);
  t.drive = r.number("drive", 0.0, 0.0, 20.0);
  return t;
}

Layer readLayer(const json& j, const std::string& path) {
  ObjectReader r(
      j, path,
      {"wave", "gain", "duty", "envelope", "lowpass", "lowpassEnd", "highpass", "highpassEnd",
       "vibrato", "detune", "drive", "start", "duration", "freq", "freqEnd", "sweep", "sweepTime"});
  Layer l;
  l.tone = readTone(r);
  l.start = r.number("start", 0.0, 0.0, 60.0);
  l.duration = r.number("duration", l.duration, 0.001, 60.0);
  if (l.tone.wave == Waveform::Noise) {
    l.freq = r.number("freq", 0.0, 0.0, 20000.0);
  } else {
    l.freq = r.required("freq", 1.0, 20000.0);
  }
  l.freqEnd = r.number("freqEnd", 0.0, 0.0, 20000.0);
  if (l.freqEnd > 0.0 && l.freq <= 0.0) fail(r.path("freqEnd"), "needs freq");
  if (r.has("sweep")) {
    const std::string s = r.text("sweep");
    if (s == "exp") {
      l.sweep = Sweep::Exponential;
    } else if (s == "linear") {
      l.sweep = Sweep::Linear;
    } else {
      fail(r.path("sweep"), "must be \"exp\" or \"linear\"");
    }
  }
  l.sweepTime = r.number("sweepTime", 0.0, 0.0, 60.0);
  return l;
}

// A pattern is a string or an array of strings read one after the other.
std::string readPattern(const ObjectReader& r) {
  if (!r.has("pattern")) fail(r.path("pattern"), "is required");
  const json& p = r.at("pattern");
  if (p.is_string()) return p.get<std::string>();
  if (!p.is_array()) fail(r.path("pattern"), "must be a string or an array of strings");
  std::string all;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (!p[i].is_string()) fail(index(r.path("pattern"), i), "must be a string");
    all += p[i].get<std::string>();
    all += ' ';
  }
  return all;
}

DrumTrack readDrum(const json& j, const std::string& path, int totalSteps) {
  ObjectReader r(
      j, path,
      {"kind", "pattern", "gain", "decay", "freq", "freqEnd", "lowpass", "highpass", "drive"});
  DrumTrack d;
  if (!r.has("kind")) fail(r.path("kind"), "is required");
  const std::string kind = r.text("kind");
  if (kind == "kick") {
    d.kind = DrumKind::Kick;
  } else if (kind == "snare") {
    d.kind = DrumKind::Snare;
  } else if (kind == "hat") {
    d.kind = DrumKind::Hat;
  } else {
    fail(r.path("kind"), "unknown drum \"" + kind + "\" (kick, snare, hat)");
  }
  std::vector<float> cycle;
  const std::string pattern = readPattern(r);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == 'x') {
      cycle.push_back(0.75f);
    } else if (c == 'X') {
      cycle.push_back(1.0f);
    } else if (c == '.') {
      cycle.push_back(0.0f);
    } else if (c != ' ' && c != '|') {
      fail(r.path("pattern"), std::string("unexpected '") + c + "' at character " +
                                  std::to_string(i) + " (x, X, . and | only)");
    }
  }
  if (cycle.empty()) fail(r.path("pattern"), "has no steps");
  d.hits.resize(static_cast<std::size_t>(totalSteps));
  for (std::size_t s = 0; s < d.hits.size(); ++s) d.hits[s] = cycle[s % cycle.size()];
  d.gain = r.number("gain", 1.0, 0.0, 4.0);
  d.decay = r.number("decay", 0.0, 0.005, 4.0);
  d.freq = r.number("freq", 0.0, 1.0, 20000.0);
  d.freqEnd = r.number("freqEnd", 0.0, 1.0, 20000.0);
  d.lowpass = r.number("lowpass", 0.0, 0.0, 20000.0);
  d.highpass = r.number("highpass", 0.0, 0.0, 20000.0);
  d.drive = r.number("drive", 0.0, 0.0, 20.0);
  return d;
}

std::vector<std::string> splitTokens(const std::string& s) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '|') {
      if (!cur.empty()) out.push_back(std::move(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

VoiceTrack readVoice(const json& j, const std::string& path, int totalSteps) {
  ObjectReader r(j, path,
                 {"wave", "gain", "duty", "envelope", "lowpass", "lowpassEnd", "highpass",
                  "highpassEnd", "vibrato", "detune", "drive", "pattern", "octave", "name"});
  VoiceTrack v;
  v.tone = readTone(r);
  if (r.has("name")) r.text("name");  // a label for authors; only its type is checked
  const int octave = r.integer("octave", 0, -4, 4);
  const double shift = std::pow(2.0, octave);

  // Parse one cycle: each token is a rest, a hold or a chord of notes.
  struct Token {
    enum Kind { Rest, Hold, Notes } kind;
    std::vector<double> freqs;
  };
  std::vector<Token> cycle;
  const std::vector<std::string> tokens = splitTokens(readPattern(r));
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& t = tokens[i];
    if (t == ".") {
      cycle.push_back({Token::Rest, {}});
    } else if (t == "-") {
      cycle.push_back({Token::Hold, {}});
    } else {
      Token note{Token::Notes, {}};
      std::size_t from = 0;
      while (from <= t.size()) {
        const std::size_t plus = std::min(t.find('+', from), t.size());
        const std::string name = t.substr(from, plus - from);
        const double f = noteFrequency(name);
        if (f <= 0.0) {
          fail(r.path("pattern"),
               "bad note \"" + name + "\" at step " + std::to_string(i) + " (like A2, C#3, Eb4)");
        }
        note.freqs.push_back(f * shift);
        from = plus + 1;
      }
      cycle.push_back(std::move(note));
    }
  }
  if (cycle.empty()) fail(r.path("pattern"), "has no steps");

  // Spread the cycle over the loop; a hold with no sounding note before it rests.
  for (int s = 0; s < totalSteps; ++s) {
    const Token& t = cycle[static_cast<std::size_t>(s) % cycle.size()];
    if (t.kind == Token::Notes) {
      v.notes.push_back({s, 1, t.freqs});
    } else if (t.kind == Token::Hold && !v.notes.empty() &&
               v.notes.back().step + v.notes.back().length == s) {
      v.notes.back().length++;
    }
  }
  return v;
}

Sequence readSequence(const json& j, const std::string& path) {
  ObjectReader r(j, path, {"tempo", "bars", "beatsPerBar", "stepsPerBeat", "drums", "voices"});
  Sequence s;
  s.tempo = r.required("tempo", 30.0, 300.0);
  s.bars = r.integer("bars", s.bars, 1, 64);
  s.beatsPerBar = r.integer("beatsPerBar", s.beatsPerBar, 1, 12);
  s.stepsPerBeat = r.integer("stepsPerBeat", s.stepsPerBeat, 1, 8);
  if (s.seconds() > kMaxRecipeSeconds) {
    fail(r.path("bars"), "the loop would last " + formatNumber(s.seconds()) + " s, more than " +
                             formatNumber(kMaxRecipeSeconds));
  }
  for (const char* list : {"drums", "voices"}) {
    if (r.has(list) && !r.at(list).is_array()) fail(r.path(list), "must be an array");
  }
  if (r.has("drums")) {
    const json& drums = r.at("drums");
    for (std::size_t i = 0; i < drums.size(); ++i) {
      s.drums.push_back(readDrum(drums[i], index(r.path("drums"), i), s.totalSteps()));
    }
  }
  if (r.has("voices")) {
    const json& voices = r.at("voices");
    for (std::size_t i = 0; i < voices.size(); ++i) {
      s.voices.push_back(readVoice(voices[i], index(r.path("voices"), i), s.totalSteps()));
    }
  }
  if (s.drums.empty() && s.voices.empty()) fail(path, "needs drums or voices");
  return s;
}

SoundRecipe readRecipe(const json& j, const std::string& path) {
  ObjectReader r(j, path,
                 {"seed", "sampleRate", "gain", "normalize", "duration", "layers", "sequence"});
  SoundRecipe rec;
  if (r.has("seed")) {
    const json& seed = r.at("seed");
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0)) {
      fail(r.path("seed"), "must be a whole number >= 0");
    }
    rec.seed = seed.get<std::uint64_t>();
  }
  rec.sampleRate = r.integer("sampleRate", rec.sampleRate, 8000, 96000);
  rec.gain = r.number("gain", rec.gain, 0.0, 4.0);
  rec.normalize = r.number("normalize", 0.0, 0.0, 1.0);
  const bool hasLayers = r.has("layers");
  const bool hasSequence = r.has("sequence");
  if (hasLayers == hasSequence) {
    fail(path, "needs exactly one of \"layers\" or \"sequence\"");
  }
  if (hasSequence) {
    if (r.has("duration")) fail(r.path("duration"), "a sequence lasts its bars; remove it");
    rec.sequence = readSequence(r.at("sequence"), r.path("sequence"));
    return rec;
  }
  rec.duration = r.number("duration", 0.0, 0.0, kMaxRecipeSeconds);
  const json& layers = r.at("layers");
  if (!layers.is_array()) fail(r.path("layers"), "must be an array");
  if (layers.empty()) fail(r.path("layers"), "needs at least one layer");
  double end = 0.0;
  for (std::size_t i = 0; i < layers.size(); ++i) {
    rec.layers.push_back(readLayer(layers[i], index(r.path("layers"), i)));
    end = std::max(end, rec.layers.back().start + rec.layers.back().duration);
  }
  if (rec.duration <= 0.0 && end > kMaxRecipeSeconds) {
    fail(r.path("layers"),
         "the sound would last more than " + formatNumber(kMaxRecipeSeconds) + " s");
  }
  return rec;
}

}  // namespace

RecipeParseResult parseRecipe(const nlohmann::json& recipe, std::string_view basePath) {
  RecipeParseResult result;
  try {
    result.recipe = readRecipe(recipe, std::string(basePath));
  } catch (const RecipeError& e) {
    result.errorPath = e.path;
    result.errorReason = e.reason;
    result.error = (e.path.empty() ? std::string("/") : e.path) + ": " + e.reason;
    result.recipe = {};
  }
  return result;
}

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
    --semitone;
    ++at;
  }
  if (at >= name.size()) return 0.0;
  bool negative = false;
  if (name[at] == '-') {
    negative = true;
    ++at;
  }
  if (at + 1 != name.size() || name[at] < '0' || name[at] > '9') return 0.0;
  const int octave = (negative ? -1 : 1) * (name[at] - '0');
  if (octave < -1 || octave > 9) return 0.0;
  const int midi = (octave + 1) * 12 + semitone;  // C4 = 60, A4 = 69
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace eng
