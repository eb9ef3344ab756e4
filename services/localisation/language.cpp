/*
 * Fills and searches one language's key map; a missing key yields a reference to one shared empty
 * string, valid after the call.
 */
#include "services/localisation/language.h"

namespace Localization {

void Language::SetKeyValue(const TableKey& key, const std::string& text) {
  if (keyValuePair.find(key.text()) == keyValuePair.end()) keyValuePair.emplace(key, text);
}

const std::string& Language::ValueOfKey(const std::string& key) const {
  static const std::string kEmpty;
  auto it = keyValuePair.find(key);
  return it == keyValuePair.end() ? kEmpty : it->second;
}

}  // namespace Localization
