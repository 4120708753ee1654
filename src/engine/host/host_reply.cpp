/*
 * Carries replies from the posting threads to the main thread through a deque guarded by one
 * mutex, and names reply kinds for log lines.
 */
#include "engine/host/host_reply.h"

namespace eng {

const char* hostReplyKindName(HostReply::Kind kind) {
  switch (kind) {
    case HostReply::Kind::RewardedVideoResult:
      return "rewarded video result";
    case HostReply::Kind::InitSucceeded:
      return "init succeeded";
    case HostReply::Kind::InitFailed:
      return "init failed";
    case HostReply::Kind::LoginSucceeded:
      return "login succeeded";
    case HostReply::Kind::LoginFailed:
      return "login failed";
    case HostReply::Kind::LoggedOut:
      return "logged out";
    case HostReply::Kind::AccountSwitched:
      return "account switched";
    case HostReply::Kind::Toast:
      return "toast";
  }
  // Reached only by a value outside the enum, since each enumerator returns above.
  return "unknown";
}

void HostReplyQueue::post(HostReply reply) {
  std::lock_guard lock(mutex_);
  replies_.push_back(std::move(reply));
}

// Moves the whole batch out under the lock, so the caller works through it with the mutex free. A
// listener that causes another post() while handling a reply therefore does not deadlock.
std::vector<HostReply> HostReplyQueue::takeAll() {
  std::lock_guard lock(mutex_);
  std::vector<HostReply> out(std::make_move_iterator(replies_.begin()),
                             std::make_move_iterator(replies_.end()));
  replies_.clear();
  return out;
}

std::size_t HostReplyQueue::size() const {
  std::lock_guard lock(mutex_);
  return replies_.size();
}

}  // namespace eng
