// Store links to other apps: a package id from outside (a web-view answer, the configuration) is
// used only when it has the form of one (letters, digits and underscores in two or more
// dot-separated parts) and is escaped in the link; a publisher's name is escaped as a query
// value.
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

// "market://search?q=pub:" + the escaped `publisher`: the store's list of that publisher's apps.
std::string PublisherLink(const std::string& publisher);
void OpenPublisher(const std::string& publisher);

}  // namespace store_link
