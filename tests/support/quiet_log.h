#pragma once
// QuietLog: while one lives, the engine log writes nothing to stderr; every line still
// goes to the ring of the current world, where a test reads it (support/log_lines.h).
// When it goes the echo is as it was before, so a quiet game fixture inside a quiet test
// leaves the test quiet. It does not empty the ring: a test that reads only its own
// lines says so with eng::Log::clear().
#include "engine/core/log.h"

class QuietLog {
 public:
  QuietLog() : echoed_(eng::Log::echo()) { eng::Log::setEcho(false); }
  ~QuietLog() { eng::Log::setEcho(echoed_); }
  QuietLog(const QuietLog&) = delete;
  QuietLog& operator=(const QuietLog&) = delete;

 private:
  bool echoed_;
};
