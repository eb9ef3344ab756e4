/*
 * Fetches text, images and files on a small pool of worker threads and hands back results that can
 * be polled. A start function fills a shared State and queues it; a worker then runs the HTTP or
 * local read, decodes an image or renames a download, and publishes the outcome. The worker, the
 * per-frame time-out and Dispose compete to publish: the first one wins, and its result stands. An
 * abort flag in the state tells a running transfer to stop. The pool's mutex is not held during
 * transfers or callbacks.
 */
#include "engine/net/web_request.h"

#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <span>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/net/host_policy.h"
#include "engine/render/image_decode.h"
#include "engine/storage/file_io.h"

namespace fs = std::filesystem;

namespace engine::net {

namespace {

enum class Kind { Text, Texture, Download };

constexpr int kWorkers = 4;
// Doubles as a marker: Report and Complete compare the error text with it to skip the warning and
// the callback, so an abort has to be published with exactly this text.
constexpr const char* kAborted = "Request aborted";

std::atomic<bool> g_offline{false};
std::atomic<float> g_defaultTimeout{kDefaultTimeoutSeconds};
std::mutex g_dataPathMutex;
std::string g_dataPath;
std::atomic<uint64_t> g_nextId{1};

const std::string& Empty() {
  static const std::string s;
  return s;
}

struct Outcome {
  Result result = Result::Success;
  std::string error;
  long code = 0;
  std::string body;
  std::shared_ptr<Texture2D> texture;
};

Outcome Failure(Result r, std::string error, long code = 0) {
  Outcome o;
  o.result = r;
  o.error = std::move(error);
  o.code = code;
  return o;
}

}  // namespace

// Shared by the caller's WebRequest, the pool and the worker. Start fills the plain fields before
// the pool sees the object, and afterwards they are only read; the atomics and `out` carry what
// changes later.
struct WebRequest::State {
  std::string url;
  Kind kind = Kind::Text;
  RequestOptions opt;
  std::string path;  // download target
  DownloadDone done;
  uint64_t id = 0;
  float timeout = 0;    // seconds; the options' or the default
  double deadline = 0;  // on the engine's unscaled clock

  std::atomic<bool> abort{false};
  std::atomic<bool> finished{false};
  std::mutex publishMutex;
  Outcome out;  // written once, before `finished` is set; read-only afterwards

  // Makes `o` the result unless one is already there. True for the one call that did it.
  bool Publish(Outcome o) {
    // The mutex settles the race between a worker, TimeOut and Dispose. The release store pairs
    // with the acquire load in isDone, so a thread that sees `finished` also sees the whole of
    // `out`; the load here can be relaxed because the mutex already orders it.
    std::lock_guard lock(publishMutex);
    if (finished.load(std::memory_order_relaxed)) return false;
    out = std::move(o);
    finished.store(true, std::memory_order_release);
    return true;
  }
};

namespace {

using State = WebRequest::State;

// Tells the trace (and, for failures, the log) how a request ended.
void Report(const State& s) {
  nlohmann::json f = {{"url", s.url}};
  if (s.out.code != 0) f["status"] = s.out.code;
  if (s.out.result != Result::Success && s.out.result != Result::ProtocolError) {
    f["error"] = s.out.error;
  }
  Trace::Emit("http", std::move(f));
  if (s.out.result != Result::Success && s.out.error != kAborted) {
    Log::Warning("HTTP GET " + s.url + " failed: " + s.out.error);
  }
}

// Reports a request that has ended and runs its download callback (unless it was disposed).
void Complete(const std::shared_ptr<State>& s) {
  Report(*s);
  if (!s->done || s->out.error == kAborted) return;
  // This can run on a worker thread, where an exception that got out would end the process.
  try {
    s->done(WebRequest(s));
  } catch (const std::exception& e) {
    Log::Error("Download callback for " + s->url + " failed: " + e.what());
  } catch (...) {
    Log::Error("Download callback for " + s->url + " failed");
  }
}

// "30", "0.25": a number of seconds for a message.
std::string Seconds(float seconds) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(seconds));
  return buf;
}

// Ends an unfinished request whose time is up, on the main thread: its result is published and
// reported now, and its transfer is aborted (a download's temporary is removed when its worker
// lets go of it).
void TimeOut(const std::shared_ptr<State>& s) {
  // The flag goes up before publishing so that the transfer stops as well. If another result got
  // in first, it stands and nothing is reported here.
  s->abort = true;
  if (!s->Publish(Failure(Result::ConnectionError,
                          "Timed out: no whole answer within " + Seconds(s->timeout) + " s"))) {
    return;
  }
  Complete(s);
}

// ---- local files ----

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// The local path a "file://" or "jar:file://" URL names, or an error text.
bool LocalPath(const std::string& url, std::string& path, std::string& error) {
  if (StartsWith(url, "file://")) {
    path = url.substr(7);
    if (path.empty()) error = "Cannot read " + url + ": no path";
    return !path.empty();
  }
  static const std::string kAssets = "!/assets/";
  auto at = url.find(kAssets);
  if (at == std::string::npos) {
    error = "Cannot read " + url + ": not a packaged asset address";
    return false;
  }
  const std::string name = url.substr(at + kAssets.size());
  // The name stays inside the packaged folder: relative, without ".." steps.
  fs::path rel(name);
  // A backslash is refused because fs::path does not split at it on POSIX systems, so the loop
  // below would take "a\..\b" for a single part. The loop compares whole parts: "a..b" passes,
  // "a/../b" does not.
  bool safe = !name.empty() && rel.is_relative() && name.find('\\') == std::string::npos;
  for (const auto& part : rel) safe = safe && part != "..";
  if (!safe) {
    error = "Cannot read " + url + ": bad asset name";
    return false;
  }
  const std::string folder = PackagedDataPath();
  if (folder.empty()) {
    error = "Cannot read " + url + ": the packaged data folder is not set";
    return false;
  }
  path = (fs::path(folder) / rel).string();
  return true;
}

// Fills `file`, or the body when `file` is null. Code 200 gives a local read the success code of a
// web answer.
Outcome ReadLocal(const State& s, std::FILE* file) {
  std::string path, error;
  if (!LocalPath(s.url, path, error)) return Failure(Result::ConnectionError, error);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) {
    return Failure(Result::ConnectionError, "Cannot read file " + path + ": not found");
  }
  const auto size = fs::file_size(path, ec);
  if (ec) return Failure(Result::ConnectionError, "Cannot read file " + path + ": " + ec.message());
  if (size > s.opt.maxBytes) {
    return Failure(Result::DataProcessingError,
                   "File " + path + " is larger than " + std::to_string(s.opt.maxBytes) + " bytes");
  }
  std::ifstream in(path, std::ios::binary);
  Outcome o;
  o.code = 200;
  std::vector<char> buf(64 * 1024);
  uint64_t total = 0;
  while (in && !s.abort) {
    // A short read ends the loop after its bytes are kept: 100 KiB comes as 65536 and then 36864
    // bytes. At exactly 64 KiB a second read brings 0 bytes.
    in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
    const auto n = static_cast<size_t>(in.gcount());
    // The file may grow after the size check, so the bytes are counted again, before the chunk is
    // kept.
    total += n;
    if (total > s.opt.maxBytes) {
      return Failure(Result::DataProcessingError, "File " + path + " grew past the limit");
    }
    if (file) {
      if (std::fwrite(buf.data(), 1, n, file) != n) {
        return Failure(Result::DataProcessingError, "Cannot write " + s.path);
      }
    } else {
      o.body.append(buf.data(), n);
    }
  }
  if (s.abort) return Failure(Result::ConnectionError, kAborted);
  if (in.bad()) return Failure(Result::ConnectionError, "Cannot read file " + path);
  return o;
}

// ---- HTTP ----

struct Transfer {
  const State* s = nullptr;
  std::string* body = nullptr;
  std::FILE* file = nullptr;
  uint64_t received = 0;
  bool tooLarge = false;
  bool writeFailed = false;
};

// Returning less than `len` makes libcurl end the transfer with a write error. The flags record
// why, since FetchHttp could not tell the size limit from a failed file write by the curl code
// alone.
size_t OnWrite(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const size_t len = size * count;
  if (t->s->abort) return 0;
  // Needed for answers without an announced length. With a limit of 10 and 8 bytes received, a
  // chunk of 3 is refused whole and the count stays at 8.
  if (t->received + len > t->s->opt.maxBytes) {
    t->tooLarge = true;
    return 0;
  }
  t->received += len;
  if (t->file) {
    if (std::fwrite(data, 1, len, t->file) != len) {
      t->writeFailed = true;
      return 0;
    }
    return len;
  }
  t->body->append(data, len);
  return len;
}

// libcurl calls this even while no data arrives, so an abort also ends a transfer that is waiting;
// a nonzero return stops it.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->s->abort ? 1 : 0;
}

Outcome FetchHttp(const State& s, std::FILE* file) {
  // Offline, or a host that this run keeps out: no lookup, no connection.
  if (g_offline || !MayReach(s.url)) return Failure(Result::ConnectionError, kCannotConnect);
  CURL* c = curl_easy_init();
  if (!c) return Failure(Result::ConnectionError, "Cannot start the request");
  Outcome o;
  Transfer t;
  t.s = &s;
  t.body = &o.body;
  t.file = file;
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_easy_setopt(c, CURLOPT_URL, s.url.c_str());
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnWrite);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  HostGuard guard;
  GuardTransfer(c, guard);  // a redirect to a host kept out stops as offline does
  // An announced length over the limit is refused before any byte of the body.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(s.opt.maxBytes));
  // Only a text result keeps the body of an error answer; images and files never get one.
  if (s.kind != Kind::Text) curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  const CURLcode rc = curl_easy_perform(c);
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &o.code);
  curl_easy_cleanup(c);

  // The causes noted by the callbacks are checked before the curl code, because `rc` shows just a
  // generic failure for them.
  if (s.abort) return Failure(Result::ConnectionError, kAborted);
  if (guard.refused) return Failure(Result::ConnectionError, kCannotConnect);
  // A 404 for text arrives as CURLE_OK with its body kept; for an image or a download FAILONERROR
  // gives CURLE_HTTP_RETURNED_ERROR. Both become a ProtocolError with "HTTP error 404".
  if (rc == CURLE_OK || rc == CURLE_HTTP_RETURNED_ERROR) {
    if (o.code >= 400) {
      o.result = Result::ProtocolError;
      o.error = "HTTP error " + std::to_string(o.code);
    }
    return o;
  }
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
    return Failure(Result::DataProcessingError,
                   "Response is larger than " + std::to_string(s.opt.maxBytes) + " bytes", o.code);
  }
  if (t.writeFailed) return Failure(Result::DataProcessingError, "Cannot write " + s.path, o.code);
  std::string text = curl_easy_strerror(rc);
  if (errbuf[0]) text += std::string(": ") + errbuf;
  return Failure(Result::ConnectionError, text, o.code);
}

Outcome Fetch(const State& s, std::FILE* file) {
  if (StartsWith(s.url, "http://") || StartsWith(s.url, "https://")) return FetchHttp(s, file);
  if (StartsWith(s.url, "file://") || StartsWith(s.url, "jar:file://")) return ReadLocal(s, file);
  return Failure(Result::ConnectionError, "Unsupported protocol: " + s.url);
}

// Writes into a temporary file beside the target (storage::TempFile) and renames it over the
// target on success.
Outcome RunDownload(const State& s) {
  storage::TempFile tmp;
  std::string why;
  std::FILE* f = nullptr;
  if (tmp.Create(s.path, &why)) {
    // The stream gets its own descriptor, since fclose closes the one it was given while `tmp`
    // goes on holding its own.
    int fd = ::dup(tmp.fd());
    f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    if (!f && fd >= 0) ::close(fd);
    if (!f) why = "Cannot open a temporary file for " + s.path + ": " + std::strerror(errno);
  }
  if (!f) return Failure(Result::DataProcessingError, why);
  Outcome o = Fetch(s, f);
  // Buffered bytes can fail to reach the file as late as here. fclose stands left of && so that it
  // runs even after a failed flush.
  bool written = std::fflush(f) == 0;
  written = (std::fclose(f) == 0) && written;
  if (o.result == Result::Success && !written) {
    o = Failure(Result::DataProcessingError, "Cannot write " + s.path, o.code);
  }
  // Looked at before Commit, so a download aborted by now leaves the target file as it was.
  if (s.abort) o = Failure(Result::ConnectionError, kAborted);
  if (o.result == Result::Success && !tmp.Commit(&why)) {
    o = Failure(Result::DataProcessingError, why, o.code);
  }
  return o;  // a temporary not committed is removed with `tmp`
}

Outcome Run(const State& s) {
  if (s.kind == Kind::Download) return RunDownload(s);
  Outcome o = Fetch(s, nullptr);
  if (s.kind == Kind::Texture && o.result == Result::Success) {
    auto tex = std::make_shared<Texture2D>();
    std::string why;
    const auto* bytes = reinterpret_cast<const uint8_t*>(o.body.data());
    if (!DecodeImage(std::span(bytes, o.body.size()), *tex, &why,
                     ImageLimits{s.opt.maxBytes, s.opt.maxPixels})) {
      return Failure(Result::DataProcessingError, "Cannot decode image: " + why, o.code);
    }
    o.texture = std::move(tex);
    o.body.clear();
  }
  return o;
}

// ---- the worker pool ----

class Pool {
 public:
  static Pool& Get() {
    static Pool pool;
    return pool;
  }

  void Submit(std::shared_ptr<State> s) {
    std::lock_guard lock(m_);
    // The copy for `live_` is made before `s` is moved into the queue. An entry stays there
    // through queueing, running and holding until its worker lets go, even if the request has
    // timed out meanwhile.
    live_[s->id] = s;
    queue_.push_back(std::move(s));
    cv_.notify_one();
  }

  Activity Counts() {
    std::lock_guard lock(m_);
    return {live_.size(), queue_.size(), threads_.size(), held_.size()};
  }

  std::vector<std::shared_ptr<State>> Live() {
    std::lock_guard lock(m_);
    std::vector<std::shared_ptr<State>> out;
    for (auto& [id, s] : live_) out.push_back(s);
    return out;
  }

  // Unfinished requests whose deadline is at or before `now`, in request order.
  std::vector<std::shared_ptr<State>> Late(double now) {
    std::vector<std::shared_ptr<State>> out;
    std::lock_guard lock(m_);
    for (auto& [id, s] : live_)
      if (s->deadline <= now && !s->finished.load(std::memory_order_acquire)) out.push_back(s);
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    return out;
  }

 private:
  Pool() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    for (int i = 0; i < kWorkers; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~Pool() {
    {
      // Setting the flag under the mutex keeps a worker from missing the wake-up between its test
      // and its sleep. The block ends before the joins because the workers need the mutex to
      // finish.
      std::lock_guard lock(m_);
      stopping_ = true;
      for (auto& [id, s] : live_) s->abort = true;
      cv_.notify_all();
    }
    for (auto& t : threads_) t.join();
    curl_global_cleanup();
  }

  void Work() {
    for (;;) {
      std::shared_ptr<State> s;
      {
        std::unique_lock lock(m_);
        cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        s = std::move(queue_.front());
        queue_.pop_front();
      }
      // A request that timed out or was disposed of while queued is not fetched at all.
      if (!s->finished) {
        Outcome o = Run(*s);
        WaitForRelease(*s);
        // Publish returns false when TimeOut or Dispose came first; they do their own reporting.
        // Otherwise the report and the download callback run on this worker thread, whereas after
        // a time-out the callback runs on the main thread.
        if (s->Publish(std::move(o)) && !stopping_) Complete(s);
      }
      {
        std::lock_guard lock(m_);
        live_.erase(s->id);
        if (releasing_ == s->id) releasing_ = 0;
      }
      gate_.notify_all();
    }
  }


 public:
  // ---- held completions (the runner) ----
  void SetHolding(bool on) {
    {
      std::lock_guard lock(m_);
      holding_ = on;
    }
    gate_.notify_all();
  }

  std::vector<uint64_t> Held() {
    std::lock_guard lock(m_);
    return {held_.begin(), held_.end()};
  }

  // Lets one held request go and blocks until its worker has published, run the callback and
  // dropped it from `live_`. For an id that is not held it returns at once.
  void Release(uint64_t id) {
    std::unique_lock lock(m_);
    if (!held_.count(id)) return;
    held_.erase(id);
    releasing_ = id;
    gate_.notify_all();
    gate_.wait(lock, [&] { return releasing_ != id; });
  }

 private:
  // While completions are held: waits until the runner lets this finished request publish its
  // result (or it is aborted).
  void WaitForRelease(State& s) {
    // A held request keeps its worker busy: with four workers, four held requests leave a fifth
    // waiting in the queue.
    std::unique_lock lock(m_);
    if (!holding_) return;
    held_.insert(s.id);
    // Dispose, TimeOut and the destructor raise their flags without notifying `gate_`, hence the
    // wait in steps of 20 ms.
    while (held_.count(s.id) && holding_ && !s.abort && !stopping_)
      gate_.wait_for(lock, std::chrono::milliseconds(20));
    held_.erase(s.id);
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<State>> queue_;
  std::unordered_map<uint64_t, std::shared_ptr<State>> live_;
  std::vector<std::thread> threads_;
  std::atomic<bool> stopping_{false};
  std::condition_variable gate_;
  bool holding_ = false;
  std::set<uint64_t> held_;  // finished, waiting for Release
  uint64_t releasing_ = 0;
};

// Ends late requests at the start of each frame; drops every request (and the time-out setting)
// when the world is reset.
class NetSystem : public EngineSystem {
 public:
  void BeforeFrame() override {
    // Late returns copies with the mutex already released, so a download callback run from TimeOut
    // can start another request without a deadlock.
    for (auto& s : Pool::Get().Late(Runtime::Get().time().unscaledTime)) TimeOut(s);
  }
  void OnReset() override {
    AbortAll();
    g_defaultTimeout = kDefaultTimeoutSeconds;
  }
};

void EnsureSystem() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    static NetSystem system;
    Runtime::Get().AddSystem(&system);
  });
}

std::shared_ptr<WebRequest> Start(Kind kind, const std::string& url, const RequestOptions& opt,
                                  std::string path = {}, DownloadDone done = {}) {
  EnsureSystem();
  auto s = std::make_shared<State>();
  s->url = url;
  s->kind = kind;
  s->opt = opt;
  s->path = std::move(path);
  s->done = std::move(done);
  s->id = g_nextId++;
  // Zero or a negative value selects the default. The clock starts here, so queueing counts:
  // started at 12.5 with 30 s, a request is late from the first frame at 42.5 or after.
  s->timeout = opt.timeoutSeconds > 0 ? opt.timeoutSeconds : DefaultTimeout();
  s->deadline = Runtime::Get().time().unscaledTime + s->timeout;
  // The fields have to be set by now, since a worker may take the request at once and reads them
  // without a lock.
  Pool::Get().Submit(s);
  return std::make_shared<WebRequest>(s);
}

}  // namespace

// ---- WebRequest ----

const std::string& WebRequest::url() const { return s_->url; }
bool WebRequest::isDone() const { return s_->finished.load(std::memory_order_acquire); }
// Until the request is done, the accessors give neutral values instead of touching `out`, which
// another thread may be writing.
Result WebRequest::result() const { return isDone() ? s_->out.result : Result::InProgress; }
const std::string& WebRequest::error() const { return isDone() ? s_->out.error : Empty(); }
long WebRequest::responseCode() const { return isDone() ? s_->out.code : 0; }
const std::string& WebRequest::text() const { return isDone() ? s_->out.body : Empty(); }
std::shared_ptr<Texture2D> WebRequest::texture() const {
  return isDone() ? s_->out.texture : nullptr;
}

// The request reads as done at once, while its worker may still be winding down. Report is called
// instead of Complete, so the download callback does not run. If a result was already published,
// it stays.
void WebRequest::Dispose() {
  s_->abort = true;
  if (s_->Publish(Failure(Result::ConnectionError, kAborted))) Report(*s_);
}

// ---- starting requests and settings ----

std::shared_ptr<WebRequest> GetText(const std::string& url, const RequestOptions& opt) {
  return Start(Kind::Text, url, opt);
}
std::shared_ptr<WebRequest> GetTexture(const std::string& url, const RequestOptions& opt) {
  return Start(Kind::Texture, url, opt);
}
std::shared_ptr<WebRequest> Download(const std::string& url, const std::string& path,
                                     DownloadDone done, const RequestOptions& opt) {
  return Start(Kind::Download, url, opt, path, std::move(done));
}

void SetDefaultTimeout(float seconds) {
  EnsureSystem();
  g_defaultTimeout = seconds > 0 ? seconds : kDefaultTimeoutSeconds;
}
float DefaultTimeout() { return g_defaultTimeout; }

// FetchHttp reads this when a worker takes the request, so queued requests are affected; running
// transfers and local files are not.
void SetOffline(bool offline) { g_offline = offline; }
bool IsOffline() { return g_offline; }

void SetPackagedDataPath(const std::string& folder) {
  std::lock_guard lock(g_dataPathMutex);
  g_dataPath = folder;
}
std::string PackagedDataPath() {
  std::lock_guard lock(g_dataPathMutex);
  return g_dataPath;
}

Activity CurrentActivity() { return Pool::Get().Counts(); }
void HoldCompletions(bool hold) { Pool::Get().SetHolding(hold); }
std::vector<uint64_t> HeldCompletions() { return Pool::Get().Held(); }
void ReleaseCompletion(uint64_t id) { Pool::Get().Release(id); }

void AbortAll() {
  for (auto& s : Pool::Get().Live()) WebRequest(s).Dispose();
}

}  // namespace engine::net
