/*
 * Turns enumeration values into channel codes and codes into feature switches, and hands out the
 * run's own code by reference, so callers can assign through it.
 */
#include "game/services/android_honor.h"

#include <charconv>
#include <cstdint>

#include "game/services/run_state.h"

namespace {
struct Channel {
  std::string code;
};
}  // namespace

std::string& AndroidHonor::Honornumber() { return RunState::Current().part<Channel>().code; }

std::string AndroidHonor::DHonor(int i) {
  switch (static_cast<Honor>(i)) {
    case Honor::XIAOMI:
      return XIAOMI;
    case Honor::OPPO:
      return OPPO;
    case Honor::VIVO:
      return VIVO;
    case Honor::HUAWEI:
      return HUAWEI;
    case Honor::OTHER:
      return OTHER;
  }
  // Reached when i matches no enumerator, since the switch has no default.
  return OPPO;
}

AndroidHonor::Flags AndroidHonor::FlagsOf(const std::string& code) {
  Flags f;
  f.debug = code == DefHonor;
  f.contact = code != XIAOMI && code != HUAWEI;
  f.openGame = code == OPPO;
  f.nativeAd = code == XIAOMI || code == OPPO;
  return f;
}

bool AndroidHonor::IsDecimalCode(const std::string& code) {
  if (code.empty()) return false;
  std::int32_t value = 0;
  const char* end = code.data() + code.size();
  auto [ptr, ec] = std::from_chars(code.data(), end, value);
  // Both tests are needed: "12a" parses as 12 but stops short of the end, while "99999999999"
  // overflows and sets ec.
  return ec == std::errc() && ptr == end;
}
