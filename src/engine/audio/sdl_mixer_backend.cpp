#include "engine/audio/sdl_mixer_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/wav.h"
#include "engine/core/log.h"

namespace eng {
namespace {

std::string sdlError() {
  const char* e = SDL_GetError();
  return e && *e ? e : "unknown error";
}

// One attempt with whatever driver SDL picks now; leaves nothing open on failure.
bool openDevice(const SdlMixerBackend::Options& o, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = "SDL audio: " + sdlError();
    return false;
  }
  if (Mix_OpenAudio(o.sampleRate, AUDIO_S16SYS, o.channels, o.bufferFrames) != 0) {
    why = "Mix_OpenAudio: " + sdlError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
}

Mix_Chunk* loadChunk(const Pcm& pcm) {
  const std::vector<std::uint8_t> wav = encodeWav(pcm);
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
}

}  // namespace

void SdlMixerBackend::ChunkDeleter::operator()(Mix_Chunk* chunk) const {
  Mix_FreeChunk(chunk);  // halts any channel still playing it
}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::open(const Options& options) {
  if (Mix_QuerySpec(nullptr, nullptr, nullptr) != 0) {
    Log::error("audio: a mixer is already open; only one SDL mixer backend can live at a time");
    return nullptr;
  }
  std::string why;
  if (!openDevice(options, why)) {
    // No sound card (CI, containers): the mixer does not fall back by itself.
    Log::warning("audio: device did not open (" + why + "); retrying with the dummy driver");
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const bool opened = openDevice(options, why);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // later opens choose afresh
    if (!opened) {
      Log::error("audio: dummy driver did not open either (" + why + "); no sound device");
      return nullptr;
    }
  }
  auto backend = std::make_unique<SdlMixerBackend>(OpenedTag{});
  Mix_AllocateChannels(0);
  Log::info("audio: opened with driver " + backend->driverName());
  return backend;
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  for (Source& s : sources_) s.pitched.reset();
  clips_.clear();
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
  clips_.push_back({std::string(name), pcm, ChunkPtr(chunk)});
  return static_cast<ClipId>(clips_.size());
}

double SdlMixerBackend::clipLength(ClipId clip) const {
  return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].pcm.seconds() : 0.0;
}

std::string SdlMixerBackend::clipName(ClipId clip) const {
  return clip >= 1 && clip <= clips_.size() ? clips_[clip - 1].name : std::string();
}

SourceId SdlMixerBackend::createSource() {
  sources_.emplace_back();
  Mix_AllocateChannels(static_cast<int>(sources_.size()));
  const auto id = static_cast<SourceId>(sources_.size());
  applyVolume(id, sources_.back());
  return id;
}

SdlMixerBackend::Source* SdlMixerBackend::find(SourceId id, const char* operation) {
  if (id >= 1 && id <= sources_.size()) return &sources_[id - 1];
  Log::warning(std::string("audio: ") + operation + " on unknown source " + std::to_string(id));
  return nullptr;
}

const SdlMixerBackend::Source* SdlMixerBackend::find(SourceId id) const {
  return id >= 1 && id <= sources_.size() ? &sources_[id - 1] : nullptr;
}

void SdlMixerBackend::applyVolume(SourceId id, const Source& s) {
  const int level = muted_ ? 0 : static_cast<int>(std::lround(s.volume * MIX_MAX_VOLUME));
  Mix_Volume(channelOf(id), level);
}

Mix_Chunk* SdlMixerBackend::chunkFor(Source& s) {
  Clip& clip = clips_[s.clip - 1];
  if (s.pitch == 1.0f) return clip.chunk.get();
  if (!s.pitched || s.pitchedFor != s.pitch) {
    s.pitched.reset(loadChunk(resamplePcm(clip.pcm, s.pitch)));
    s.pitchedFor = s.pitch;
  }
  return s.pitched ? s.pitched.get() : clip.chunk.get();
}

void SdlMixerBackend::setClip(SourceId id, ClipId clip) {
  Source* s = find(id, "setClip");
  if (!s) return;
  if (clip != kNoAudioId && clip > clips_.size()) {
    Log::warning("audio: setClip with unknown clip " + std::to_string(clip));
    return;
  }
  Mix_HaltChannel(channelOf(id));
  s->clip = clip;
  s->pitched.reset();
}

void SdlMixerBackend::play(SourceId id) {
  Source* s = find(id, "play");
  if (!s || s->clip == kNoAudioId) return;
  applyVolume(id, *s);
  if (Mix_PlayChannel(channelOf(id), chunkFor(*s), s->loop ? -1 : 0) < 0) {
    Log::warning("audio: play of \"" + clipName(s->clip) + "\" failed: " + sdlError());
  }
}

void SdlMixerBackend::stop(SourceId id) {
  if (find(id, "stop")) Mix_HaltChannel(channelOf(id));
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
  return find(id) && Mix_Playing(channelOf(id)) != 0;
}

void SdlMixerBackend::setMuted(bool muted) {
  muted_ = muted;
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

Pcm resamplePcm(const Pcm& pcm, float pitch) {
  Pcm out;
  out.sampleRate = pcm.sampleRate;
  out.channels = pcm.channels;
  const std::size_t frames = pcm.frames();
  if (frames == 0 || !(pitch > 0.0f)) return out;
  const auto outFrames = static_cast<std::size_t>(std::floor(frames / static_cast<double>(pitch)));
  const auto ch = static_cast<std::size_t>(pcm.channels);
  out.samples.resize(outFrames * ch);
  for (std::size_t i = 0; i < outFrames; ++i) {
    const double at = i * static_cast<double>(pitch);
    const auto a = std::min(static_cast<std::size_t>(at), frames - 1);
    const std::size_t b = std::min(a + 1, frames - 1);
    const double f = at - static_cast<double>(a);
    for (std::size_t c = 0; c < ch; ++c) {
      const double v = pcm.samples[a * ch + c] * (1.0 - f) + pcm.samples[b * ch + c] * f;
      out.samples[i * ch + c] = static_cast<std::int16_t>(std::lround(v));
    }
  }
  return out;
}

}  // namespace eng
