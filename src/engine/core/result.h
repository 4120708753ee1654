#pragma once
// How the engine reports a failure that is not a programming error (a file that cannot
// be written, a window that cannot open, a navmesh that cannot be built): as a value,
// never an exception and never an out-parameter.
//
//   Status      an operation that gives nothing back: ok, or the reason it failed.
//   Result<T>   an operation that gives a T back: the T, or the reason; never both.
//
// A reason is one sentence without a trailing period, meant for a log line or an error
// the player or a developer reads ("cannot create shot.png: Permission denied").
// Two richer results keep their own types because callers need more than a reason:
// AssetResult<T> (assets/asset_error.h: every fault of a content file or recipe, each
// with its file and JSON path; the same shape as Result<T>, with errors() for the list)
// and NavStatus (nav/nav_path.h: a query's outcome, where a partial path is a result,
// not a failure).
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace eng {

class [[nodiscard]] Status {
 public:
  // Success.
  Status() = default;
  static Status Ok() { return {}; }
  // A failure for `reason` (an empty reason still fails, as "unknown error").
  static Status Fail(std::string reason) {
    Status s;
    s.failed_ = true;
    s.reason_ = reason.empty() ? "unknown error" : std::move(reason);
    return s;
  }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // The reason; empty when ok().
  const std::string& error() const { return reason_; }

 private:
  bool failed_ = false;
  std::string reason_;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}
  // A failed result; `failure` must not be ok() (an ok Status here aborts).
  Result(Status failure) : failure_(std::move(failure)) {
    if (failure_.ok()) std::abort();
  }

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The reason; empty when ok().
  const std::string& error() const { return failure_.error(); }
  // The outcome without the value.
  const Status& status() const { return failure_; }

  // The value; calling these on a failed result is a programming error and aborts.
  const T& value() const& { return (requireValue(), *value_); }
  T& value() & { return (requireValue(), *value_); }
  T&& value() && { return (requireValue(), std::move(*value_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  // The value, or `fallback` when failed.
  T valueOr(T fallback) const& { return value_ ? *value_ : std::move(fallback); }

 private:
  void requireValue() const {
    if (!value_) std::abort();
  }
  std::optional<T> value_;
  Status failure_;
};

}  // namespace eng
