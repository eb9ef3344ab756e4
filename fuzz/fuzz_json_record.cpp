// JSON text into records of every field kind (numbers, switches, strings, enums, optionals,
// nested records, lists of each): refused cleanly or read, and what is read writes back to
// text that reads to the same record.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save_data.h"
#include "engine/storage/json/json_record.h"
#include "engine/storage/list.h"
#include "services/save/game_data.h"

namespace {

enum class Kind { Own, First, Second };

struct Inner {
  float after = 0;
  int64_t big = 0;
  void Reflect(engine::Reflector& r) {
    r.f("after", after);
    r.f("big", big);
  }
};

struct Every {
  Kind kind = Kind::Own;
  int count = 0;
  double ratio = 0;
  bool on = false;
  std::string text;
  std::optional<std::string> link;
  engine::List<Kind> kinds;
  std::vector<int> numbers;
  Inner inner;
  engine::List<Inner> inners;
  std::optional<engine::List<std::string>> names;
  void Reflect(engine::Reflector& r) {
    r.f("kind", kind);
    r.f("count", count);
    r.f("ratio", ratio);
    r.f("on", on);
    r.f("text", text);
    r.f("link", link);
    r.f("kinds", kinds);
    r.f("numbers", numbers);
    r.f("inner", inner);
    r.f("inners", inners);
    r.f("names", names);
  }
};

template <class R>
void RoundTrip(std::string_view text) {
  R record;
  if (!engine::jsonrec::FromJson(text, record)) return;
  std::string once = engine::jsonrec::ToJson(record);
  R again;
  if (!engine::jsonrec::FromJson(once, again)) std::abort();
  if (engine::jsonrec::ToJson(again) != once) std::abort();
}

}  // namespace

ENGINE_ENUM_NAMES(Kind, "Own", "First", "Second")

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  RoundTrip<Every>(text);
  RoundTrip<SaveData>(text);
  RoundTrip<GameData>(text);
  return 0;
}
