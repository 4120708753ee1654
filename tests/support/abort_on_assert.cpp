// Linked into every test executable (not through a library, so it is never dropped):
// a failed ENG_ASSERT stops the test instead of logging and carrying on, whatever
// the build type. See engine/core/assert.h.
#include "engine/core/assert.h"

namespace {

[[maybe_unused]] const bool kAbortOnAssert = [] {
  eng::setAssertMode(eng::AssertMode::Abort);
  return true;
}();

}  // namespace
