// The reader of the packaged language table: reads it once when created and keeps it for the
// whole run (its object survives scene loads). The table is tab-separated text: lines end at
// each line feed (a carriage return stays part of the line), cells at each tab. Line 0 is the
// header: a title, then one cell per language (its name, trimmed and upper-cased). Every further
// line is a row: the English key, then the key's text in each language in header order. Within
// a language the first row of a key wins. A row shorter than the header gives the languages it
// lacks no text for that key.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/assets.h"
#include "services/localisation/language.h"

namespace Localization {

class TextReader : public engine::Behaviour {
 public:
  static inline engine::Ref<TextReader> Instance;  // set at creation
  static inline int numberOfLanguages = 0;         // the table's language columns

  std::string resourceFileName = "MultiLanguageData";  // scene value: the packaged text resource
  engine::Ref<engine::TextAsset> multiLanguageTextAsset;
  std::string allLangCombinedText;
  std::vector<std::string> splitTextsIntoLines;
  std::vector<Language> allLanguages;  // in column order

  // Reads a whole table text into `allLanguages` (and the lines); returns the language count.
  int ReadTable(const std::string& text);

  void Awake() override;
  void Reflect(engine::Reflector& r) override;
};

// Cuts `text` at each `separator`; an empty text is one empty part.
std::vector<std::string> SplitAt(const std::string& text, char separator);

}  // namespace Localization
