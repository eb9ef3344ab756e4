/*
 * Gives the promotion code its file paths, its access to configuration and installed-app state,
 * and its limits for images and videos. The lookups go through singleton holders and answer null
 * or false when the holder is absent, so callers must test the result before using it. Image
 * requests and FillFromFile take their bounds from the same constants, so a change there affects
 * both.
 */
#include "services/promo/promo_common.h"

#include <cstdint>
#include <filesystem>
#include <span>

#include "engine/app/application.h"
#include "engine/core/trace.h"
#include "engine/render/image_decode.h"
#include "engine/storage/file_io.h"
#include "services/bridge/pelmora_lib_handler.h"
#include "services/config/server_data_handler.h"

namespace promo {

std::string PersistentFile(const std::string& name) {
  return engine::Application::persistentDataPath() + name;
}

std::string PersistentFileUrl(const std::string& name) { return "file://" + PersistentFile(name); }

void ReportFileWritten(const std::string& name) {
  // With an error code, file_size does not throw; a file that cannot be measured is traced with 0
  // bytes.
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(PersistentFile(name), ec);
  // The trace path is relative: "/AD3.jpg" is reported as "AD3.jpg".
  engine::Trace::Emit("file", {{"path", name.substr(name.starts_with("/") ? 1 : 0)},
                               {"bytes", ec ? 0 : bytes},
                               {"op", "write"}});
}

bool NetworkReachable() {
  return engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
}

const ::CommonData* Common() {
  ServerDataHandler* holder = ServerDataHandler::Instance.get();
  return holder ? &holder->CommonData : nullptr;
}

const ::BaseData* Base() {
  ServerDataHandler* holder = ServerDataHandler::Instance.get();
  return holder ? &holder->BaseData : nullptr;
}

bool IsInstalled(const std::string& packageId) {
  PelmoraLibHandler_Pelmora* bridge = PelmoraLibHandler_Pelmora::Instance.get();
  return bridge && bridge->IsGameAlreadyInstalled(packageId);
}

bool FillFromFile(const std::string& path, engine::Texture2D& out, std::string* why) {
  std::string bytes;
  // The encoded size is bounded while reading, at 8,388,608 bytes, and the decoder then applies
  // the pixel bound, since a small file can still unpack to a huge image.
  if (!engine::storage::ReadWholeFile(path, &bytes, kMaxImageBytes, why)) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  return engine::DecodeImage(std::span(data, bytes.size()), out, why,
                             engine::ImageLimits{kMaxImageBytes, kMaxImagePixels});
}

engine::net::RequestOptions ImageRequestOptions() {
  engine::net::RequestOptions options;
  options.maxBytes = kMaxImageBytes;
  options.maxPixels = kMaxImagePixels;
  return options;
}

engine::net::RequestOptions VideoDownloadOptions() {
  // The pixel bound keeps its default here; size and time are what limit a video.
  engine::net::RequestOptions options;
  options.maxBytes = kMaxVideoBytes;
  options.timeoutSeconds = kVideoTimeoutSeconds;
  return options;
}

}  // namespace promo
