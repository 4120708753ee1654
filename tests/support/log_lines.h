#pragma once
// What tests ask of the log ring of the current world (or of the process when none is).
#include <cstddef>
#include <string>
#include <string_view>

// Lines among the last `depth` that contain `part` (and `also`, when given).
std::size_t LogCount(std::string_view part, std::size_t depth = 200, std::string_view also = {});
// True when one of the last `depth` lines contains `part` (and `also`, when given).
bool LogMentions(std::string_view part, std::size_t depth = 200, std::string_view also = {});
// Lines among the last `depth` that are exactly `line` once their level prefix ("I ",
// "W ", "E ") is set aside.
std::size_t LoggedLines(std::string_view line, std::size_t depth = 200);
