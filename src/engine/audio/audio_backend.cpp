/*
 * Turns the different ways of asking for a clip into samples handed to createClip, which each
 * backend writes itself. A streamed request falls back to a deferred one, and a deferred one is
 * rendered at once, or replaced by silence of the same length when needsSamples is false. The two
 * clamps give volume and pitch a defined value for every input, NaN included.
 */
#include "engine/audio/audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/wav.h"
#include "engine/core/log.h"

namespace eng {

ClipId AudioBackend::createClipFromWav(std::string_view name, std::span<const std::uint8_t> wav) {
  const Result<Pcm> decoded = decodeWav(wav);
  if (!decoded.ok()) {
    Log::warning("audio: clip \"" + std::string(name) + "\" refused: " + decoded.error());
    return kNoAudioId;
  }
  return createClip(name, decoded.value());
}

ClipId AudioBackend::createClipOfLength(std::string_view name, std::size_t frames, int sampleRate) {
  Pcm silence;
  silence.sampleRate = sampleRate;
  silence.channels = 1;
  silence.samples.assign(frames, 0);
  return createClip(name, silence);
}

ClipId AudioBackend::createDeferredClip(std::string_view name, std::size_t frames, int sampleRate,
                                        std::function<Pcm()> render) {
  if (!needsSamples()) return createClipOfLength(name, frames, sampleRate);
  // An empty render becomes an empty Pcm, which createClip may refuse.
  return createClip(name, render ? render() : Pcm{});
}

ClipId AudioBackend::createStreamedClip(std::string_view name, std::size_t frames, int sampleRate,
                                        std::function<std::unique_ptr<PcmStream>()> /*open*/,
                                        std::function<Pcm()> render) {
  return createDeferredClip(name, frames, sampleRate, std::move(render));
}

float clampVolume(float volume) {
  // std::clamp would pass NaN through, because comparisons with it are false.
  if (std::isnan(volume)) return 0.0f;
  return std::clamp(volume, 0.0f, 1.0f);
}

float clampPitch(float pitch) {
  if (std::isnan(pitch)) return 1.0f;
  return std::clamp(pitch, 0.05f, 4.0f);
}

}  // namespace eng
