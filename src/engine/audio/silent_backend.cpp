/*
 * Imitates a sound device by bookkeeping alone. Sources hold a clip id, settings and a position,
 * and play() and stop() switch them on and off; advance() is what moves positions and ends clips,
 * so without it a started clip stays playing. Ids are one-based positions in containers that only
 * grow. The play and stop calls also go into a ring of events stamped with the time advanced so
 * far.
 */
#include "engine/audio/silent_backend.h"

#include <cmath>

#include "engine/core/log.h"

namespace eng {
namespace {

// Game time is summed from frame steps; this absorbs their rounding so a clip
// advanced by exactly its length counts as finished.
constexpr double kTimeEpsilon = 1e-9;

}  // namespace

SilentBackend::SilentBackend() { events_.reserve(kMaxEvents); }

ClipId SilentBackend::createClip(std::string_view name, const Pcm& pcm) {
  clips_.push_back({std::string(name), pcm.seconds()});
  return static_cast<ClipId>(clips_.size());
}

ClipId SilentBackend::createClipOfLength(std::string_view name, std::size_t frames,
                                         int sampleRate) {
  // The same length createClip would give the rendered samples.
  const double length = sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
  clips_.push_back({std::string(name), length});
  return static_cast<ClipId>(clips_.size());
}

double SilentBackend::clipLength(ClipId clip) const {
  return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].length : 0.0;
}

std::string_view SilentBackend::nameOf(ClipId clip) const {
  return clip >= 1 && clip <= clips_.size() ? std::string_view(clips_[clip - 1].name)
                                            : std::string_view();
}

std::string SilentBackend::clipName(ClipId clip) const { return std::string(nameOf(clip)); }

SourceId SilentBackend::createSource() {
  sources_.emplace_back();
  return static_cast<SourceId>(sources_.size());
}

SilentBackend::Source* SilentBackend::find(SourceId id, const char* operation) {
  if (id >= 1 && id <= sources_.size()) return &sources_[id - 1];
  Log::warning(std::string("audio: ") + operation + " on unknown source " + std::to_string(id));
  return nullptr;
}

const SilentBackend::Source* SilentBackend::find(SourceId id) const {
  return id >= 1 && id <= sources_.size() ? &sources_[id - 1] : nullptr;
}

void SilentBackend::record(AudioEvent::Kind kind, SourceId id, const Source& s) {
  const AudioEvent event{kind, id, nameOf(s.clip), now_};
  if (events_.size() < kMaxEvents) {
    events_.push_back(event);
    return;
  }
  // With the ring full, the new event takes the oldest slot and the marker moves on: event 4097
  // lands in slot 0 and oldest_ becomes 1.
  events_[oldest_] = event;
  oldest_ = (oldest_ + 1) % kMaxEvents;
}

std::vector<AudioEvent> SilentBackend::events() const {
  std::vector<AudioEvent> out;
  out.reserve(events_.size());
  // Until the ring is full oldest_ is 0 and this copies in plain order. With no events the body
  // does not run, so the modulo by size is not reached.
  for (std::size_t i = 0; i < events_.size(); ++i)
    out.push_back(events_[(oldest_ + i) % events_.size()]);
  return out;
}

void SilentBackend::clearEvents() {
  events_.clear();
  // Slots refill from the front after a clear, so the marker has to return to 0 or events() would
  // start in the middle.
  oldest_ = 0;
}

void SilentBackend::setClip(SourceId id, ClipId clip) {
  Source* s = find(id, "setClip");
  if (!s) return;
  if (clip != kNoAudioId && clip > clips_.size()) {
    Log::warning("audio: setClip with unknown clip " + std::to_string(clip));
    return;
  }
  s->clip = clip;
  // Changing the clip ends playback without a Stop event, as the log holds explicit play and stop
  // calls.
  s->playing = false;
  s->position = 0.0;
}

void SilentBackend::play(SourceId id) {
  Source* s = find(id, "play");
  if (!s) return;
  // Logged before the clip is looked at, so a play without a clip still leaves an event, with an
  // empty name.
  record(AudioEvent::Kind::Play, id, *s);
  s->position = 0.0;
  // A clip with no length is over as soon as it starts, unless it loops.
  s->playing = s->clip != kNoAudioId && (s->loop || clipLength(s->clip) > 0.0);
}

void SilentBackend::stop(SourceId id) {
  Source* s = find(id, "stop");
  if (!s) return;
  record(AudioEvent::Kind::Stop, id, *s);
  s->playing = false;
  s->position = 0.0;
}

void SilentBackend::setVolume(SourceId id, float volume) {
  if (Source* s = find(id, "setVolume")) s->volume = clampVolume(volume);
}

float SilentBackend::volume(SourceId id) const {
  const Source* s = find(id);
  return s ? s->volume : 0.0f;
}

void SilentBackend::setPitch(SourceId id, float pitch) {
  if (Source* s = find(id, "setPitch")) s->pitch = clampPitch(pitch);
}

float SilentBackend::pitch(SourceId id) const {
  const Source* s = find(id);
  return s ? s->pitch : 1.0f;
}

void SilentBackend::setLoop(SourceId id, bool loop) {
  if (Source* s = find(id, "setLoop")) s->loop = loop;
}

bool SilentBackend::loop(SourceId id) const {
  const Source* s = find(id);
  return s && s->loop;
}

bool SilentBackend::isPlaying(SourceId id) const {
  const Source* s = find(id);
  return s && s->playing;
}

double SilentBackend::position(SourceId id) const {
  const Source* s = find(id);
  return s && s->playing ? s->position : 0.0;
}

void SilentBackend::advance(double seconds) {
  // The negated test turns away NaN as well as zero and negative steps.
  if (!(seconds > 0.0)) return;
  now_ += seconds;
  for (Source& s : sources_) {
    if (!s.playing) continue;
    const double length = clipLength(s.clip);
    // Pitch scales the speed through the clip: a step of 0.5 s at pitch 2 moves the position by 1
    // s.
    s.position += seconds * s.pitch;
    if (s.position + kTimeEpsilon >= length) {
      if (!s.loop) {
        s.playing = false;
        s.position = 0.0;
      } else if (length > 0.0) {
        // Wrapping keeps the overshoot, so a position of 2.3 in a 1 s clip becomes 0.3. A looping
        // clip of zero length skips this, since fmod by zero gives NaN, and it goes on playing.
        s.position = std::fmod(s.position, length);
      }
    }
  }
}

std::vector<std::string> SilentBackend::audibleClipNames() const {
  std::vector<std::string> names;
  if (muted_) return names;
  for (const Source& s : sources_) {
    if (s.playing && s.volume > 0.0f) names.emplace_back(nameOf(s.clip));
  }
  return names;
}

}  // namespace eng
