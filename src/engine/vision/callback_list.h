#pragma once
// CallbackList: a notification that several listeners subscribe to. Listeners
// are called synchronously in subscription order. Adding or removing listeners
// while the list is being raised is safe: a listener removed during a raise is
// not called afterwards, one added during a raise is first called by the next
// raise. Raising allocates nothing.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace eng {

using CallbackId = std::uint64_t;  // 0 is never a valid id

template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;

  // Subscribes `fn`; returns the id that removes it. An empty function is refused (0).
  CallbackId add(Fn fn) {
    if (!fn) return 0;
    const CallbackId id = ++lastId_;
    entries_.push_back(Entry{id, std::move(fn)});
    return id;
  }
  // Unsubscribes; unknown or zero ids are ignored. Returns whether one was removed.
  bool remove(CallbackId id) {
    for (Entry& e : entries_) {
      if (e.id == id && e.fn) {
        e.fn = nullptr;
        dirty_ = true;
        compact();
        return true;
      }
    }
    return false;
  }
  void clear() {
    for (Entry& e : entries_) e.fn = nullptr;
    dirty_ = true;
    compact();
  }
  // Number of live subscriptions.
  std::size_t size() const {
    std::size_t n = 0;
    for (const Entry& e : entries_) n += e.fn ? 1 : 0;
    return n;
  }
  bool empty() const { return size() == 0; }

  // Calls every listener subscribed before the raise began, in subscription order.
  void raise(Args... args) {
    ++depth_;
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (entries_[i].fn) entries_[i].fn(args...);
    }
    --depth_;
    compact();
  }

 private:
  struct Entry {
    CallbackId id;
    Fn fn;
  };
  void compact() {
    if (depth_ > 0 || !dirty_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    dirty_ = false;
  }
  std::vector<Entry> entries_;
  CallbackId lastId_ = 0;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace eng
