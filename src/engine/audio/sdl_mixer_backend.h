#pragma once
// The sound card through SDL2_mixer: one mixer channel per source, each clip a
// chunk loaded from our in-memory WAV. The backend owns SDL's audio subsystem
// (it never touches video) and must be the only mixer user while it lives.
//
// Differences from the silent backend, all due to the device running on the
// wall clock: advance() does nothing, isPlaying() asks the mixer, and a change
// of pitch or loop flag applies from the next play(). A pitch other than 1 plays
// a resampled copy of the clip, so it changes speed and pitch together. A deferred
// clip is rendered and loaded on its first play; it keeps no copy of its samples
// beside the mixer's (a pitched copy renders them again). A streamed clip played
// looping at pitch 1 plays a short silent looping chunk whose mixer effect writes the
// stream's samples over it, so the mixer's volume, halting and isPlaying apply as to
// any chunk; played otherwise, it is rendered whole as a deferred clip.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_backend.h"

struct Mix_Chunk;

namespace eng {

class SdlMixerBackend final : public AudioBackend {
 public:
  struct Options {
    int sampleRate = 44100;  // device frames per second
    // Device output channels. Every sound the game makes is mono and none is panned:
    // a mono device keeps each clip's mixer copy at the clip's own size (stereo doubled
    // the music's 2.8 MB), and the sound system spreads it over the speakers.
    int channels = 1;
    int bufferFrames = 1024;  // frames per mixing pass (latency)
  };

  // Opens the default audio device; when that fails, retries once with SDL's
  // "dummy" driver. Null (with the reason in the log) when neither opens or a
  // mixer is already open; the caller then uses the silent backend.
  static std::unique_ptr<SdlMixerBackend> open(const Options& options);
  static std::unique_ptr<SdlMixerBackend> open() { return open(Options{}); }
  ~SdlMixerBackend() override;

 private:
  struct OpenedTag {};  // only open() makes a backend, after the device opened

 public:
  explicit SdlMixerBackend(OpenedTag) {}
  SdlMixerBackend(const SdlMixerBackend&) = delete;
  SdlMixerBackend& operator=(const SdlMixerBackend&) = delete;

  // The SDL audio driver in use ("alsa", "pulseaudio", "dummy", "disk", ...).
  std::string driverName() const;

  ClipId createClip(std::string_view name, const Pcm& pcm) override;
  ClipId createDeferredClip(std::string_view name, std::size_t frames, int sampleRate,
                            std::function<Pcm()> render) override;
  ClipId createStreamedClip(std::string_view name, std::size_t frames, int sampleRate,
                            std::function<std::unique_ptr<PcmStream>()> open,
                            std::function<Pcm()> render) override;
  void prepareClip(ClipId clip) override;
  // Clips whose samples are in memory now (created with samples, played or prepared).
  std::size_t loadedClips() const;
  // Streamed clips that have opened a stream (prepared or played): their loudness is
  // known, and none of them is held whole.
  std::size_t openedStreams() const;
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

  void setMuted(bool muted) override;
  bool muted() const override { return muted_; }
  void advance(double) override {}
  std::vector<std::string> audibleClipNames() const override;

 private:
  struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const;
  };
  using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
  struct Clip {
    std::string name;
    double seconds = 0.0;
    Pcm pcm;                      // kept to make pitched copies, unless `render` can
    std::function<Pcm()> render;  // makes the samples of a deferred clip
    ChunkPtr chunk;               // null until a deferred clip is first played
    std::function<std::unique_ptr<PcmStream>()> open;  // set for a streamed clip
    std::unique_ptr<PcmStream> ready;                  // opened ahead by prepareClip
    int streamRate = 0;                                // the stream's frames per second
    bool opened = false;                               // a stream was opened
  };
  // A streamed play: what the channel's effect reads, from the audio thread.
  struct Streaming {
    std::unique_ptr<PcmStream> stream;
    int channels = 1;
    std::vector<std::int16_t> mono;  // scratch for a device of several channels
  };
  struct Source {
    ClipId clip = kNoAudioId;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    ChunkPtr pitched;  // resampled copy of the clip for `pitchedFor`
    float pitchedFor = 1.0f;
    std::unique_ptr<Streaming> streaming;  // the streamed play on its channel, if any
  };

  Source* find(SourceId id, const char* operation);
  const Source* find(SourceId id) const;
  int channelOf(SourceId id) const { return static_cast<int>(id) - 1; }
  void applyVolume(SourceId id, const Source& s);
  Mix_Chunk* chunkFor(Source& s);
  // The clip's mixer chunk, rendering and loading a deferred clip first; null on failure.
  Mix_Chunk* loaded(Clip& clip);
  // Starts `s`'s streamed clip on its channel; false when it must play as a chunk.
  bool playStreamed(SourceId id, Source& s, Clip& clip);
  // Halts the channel (which drops its effect) before the play's stream is let go.
  void halt(SourceId id, Source& s);
  static void streamEffect(int channel, void* samples, int bytes, void* play);

  std::vector<Clip> clips_;
  std::vector<Source> sources_;
  ChunkPtr carrier_;  // the silence streamed plays loop under their effect
  bool muted_ = false;
};

// `pcm` played `pitch` times faster, by linear interpolation (same sample rate).
Pcm resamplePcm(const Pcm& pcm, float pitch);

}  // namespace eng
