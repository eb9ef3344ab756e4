/*
 * Serves canned answers over HTTP and parks each request's handler until the run's clock reaches
 * its due time. Handlers enter themselves in a map under one mutex and wait on one condition
 * variable; ReleaseDue marks the due entries and wakes them, while Stop lets them all go at once.
 * Signals run both ways, since ReleaseDue in turn waits for the released handlers to remove their
 * entries.
 */
#include "app/loopback.h"

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace app {

struct LoopbackServer::Impl {
  // Filled before the serving thread starts and only read afterwards, so Find needs no lock.
  std::vector<HttpAnswer> answers;
  std::function<double()> clock;
  httplib::Server server;
  std::thread thread;
  std::string base;
  bool running = false;

  // Guards waiting, arrivals and stopping, which handler threads share with the runner.
  mutable std::mutex m;
  std::condition_variable cv;
  struct Waiting {
    double due;
    bool released = false;
  };
  std::map<uint64_t, Waiting> waiting;  // held answers by arrival number
  uint64_t arrivals = 0;
  bool stopping = false;

  const HttpAnswer* Find(const httplib::Request& req) const {
    std::string query;
    auto q = req.target.find('?');
    if (q != std::string::npos) query = req.target.substr(q);
    // An entry with the query wins over one for the bare path, even if "/a" is listed before
    // "/a?x=1".
    for (const auto& a : answers)
      if (a.path == req.path + query) return &a;
    for (const auto& a : answers)
      if (a.path == req.path) return &a;
    return nullptr;
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    const HttpAnswer* a = Find(req);
    {
      std::unique_lock lock(m);
      uint64_t id = ++arrivals;
      // An unknown path is held too, with no delay, so its 404 also waits for a release.
      waiting[id] = {clock() + (a ? a->delay : 0)};
      cv.wait(lock, [&] { return stopping || waiting[id].released; });
      waiting.erase(id);
      // Wakes ReleaseDue, which waits for this entry to be gone.
      cv.notify_all();
    }
    if (a) {
      res.status = a->status;
      res.set_content(a->body, "application/octet-stream");
    } else {
      res.status = 404;
      res.set_content("Not Found", "text/plain");
    }
  }
};

LoopbackServer::LoopbackServer(std::vector<HttpAnswer> answers, std::function<double()> clock)
    : impl_(std::make_unique<Impl>()) {
  impl_->answers = std::move(answers);
  impl_->clock = std::move(clock);
}

LoopbackServer::~LoopbackServer() { Stop(); }

bool LoopbackServer::Start(std::string* error) {
  auto& I = *impl_;
  I.server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Handle(req, res);
  });
  int port = I.server.bind_to_any_port("127.0.0.1");
  if (port <= 0) {
    if (error) *error = "cannot bind a port on 127.0.0.1";
    return false;
  }
  I.base = "http://127.0.0.1:" + std::to_string(port);
  I.running = true;
  I.thread = std::thread([this] { impl_->server.listen_after_bind(); });
  return true;
}

const std::string& LoopbackServer::baseUrl() const { return impl_->base; }

void LoopbackServer::ReleaseDue(double now) {
  auto& I = *impl_;
  std::unique_lock lock(I.m);
  bool any = false;
  for (auto& [id, w] : I.waiting) {
    // The slack absorbs rounding: 0.1 + 0.2 lies a hair above 0.3 but is still due at 0.3.
    if (w.due <= now + 1e-9) {
      w.released = true;
      any = true;
    }
  }
  if (!any) return;
  I.cv.notify_all();
  // Back only when every released handler is on its way: from then on its request counts as
  // running, not held, until the client has it.
  I.cv.wait(lock, [&] {
    for (auto& [id, w] : I.waiting)
      if (w.released) return false;
    return true;
  });
}

size_t LoopbackServer::Held() const {
  std::lock_guard lock(impl_->m);
  return impl_->waiting.size();
}

void LoopbackServer::Stop() {
  auto& I = *impl_;
  if (!I.running) return;
  // Makes a second call do nothing, as when the destructor follows an explicit Stop.
  I.running = false;
  {
    std::lock_guard lock(I.m);
    // Held handlers must be let go before the join below, because the serving thread waits for its
    // handlers to return.
    I.stopping = true;
    I.cv.notify_all();
  }
  I.server.stop();
  if (I.thread.joinable()) I.thread.join();
}

}  // namespace app
