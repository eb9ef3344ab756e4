#include "engine/net/host_policy.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include <atomic>

namespace engine::net {

namespace {

std::atomic<bool> g_loopbackOnly{true};

bool LoopbackV6(const in6_addr& a) {
  if (IN6_IS_ADDR_LOOPBACK(&a)) return true;
  return IN6_IS_ADDR_V4MAPPED(&a) && a.s6_addr[12] == 127;
}

// A host as an address's host part writes it: a name, an IPv4 number, or "[IPv6]".
bool LoopbackHost(std::string host) {
  if (strcasecmp(host.c_str(), "localhost") == 0) return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
    return (ntohl(v4.s_addr) >> 24) == 127;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
    host = host.substr(0, host.find('%'));  // a zone id names no other host
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && LoopbackV6(v6);
  }
  return false;
}

// The host of `url` as libcurl reads it; empty when it has none.
std::string HostOf(const char* url) {
  std::string host;
  CURLU* u = curl_url();
  if (!u) return host;
  char* h = nullptr;
  if (curl_url_set(u, CURLUPART_URL, url, 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) {
    host = h;
  }
  curl_free(h);
  curl_url_cleanup(u);
  return host;
}

bool LoopbackUrl(const char* url) { return LoopbackHost(HostOf(url)); }

// Before each lookup: the host of the address being fetched (after a redirect, the new one).
int OnResolve(void*, void*, void* user) {
  auto* g = static_cast<HostGuard*>(user);
  char* url = nullptr;
  curl_easy_getinfo(static_cast<CURL*>(g->handle), CURLINFO_EFFECTIVE_URL, &url);
  if (url && LoopbackUrl(url)) return 0;
  g->refused = true;
  return 1;
}

// Before each socket: the address itself.
curl_socket_t OnOpenSocket(void* user, curlsocktype, curl_sockaddr* a) {
  bool loopback = false;
  if (a->family == AF_INET && a->addrlen >= sizeof(sockaddr_in)) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(&a->addr);
    loopback = (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  } else if (a->family == AF_INET6 && a->addrlen >= sizeof(sockaddr_in6)) {
    loopback = LoopbackV6(reinterpret_cast<const sockaddr_in6*>(&a->addr)->sin6_addr);
  }
  if (!loopback) {
    static_cast<HostGuard*>(user)->refused = true;
    return CURL_SOCKET_BAD;
  }
  return ::socket(a->family, a->socktype, a->protocol);
}

}  // namespace

void SetLoopbackOnly(bool on) { g_loopbackOnly = on; }
bool LoopbackOnly() { return g_loopbackOnly; }

bool MayReach(const std::string& url) { return !g_loopbackOnly || LoopbackUrl(url.c_str()); }

void GuardTransfer(void* handle, HostGuard& guard) {
  if (!g_loopbackOnly) return;
  CURL* c = static_cast<CURL*>(handle);
  guard.handle = handle;
  curl_easy_setopt(c, CURLOPT_PROXY, "");
  curl_easy_setopt(c, CURLOPT_RESOLVER_START_FUNCTION, OnResolve);
  curl_easy_setopt(c, CURLOPT_RESOLVER_START_DATA, &guard);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETFUNCTION, OnOpenSocket);
  curl_easy_setopt(c, CURLOPT_OPENSOCKETDATA, &guard);
}

}  // namespace engine::net
