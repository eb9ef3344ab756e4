// Addresses that arrive from outside the app (the configuration, a remote answer) may only name
// web pages: http or https. Local and packaged files are read only through addresses the app
// builds itself, so that no answer can make the game read a file of the device.
#pragma once

#include <string>

namespace engine::net {

// Why `url` is not an http or https address with a host; empty when it is one. The address is
// shown cut to a readable length.
std::string WebAddressProblem(const std::string& url);
inline bool IsWebAddress(const std::string& url) { return WebAddressProblem(url).empty(); }

// IsWebAddress; otherwise an error line "<what>: <the problem>; <outcome>".
bool CheckWebAddress(const std::string& url, const std::string& what,
                     const std::string& outcome = "nothing read");

}  // namespace engine::net
