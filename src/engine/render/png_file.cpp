#include "engine/render/png_file.h"

#include <zlib.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/replacing_file.h"

namespace eng {

std::uint32_t RgbaImage::at(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  const std::uint8_t* p = &pixels[static_cast<std::size_t>((y * width + x) * 4)];
  // Red lands in the top byte on every machine: bytes 1, 2, 3, 4 give 0x01020304.
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         p[3];
}

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// The file is written a row at a time through one deflate stream: a whole-image
// encoder held a filtered copy of the image and its compressed output at once, about
// twice the screenshot itself, and a screenshot is taken while the game runs.
class PngStream {
 public:
  explicit PngStream(std::FILE* file) : file_(file) {}
  ~PngStream() {
    // Only a state that deflateInit accepted may be ended; a failed signature or IHDR write leaves
    // started_ false.
    if (started_) deflateEnd(&z_);
  }
  PngStream(const PngStream&) = delete;
  PngStream& operator=(const PngStream&) = delete;

  bool header(int width, int height) {
    std::uint8_t ihdr[13] = {};
    putBig(ihdr, static_cast<std::uint32_t>(width));
    putBig(ihdr + 4, static_cast<std::uint32_t>(height));
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = 6;  // RGBA; no interlace
    if (std::fwrite(kPngSignature, 1, sizeof kPngSignature, file_) != sizeof kPngSignature)
      return false;
    if (!chunk("IHDR", ihdr, sizeof ihdr)) return false;
    started_ = deflateInit(&z_, Z_DEFAULT_COMPRESSION) == Z_OK;
    return started_;
  }

  // One row with its filter byte in front.
  bool row(const std::uint8_t* filtered, std::size_t size) {
    return pump(filtered, size, Z_NO_FLUSH);
  }

  // Z_FINISH drains what zlib still holds, so IEND can only follow the last IDAT.
  bool finish() { return pump(nullptr, 0, Z_FINISH) && chunk("IEND", nullptr, 0); }

 private:
  // PNG integers are big-endian: 540 is stored as 00 00 02 1C.
  static void putBig(std::uint8_t* at, std::uint32_t v) {
    at[0] = static_cast<std::uint8_t>(v >> 24);
    at[1] = static_cast<std::uint8_t>(v >> 16);
    at[2] = static_cast<std::uint8_t>(v >> 8);
    at[3] = static_cast<std::uint8_t>(v);
  }

  // The length field counts the data alone, while the CRC covers type and data but not the length.
  bool chunk(const char* type, const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    putBig(head, static_cast<std::uint32_t>(size));
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    // Skipped for an empty chunk: given a null buffer, crc32 returns its initial value and the
    // type's CRC would be lost.
    if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));
    std::uint8_t tail[4];
    putBig(tail, static_cast<std::uint32_t>(crc));
    return std::fwrite(head, 1, 8, file_) == 8 &&
           (size == 0 || std::fwrite(data, 1, size, file_) == size) &&
           std::fwrite(tail, 1, 4, file_) == 4;
  }

  // Output gathers in out_ across calls, so many short rows share one IDAT chunk. Only
  // Z_STREAM_ERROR is fatal; Z_BUF_ERROR just means that this round had nothing to do.
  bool pump(const std::uint8_t* in, std::size_t size, int flush) {
    z_.next_in = const_cast<Bytef*>(in);
    z_.avail_in = static_cast<uInt>(size);
    while (true) {
      z_.next_out = out_.data() + used_;
      z_.avail_out = static_cast<uInt>(out_.size() - used_);
      const int r = deflate(&z_, flush);
      if (r == Z_STREAM_ERROR) return false;
      used_ = out_.size() - z_.avail_out;
      // A full buffer has to be emptied before the next deflate call, which would otherwise have
      // no room; at the stream's end the remainder goes out too.
      if (used_ == out_.size() || (r == Z_STREAM_END && used_ > 0)) {
        if (!chunk("IDAT", out_.data(), used_)) return false;
        used_ = 0;
      }
      // A row is done only when its input is used up and room was left over. A buffer filled
      // exactly may hide pending output, so avail_out of 0 forces another round.
      if (flush == Z_FINISH ? r == Z_STREAM_END : z_.avail_in == 0 && z_.avail_out > 0) {
        return true;
      }
    }
  }

  std::FILE* file_;
  z_stream z_{};
  bool started_ = false;
  std::array<std::uint8_t, 64 * 1024> out_{};
  std::size_t used_ = 0;
};

// Picks whichever of left, above and upper-left lies nearest to a + b - c. For 10, 20, 12 the
// estimate is 18, so 20 wins. Ties go to a, then b, as decoders expect.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Filters `row` against `above` (zeros for the first row) with each of the five
// filters and leaves the one whose bytes, read as signed, sum smallest in `best`.
void filterRow(const std::uint8_t* row, const std::uint8_t* above, std::size_t stride,
               std::array<std::vector<std::uint8_t>, 5>& candidates, int& best) {
  long bestSum = -1;
  for (int f = 0; f < 5; ++f) {
    std::vector<std::uint8_t>& out = candidates[static_cast<std::size_t>(f)];
    out[0] = static_cast<std::uint8_t>(f);
    long sum = 0;
    for (std::size_t i = 0; i < stride; ++i) {
      // Four bytes back is the same channel of the pixel to the left; the first pixel has none and
      // uses 0.
      const int a = i >= 4 ? row[i - 4] : 0;
      const int b = above[i];
      const int c = i >= 4 ? above[i - 4] : 0;
      const int predicted = f == 0   ? 0
                            : f == 1 ? a
                            : f == 2 ? b
                            : f == 3 ? (a + b) / 2
                                     : paeth(a, b, c);
      // The difference wraps modulo 256, which a decoder undoes: 3 - 250 is stored as 9, and 9 +
      // 250 wraps back to 3.
      const auto v = static_cast<std::uint8_t>(row[i] - predicted);
      out[i + 1] = v;
      sum += std::abs(static_cast<int>(static_cast<std::int8_t>(v)));
    }
    // The strict comparison keeps the lower-numbered filter on a tie.
    if (bestSum < 0 || sum < bestSum) {
      bestSum = sum;
      best = f;
    }
  }
}

}  // namespace

Status writePng(const std::string& path, const RgbaImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width * image.height * 4)) {
    return Status::Fail("cannot write " + path + ": empty image");
  }
  // A new file renamed into place: a half-written picture never shows under the name,
  // and a link or someone's document of that name is never written through.
  ReplacingFile out;
  if (Status opened =
          out.create(path, std::string_view(reinterpret_cast<const char*>(kPngSignature), 8));
      !opened)
    return opened;
  const auto stride = static_cast<std::size_t>(image.width) * 4;
  const std::vector<std::uint8_t> zeros(stride, 0);
  std::array<std::vector<std::uint8_t>, 5> candidates;
  for (auto& c : candidates) c.resize(stride + 1);
  bool ok = false;
  errno = 0;
  {
    PngStream png(out.file());
    ok = png.header(image.width, image.height);
    for (int y = 0; ok && y < image.height; ++y) {
      const std::uint8_t* row = &image.pixels[static_cast<std::size_t>(y) * stride];
      const std::uint8_t* above = y > 0 ? row - stride : zeros.data();
      int best = 0;
      filterRow(row, above, stride, candidates, best);
      ok = png.row(candidates[static_cast<std::size_t>(best)].data(), stride + 1);
    }
    ok = ok && png.finish();
  }
  if (!ok) {
    const int e = errno;
    out.discard();
    return Status::Fail("cannot write " + path + (e ? std::string(": ") + std::strerror(e) : ""));
  }
  return out.close();
}

}  // namespace eng
