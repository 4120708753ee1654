#pragma once
// The audio output of headless runs and tests: makes no sound, keeps the same
// state a real device would, on game time. A non-looping clip stops once
// advance() has covered its length divided by the pitch; a looping one plays
// until stopped. Every play and stop call is written to an event log, which
// allocates nothing per call: a ring of kMaxEvents slots whose clip names point into
// the backend's own names.
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace eng {

struct AudioEvent {
  enum class Kind { Play, Stop };
  Kind kind = Kind::Play;
  SourceId source = kNoAudioId;
  std::string_view clip;  // the source's clip name at the call, empty without a clip;
                          // valid while the backend lives
  double time = 0.0;      // seconds of game time advanced before the call
  friend bool operator==(const AudioEvent&, const AudioEvent&) = default;
};

class SilentBackend final : public AudioBackend {
 public:
  // Most events kept; older ones are dropped first.
  static constexpr std::size_t kMaxEvents = 4096;

  SilentBackend();

  ClipId createClip(std::string_view name, const Pcm& pcm) override;
  // Names and lengths are all this backend keeps.
  bool needsSamples() const override { return false; }
  ClipId createClipOfLength(std::string_view name, std::size_t frames, int sampleRate) override;
  // Never renders: the length is all it keeps.
  ClipId createDeferredClip(std::string_view name, std::size_t frames, int sampleRate,
                            std::function<Pcm()> /*render*/) override {
    return createClipOfLength(name, frames, sampleRate);
  }
  double clipLength(ClipId clip) const override;
  std::string clipName(ClipId clip) const override;

  SourceId createSource() override;
  void setClip(SourceId source, ClipId clip) override;
  void play(SourceId source) override;
  void stop(SourceId source) override;
  void setVolume(SourceId source, float volume) override;
  float volume(SourceId source) const override;
  void setPitch(SourceId source, float pitch) override;
  float pitch(SourceId source) const override;
  void setLoop(SourceId source, bool loop) override;
  bool loop(SourceId source) const override;
  bool isPlaying(SourceId source) const override;

  void setMuted(bool muted) override { muted_ = muted; }
  bool muted() const override { return muted_; }
  void advance(double seconds) override;
  std::vector<std::string> audibleClipNames() const override;

  // The play/stop calls so far (the newest kMaxEvents), oldest first.
  std::vector<AudioEvent> events() const;
  void clearEvents();
  // Game time followed so far, in seconds.
  double time() const { return now_; }
  // Seconds into its clip (at pitch 1) that a playing source has reached; 0 when stopped.
  double position(SourceId source) const;

 private:
  struct Clip {
    std::string name;
    double length = 0.0;
  };
  struct Source {
    ClipId clip = kNoAudioId;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playing = false;
    double position = 0.0;
  };

  Source* find(SourceId id, const char* operation);
  const Source* find(SourceId id) const;
  void record(AudioEvent::Kind kind, SourceId id, const Source& s);
  std::string_view nameOf(ClipId clip) const;

  std::deque<Clip> clips_;  // a deque: names stay where they are as clips are added
  std::vector<Source> sources_;
  std::vector<AudioEvent> events_;  // the ring, its slots reserved up front
  std::size_t oldest_ = 0;          // slot of the oldest event once the ring is full
  bool muted_ = false;
  double now_ = 0.0;
};

}  // namespace eng
