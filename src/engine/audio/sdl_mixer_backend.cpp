/*
 * Plays clips through SDL2_mixer, with one mixer channel allocated per source. A clip holds loaded
 * samples, a render function run when first needed, or an opener for a stream. play tries the
 * stream first, and otherwise plays the clip's chunk, resampled when the pitch is not 1. A
 * streamed play loops a silent carrier chunk while a channel effect writes the stream's samples
 * over it on the audio thread. For that reason a channel is halted before its stream is freed, and
 * the destructor releases chunks before it closes the mixer.
 */
#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/core/result.h"

namespace eng {
namespace {

std::string sdlError() {
  const char* e = SDL_GetError();
  // SDL returns an empty string when no error is set.
  return e && *e ? e : "unknown error";
}

// One attempt with whatever driver SDL picks now; leaves nothing open on failure.
Status openDevice(const SdlMixerBackend::Options& o) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return Status::Fail("SDL audio: " + sdlError());
  }
  if (Mix_OpenAudio(o.sampleRate, AUDIO_S16SYS, o.channels, o.bufferFrames) != 0) {
    // The message is taken before the subsystem closes, since that call may change SDL's error
    // text.
    Status failed = Status::Fail("Mix_OpenAudio: " + sdlError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return failed;
  }
  return Status::Ok();
}

// A chunk holding `pcm` in the device's format. When only the channel count differs
// from a 16-bit device at the clip's rate, the samples are copied to each channel
// here: SDL's converter would go through floats in a buffer four times the clip's
// size (and keep it), and round each sample on the way back.
Mix_Chunk* loadChunk(const Pcm& pcm) {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The direct copy does no conversion, so format and rate must match the device exactly, and the
  // clip must be mono or have the device's channel count.
  if (Mix_QuerySpec(&rate, &format, &channels) != 0 && format == AUDIO_S16SYS &&
      rate == pcm.sampleRate && channels >= 1 && pcm.channels >= 1 &&
      (pcm.channels == channels || pcm.channels == 1)) {
    const std::size_t frames = pcm.frames();
    const auto out = static_cast<std::size_t>(channels);
    const std::size_t bytes = frames * out * sizeof(std::int16_t);
    // The mixer takes the length as 32 bits; an empty or larger clip goes through the WAV path
    // below.
    if (bytes > 0 && bytes <= 0xffffffffu) {
      // The buffer must come from SDL's allocator because the mixer frees it with the chunk.
      auto* samples = static_cast<std::int16_t*>(SDL_malloc(bytes));
      if (!samples) return nullptr;
      const auto in = static_cast<std::size_t>(pcm.channels);
      for (std::size_t f = 0; f < frames; ++f) {
        // c % in is 0 for each channel of a mono clip, so frame 3 lands in stereo samples 6 and 7;
        // with equal counts it is a plain copy.
        for (std::size_t c = 0; c < out; ++c) samples[f * out + c] = pcm.samples[f * in + c % in];
      }
      Mix_Chunk* chunk =
          Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(samples), static_cast<Uint32>(bytes));
      if (!chunk) {
        SDL_free(samples);
        return nullptr;
      }
      chunk->allocated = 1;  // Mix_FreeChunk frees the samples too
      return chunk;
    }
  }
  const std::vector<std::uint8_t> wav = encodeWav(pcm);
  // The mixer converts into a buffer of its own and closes the reader (the 1), so the WAV bytes
  // may go when this returns.
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);  // halts any channel still playing it
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(const Options& options) {
  // The mixer's state is global to the process: a second backend would share channels with the
  // first, and its destructor would halt them.
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
    Log::error("audio: a mixer is already open; only one SDL mixer backend can live at a time");
    return nullptr;
  }
  if (const Status first = openDevice(options); !first) {
    // No sound card (CI, containers): the mixer does not fall back by itself.
    Log::warning("audio: device did not open (" + first.error() +
                 "); retrying with the dummy driver");
    // Override priority makes the hint win over a driver chosen through the environment.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const Status opened = openDevice(options);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // later opens choose afresh
    if (!opened) {
      Log::error("audio: dummy driver did not open either (" + opened.error() +
                 "); no sound device");
      return nullptr;
    }
  }
  // The object is made only once a device is open, because its destructor closes one.
  auto backend = std::make_unique<SdlMixerBackend>(OpenedTag{});
  // Drops the mixer's default channels; createSource then adds one per source.
  Mix_AllocateChannels(0);
  Log::info("audio: opened with driver " + backend->driverName());
  return backend;
}

// The order matters. Halting comes first so that the audio thread stops using streams and chunks,
// and chunks are freed while the mixer is still open. Left to the members' own destructors, they
// would be freed after Mix_CloseAudio.
SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  for (Source& s : sources_) {
    s.pitched.reset();
    s.streaming.reset();
  }
  clips_.clear();
  carrier_.reset();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlMixerBackend::driverName() const {
  const char* name = SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

ClipId SdlMixerBackend::createClip(std::string_view name, const Pcm& pcm) {
  Mix_Chunk* chunk = loadChunk(pcm);
  if (!chunk) {
    Log::warning("audio: clip \"" + std::string(name) + "\" did not load: " + sdlError());
    return kNoAudioId;
  }
  Clip clip;
  clip.name = std::string(name);
  clip.seconds = pcm.seconds();
  // The original samples are kept beside the chunk because chunkFor resamples from them for other
  // pitches.
  clip.pcm = pcm;
  clip.chunk.reset(chunk);
  clips_.push_back(std::move(clip));
  // An id is the clip's index plus one, so clips must not be removed or reordered while the
  // backend lives.
  return static_cast<ClipId>(clips_.size());
}

ClipId SdlMixerBackend::createDeferredClip(std::string_view name, std::size_t frames,
                                           int sampleRate, std::function<Pcm()> render) {
  if (!render || sampleRate <= 0) {
    Log::warning("audio: clip \"" + std::string(name) + "\" has nothing to render");
    return kNoAudioId;
  }
  Clip clip;
  clip.name = std::string(name);
  // The length comes from the frame count, so clipLength answers before anything is rendered:
  // 88200 frames at 44100 Hz are 2 s.
  clip.seconds = static_cast<double>(frames) / sampleRate;
  clip.render = std::move(render);
  clips_.push_back(std::move(clip));
  return static_cast<ClipId>(clips_.size());
}

ClipId SdlMixerBackend::createStreamedClip(std::string_view name, std::size_t frames,
                                           int sampleRate,
                                           std::function<std::unique_ptr<PcmStream>()> open,
                                           std::function<Pcm()> render) {
  const ClipId id = createDeferredClip(name, frames, sampleRate, std::move(render));
  // With no opener or an empty loop the clip stays a plain deferred one.
  if (id != kNoAudioId && open && frames > 0) {
    clips_[id - 1].open = std::move(open);
    clips_[id - 1].streamRate = sampleRate;
  }
  return id;
}

void SdlMixerBackend::prepareClip(ClipId clip) {
  if (clip < 1 || clip > clips_.size()) return;
  Clip& c = clips_[clip - 1];
  if (c.open) {
    // The stream waits in ready until a play takes it; preparing again before then opens no second
    // one.
    if (!c.ready) c.ready = c.open();
    c.opened = c.opened || c.ready != nullptr;
    // Returning here keeps a streamed clip from being rendered whole as well.
    return;
  }
  loaded(c);
}

// Counts clips whose stream has been opened at least once, not the streams sounding now.
std::size_t SdlMixerBackend::openedStreams() const {
  std::size_t n = 0;
  for (const Clip& c : clips_) n += c.opened ? 1 : 0;
  return n;
}

std::size_t SdlMixerBackend::loadedClips() const {
  std::size_t n = 0;
  for (const Clip& c : clips_) n += c.chunk ? 1 : 0;
  return n;
}

// Returns the clip's chunk, rendering it on the first call and reusing it afterwards. The result
// is null if loading failed.
Mix_Chunk* SdlMixerBackend::loaded(Clip& clip) {
  if (!clip.chunk && clip.render) {
    const Pcm pcm = clip.render();
    // clipLength has already reported the promised length, so a mismatch is logged, but the
    // samples are still used.
    if (std::abs(pcm.seconds() - clip.seconds) > 1e-9) {
      Log::warning("audio: clip \"" + clip.name + "\" rendered " + std::to_string(pcm.seconds()) +
                   " s, not the " + std::to_string(clip.seconds) + " s it was made with");
    }
    clip.chunk.reset(loadChunk(pcm));
    if (!clip.chunk) {
      Log::warning("audio: clip \"" + clip.name + "\" did not load: " + sdlError());
      clip.render = nullptr;  // warn once; the clip stays silent
    }
  }
  return clip.chunk.get();
}

double SdlMixerBackend::clipLength(ClipId clip) const {
  return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].seconds : 0.0;
}

std::string SdlMixerBackend::clipName(ClipId clip) const {
  return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].name : std::string();
}

SourceId SdlMixerBackend::createSource() {
  sources_.emplace_back();
  Mix_AllocateChannels(static_cast<int>(sources_.size()));
  const auto id = static_cast<SourceId>(sources_.size());
  // Sets the new channel's level at once, so a source made while muted starts silent.
  applyVolume(id, sources_.back());
  return id;
}

// Used by calls that act on a source, so a bad id is logged under the operation's name; the const
// overload serves queries and stays quiet.
SdlMixerBackend::Source* SdlMixerBackend::find(SourceId id, const char* operation) {
  if (id >= 1 && id <= sources_.size()) return &sources_[id - 1];
  Log::warning(std::string("audio: ") + operation + " on unknown source " + std::to_string(id));
  return nullptr;
}

const SdlMixerBackend::Source* SdlMixerBackend::find(SourceId id) const {
  return id >= 1 && id <= sources_.size() ? &sources_[id - 1] : nullptr;
}

void SdlMixerBackend::applyVolume(SourceId id, const Source& s) {
  // Muting changes only the channel's level and leaves s.volume alone, so unmuting can restore it.
  // A volume of 0.5 gives 64 of the mixer's 128.
  const int level = muted_ ? 0 : static_cast<int>(std::lround(s.volume * MIX_MAX_VOLUME));
  Mix_Volume(channelOf(id), level);
}

// Needs a source that has a clip, since the index is s.clip - 1.
Mix_Chunk* SdlMixerBackend::chunkFor(Source& s) {
  Clip& clip = clips_[s.clip - 1];
  Mix_Chunk* plain = loaded(clip);
  if (s.pitch == 1.0f || !plain) return plain;
  // The resampled chunk is cached per source and made again only when the pitch differs from the
  // one it was made for.
  if (!s.pitched || s.pitchedFor != s.pitch) {
    // A deferred clip did not keep its samples, so it is rendered a second time here.
    s.pitched.reset(loadChunk(resamplePcm(clip.render ? clip.render() : clip.pcm, s.pitch)));
    s.pitchedFor = s.pitch;
  }
  // If the resampled chunk did not load, the clip is heard at its normal pitch instead.
  return s.pitched ? s.pitched.get() : plain;
}

void SdlMixerBackend::setClip(SourceId id, ClipId clip) {
  Source* s = find(id, "setClip");
  if (!s) return;
  // An unknown clip changes nothing: the source keeps its old clip and goes on playing.
  if (clip != kNoAudioId && clip > clips_.size()) {
    Log::warning("audio: setClip with unknown clip " + std::to_string(clip));
    return;
  }
  halt(id, *s);
  s->clip = clip;
  // The cache is checked by pitch alone, so without this reset the old clip's samples would play
  // under the new one.
  s->pitched.reset();
}

void SdlMixerBackend::play(SourceId id) {
  Source* s = find(id, "play");
  if (!s || s->clip == kNoAudioId) return;
  applyVolume(id, *s);
  if (playStreamed(id, *s, clips_[s->clip - 1])) return;
  Mix_Chunk* chunk = chunkFor(*s);
  if (!chunk) return;  // the reason is in the log already
  // -1 repeats without end and 0 plays once.
  if (Mix_PlayChannel(channelOf(id), chunk, s->loop ? -1 : 0) < 0) {
    Log::warning("audio: play of \"" + clipName(s->clip) + "\" failed: " + sdlError());
  }
}

void SdlMixerBackend::stop(SourceId id) {
  if (Source* s = find(id, "stop")) halt(id, *s);
}

void SdlMixerBackend::halt(SourceId id, Source& s) {
  // The halt must come first: it ends the channel's effect, which holds a raw pointer to the
  // stream freed next.
  Mix_HaltChannel(channelOf(id));
  s.streaming.reset();
}

bool SdlMixerBackend::playStreamed(SourceId id, Source& s, Clip& clip) {
  // A stream supplies an endless loop at its own speed, so a single play or another pitch takes
  // the chunk path.
  if (!clip.open || !s.loop || s.pitch != 1.0f) return false;
  int rate = 0, channels = 0;
  Uint16 format = 0;
  // The effect writes straight into the device's buffer with no conversion, so sample format and
  // rate must match.
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_S16SYS || channels < 1 ||
      rate != clip.streamRate)
    return false;
  if (!carrier_) {
    // About a mixing pass of silence: the effect is called once or twice a pass.
    const std::size_t bytes = 1024 * static_cast<std::size_t>(channels) * sizeof(std::int16_t);
    auto* silence = static_cast<Uint8*>(SDL_calloc(1, bytes));
    if (!silence) return false;
    carrier_.reset(Mix_QuickLoad_RAW(silence, static_cast<Uint32>(bytes)));
    if (!carrier_) {
      SDL_free(silence);
      return false;
    }
    carrier_->allocated = 1;
  }
  // A play already running keeps its effect until the channel halts: only then may
  // its stream go.
  halt(id, s);
  auto play = std::make_unique<Streaming>();
  // Moving the prepared stream out leaves ready empty, so the next play opens a new one from the
  // start.
  play->stream = clip.ready ? std::move(clip.ready) : clip.open();
  if (!play->stream) {
    Log::warning("audio: clip \"" + clip.name + "\" did not open its stream");
    clip.open = nullptr;  // warn once; later plays render it whole
    return false;
  }
  clip.opened = true;
  play->channels = channels;
  // Sized here so that the effect never allocates on the audio thread; a mono device is written to
  // directly.
  if (channels > 1) play->mono.resize(1024);
  const int channel = channelOf(id);
  // The effect is attached before the channel starts, so no pass plays the bare carrier.
  if (Mix_RegisterEffect(channel, &SdlMixerBackend::streamEffect, nullptr, play.get()) == 0) {
    Log::warning("audio: clip \"" + clip.name + "\" cannot stream: " + sdlError());
    return false;
  }
  // The source takes ownership before the start, because the mixer may call the effect at once.
  // Moving the pointer does not move the object, so the address given to the mixer stays valid.
  s.streaming = std::move(play);
  if (Mix_PlayChannel(channel, carrier_.get(), -1) < 0) {
    Log::warning("audio: play of \"" + clip.name + "\" failed: " + sdlError());
    halt(id, s);
  }
  // Also true when the channel refused to start: the failure is logged and play does not go on to
  // render the loop.
  return true;
}

void SdlMixerBackend::streamEffect(int /*channel*/, void* samples, int bytes, void* play) {
  auto& p = *static_cast<Streaming*>(play);
  auto* out = static_cast<std::int16_t*>(samples);
  // Bytes to frames: 4096 bytes on a stereo device are 1024 frames.
  const auto frames =
      static_cast<std::size_t>(bytes) / sizeof(std::int16_t) / static_cast<std::size_t>(p.channels);
  if (p.channels == 1) {
    p.stream->read({out, frames});
    return;
  }
  const auto ch = static_cast<std::size_t>(p.channels);
  // A pass may be longer than the scratch buffer, so it is filled in pieces, each mono sample
  // copied to every channel.
  for (std::size_t done = 0; done < frames;) {
    const std::size_t n = std::min(frames - done, p.mono.size());
    p.stream->read({p.mono.data(), n});
    for (std::size_t f = 0; f < n; ++f) {
      for (std::size_t c = 0; c < ch; ++c) out[(done + f) * ch + c] = p.mono[f];
    }
    done += n;
  }
}

void SdlMixerBackend::setVolume(SourceId id, float volume) {
  Source* s = find(id, "setVolume");
  if (!s) return;
  s->volume = clampVolume(volume);
  applyVolume(id, *s);
}

float SdlMixerBackend::volume(SourceId id) const {
  const Source* s = find(id);
  return s ? s->volume : 0.0f;
}

void SdlMixerBackend::setPitch(SourceId id, float pitch) {
  // Only stored here; a sound already playing keeps its pitch until the next play. The loop flag
  // works the same way.
  if (Source* s = find(id, "setPitch")) s->pitch = clampPitch(pitch);
}

float SdlMixerBackend::pitch(SourceId id) const {
  const Source* s = find(id);
  return s ? s->pitch : 1.0f;
}

void SdlMixerBackend::setLoop(SourceId id, bool loop) {
  if (Source* s = find(id, "setLoop")) s->loop = loop;
}

bool SdlMixerBackend::loop(SourceId id) const {
  const Source* s = find(id);
  return s && s->loop;
}

bool SdlMixerBackend::isPlaying(SourceId id) const {
  // A streamed source counts as playing until it is halted, because its carrier loops without end.
  return find(id) && Mix_Playing(channelOf(id)) != 0;
}

void SdlMixerBackend::setMuted(bool muted) {
  muted_ = muted;
  // Channels keep running at level 0, so sounds carry on from where they would have been when
  // unmuted.
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    applyVolume(static_cast<SourceId>(i + 1), sources_[i]);
  }
}

std::vector<std::string> SdlMixerBackend::audibleClipNames() const {
  std::vector<std::string> names;
  if (muted_) return names;
  for (std::size_t i = 0; i < sources_.size(); ++i) {
    const auto id = static_cast<SourceId>(i + 1);
    if (sources_[i].volume > 0.0f && isPlaying(id)) names.push_back(clipName(sources_[i].clip));
  }
  return names;
}

// Changes speed by linear interpolation, keeping the sample rate and altering the frame count: at
// pitch 2, 44100 frames become 22050.
Pcm resamplePcm(const Pcm& pcm, float pitch) {
  Pcm out;
  out.sampleRate = pcm.sampleRate;
  out.channels = pcm.channels;
  const std::size_t frames = pcm.frames();
  // Written as a negation so that a NaN pitch is refused too.
  if (frames == 0 || !(pitch > 0.0f)) return out;
  const auto outFrames = static_cast<std::size_t>(std::floor(frames / static_cast<double>(pitch)));
  const auto ch = static_cast<std::size_t>(pcm.channels);
  out.samples.resize(outFrames * ch);
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double at = i * static_cast<double>(pitch);
    // At pitch 1.5, output frame 1 reads position 1.5: a = 1, b = 2 and f = 0.5, the mean of the
    // two frames. At the clip's last frame b equals a, so nothing is read past the end.
    const auto a = std::min(static_cast<std::size_t>(at), frames - 1);
    const std::size_t b = std::min(a + 1, frames - 1);
    const double f = at - static_cast<double>(a);
    for (std::size_t c = 0; c < ch; ++c) {
      const double v = pcm.samples[a * ch + c] * (1.0 - f) + pcm.samples[b * ch + c] * f;
      // A weighted mean of two 16-bit samples stays within their range, so the cast cannot
      // overflow.
      out.samples[i * ch + c] = static_cast<std::int16_t>(std::lround(v));
    }
  }
  return out;
}

}  // namespace eng
