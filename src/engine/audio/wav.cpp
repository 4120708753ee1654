/*
 * Packs 16-bit PCM into an in-memory WAV file and reads one back. Encoding appends the fields in
 * file order through small little-endian writers, so the order of calls is the file layout.
 * Decoding walks the chunks, takes the channel count and rate from the format chunk and returns at
 * the first data chunk after it. The byte readers check no bounds, so the decoder tests lengths
 * before it calls them.
 */
#include "engine/audio/wav.h"

#include <cstring>

namespace eng {
namespace {

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// Each byte is widened to unsigned 32 bits before its shift, so a top byte of 0x80 or more never
// reaches the sign bit of an int.
std::uint32_t get32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t get16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
bool tagIs(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
  return std::memcmp(b.data() + at, tag, 4) == 0;
}

}  // namespace

std::vector<std::uint8_t> encodeWav(const Pcm& pcm) {
  const auto channels = static_cast<std::uint16_t>(pcm.channels);
  const auto rate = static_cast<std::uint32_t>(pcm.sampleRate);
  const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(kWavHeaderBytes + dataBytes);
  putTag(out, "RIFF");
  // Counts the bytes after this field: the 44-byte header less 8 for the tag and the size itself.
  // 100 samples make 200 data bytes, so 236 is stored.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);  // size of the PCM format block
  put16(out, 1);   // integer PCM
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * channels * 2);                       // bytes per second
  put16(out, static_cast<std::uint16_t>(channels * 2));  // bytes per frame
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  // The cast keeps the bit pattern: -2 becomes 0xFFFE and is written as FE FF.
  for (std::int16_t s : pcm.samples) put16(out, static_cast<std::uint16_t>(s));
  return out;
}

Result<Pcm> decodeWav(std::span<const std::uint8_t> bytes) {
  Pcm pcm;
  if (bytes.size() < 12 || !tagIs(bytes, 0, "RIFF") || !tagIs(bytes, 8, "WAVE")) {
    return Status::Fail("not a RIFF/WAVE file");
  }
  bool haveFormat = false;
  std::size_t at = 12;
  while (at + 8 <= bytes.size()) {
    const std::uint32_t size = get32(bytes, at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps body within the file, so this subtraction can't wrap, while body +
    // size could where size_t has 32 bits.
    if (size > bytes.size() - body) {
      return Status::Fail("chunk runs past the end of the file");
    }
    if (tagIs(bytes, at, "fmt ")) {
      if (size < 16) {
        return Status::Fail("format chunk too short");
      }
      const std::uint16_t format = get16(bytes, body);
      const std::uint16_t channels = get16(bytes, body + 2);
      const std::uint32_t rate = get32(bytes, body + 4);
      const std::uint16_t bits = get16(bytes, body + 14);
      if (format != 1 || bits != 16) {
        return Status::Fail("only 16-bit integer PCM is supported");
      }
      if (channels < 1 || channels > 2) {
        return Status::Fail("only mono or stereo is supported");
      }
      if (rate < 8000 || rate > 96000) {
        return Status::Fail("sample rate out of range 8000..96000");
      }
      pcm.channels = channels;
      pcm.sampleRate = static_cast<int>(rate);
      haveFormat = true;
    } else if (tagIs(bytes, at, "data")) {
      if (!haveFormat) {
        return Status::Fail("data chunk before format chunk");
      }
      const std::size_t frameBytes = static_cast<std::size_t>(pcm.channels) * 2;
      // Drops a trailing partial frame: 10 bytes of stereo (4 per frame) leave 8, which is 4
      // samples.
      const std::size_t usable = size - size % frameBytes;
      pcm.samples.resize(usable / 2);
      for (std::size_t i = 0; i < pcm.samples.size(); ++i) {
        pcm.samples[i] = static_cast<std::int16_t>(get16(bytes, body + 2 * i));
      }
      return pcm;
    }
    // A 5-byte chunk whose body starts at 20 ends at 25, so the next header is read at 26.
    at = body + size + (size & 1u);  // chunks are padded to even length
  }
  return Status::Fail(haveFormat ? "no data chunk" : "no format chunk");
}

}  // namespace eng
