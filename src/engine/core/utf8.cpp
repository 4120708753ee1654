/*
 * Turns bytes of unknown quality into well-formed UTF-8. One strict decoder judges the sequence at
 * the front of a view, and the string builder walks the text with it, advancing one byte past
 * anything rejected.
 */
#include "engine/core/utf8.h"

#include <algorithm>

namespace eng {

namespace {
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
}

std::size_t utf8SequenceLength(std::string_view s) {
  char32_t cp = 0;
  return decodeUtf8Sequence(s, cp);
}

std::size_t decodeUtf8Sequence(std::string_view s, char32_t& cp) {
  if (s.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(s[0]);
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  std::size_t len = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4;
    cp = b0 & 0x07;
  } else {
    return 0;
  }
  if (s.size() < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Smallest code point for each length, which rejects overlong forms: C0 80 decodes to 0, below
  // the two-byte minimum 0x80.
  static constexpr char32_t kMinFor[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMinFor[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

// With the whole size as the limit the cut is never reached, so no "..." is added.
std::string validUtf8(std::string_view s) { return shortenedUtf8(s, s.size()); }

std::string shortenedUtf8(std::string_view s, std::size_t maxBytes) {
  std::string out;
  out.reserve(std::min(s.size(), maxBytes) + 3);
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t len = utf8SequenceLength(s.substr(i));
    // A malformed byte counts as one original byte against maxBytes, though its replacement takes
    // three in the output.
    const std::size_t step = len == 0 ? 1 : len;
    if (i + step > maxBytes) break;
    if (len == 0)
      out.append(kReplacement);
    else
      out.append(s.substr(i, len));
    i += step;
  }
  if (i < s.size()) out.append("...");
  return out;
}

}  // namespace eng
