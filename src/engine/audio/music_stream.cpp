/*
 * Sums a music loop's notes block by block, so the loop is never held whole. Construction works
 * out each note's frames, runs one loop through sum to find the peak, stores the scale and
 * rewinds. After that read calls sum for each block, and sum starts voices as their passes come
 * up, adds their samples and drops those that have ended. position_, nextStart_ and playing_
 * advance together, so restart resets them together.
 */
#include "engine/audio/music_stream.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/synth.h"

namespace eng {

MusicStream::MusicStream(const SoundRecipe& recipe) {
  auto score = std::make_shared<Score>();
  score->sampleRate = recipe.sampleRate;
  score->loopFrames = static_cast<std::int64_t>(recipeFrames(recipe));
  score->notes = recipeNotes(recipe);
  for (const NoteSpec& n : score->notes) {
    score->first.push_back(static_cast<std::int64_t>(n.firstFrame(recipe.sampleRate)));
    score->count.push_back(static_cast<std::int64_t>(n.frameCount(recipe.sampleRate)));
  }
  // Both pointers share one Score, so the scale set further down is seen through score_ as well.
  score_ = score;
  restart();
  double peak = 0.0;
  // Without normalizing, the peak stays 0 and the extra pass over the loop is saved.
  if (recipe.normalize > 0.0) {
    for (std::int64_t done = 0; done < score->loopFrames;) {
      const auto n =
          static_cast<std::size_t>(std::min<std::int64_t>(kBlockFrames, score->loopFrames - done));
      const std::span<double> block(block_.data(), n);
      sum(block);
      for (const double v : block) peak = std::max(peak, std::abs(v));
      done += static_cast<std::int64_t>(n);
    }
  }
  score->scale = recipeScale(recipe, peak);
  // Measuring has moved the position and used up voices, so playback must rewind.
  restart();
}

MusicStream::MusicStream(std::shared_ptr<const Score> score) : score_(std::move(score)) {
  restart();
}

std::unique_ptr<MusicStream> MusicStream::fromStart() const {
  return std::unique_ptr<MusicStream>(new MusicStream(score_));
}

void MusicStream::restart() {
  const Score& s = *score_;
  const std::size_t notes = s.notes.size();
  position_ = 0;
  block_.assign(kBlockFrames, 0.0);
  playing_.assign(notes, {});
  nextStart_.assign(notes, 0);
  if (s.loopFrames <= 0) return;
  // The loop wraps tails round to its start: the first pass hears the passes before
  // it that still ring, as if it had been playing for ever.
  for (std::size_t k = 0; k < notes; ++k) {
    // Steps back while the pass before would still ring past frame 0. With a loop of 1000, a first
    // frame of 900 and 2500 frames, start goes to -100, -1100 and -2100; that last pass ends at
    // frame 400.
    std::int64_t start = s.first[k];
    while (start - s.loopFrames + s.count[k] > 0) start -= s.loopFrames;
    nextStart_[k] = start;
  }
}

void MusicStream::sum(std::span<double> block) {
  const Score& s = *score_;
  std::fill(block.begin(), block.end(), 0.0);
  if (s.loopFrames <= 0) return;
  const std::int64_t from = position_;
  const std::int64_t to = from + static_cast<std::int64_t>(block.size());
  for (std::size_t k = 0; k < s.notes.size(); ++k) {
    std::vector<Playing>& passes = playing_[k];
    if (s.count[k] <= 0) continue;
    while (nextStart_[k] < to) {
      // The voice points into the shared score's notes, so these must stay in place while it
      // plays.
      passes.insert(passes.begin(),
                    Playing{nextStart_[k], nextStart_[k], NoteVoice(s.notes[k], s.sampleRate)});
      nextStart_[k] += s.loopFrames;
    }
    // Newest pass first: the whole loop adds a note's earlier samples before its later
    // ones, and sums of doubles depend on their order.
    for (Playing& p : passes) {
      const std::int64_t end = p.start + s.count[k];
      // A voice cannot seek: the skipped samples are still made, to move its phase, filters and
      // noise on.
      for (; p.next < from; ++p.next) p.voice.next();  // a pass that began before the stream
      for (; p.next < std::min(end, to); ++p.next) block[p.next - from] += p.voice.next();
    }
    std::erase_if(passes, [&](const Playing& p) { return p.next >= p.start + s.count[k]; });
  }
  position_ = to;
}

void MusicStream::read(std::span<std::int16_t> out) {
  while (!out.empty()) {
    const std::size_t n = std::min(out.size(), kBlockFrames);
    const std::span<double> block(block_.data(), n);
    sum(block);
    for (std::size_t i = 0; i < n; ++i) out[i] = toSample(block[i], score_->scale);
    out = out.subspan(n);
  }
}

}  // namespace eng
