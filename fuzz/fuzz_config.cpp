// Configuration bodies (the remote answer or the packaged file) into the services' records:
// refused with one error line or read, every ad network and showing type in range after the
// read, the fixed values written over the record on its holder in a fresh runtime, and what is
// held writes back to text that reads to the same record. The same text as the start scene's
// common record is read and written back too.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/storage/json/json_record.h"
#include "services/config/server_data_handler.h"

namespace {

bool InRange(const std::vector<ADS>& list) {
  for (ADS a : list)
    if (static_cast<int>(a) < 0 || static_cast<int>(a) >= kAdsCount) return false;
  return true;
}

bool InRange(ADSHOWINGTYPE t) {
  return static_cast<int>(t) >= 0 && static_cast<int>(t) < kAdShowingTypeCount;
}

template <class R>
void WritesBack(const R& record) {
  std::string once = engine::jsonrec::ToJson(record);
  R again;
  if (!engine::jsonrec::FromJson(once, again)) std::abort();
  if (engine::jsonrec::ToJson(again) != once) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::Log::SetSink([](engine::LogLevel, const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (auto record = ServerDataHandler::ParseBaseData(text, "'fuzz'")) {
    const BaseData& b = *record;
    if (!InRange(b.InterstitialAdsShowingType) || !InRange(b.RewardedAdsShowingType) ||
        !InRange(b.MenuAds) || !InRange(b.VideoAds) || !InRange(b.RewardVideoAds) ||
        !InRange(b.InterstitialAds))
      std::abort();
    engine::Runtime::Reset();
    auto* holder = engine::GameObject::Create("PluginManager")->AddComponent<ServerDataHandler>();
    holder->FacebookShareLink = "https://share.example/fixed";
    holder->BaseData = std::move(*record);
    holder->ApplyFixedValues();
    if (!holder->isInitilized ||
        holder->BaseData.Share.FacebookShare != holder->FacebookShareLink ||
        holder->BaseData.InterstitialAdsShowingType != ADSHOWINGTYPE::BACKUP_ROTATIONAL)
      std::abort();
    WritesBack(holder->BaseData);
  }
  CommonData common;
  if (engine::jsonrec::FromJson(text, common)) WritesBack(common);
  return 0;
}
