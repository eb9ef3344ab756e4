// The binary save reader on any bytes: the progress record and the services record. Whatever is
// read must write back and read again to the same values, and its strings must dump as JSON.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/save_data.h"
#include "engine/storage/json/json_record.h"
#include "engine/storage/nrbf/nrbf.h"
#include "services/save/game_data.h"

namespace {

template <class R>
void RoundTrip(std::string_view bytes) {
  R record;
  if (!engine::nrbf::Read(bytes, record)) return;
  std::string json = engine::jsonrec::ToJsonValue(record).dump();  // strict: valid UTF-8 only
  R again;
  if (!engine::nrbf::Read(engine::nrbf::Write(record), again)) std::abort();
  if (engine::jsonrec::ToJsonValue(again).dump() != json) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RoundTrip<SaveData>(bytes);
  RoundTrip<GameData>(bytes);
  return 0;
}
