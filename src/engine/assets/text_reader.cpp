/*
 * Turns a per-language JSON document into a TextTable, or into the list of what is wrong with it.
 * loadTextTable finds and parses the file, then hands the document to readTextTable, which gathers
 * faults from all fields before deciding, so one run shows an author everything to mend.
 */
#include "engine/assets/text_reader.h"

#include "engine/assets/json_file.h"

namespace eng {

namespace {

// A JSON pointer's escapes for one key ("~" and "/").
std::string pointerToken(std::string_view key) {
  std::string out;
  for (char c : key) {
    // Going character by character keeps the "~" of a fresh "~1" from being escaped again: "a/b~c"
    // becomes "a~1b~0c".
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace

bool isValidTextKey(std::string_view key) {
  if (key.empty() || key.size() > kMaxTextKeyBytes) return false;
  for (char c : key) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

AssetResult<TextTable> readTextTable(const nlohmann::json& doc, const std::string& file,
                                     const std::string& language) {
  AssetErrors errors;
  // The only fault that ends reading at once: without an object there are no fields to look into.
  if (!doc.is_object()) return AssetError{file, "", "a text file is an object"};
  for (const auto& [field, value] : doc.items()) {
    if (field != "language" && field != "texts") {
      errors.push_back({file, "/" + pointerToken(field), "unknown field"});
    }
  }
  auto lang = doc.find("language");
  if (lang == doc.end()) {
    // The type is tested first because get<std::string>() throws on a value that is not a string.
    errors.push_back({file, "/language", "missing field"});
  } else if (!lang->is_string() || lang->get<std::string>() != language) {
    errors.push_back({file, "/language", "must be \"" + language + "\", the file's name"});
  }
  TextTable::Entries entries;
  auto texts = doc.find("texts");
  if (texts == doc.end()) {
    errors.push_back({file, "/texts", "missing field"});
  } else if (!texts->is_object()) {
    errors.push_back({file, "/texts", "must be an object of key: text"});
  } else {
    for (const auto& [key, value] : texts->items()) {
      const std::string where = "/texts/" + pointerToken(key);
      if (!isValidTextKey(key)) {
        errors.push_back({file, where, "a key is 1 to 64 characters of A-Z a-z 0-9 _ ."});
      } else if (!value.is_string() || value.get<std::string>().empty()) {
        errors.push_back({file, where, "a text is a non-empty string"});
      } else {
        entries.emplace(key, value.get<std::string>());
      }
    }
  }
  // Entries that passed are dropped too when anything else failed, so callers never get a partial
  // table.
  if (!errors.empty()) return errors;
  return TextTable(language, std::move(entries));
}

AssetResult<TextTable> loadTextTable(const std::filesystem::path& folder,
                                     const std::string& language) {
  const std::filesystem::path file = folder / (language + ".json");
  auto doc = loadJsonFile(file);
  if (!doc) return doc.errors();
  return readTextTable(*doc, file.string(), language);
}

}  // namespace eng
