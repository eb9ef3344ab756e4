// A loopback HTTP server inside the test process: canned answers by path on 127.0.0.1 and a free
// port. An answer marked late is held back until Release() or the server's end, so that a test
// can let a request run into its time-out. Unknown paths answer 404.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class HttpServer {
 public:
  HttpServer() {
    server_.Get(".*",
                [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (port_ > 0 && !server_.is_running())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~HttpServer() {
    Release();
    server_.stop();
    if (thread_.joinable()) thread_.join();
  }
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  bool running() const { return port_ > 0; }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  void Answer(const std::string& path, std::string body, int status = 200, bool late = false) {
    std::lock_guard lock(m_);
    answers_[path] = {std::move(body), status, late};
  }
  // Lets every held answer go (and every later one at once).
  void Release() {
    {
      std::lock_guard lock(m_);
      released_ = true;
    }
    cv_.notify_all();
  }

 private:
  struct Canned {
    std::string body;
    int status = 200;
    bool late = false;
  };

  void Handle(const httplib::Request& req, httplib::Response& res) {
    Canned a{"Not Found", 404, false};
    {
      std::unique_lock lock(m_);
      auto it = answers_.find(req.path);
      if (it != answers_.end()) a = it->second;
      if (a.late) cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
    }
    res.status = a.status;
    res.set_content(a.body, "application/octet-stream");
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  std::map<std::string, Canned> answers_;
  bool released_ = false;
};

}  // namespace testsupport
