/*
 * Keeps callbacks in the order they were added and runs them from a copy of the list, holding
 * owners as handles so that a destroyed one can be noticed.
 */
#include "game/services/notification.h"

void Notification::add(eng::Component* owner, std::string method, std::function<void()> fn) {
  // hasOwner tells an entry added without an owner, which still runs, from one whose owner has
  // died.
  entries_.push_back(Entry{owner ? owner->handle() : eng::Handle{}, owner != nullptr,
                           std::move(method), std::move(fn)});
}

void Notification::remove(eng::Component* owner, const std::string& method) {
  const eng::Handle h = owner ? owner->handle() : eng::Handle{};
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    if (it->owner == h && it->method == method) {
      // base() points one past the reverse iterator's element, so step once first.
      entries_.erase(std::next(it).base());
      return;
    }
  }
}

void Notification::raise() const {
  const std::vector<Entry> snapshot = entries_;
  for (const Entry& e : snapshot) {
    if (e.hasOwner && !eng::resolveHandle(e.owner)) continue;
    if (e.fn) e.fn();
  }
}

std::vector<std::string> Notification::describe() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_) {
    auto* c = static_cast<eng::Component*>(eng::resolveHandle(e.owner));
    out.push_back((c ? c->typeName() : std::string(e.hasOwner ? "<gone>" : "")) + "." + e.method);
  }
  return out;
}
