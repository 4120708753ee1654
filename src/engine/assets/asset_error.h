#pragma once
// Errors of content loading, as values: which file, where in it (a JSON pointer such as
// "/sounds/3/volume"), and why. Loaders return AssetResult<T>: a value, or the full
// list of what is wrong with the file, never both and never an exception.
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng {

struct AssetError {
  std::string file;      // the file as opened, or the asset name when no file was reached
  std::string jsonPath;  // JSON pointer of the offending value; empty for the whole file
  std::string reason;    // one sentence, no trailing period

  // "file: /path: reason", or "file: reason" when there is no path.
  std::string text() const;
  bool operator==(const AssetError&) const = default;
};

using AssetErrors = std::vector<AssetError>;

// Every error's text(), one per line.
std::string describe(const AssetErrors& errors);

template <class T>
class [[nodiscard]] AssetResult {
 public:
  AssetResult(T value) : value_(std::move(value)) {}
  AssetResult(AssetError error) : errors_{std::move(error)} {}
  // `errors` must not be empty.
  AssetResult(AssetErrors errors) : errors_(std::move(errors)) {}

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  // The value; calling these on a failed result is a programming error and aborts.
  const T& value() const& { return (requireValue(), *value_); }
  T& value() & { return (requireValue(), *value_); }
  T&& value() && { return (requireValue(), std::move(*value_)); }
  const T* operator->() const { return &value(); }
  const T& operator*() const { return value(); }

  // Empty when ok().
  const AssetErrors& errors() const { return errors_; }
  // describe(errors()); empty when ok().
  std::string errorText() const { return describe(errors_); }

 private:
  void requireValue() const {
    if (!value_) std::abort();
  }
  std::optional<T> value_;
  AssetErrors errors_;
};

}  // namespace eng
