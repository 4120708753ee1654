#pragma once
// The audio output seen by the game: clips (sound data) and sources (players of
// one clip each). Two implementations: the SDL2_mixer device for windowed play and
// the silent backend for headless runs and tests, which follows game time instead
// of the sound card.
//
// Ids are small integers starting at 1; 0 is "none". Clips and sources live as
// long as the backend. Calls with an unknown id log a warning and do nothing.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/pcm.h"

namespace eng {

using ClipId = std::uint32_t;
using SourceId = std::uint32_t;
inline constexpr std::uint32_t kNoAudioId = 0;

// Samples made as they are asked for, one channel.
class PcmStream {
 public:
  virtual ~PcmStream() = default;
  // Fills `out` with the next samples.
  virtual void read(std::span<std::int16_t> out) = 0;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // Takes a copy of `pcm` as a clip called `name`; kNoAudioId if it cannot be used.
  virtual ClipId createClip(std::string_view name, const Pcm& pcm) = 0;
  // Same, from the bytes of a 16-bit PCM WAV file (logs the reason on failure).
  virtual ClipId createClipFromWav(std::string_view name, std::span<const std::uint8_t> wav);
  // False for an output that keeps only the names and lengths of its clips (the
  // silent backend): callers may then skip making the samples and use
  // createClipOfLength instead.
  virtual bool needsSamples() const { return true; }
  // A clip called `name` lasting `frames` frames of one channel at `sampleRate`
  // [8000..96000], for an output that does not need the samples. The default makes
  // that much silence and hands it to createClip.
  virtual ClipId createClipOfLength(std::string_view name, std::size_t frames, int sampleRate);
  // A clip called `name` lasting `frames` frames of one channel at `sampleRate`, whose
  // samples `render` makes (that many, as a pure function) only when the clip is first
  // played: a game keeps in memory only the sounds it has used. The default renders at
  // once and hands the samples to createClip; an output without samples never renders.
  virtual ClipId createDeferredClip(std::string_view name, std::size_t frames, int sampleRate,
                                    std::function<Pcm()> render);
  // A looping clip called `name`, one loop `frames` frames of one channel at
  // `sampleRate`, whose samples a stream made by `open` (one per play, from the start,
  // the loop repeated without end) makes a piece at a time while it plays: a long loop
  // is never held whole. `render` makes one loop at once, as createDeferredClip's does,
  // for what cannot stream (a play at another pitch or without looping); the default
  // is createDeferredClip with it.
  virtual ClipId createStreamedClip(std::string_view name, std::size_t frames, int sampleRate,
                                    std::function<std::unique_ptr<PcmStream>()> open,
                                    std::function<Pcm()> render);
  // Renders a deferred clip now, or opens a streamed clip's first stream, for a long
  // one that is about to play: its first play then does not hold up a frame. Does
  // nothing for other clips and outputs.
  virtual void prepareClip(ClipId /*clip*/) {}
  // Length of the clip at pitch 1, in seconds; 0 for an unknown clip.
  virtual double clipLength(ClipId clip) const = 0;
  // The name the clip was created with; empty for an unknown clip.
  virtual std::string clipName(ClipId clip) const = 0;

  // A new stopped source with no clip, volume 1, pitch 1, not looping.
  virtual SourceId createSource() = 0;
  // Stops the source and gives it `clip` (kNoAudioId clears it).
  virtual void setClip(SourceId source, ClipId clip) = 0;
  // Plays the source's clip from its start; a source already playing restarts.
  // Does nothing without a clip.
  virtual void play(SourceId source) = 0;
  virtual void stop(SourceId source) = 0;
  // Volume [0..1], clamped.
  virtual void setVolume(SourceId source, float volume) = 0;
  virtual float volume(SourceId source) const = 0;
  // Playback speed factor [0.05..4], clamped; also scales the pitch.
  virtual void setPitch(SourceId source, float pitch) = 0;
  virtual float pitch(SourceId source) const = 0;
  virtual void setLoop(SourceId source, bool loop) = 0;
  virtual bool loop(SourceId source) const = 0;
  virtual bool isPlaying(SourceId source) const = 0;

  // Silences the whole output (focus loss) without stopping or changing any source.
  virtual void setMuted(bool muted) = 0;
  virtual bool muted() const = 0;

  // Lets the backend follow game time; `seconds` < 0 is ignored.
  virtual void advance(double seconds) = 0;

  // Names of the clips heard now: playing, volume > 0 and not muted; in source order.
  virtual std::vector<std::string> audibleClipNames() const = 0;
};

// Clamping shared by the backends.
float clampVolume(float volume);
float clampPitch(float pitch);

}  // namespace eng
