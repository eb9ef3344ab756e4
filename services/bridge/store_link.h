// Store links to other apps: a package id from outside (a web-view answer, the configuration) is
// used only when it has the form of one (letters, digits and underscores in two or more
// dot-separated parts) and is escaped in the link.
#pragma once

#include <optional>
#include <string>

namespace store_link {

bool IsPackageId(const std::string& text);

// "market://details?id=" + the escaped id; nullopt (and a log line naming `source`) when `id`
// is not a package id.
std::optional<std::string> DetailsLink(const std::string& id, const std::string& source);

// Opens the store page of package `id` when it is one; otherwise logs and does nothing.
void OpenDetails(const std::string& id, const std::string& source);

}  // namespace store_link
