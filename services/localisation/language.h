// One language of the packaged language table: its name (upper case) and the text of each
// English key in that language. The table's format and the way it is read are TextReader's.
#pragma once

#include <string>
#include <unordered_map>

namespace Localization {

class Language {
 public:
  std::string name;                                           // upper case, trimmed
  std::unordered_map<std::string, std::string> keyValuePair;  // English key -> text

  Language() = default;
  explicit Language(std::string languageName) : name(std::move(languageName)) {}

  // Adds the text of a key; a key that already has a text keeps it (the first row wins).
  void SetKeyValue(const std::string& key, const std::string& text);
  bool HasKey(const std::string& key) const { return keyValuePair.count(key) != 0; }
  // The text of a key, or "" when the key is absent.
  const std::string& ValueOfKey(const std::string& key) const;
};

}  // namespace Localization
