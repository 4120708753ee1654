#pragma once
// Text measurement for layout (content-size fitting, toasts). The headless build
// uses the approximate measurer; the renderer installs one backed by the real font
// through UiSystem::setTextMeasurer.
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class TextMeasurer {
 public:
  virtual ~TextMeasurer() = default;
  // Size in canvas units of `utf8` set at `fontSize` units: width of the widest line,
  // height of all lines ('\n' separated). Empty text measures {0, 0}.
  virtual glm::vec2 measure(const std::string& utf8, float fontSize) const = 0;
};

// Font-free estimate: CJK and full-width glyphs 1.0 em wide, other glyphs 0.55 em,
// lines 1.2 em tall. Malformed UTF-8 counts one narrow glyph per bad byte.
class ApproximateTextMeasurer : public TextMeasurer {
 public:
  static constexpr float kWideEm = 1.0f;
  static constexpr float kNarrowEm = 0.55f;
  static constexpr float kLineEm = 1.2f;
  glm::vec2 measure(const std::string& utf8, float fontSize) const override;
};

// Code points of `utf8`; each malformed or truncated sequence gives one U+FFFD per
// byte consumed, so no input can read past its end.
std::vector<char32_t> decodeUtf8(std::string_view utf8);
// True for code points drawn full-width (CJK ideographs, kana, hangul, full-width forms).
bool isWideGlyph(char32_t c);

}  // namespace eng
