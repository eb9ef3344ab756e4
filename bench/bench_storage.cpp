// Stored formats: the progress record through the binary object format (bytes and files), and
// the parse of a remote-configuration-sized JSON text into its record.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/storage/json/json_record.h"
#include "engine/storage/nrbf/nrbf.h"
#include "tests/engine/stored_records.h"

namespace {

using engine::List;
namespace nrbf = engine::nrbf;

// Builds the record used by all four progress benchmarks, so that their times refer to the same
// payload and can be compared.
storetest::Progress SampleProgress() {
  storetest::Progress p;
  p.levelsCompleted = 23;
  p.TotalCoinsCollected = 1234;
  p.skyindex = 4;
  p.bgmstate = p.hapticState = p.tutorialcheck = true;
  p.ballindex = 3;
  // Appends ten values that alternate 0, 1, 0, 1 and so on, so the record carries a list as well
  // as single fields.
  for (int i = 0; i < 10; ++i) p.ballsUnlocked->Add(i % 2);
  return p;
}

// The record is built once, outside the loop, so that only the encoding is timed. DoNotOptimize
// keeps the compiler from dropping a result that nothing reads.
void BM_ProgressWrite(benchmark::State& state) {
  auto p = SampleProgress();
  for (auto _ : state) benchmark::DoNotOptimize(nrbf::Write(p));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressWrite);

void BM_ProgressRead(benchmark::State& state) {
  // Encoded before the loop, so the timed part holds decoding alone.
  const std::string bytes = nrbf::Write(SampleProgress());
  for (auto _ : state) {
    // A new record for each pass, so that a read does not start from what the previous pass left
    // in the lists. Building and destroying it is part of the measured time.
    storetest::Progress p;
    if (!nrbf::Read(bytes, p)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressRead);

// The process id keeps two benchmark processes running at once from using the same file. Within
// one process both file benchmarks share the path, which works because they run one after the
// other and remove the file when done.
std::string BenchPath() {
  return (std::filesystem::temp_directory_path() /
          ("bench_storage_" + std::to_string(::getpid()) + "SaveData.sd"))
      .string();
}

// Includes the flush to disk that makes the write crash-safe.
void BM_ProgressWriteFile(benchmark::State& state) {
  auto p = SampleProgress();
  const std::string path = BenchPath();
  // The path stays the same, so after the first pass a write meets the file of the pass before it.
  for (auto _ : state) {
    if (!nrbf::WriteFile(path, p)) state.SkipWithError("write failed");
  }
  // Removed after the loop, so that the deletion is not timed.
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressWriteFile)->Unit(benchmark::kMicrosecond);

void BM_ProgressReadFile(benchmark::State& state) {
  const std::string path = BenchPath();
  // Written once before the loop, so that the passes time only opening, reading and decoding.
  nrbf::WriteFile(path, SampleProgress());
  for (auto _ : state) {
    storetest::Progress p;
    if (!nrbf::ReadFile(path, p)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p);
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressReadFile)->Unit(benchmark::kMicrosecond);

// ---- a configuration record of the remote configuration's shape ----
enum class Ads { Own, Engine, First, Second, Third, Fourth, Fifth, Sixth, None };
// The text below gives this as a number counted from 0 in declaration order, so its 1 stands for
// Rotational. Ads works the same way: the [2, 0] of MenuAds stands for First and Own. Reordering
// the names changes what the text means.
enum class Showing { Normal, Rotational, BackupRotational };

struct Share {
  std::string FacebookShare, WhatsAppShare, TwitterShare;
  void Reflect(engine::Reflector& r) {
    r.f("FacebookShare", FacebookShare);
    r.f("WhatsAppShare", WhatsAppShare);
    r.f("TwitterShare", TwitterShare);
  }
};
struct RatePopUp {
  bool isEnabled = false;
  List<int> levelNumbers;
  std::string message;
  int Coins = 0;
  bool isNotNowButton = false;
  void Reflect(engine::Reflector& r) {
    r.f("isEnabled", isEnabled);
    r.f("levelNumbers", levelNumbers);
    r.f("message", message);
    r.f("Coins", Coins);
    r.f("isNotNowButton", isNotNowButton);
  }
};
struct AdsDelay {
  float AdToAdDelay = 0, LevelCompletedDelay = 0, LevelFailedDelay = 0;
  void Reflect(engine::Reflector& r) {
    r.f("AdToAdDelay", AdToAdDelay);
    r.f("LevelCompletedDelay", LevelCompletedDelay);
    r.f("LevelFailedDelay", LevelFailedDelay);
  }
};
// The strings given to Reflect are the keys of the text and may differ from the member names:
// share, rate and delay are found under "Share", "RatePopUp" and "AdsDelay".
struct Config {
  Showing InterstitialAdsShowingType = Showing::Rotational;
  Showing RewardedAdsShowingType = Showing::Rotational;
  int BackupRotationalInterstitialAdsCount = 0, BackupRotationalRewardedAdsCount = 0;
  List<Ads> MenuAds, VideoAds, RewardVideoAds, InterstitialAds;
  Share share;
  RatePopUp rate;
  AdsDelay delay;
  bool isBannerAdAvailable = false, isalterAds = false;
  int exitPageAdType = 0;
  void Reflect(engine::Reflector& r) {
    r.f("InterstitialAdsShowingType", InterstitialAdsShowingType);
    r.f("RewardedAdsShowingType", RewardedAdsShowingType);
    r.f("BackupRotationalInterstitialAdsCount", BackupRotationalInterstitialAdsCount);
    r.f("BackupRotationalRewardedAdsCount", BackupRotationalRewardedAdsCount);
    r.f("MenuAds", MenuAds);
    r.f("VideoAds", VideoAds);
    r.f("RewardVideoAds", RewardVideoAds);
    r.f("InterstitialAds", InterstitialAds);
    r.f("Share", share);
    r.f("RatePopUp", rate);
    r.f("AdsDelay", delay);
    r.f("isBannerAdAvailable", isBannerAdAvailable);
    r.f("isalterAds", isalterAds);
    r.f("exitPageAdType", exitPageAdType);
  }
};

// Some members, such as "SharePopUp", "version" and "ExitGame", have no field in Config, so the
// parse also has to get past keys that the record does not know. The line breaks and indentation
// belong to the raw string and count as input bytes.
const char* kConfigText = R"({
  "InterstitialAdsShowingType": 1, "RewardedAdsShowingType": 1,
  "BackupRotationalInterstitialAdsCount": 0, "BackupRotationalRewardedAdsCount": 0,
  "MenuAds": [2, 0], "VideoAds": [3, 1, 2], "RewardVideoAds": [3, 1, 2],
  "InterstitialAds": [3, 1, 2],
  "Share": {"FacebookShare": "http://example.com/share/fb", "WhatsAppShare": "http://example.com/share/wa",
            "TwitterShare": "http://example.com/share/tw"},
  "RatePopUp": {"isEnabled": false, "levelNumbers": [3, 7, 10],
                "message": "Love the game &#10;  Please Rate us!", "Coins": 100, "isNotNowButton": false},
  "SharePopUp": {"levelNumbers": [5, 8, 9], "message": "Please Share!", "Coins": 100},
  "AdsDelay": {"AdToAdDelay": 30, "LevelCompletedDelay": 1, "LevelFailedDelay": 1},
  "isBannerAdAvailable": true, "isMiniBannerAdAvailable": false, "isAdaptiveBannerAdAvailable": false,
  "version": {"armv7": "1.4", "x86": "1.4"}, "isalterAds": false,
  "ExitGame": {"gameLink": "http://example.com/exit.png", "gamePackage": "com.example.game"},
  "exitPageAdType": 1
})";

void BM_ConfigParse(benchmark::State& state) {
  for (auto _ : state) {
    Config c;
    if (!engine::jsonrec::FromJson(kConfigText, c)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(c);
  }
  state.SetItemsProcessed(state.iterations());
  // The byte count gives a throughput beside the record rate; strlen leaves out the closing zero
  // byte.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::strlen(kConfigText)));
}
BENCHMARK(BM_ConfigParse);

}  // namespace

BENCHMARK_MAIN();
