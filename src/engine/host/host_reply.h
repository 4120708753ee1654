#pragma once
// HostReplyQueue: the one way a host's answers reach the game. Any thread may post;
// only the main thread takes, at the host system's fixed point of the loop.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

struct HostReply {
  enum class Kind {
    RewardedVideoResult,  // text: the result code
    InitSucceeded,
    InitFailed,
    LoginSucceeded,
    LoginFailed,
    LoggedOut,
    AccountSwitched,
    Toast,  // text: the message the host's interface thread hands back for display
  };
  Kind kind = Kind::RewardedVideoResult;
  std::string text;
};

// Lower-case name of a reply kind, for logs ("rewarded video result", "toast").
const char* hostReplyKindName(HostReply::Kind kind);

class HostReplyQueue {
 public:
  // Thread-safe; replies keep their posting order.
  void post(HostReply reply);
  // Takes every reply posted so far, oldest first (main thread).
  std::vector<HostReply> takeAll();
  std::size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::deque<HostReply> replies_;
};

}  // namespace eng
