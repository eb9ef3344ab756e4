/*
 * Loads the language table and turns its columns into Language objects. Awake publishes the
 * reader, loads the asset and hands its text to ReadTable, which builds the languages from the
 * header and then fills them row by row. Other code finds a language by its position in
 * allLanguages.
 */
#include "services/localisation/text_reader.h"

#include <cctype>

namespace Localization {

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    // Splitting "a,b," at the comma gives "a", "b" and a final empty part.
    start = end + 1;
  }
}

namespace {

std::string LanguageName(const std::string& cell) {
  // The carriage return matters: with CRLF line ends it would stick to the last language name and
  // defeat lookups by name.
  const char* kSpace = " \t\r\n\f\v";
  size_t first = cell.find_first_not_of(kSpace);
  if (first == std::string::npos) return "";
  size_t last = cell.find_last_not_of(kSpace);
  std::string name = cell.substr(first, last - first + 1);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

int TextReader::ReadTable(const std::string& text) {
  allLangCombinedText = text;
  splitTextsIntoLines = SplitAt(text, '\n');
  allLanguages.clear();
  std::vector<std::string> header = SplitAt(splitTextsIntoLines[0], '\t');
  // SplitAt returns at least one part, so this can't go below zero: a title and two names make 3
  // cells and n = 2, an empty text gives n = 0.
  const size_t n = header.size() - 1;
  allLanguages.reserve(n);
  for (size_t j = 1; j <= n; ++j) allLanguages.emplace_back(LanguageName(header[j]));
  for (size_t i = 1; i < splitTextsIntoLines.size(); ++i) {
    std::vector<std::string> cells = SplitAt(splitTextsIntoLines[i], '\t');
    const TableKey key(std::move(cells[0]));
    // Stops at the shorter of header and row. A blank last line has one cell and adds nothing.
    for (size_t j = 0; j < n && j + 1 < cells.size(); ++j)
      allLanguages[j].SetKeyValue(key, cells[j + 1]);
  }
  numberOfLanguages = static_cast<int>(n);
  return numberOfLanguages;
}

void TextReader::Awake() {
  Instance.Reset(this);
  engine::KeepAcrossLoads(&gameObject());
  multiLanguageTextAsset.Reset(engine::Assets::Load<engine::TextAsset>(resourceFileName));
  if (!multiLanguageTextAsset) {
    engine::Log::Error("Language table \"" + resourceFileName +
                       "\" not found: every localised text is empty");
    // Leaves a valid table of zero languages, so lookups return an empty text.
    ReadTable("");
    return;
  }
  if (ReadTable(multiLanguageTextAsset->text()) == 0)
    engine::Log::Error("Language table \"" + resourceFileName +
                       "\" names no language in its header: every localised text is empty");
}

void TextReader::Reflect(engine::Reflector& r) {
  Behaviour::Reflect(r);
  r.f("resourceFileName", resourceFileName);
}

}  // namespace Localization

REGISTER_COMPONENT_AS(Localization::TextReader, "TextReader");
