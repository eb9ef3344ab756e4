// A scene value that must stay secret (an access token, an SDK's developer key): scene data and
// scenario overrides set it as a plain string, but every dump of the field (the runner's probes
// and state lines, stored records) shows only whether it is set. Code reads the text with
// `value`; never log it.
#pragma once

#include <string>

#include "engine/core/reflect.h"

namespace engine {

struct SecretText {
  std::string value;
  bool empty() const { return value.empty(); }
};

template <>
struct FieldCodec<SecretText> {
  static void Load(const json& j, SecretText& v, LoadContext&) {
    if (!j.is_string()) ThrowTypeError("a string", j);
    v.value = j.get<std::string>();
  }
  static json Dump(const SecretText& v) { return v.empty() ? "" : "(hidden)"; }
  static void Remap(SecretText&, const RemapContext&) {}
};

}  // namespace engine
