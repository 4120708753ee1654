#include "engine/ui/text_measurer.h"

#include <algorithm>

#include "engine/core/utf8.h"

namespace eng {

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp = 0;
    const std::size_t len = decodeUtf8Sequence(s.substr(i), cp);
    if (len == 0) {
      out.push_back(0xFFFD);
      ++i;  // resynchronise on the next byte
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  return out;
}

bool isWideGlyph(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) ||  // hangul jamo
         (c >= 0x2E80 && c <= 0xA4CF) ||  // CJK radicals .. Yi, includes kana and ideographs
         (c >= 0xAC00 && c <= 0xD7A3) ||  // hangul syllables
         (c >= 0xF900 && c <= 0xFAFF) ||  // CJK compatibility ideographs
         (c >= 0xFE30 && c <= 0xFE4F) ||  // CJK compatibility forms
         (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
         (c >= 0xFFE0 && c <= 0xFFE6) ||  // full-width signs
         (c >= 0x20000 && c <= 0x3FFFD);  // supplementary ideographs
}

glm::vec2 ApproximateTextMeasurer::measure(const std::string& utf8, float fontSize) const {
  if (utf8.empty() || !(fontSize > 0.0f)) return glm::vec2(0.0f);
  float widest = 0.0f;
  float line = 0.0f;
  int lines = 1;
  for (char32_t c : decodeUtf8(utf8)) {
    if (c == U'\n') {
      widest = std::max(widest, line);
      line = 0.0f;
      ++lines;
      continue;
    }
    if (c == U'\r') continue;
    line += isWideGlyph(c) ? kWideEm : kNarrowEm;
  }
  widest = std::max(widest, line);
  return glm::vec2(widest, static_cast<float>(lines) * kLineEm) * fontSize;
}

}  // namespace eng
