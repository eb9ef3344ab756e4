// Language tables: the packaged text resource "MultiLanguageData" read by the table reader when
// it is created in a fresh runtime. Any text is a table: one language per header cell after the
// title, each named trimmed and in upper case, and every key that a row gives a language has
// that row's (or an earlier row's) text; lookups of other keys and languages give "".
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/engine.h"
#include "fuzz/data_folder.h"
#include "services/localisation/language_handler.h"
#include "services/localisation/text_reader.h"

namespace {

bool Clean(const std::string& name) {
  if (!name.empty() && (std::isspace(static_cast<unsigned char>(name.front())) ||
                        std::isspace(static_cast<unsigned char>(name.back()))))
    return false;
  for (char c : name)
    if (std::islower(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const std::string& t = fuzz::MakeDataFolder("ballgame-fuzz-language");
  std::filesystem::create_directories(t + "/resources");
  std::ofstream(t + "/scenes/index.json") << R"({"scenes": ["Start"]})";
  std::ofstream(t + "/scenes/Start.json") << R"({"objects": []})";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Runtime::Reset();
  std::ofstream(fuzz::DataFolder() + "/resources/MultiLanguageData.tsv", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto* reader =
      engine::GameObject::Create("TextReader")->AddComponent<Localization::TextReader>();
  if (Localization::TextReader::Instance.get() != reader) std::abort();
  const auto& languages = reader->allLanguages;
  if (Localization::TextReader::numberOfLanguages != static_cast<int>(languages.size()) ||
      reader->allLangCombinedText.size() != size || reader->splitTextsIntoLines.empty())
    std::abort();
  for (const auto& language : languages)
    if (!Clean(language.name)) std::abort();
  // Each row's key in each language: its text, or none for a language the row is too short for.
  const auto& lines = reader->splitTextsIntoLines;
  for (size_t i = 1; i < lines.size() && i < 64; ++i) {
    auto cells = Localization::SplitAt(lines[i], '\t');
    for (size_t j = 0; j < languages.size() && j + 1 < cells.size() && j < 16; ++j)
      if (!languages[j].HasKey(cells[0])) std::abort();
  }
  // The lookups of every service message stay within the table.
  const std::string key = lines.size() > 1 ? Localization::SplitAt(lines[1], '\t')[0] : "";
  (void)LanguageHandler::GetCurrentLanguageText(key);
  if (!languages.empty()) (void)languages.back().ValueOfKey("\x01 no such key");
  return 0;
}
