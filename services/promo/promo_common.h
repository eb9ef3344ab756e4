// Pieces that the maker's cross-promotion (image ad, video ad, menu-ad scene, more-games views)
// shares: where its files live, whether the device has a network, the configuration it reads,
// the installed-app query, and images read from files within bounds.
#pragma once

#include <optional>
#include <string>

#include "engine/net/web_request.h"
#include "engine/render/texture.h"
#include "services/config/base_data.h"

namespace promo {

// The persistent data folder followed directly by `name` (names start with "/").
std::string PersistentFile(const std::string& name);
// "file://" + PersistentFile(name): how the views read the downloaded images back.
std::string PersistentFileUrl(const std::string& name);

// A `file` trace line for the persistent file `name` that a download has just written.
void ReportFileWritten(const std::string& name);

// The platform reports a network (mobile data or a local network); not the probe's answer.
bool NetworkReachable();

// The configuration holder's records; nullptr (no log) when there is no holder.
const ::CommonData* Common();
const ::BaseData* Base();

// Whether the native bridge reports `packageId` installed; false without a bridge.
bool IsInstalled(const std::string& packageId);

// Encoded image files read by the cross-promotion are at most this large; decoded ones at most
// this many pixels (a full-screen ad or banner is far smaller).
inline constexpr size_t kMaxImageBytes = 8u << 20;
inline constexpr int64_t kMaxImagePixels = 4096 * 4096;

// Fills `out` with the image in file `path`, decoded within the bounds above (its size becomes
// the image's); false with `why` set, and `out` unchanged, otherwise.
bool FillFromFile(const std::string& path, engine::Texture2D& out, std::string* why);

// Options for the requests that fetch those images or read them back: the same bounds.
engine::net::RequestOptions ImageRequestOptions();

// The video ad's file is at most this large (a promotional clip takes a few megabytes) and may
// take this long to arrive.
inline constexpr size_t kMaxVideoBytes = 32u << 20;
inline constexpr float kVideoTimeoutSeconds = 120;
engine::net::RequestOptions VideoDownloadOptions();

}  // namespace promo
