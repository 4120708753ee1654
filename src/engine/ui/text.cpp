/*
 * Finds field changes lazily, by comparing with the values seen at the last query, so several
 * writes between two queries count once.
 */
#include "engine/ui/text.h"

namespace eng {

void Text::refresh() const {
  const bool shapeChanged = !seenAny_ || seenText_ != text || seenSize_ != fontSize ||
                            seenAlign_ != align || seenBold_ != bold;
  const bool colorChanged = !seenAny_ || seenColor_ != color;
  if (shapeChanged) {
    ++shapeRevision_;
    seenText_ = text;
    seenSize_ = fontSize;
    seenAlign_ = align;
    seenBold_ = bold;
  }
  // A shape change raises both counters, a recolour only this one.
  if (shapeChanged || colorChanged) {
    ++revision_;
    seenColor_ = color;
  }
  seenAny_ = true;
}

std::uint64_t Text::revision() const {
  refresh();
  return revision_;
}

std::uint64_t Text::shapeRevision() const {
  refresh();
  return shapeRevision_;
}

}  // namespace eng
