#pragma once
// A class-wide notification: an ordered list of parameterless callbacks.
//
// A raise walks the list as it stood when the raise began, so callbacks that add or
// remove subscriptions change only later raises. The same callback added twice is
// called twice; removal takes out its last occurrence only. A callback whose owning
// component has been destroyed without removing itself is skipped rather than called
// into a dead object.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

class Notification {
 public:
  // Appends `fn`, identified by its owner and a method name for removal.
  void add(eng::Component* owner, std::string method, std::function<void()> fn);
  // Removes the last occurrence of (owner, method); nothing when absent.
  void remove(eng::Component* owner, const std::string& method);
  void raise() const;
  std::size_t count() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  // "Owner.method" of each entry, in order (for logs and tests).
  std::vector<std::string> describe() const;

 private:
  struct Entry {
    eng::Handle owner;
    bool hasOwner;
    std::string method;
    std::function<void()> fn;
  };
  std::vector<Entry> entries_;
};
