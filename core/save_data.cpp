#include "core/save_data.h"

#include <filesystem>
#include <system_error>

#include "core/static_variables.h"
#include "engine/app/application.h"
#include "engine/storage/file_io.h"
#include "engine/storage/nrbf/nrbf.h"

REGISTER_COMPONENT(SaveDataHandler);

namespace fs = std::filesystem;

void SaveData::Reflect(engine::Reflector& r) {
  r.f("levelsCompleted", levelsCompleted);
  r.f("TotalCoinsCollected", TotalCoinsCollected);
  r.f("LevelCoinsCollected", LevelCoinsCollected);
  r.f("skyindex", skyindex);
  r.f("bgmstate", bgmstate);
  r.f("sfxstate", sfxstate);
  r.f("hapticState", hapticState);
  r.f("ballindex", ballindex);
  r.f("tutorialcheck", tutorialcheck);
  r.f("ballsUnlocked", ballsUnlocked);
}

namespace {

// Writes the record as the progress file; reports the write to the trace.
bool WriteProgressFile(const ::SaveData& record) {
  const std::string& path = StaticVariables::SaveDataPath();
  std::string bytes = engine::nrbf::Write(record);
  std::string why;
  if (!engine::storage::WriteFileAtomic(path, bytes, &why)) {
    engine::Log::Error("progress file '" + path + "' not written: " + why);
    return false;
  }
  // The trace names files relative to the persistent data folder.
  std::string shown =
      fs::path(path).lexically_relative(engine::Application::persistentDataPath()).string();
  if (shown.empty()) shown = fs::path(path).filename().string();
  engine::Trace::Emit("file", {{"path", shown}, {"bytes", bytes.size()}, {"op", "write"}});
  return true;
}

}  // namespace

void SaveDataHandler::Reflect(engine::Reflector& r) {
  r.f("SaveData", SaveData);
  r.m("SavingData", &SaveDataHandler::SavingData);
}

void SaveDataHandler::Awake() {
  engine::KeepAcrossLoads(&gameObject());
  Singleton<SaveDataHandler>::Awake();
  // A later handler is on its way out: it neither reads nor writes the file.
  if (!IsInstance()) return;
  const std::string& path = StaticVariables::SaveDataPath();
  std::string legacy = StaticVariables::LegacySaveDataPath();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    if (ReadData()) {
      LoadData();
      return;
    }
  } else if (legacy != path && fs::exists(legacy, ec)) {
    // Progress of an earlier version, kept beside the folder: taken over, and from now on
    // written inside it. The old file stays as it is.
    if (ReadDataFrom(legacy)) {
      engine::Log::Info("progress read from the earlier file '" + legacy + "'; saved as '" + path +
                        "' from now on");
      LoadData();
      return;
    }
  }
  // No file, or an unreadable one that was moved aside: start one.
  WriteData();
  InitializeData();
}

void SaveDataHandler::OnApplicationFocus(bool focus) {
  if (!focus && IsInstance()) WriteData();
}

void SaveDataHandler::WriteData() { WriteProgressFile(SaveData); }

bool SaveDataHandler::ReadData() { return ReadDataFrom(StaticVariables::SaveDataPath()); }

bool SaveDataHandler::ReadDataFrom(const std::string& path) {
  std::string bytes, why;
  if (engine::storage::ReadWholeFile(path, &bytes, engine::nrbf::kMaxFileBytes, &why) &&
      engine::nrbf::Read(bytes, SaveData, &why)) {
    return true;
  }
  engine::Log::Error("progress file '" + path + "' unreadable (" + why + "); " +
                     engine::storage::MoveAside(path) + "; starting a new progress record");
  return false;
}

void SaveDataHandler::FillUpBalls(engine::List<int>& balls, int totalBalls) {
  for (int i = balls.size(); i < totalBalls; ++i) balls.Add(i == 0 ? 1 : 0);
}

void SaveDataHandler::LoadData() { CompleteBallList(SaveData); }

void SaveDataHandler::CompleteBallList(::SaveData& record) {
  if (!record.ballsUnlocked) record.ballsUnlocked.emplace();
  FillUpBalls(*record.ballsUnlocked, StaticVariables::totalBalls);
}

void SaveDataHandler::ApplyFirstStartDefaults(::SaveData& record) {
  record.levelsCompleted = 0;
  record.bgmstate = true;
  record.sfxstate = true;
  record.hapticState = true;
  record.ballindex = 0;
  record.tutorialcheck = false;
  CompleteBallList(record);
}

void SaveDataHandler::InitializeData() { ApplyFirstStartDefaults(SaveData); }

void SaveDataHandler::SavingData() { WriteData(); }

nlohmann::json SaveDataHandler::DumpProgress() {
  SaveDataHandler* h = Instance.get();
  if (!h) return nullptr;
  return engine::DumpRecord(h->SaveData);
}

void SaveDataHandler::WriteProgressPreset(const nlohmann::json& fields) {
  // Fields the preset leaves out keep the values of a first start's record.
  ::SaveData record;
  ApplyFirstStartDefaults(record);
  engine::PlainLoadContext strict(true);
  engine::LoadRecord(record, fields, strict);
  if (!WriteProgressFile(record)) throw std::runtime_error("the progress file was not written");
}
