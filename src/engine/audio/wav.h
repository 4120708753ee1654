#pragma once
// RIFF/WAVE in memory: the container our generated sounds travel in to the mixer.
// Only 16-bit integer PCM is written or read; that is all the game makes.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/pcm.h"
#include "engine/core/result.h"

namespace eng {

// Size of the header encodeWav writes before the samples, in bytes.
inline constexpr std::size_t kWavHeaderBytes = 44;

// A complete WAV file (44-byte header + little-endian samples) holding `pcm`.
std::vector<std::uint8_t> encodeWav(const Pcm& pcm);

// Reads a 16-bit PCM WAV file from memory; other encodings are refused with a reason.
Result<Pcm> decodeWav(std::span<const std::uint8_t> bytes);

}  // namespace eng
