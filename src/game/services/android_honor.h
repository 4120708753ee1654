#pragma once
// The channel-code table and the channel code of the running build.
#include <string>

#include "game/services/honor.h"

class AndroidHonor {
 public:
  static inline const std::string DefHonor = "1000";
  static inline const std::string XIAOMI = "1005";
  static inline const std::string OPPO = "1007";
  static inline const std::string VIVO = "1008";
  static inline const std::string HUAWEI = "1012";
  static inline const std::string OTHER = "1238";

  // The running build's channel code; empty until the ad facade's first frame (the
  // run state's, one per game).
  static std::string& Honornumber();

  // Code of the Honor value i; any value outside the enumeration gives "1007".
  static std::string DHonor(int i);

  // What a channel code decides (the rows of the table; any other text, including a
  // code that is not a number, takes the last row).
  struct Flags {
    bool debug = false;     // no request reaches the host
    bool contact = true;    // S_contact
    bool openGame = false;  // S_openGame
    bool nativeAd = false;  // NativeAd may reach the host
  };
  static Flags FlagsOf(const std::string& code);
  // True when `code` is the decimal text of a 32-bit integer ("-12", "1007").
  static bool IsDecimalCode(const std::string& code);
};
