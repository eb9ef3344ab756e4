/*
 * Keeps the player's services record in step with its file on disk. Start loads the file, and both
 * that load and an app pause end in CheckInItSave, which writes the held record back to the same
 * path. The load fills a local record and moves it into GameData only after a complete read, so a
 * failed read leaves no half-filled values behind. Awake publishes the handler through Instance,
 * which is how DumpServices finds the record.
 */
#include "services/save/game_data_handler.h"

#include <filesystem>
#include <system_error>

#include "engine/app/application.h"
#include "engine/core/state_dump.h"
#include "engine/storage/file_io.h"
#include "engine/storage/json/json_record.h"
#include "engine/storage/nrbf/nrbf.h"
#include "services/config/game_constants.h"

REGISTER_COMPONENT(GameDataHandler);

namespace fs = std::filesystem;

namespace {

// Runs during static initialisation, so the dump function is registered before a handler exists;
// DumpServices therefore has to answer null when there is no handler or no record.
[[maybe_unused]] const bool kRegistered = [] {
  engine::StateDump::RegisterRecord("services", &GameDataHandler::DumpServices);
  return true;
}();

enum class ReadResult { Read, Missing, Unreadable };

// Reads the record at `path`; `why` says what was wrong with an unreadable file.
ReadResult ReadRecord(const std::string& path, GameData& out, std::string& why) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return ReadResult::Missing;
  std::string bytes;
  // The && skips decoding when the bytes could not be read, so `why` holds the reason of the step
  // that failed.
  if (engine::storage::ReadWholeFile(path, &bytes, engine::nrbf::kMaxFileBytes, &why) &&
      engine::nrbf::Read(bytes, out, &why)) {
    return ReadResult::Read;
  }
  return ReadResult::Unreadable;
}

// The file's name as the trace shows it: relative to the persistent data folder.
std::string Shown(const std::string& path) {
  std::string rel =
      fs::path(path).lexically_relative(engine::Application::persistentDataPath()).string();
  // A path outside the data folder comes out like "../other/a.dat", and one that cannot be made
  // relative comes out empty; both are shown as the bare file name, here a.dat.
  return rel.empty() || rel.starts_with("..") ? fs::path(path).filename().string() : rel;
}

}  // namespace

void GameDataHandler::Reflect(engine::Reflector& r) {
  r.m("NoInternetLoadGameData", &GameDataHandler::NoInternetLoadGameData);
  r.m("InitGameData", &GameDataHandler::InitGameData);
  r.m("CheckInItSave", &GameDataHandler::CheckInItSave);
}

void GameDataHandler::Awake() { Instance.Reset(this); }

void GameDataHandler::Start() { NoInternetLoadGameData(); }

void GameDataHandler::OnApplicationPause(bool paused) {
  if (paused) CheckInItSave();
}

void GameDataHandler::NoInternetLoadGameData() {
  const std::string path = GameConstants_Pelmora::LocalGameDataPath();
  ::GameData record;
  std::string why;
  switch (ReadRecord(path, record, why)) {
    case ReadResult::Read:
      // The record as read: the same values as its JSON text gives, and its lists keep what the
      // file says of them, so an unchanged record writes back the same bytes.
      GameData = std::move(record);
      break;
    case ReadResult::Unreadable:
      // MoveAside has to come before the save at the end of this method, which writes to the same
      // path and would replace the unreadable file.
      engine::Log::Error("services save '" + path + "' unreadable (" + why + "); " +
                         engine::storage::MoveAside(path) + "; starting a new services record");
      InitGameData();
      break;
    case ReadResult::Missing:
      engine::Log::Info("services save '" + path + "' not found; starting a new services record");
      InitGameData();
      break;
  }
  CheckInItSave();
}

std::string GameDataHandler::getLocalGameData(const std::string& path) {
  ::GameData record;
  std::string why;
  if (ReadRecord(path, record, why) != ReadResult::Read) return "";
  return engine::jsonrec::ToJson(record);
}

void GameDataHandler::InitGameData() { GameData.emplace(); }

void GameDataHandler::SetLocalData(const std::string& path, const ::GameData& record) {
  if (!GameData) return;
  std::string bytes = engine::nrbf::Write(record);
  std::string why;
  if (!engine::storage::WriteFileAtomic(path, bytes, &why)) {
    engine::Log::Error("services save '" + path + "' not written: " + why);
    return;
  }
  // Reached only after a successful write, so the trace never reports a save that failed.
  engine::Trace::Emit("file", {{"path", Shown(path)}, {"bytes", bytes.size()}, {"op", "write"}});
}

void GameDataHandler::CheckInItSave() {
  if (GameData) SetLocalData(GameConstants_Pelmora::LocalGameDataPath(), *GameData);
}

nlohmann::json GameDataHandler::DumpServices() {
  GameDataHandler* h = Instance.get();
  if (!h || !h->GameData) return nullptr;
  return engine::DumpRecord(*h->GameData);
}
