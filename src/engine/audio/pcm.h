#pragma once
// Decoded sound data: 16-bit signed samples, interleaved when there is more than
// one channel. Everything the synthesizer makes and every clip a backend holds
// passes through this one shape.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

struct Pcm {
  int sampleRate = 44100;  // frames per second [Limits: 8000..96000]
  int channels = 1;        // 1 (mono) or 2 (stereo, interleaved L R)
  std::vector<std::int16_t> samples;

  // Number of frames (one sample per channel).
  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  // Playing time at pitch 1, in seconds.
  double seconds() const {
    return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0.0;
  }
};

}  // namespace eng
