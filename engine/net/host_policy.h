// Which hosts HTTP requests may reach. Tests and the headless runner stay on the machine: unless
// told otherwise, a request to a host that is not a loopback address fails at once as it does
// offline, before any name lookup or connection (redirects included).
#pragma once

#include <string>

namespace engine::net {

// The error of a request that cannot reach its host: offline, or a host kept out.
inline constexpr const char* kCannotConnect = "Cannot connect to destination host";

// On (the default): only "localhost", 127.0.0.0/8 and [::1] are reached. A setting of the
// process, kept across Runtime::Reset.
void SetLoopbackOnly(bool on);
bool LoopbackOnly();

// True when the host of `url` (read from the address text, never looked up) may be reached.
bool MayReach(const std::string& url);

// Applies the setting to a libcurl easy handle (a `CURL*`) for one transfer: with loopback only,
// no proxy, and every host looked up and every socket opened, redirects included, is checked.
// `guard` outlives the transfer; `refused` tells that the transfer was stopped by the check.
struct HostGuard {
  void* handle = nullptr;
  bool refused = false;
};
void GuardTransfer(void* handle, HostGuard& guard);

}  // namespace engine::net
