#pragma once
// TextTable: the player-facing texts of one language, each under one key. Code and
// layouts name a text by its key; the table of the chosen language gives the words.
//
// A text may hold placeholders "{name}", filled by format(): "广告播放中… {n} 秒".
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class TextTable {
 public:
  using Entries = std::map<std::string, std::string, std::less<>>;

  TextTable() = default;
  TextTable(std::string language, Entries entries)
      : language_(std::move(language)), entries_(std::move(entries)) {}

  // The language code this table holds ("zh", "en"); empty for an empty table.
  const std::string& language() const { return language_; }
  const Entries& entries() const { return entries_; }
  bool has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

  // The text of `key`, or the key itself when the table has none (content checked at
  // load always has it; a bare table in a test shows its keys).
  std::string get(std::string_view key) const;

  // get(key) with each "{name}" replaced by its value; a placeholder with no value given
  // stays as written.
  std::string format(std::string_view key,
                     const std::vector<std::pair<std::string, std::string>>& values) const;

 private:
  std::string language_;
  Entries entries_;
};

}  // namespace eng
