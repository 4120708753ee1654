#pragma once
// Text that leaves the program (log lines, JSON dumps, messages) must be valid UTF-8:
// names and codes arrive from files, scripts and the command line unchecked.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// Length of the well-formed UTF-8 sequence at the start of `s`, or 0 when it is
// malformed (a stray continuation byte, a truncated, overlong or surrogate form).
std::size_t utf8SequenceLength(std::string_view s);
// The same, also giving the code point of a well-formed sequence in `cp`.
std::size_t decodeUtf8Sequence(std::string_view s, char32_t& cp);

// `s` with each malformed byte replaced by U+FFFD.
std::string validUtf8(std::string_view s);

// validUtf8(s), cut on a character boundary to at most `maxBytes` bytes of the original
// followed by "..." when it was longer.
std::string shortenedUtf8(std::string_view s, std::size_t maxBytes);

}  // namespace eng
