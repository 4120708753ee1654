#pragma once
// A recipe's music made a piece at a time as it plays, instead of a whole loop held in
// memory (32 s of music is 11 MB of sums while it renders and 2.8 MB of samples after).
// The samples are those of renderRecipe (synth.h) to the last bit, its loop repeated
// without end: every note is summed in the same order through the same code
// (note_voice.h), tails that ring past the loop's end sound at the start of the next
// pass and, on the first pass, the tails of the pass before it, as the whole loop
// wraps them round. The loudness that normalizes the whole loop is found first by
// summing one loop a piece at a time, keeping only its peak.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/note_voice.h"
#include "engine/audio/sound_recipe.h"

namespace eng {

class MusicStream final : public PcmStream {
 public:
  // Frames summed at a time.
  static constexpr std::size_t kBlockFrames = 1024;

  // A checked recipe of the music form (with a sequence). Sums one loop to find its
  // peak: as long as rendering the loop whole takes, with a block of memory.
  explicit MusicStream(const SoundRecipe& recipe);

  // The same music from its start, sharing the notes and the loudness (cheap).
  std::unique_ptr<MusicStream> fromStart() const;

  // The next samples (one channel); the loop repeats without end.
  void read(std::span<std::int16_t> out) override;
  // Back to the loop's first sample.
  void restart();
  std::size_t loopFrames() const { return score_->loopFrames; }
  int sampleRate() const { return score_->sampleRate; }

 private:
  struct Score {
    int sampleRate = 44100;
    std::int64_t loopFrames = 0;
    std::vector<NoteSpec> notes;  // in the order renderRecipe sums them
    std::vector<std::int64_t> first, count;
    double scale = 1.0;
  };
  // One sounding pass of a note: the pass that starts at `start` (a global frame).
  struct Playing {
    std::int64_t start;
    std::int64_t next;  // global frame of its next sample
    NoteVoice voice;
  };

  explicit MusicStream(std::shared_ptr<const Score> score);
  // Sums every note sounding in [position_, position_ + block.size()) into `block`.
  void sum(std::span<double> block);

  std::shared_ptr<const Score> score_;
  std::int64_t position_ = 0;                  // global frame of the next sample
  std::vector<std::int64_t> nextStart_;        // per note: its next pass's first frame
  std::vector<std::vector<Playing>> playing_;  // per note: newest pass first
  std::vector<double> block_;
};

}  // namespace eng
