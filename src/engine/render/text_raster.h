#pragma once
// Text set in the game's font with SDL2_ttf: measurement for layout and coverage
// bitmaps for the renderer. One face of the file stays open and is set to each
// use's pixel size and weight: a face open per size and weight kept its own copy of
// the font's tables and hinting data, about 0.4 MB each for this collection, and the
// game's labels use eighteen of them. The file is checked once, up front.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/result.h"
#include "engine/ui/text.h"
#include "engine/ui/text_measurer.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

// A label's coverage: one byte per pixel (0 = empty, 255 = solid), top row first.
struct TextBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;
};

class TextRasterizer {
 public:
  // The CJK font every label of the game is set in (face 0 of the collection).
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
  static constexpr int kMinPixelSize = 1;
  static constexpr int kMaxPixelSize = 512;

  // Checks that the font opens; fails naming the file and the package that provides
  // it otherwise.
  static Result<std::unique_ptr<TextRasterizer>> open(const std::string& fontPath);
  TextRasterizer() = default;  // not usable; use open()
  ~TextRasterizer();
  TextRasterizer(const TextRasterizer&) = delete;
  TextRasterizer& operator=(const TextRasterizer&) = delete;

  // Pixel size of `utf8` ('\n' separated lines): widest line by the line count times
  // the line height. Sizes are clamped to [kMinPixelSize, kMaxPixelSize].
  glm::ivec2 measure(const std::string& utf8, int pixelSize, bool bold);
  // Renders the lines of `utf8` aligned inside their common width; an empty text
  // gives an empty bitmap. False only when the font fails (logged).
  bool rasterize(const std::string& utf8, int pixelSize, bool bold, TextAlign align,
                 TextBitmap& out);

 private:
  // The face set to `pixelSize` (clamped) and weight; null when it fails (logged).
  TTF_Font* font(int pixelSize, bool bold);

  std::string path_;
  bool ttfInit_ = false;
  TTF_Font* face_ = nullptr;
  int faceSize_ = 0;
  bool faceBold_ = false;
};

// The layout measurer backed by the real font: sizes in canvas units at the
// label's font size.
class FontTextMeasurer : public TextMeasurer {
 public:
  explicit FontTextMeasurer(std::shared_ptr<TextRasterizer> rasterizer)
      : rasterizer_(std::move(rasterizer)) {}
  glm::vec2 measure(const std::string& utf8, float fontSize) const override;

 private:
  std::shared_ptr<TextRasterizer> rasterizer_;
};

}  // namespace eng
