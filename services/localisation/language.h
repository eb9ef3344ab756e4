// One language of the packaged language table: its name (upper case) and the text of each
// English key in that language. The table's format and the way it is read are TextReader's.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Localization {

// A key of the table: one copy of its text, shared by every language that has it (a table of
// long keys in many languages would otherwise hold each key once per language).
class TableKey {
 public:
  explicit TableKey(std::string text)
      : text_(std::make_shared<const std::string>(std::move(text))) {}
  const std::string& text() const { return *text_; }
  operator const std::string&() const { return *text_; }

 private:
  std::shared_ptr<const std::string> text_;
};

// Hashing and comparing keys by their text, so that a lookup by a plain string copies nothing.
struct TableKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  size_t operator()(const TableKey& k) const { return (*this)(std::string_view(k.text())); }
};
struct TableKeyEqual {
  using is_transparent = void;
  static std::string_view View(std::string_view s) { return s; }
  static std::string_view View(const TableKey& k) { return k.text(); }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return View(a) == View(b);
  }
};

class Language {
 public:
  std::string name;  // upper case, trimmed
  // English key -> text
  std::unordered_map<TableKey, std::string, TableKeyHash, TableKeyEqual> keyValuePair;

  Language() = default;
  explicit Language(std::string languageName) : name(std::move(languageName)) {}

  // Adds the text of a key; a key that already has a text keeps it (the first row wins).
  void SetKeyValue(const TableKey& key, const std::string& text);
  void SetKeyValue(const std::string& key, const std::string& text) {
    SetKeyValue(TableKey(key), text);
  }
  bool HasKey(const std::string& key) const { return keyValuePair.count(key) != 0; }
  // The text of a key, or "" when the key is absent.
  const std::string& ValueOfKey(const std::string& key) const;
};

}  // namespace Localization
