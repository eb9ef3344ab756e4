/*
 * Runs the request layer against a real HTTP server on the loopback address, which each test
 * starts on its own port together with its own scratch folder. Requests are carried out in the
 * background, so tests poll in wall time for results, while time-outs advance only when the test
 * ticks the runtime. Handlers that must stay unanswered block on a flag that TearDown sets, which
 * lets the server thread be joined. The offline switch, loopback rule, packaged path and trace
 * sink are process-wide, so TearDown puts them back for the next test.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/net/host_policy.h"
#include "engine/net/web_address.h"
#include "engine/net/web_request.h"
#include "engine/storage/file_io.h"
#include "tests/engine/image_files.h"

using namespace engine;
namespace fs = std::filesystem;
using net::Result;

namespace {

// 3 x 2 pixels, RGBA, top row first.
const std::vector<uint8_t> kPixels = {
    255, 0,   0,   255, 0, 255, 0, 255, 0,  0,  255, 255,  // red green blue
    255, 255, 255, 255, 0, 0,   0, 128, 10, 20, 30,  40,   // white, half black, dark
};

// A file that cannot be opened reads as an empty string, so a lost target fails the comparison
// with its expected bytes.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are written out before a request is started on the file.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary) << bytes;
}

// Polls until `pred` holds or `seconds` pass.
template <class Pred>
bool WaitFor(Pred pred, double seconds = 5) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the clock, so it is tried at least once, and once more after a
  // sleep that runs past the end.
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Waits in wall time without ticking the runtime, so a request's own time-out does not advance
// here; `seconds` is what limits the wait.
bool WaitDone(const std::shared_ptr<net::WebRequest>& r, double seconds = 5) {
  return WaitFor([&] { return r->isDone(); }, seconds);
}

// Frames of 1/60 s until `r` is done (time-outs run on the frame clock); the number of frames
// it took, or -1 after `limit` frames.
int FramesUntilDone(const std::shared_ptr<net::WebRequest>& r, int limit = 600) {
  // Done is checked before each tick, so a finished request gives 0, and one that ends during the
  // 120th tick gives 120. The check after the loop covers the last tick.
  for (int frame = 0; frame < limit; ++frame) {
    if (r->isDone()) return frame;
    Runtime::Get().Tick(1.0f / 60);
  }
  return r->isDone() ? limit : -1;
}

// Lists the temporary files directly in `dir`, recognised by the storage code's own naming rule,
// so the tests need not know how the names are built.
std::vector<fs::path> PartFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir)) {
    if (engine::storage::IsTemporaryName(e.path().filename().string())) out.push_back(e.path());
  }
  return out;
}

// A loopback server with canned answers, and a scratch folder.
class Net : public ::testing::Test {
 protected:
  // The big body is 4 MiB and the stalling answer stops after 1 MiB, so a stalled download has
  // real data on disk yet is clearly incomplete.
  static constexpr size_t kBig = 4u << 20;
  static constexpr size_t kStallAt = 1u << 20;

  void SetUp() override {
    Runtime::Reset();
    big_.resize(kBig);
    // The shifted term changes every 512 bytes, so neighbouring blocks differ and a piece that is
    // repeated or swapped with its neighbour shows up when whole bodies are compared.
    for (size_t i = 0; i < kBig; ++i) big_[i] = static_cast<char>((i * 131) ^ (i >> 9));
    png_ = imagetest::EncodePng(3, 2, kPixels);

    server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server_.Get("/gone", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("{\"gone\":true}", "application/json");
    });
    server_.Get("/redirect",
                [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/text"); });
    // Redirects to hosts that are not on this machine (never reached: see OnlyLoopbackHosts).
    server_.Get("/away-name", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://public.example/x");
    });
    server_.Get("/away-number", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("http://192.0.2.1/x");
    });
    server_.Get("/image.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(png_, "image/png");
    });
    server_.Get("/big", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(big_, "application/octet-stream");
    });
    // The big body without an announced length.
    server_.Get("/chunked", [this](const httplib::Request&, httplib::Response& res) {
      // Each call sends the next piece of at most 64 KiB, starting at the offset already sent.
      // done() ends the body; with no length announced, the client learns the size only by
      // counting what arrives.
      res.set_chunked_content_provider(
          "application/octet-stream", [this](size_t offset, httplib::DataSink& sink) {
            if (offset >= big_.size()) {
              sink.done();
              return true;
            }
            return sink.write(big_.data() + offset, std::min<size_t>(64 * 1024, kBig - offset));
          });
    });
    server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      WaitReleased();
      res.set_content("late", "text/plain");
    });
    // Sends the first part of the big body, then stalls until released.
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      // The length is announced in full, so the client keeps expecting the rest while the server
      // stalls.
      res.set_content_provider(kBig, "application/octet-stream",
                               [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                 if (offset >= kStallAt) WaitReleased();
                                 size_t n = std::min<size_t>(length, 64 * 1024);
                                 // Cuts a piece that would cross the stall point, so exactly 1 MiB
                                 // goes out before the handler starts to wait. Once released, the
                                 // remaining pieces follow normally.
                                 if (offset < kStallAt) n = std::min(n, kStallAt - offset);
                                 return sink.write(big_.data() + offset, n);
                               });
    });
    // The system picks a free port, so test processes running side by side do not collide. Binding
    // comes before the thread starts because Url() needs the number.
    port_ = server_.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port_, 0);
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Tests begin only when the server loop is running, so both their requests and the stop() in
    // TearDown meet a live server.
    ASSERT_TRUE(WaitFor([&] { return server_.is_running(); }));

    // Process id and test name keep parallel runs apart. The folder is cleared first in case an
    // earlier process with the same id left one behind.
    dir_ = fs::temp_directory_path() /
           ("net_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }

  void TearDown() override {
    // The order matters: the client's transfers are aborted first, then the blocked handlers are
    // released, and only then is the server stopped and its thread joined. Without the release,
    // the join could wait for a handler's full ten seconds.
    net::AbortAll();
    {
      std::lock_guard lock(m_);
      released_ = true;
    }
    cv_.notify_all();
    server_.stop();
    thread_.join();
    Trace::SetSink({});
    net::SetOffline(false);
    net::SetLoopbackOnly(true);
    net::SetPackagedDataPath("");
    fs::remove_all(dir_);
  }

  // Holds a handler until TearDown, or for ten seconds at most, so that a test that goes wrong
  // cannot hang forever. The predicate covers wake-ups without a release and a release that came
  // before the wait.
  void WaitReleased() {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return released_; });
  }

  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  // Filled before the server thread starts and only read afterwards, so the handlers use them
  // without a lock.
  std::string big_, png_;
  fs::path dir_;
  std::mutex m_;
  std::condition_variable cv_;
  // Guarded by m_. It is never set back to false; each test gets a fresh fixture object.
  bool released_ = false;
};

TEST_F(Net, TextAnswersKeepStatusAndBody) {
  struct Case {
    const char* path;
    Result result;
    long code;
    const char* body;
  } cases[] = {
      {"/text", Result::Success, 200, "hello"},
      {"/redirect", Result::Success, 200, "hello"},
      {"/gone", Result::ProtocolError, 404, "{\"gone\":true}"},  // error bodies stay readable
      {"/nothing-here", Result::ProtocolError, 404, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = net::GetText(Url(c.path));
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->result(), c.result);
    EXPECT_EQ(r->responseCode(), c.code);
    EXPECT_FALSE(r->isNetworkError());
    // An error text is present exactly when the result is not Success. An HTTP error status counts
    // as an answer, so isNetworkError stays false even for 404.
    EXPECT_EQ(r->error().empty(), c.result == Result::Success);
    // A null body marks an answer whose text comes from the server library; only its status is
    // checked.
    if (c.body) {
      EXPECT_EQ(r->text(), c.body);
    }
  }
}

TEST_F(Net, UnreachableHostAndUnknownSchemeAreNetworkErrors) {
  // A port nothing listens on: bind one without listening, then close it.
  int closedPort = 0;
  {
    // The zeroed port in the address asks the system for a free one, and getsockname reads back
    // which it chose. Closing the socket leaves a port where a connection is refused at once.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len), 0);
    closedPort = ntohs(a.sin_port);
    ::close(fd);
  }
  auto refused = net::GetText("http://127.0.0.1:" + std::to_string(closedPort) + "/text");
  auto unsupported = net::GetText("ftp://127.0.0.1/file");
  for (auto& r : {refused, unsupported}) {
    SCOPED_TRACE(r->url());
    ASSERT_TRUE(WaitDone(r, 3));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_FALSE(r->error().empty());
    // Code 0 means that no HTTP answer came at all, unlike a 404, which has a status and may have
    // a body.
    EXPECT_EQ(r->responseCode(), 0);
    EXPECT_EQ(r->text(), "");
  }
}

TEST_F(Net, LateAnswersTimeOutOnTheFrameClockWithOneLine) {
  // The sinks may be called from worker threads, so the lists they fill are locked here and where
  // they are read.
  std::mutex m;
  std::vector<std::string> warnings;
  std::vector<nlohmann::json> traced;
  Log::SetSink([&](LogLevel level, const std::string& text) {
    std::lock_guard lock(m);
    if (level == LogLevel::Warning) warnings.push_back(text);
  });
  Trace::SetSink([&](const std::string& ev, const nlohmann::json& f) {
    std::lock_guard lock(m);
    if (ev == "http") traced.push_back(f);
  });
  auto frames = [](int n) {
    for (int i = 0; i < n; ++i) Runtime::Get().Tick(1.0f / 60);
  };

  net::RequestOptions half;
  half.timeoutSeconds = 0.5f;
  auto slow = net::GetText(Url("/slow"), half);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // wall time does not count
  // 29 frames of 1/60 s are about 0.483 s, still under the half second; the 30th reaches it. The
  // server would hold its answer for ten seconds, so only the time-out can end this request.
  frames(29);
  EXPECT_FALSE(slow->isDone());
  frames(1);
  ASSERT_TRUE(slow->isDone());
  EXPECT_TRUE(slow->isNetworkError());
  EXPECT_EQ(slow->error(), "Timed out: no whole answer within 0.5 s");
  EXPECT_EQ(slow->text(), "");

  // Requests that name no time-out take the engine's.
  net::SetDefaultTimeout(0.25f);
  auto byDefault = net::GetText(Url("/slow"));
  // 0.25 s is 15 frames: 14 leave the request running and one more ends it.
  frames(14);
  EXPECT_FALSE(byDefault->isDone());
  frames(1);
  ASSERT_TRUE(byDefault->isDone());
  EXPECT_EQ(byDefault->error(), "Timed out: no whole answer within 0.25 s");
  // One more second of frames gives the cancelled transfers time to end. The counts below must
  // still be two, one warning and one trace event for each request.
  frames(60);  // nothing more is said about them

  {
    std::lock_guard lock(m);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0],
              "HTTP GET " + Url("/slow") + " failed: Timed out: no whole answer within 0.5 s");
    ASSERT_EQ(traced.size(), 2u);
    // Comparing the whole object also proves that a timed-out request carries no status field.
    EXPECT_EQ(traced[1], (nlohmann::json{{"url", Url("/slow")},
                                         {"error", "Timed out: no whole answer within 0.25 s"}}));
  }
  // The sinks refer to locals of this test, so they must be gone before it returns.
  Log::SetSink({});
  Trace::SetSink({});

  // Runtime::Reset brings the default back; the workers are free for new requests.
  Runtime::Reset();
  EXPECT_EQ(net::DefaultTimeout(), net::kDefaultTimeoutSeconds);
  auto fast = net::GetText(Url("/text"));
  ASSERT_TRUE(WaitDone(fast));
  EXPECT_EQ(fast->text(), "hello");
}

TEST_F(Net, DisposeAndResetAbortAndFreeTheWorkers) {
  // More slow requests than there are workers: if aborting did not end the transfers, the
  // last request would wait behind them for the server's ten seconds.
  std::vector<std::shared_ptr<net::WebRequest>> slow;
  for (int i = 0; i < 6; ++i) slow.push_back(net::GetText(Url("/slow")));
  // Gives the workers time to pick up the first requests, so that Dispose meets running transfers
  // as well as queued ones.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  for (auto& r : slow) {
    // Dispose finishes the request before it returns: no tick and no wait is needed to see it as a
    // network error.
    r->Dispose();
    EXPECT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
  }
  auto another = net::GetText(Url("/slow"));
  // Resetting the runtime does the same to a request that nobody disposed.
  Runtime::Reset();
  EXPECT_TRUE(another->isDone());
  EXPECT_TRUE(another->isNetworkError());

  auto fast = net::GetText(Url("/text"));
  // Four seconds is shorter than the ten for which the server holds /slow, so this fails if the
  // aborted requests still occupy the workers.
  ASSERT_TRUE(WaitDone(fast, 4));
  EXPECT_EQ(fast->text(), "hello");
  fast->Dispose();  // finished: stays as it is
  EXPECT_EQ(fast->result(), Result::Success);
}

TEST_F(Net, TextureResultsDecodeWithinLimits) {
  auto ok = net::GetTexture(Url("/image.png"));
  ASSERT_TRUE(WaitDone(ok));
  ASSERT_EQ(ok->result(), Result::Success);
  ASSERT_NE(ok->texture(), nullptr);
  EXPECT_EQ(ok->texture()->width(), 3);
  EXPECT_EQ(ok->texture()->height(), 2);
  EXPECT_EQ(ok->texture()->pixels(), kPixels);

  net::RequestOptions fewPixels;
  // The picture has 3 x 2 = 6 pixels, one more than allowed.
  fewPixels.maxPixels = 5;
  net::RequestOptions fewBytes;
  // Less than the signature and header chunk of a PNG, which take 33 bytes, so the download itself
  // is over the limit.
  fewBytes.maxBytes = 16;
  struct Case {
    const char* path;
    net::RequestOptions opt;
    Result result;
  } cases[] = {
      {"/text", {}, Result::DataProcessingError},  // not an image
      {"/image.png", fewPixels, Result::DataProcessingError},
      {"/image.png", fewBytes, Result::DataProcessingError},
      {"/gone", {}, Result::ProtocolError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = net::GetTexture(Url(c.path), c.opt);
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->result(), c.result);
    EXPECT_FALSE(r->error().empty());
    // The texture is set only on success. For /gone the status decides: the result is
    // ProtocolError, although its JSON body would not decode as an image either.
    EXPECT_EQ(r->texture(), nullptr);
  }
}

TEST_F(Net, DownloadReplacesTheFileOnlyOnSuccess) {
  const fs::path target = dir_ / "ad.jpg";
  WriteFile(target, "old");
  const auto mainThread = std::this_thread::get_id();

  // What a download's callback saw. `called` is atomic and written last, so once the test reads it
  // as true, the other two fields can be read without a lock. The object must outlive the
  // callback, hence the wait after each download.
  struct Seen {
    std::atomic<bool> called{false};
    std::thread::id thread;
    Result result = Result::InProgress;
  };
  auto download = [&](const std::string& url, const fs::path& path, Seen& seen) {
    return net::Download(url, path.string(), [&seen](const net::WebRequest& r) {
      seen.thread = std::this_thread::get_id();
      seen.result = r.result();
      seen.called = true;
    });
  };

  Seen good;
  download(Url("/big"), target, good);  // the handle may be dropped: it runs on
  ASSERT_TRUE(WaitFor([&] { return good.called.load(); }));
  EXPECT_EQ(good.result, Result::Success);
  // A finished transfer calls back from a worker thread, so callbacks must not assume the main
  // thread.
  EXPECT_NE(good.thread, mainThread);
  EXPECT_EQ(ReadFile(target), big_);

  Seen missing;
  download(Url("/gone"), target, missing);
  ASSERT_TRUE(WaitFor([&] { return missing.called.load(); }));
  EXPECT_EQ(missing.result, Result::ProtocolError);
  // The 404 answer had a body, but it must not end up in the file; the bytes of the previous
  // download stay.
  EXPECT_EQ(ReadFile(target), big_);

  Seen noFolder;
  download(Url("/big"), dir_ / "no-such-folder" / "x.jpg", noFolder);
  ASSERT_TRUE(WaitFor([&] { return noFolder.called.load(); }));
  // The server answered properly, so a folder that cannot be written to counts as a processing
  // error and not as a network error.
  EXPECT_EQ(noFolder.result, Result::DataProcessingError);

  EXPECT_TRUE(PartFiles(dir_).empty());
}

TEST_F(Net, InterruptedDownloadKeepsTheOldFile) {
  const fs::path target = dir_ / "AD0.jpg";
  WriteFile(target, "old");
  net::RequestOptions opt;
  opt.timeoutSeconds = 2;
  std::atomic<bool> called{false};
  std::thread::id calledOn;
  auto r = net::Download(
      Url("/stall"), target.string(),
      [&](const net::WebRequest& done) {
        EXPECT_TRUE(done.isNetworkError());
        calledOn = std::this_thread::get_id();
        called = true;
      },
      opt);
  // Mid-transfer the bytes go to a temporary file beside the target.
  ASSERT_TRUE(WaitFor([&] {
    auto parts = PartFiles(dir_);
    std::error_code ec;
    // The file may vanish between listing and measuring. file_size then returns the largest
    // possible value, which would pass the size test, so the error code has to be checked after
    // it.
    return parts.size() == 1 && fs::file_size(parts[0], ec) >= kStallAt / 2 && !ec;
  }));
  EXPECT_EQ(ReadFile(target), "old");
  // The stalled transfer times out after two seconds of frames; the callback says so at once.
  EXPECT_EQ(FramesUntilDone(r), 120);
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_TRUE(called);
  // Unlike the callback of a finished transfer, that of a time-out runs on the thread that ticks
  // the runtime, here the test's own.
  EXPECT_EQ(calledOn, std::this_thread::get_id());
  EXPECT_EQ(ReadFile(target), "old");
  // The worker removes its temporary file when the transfer winds down, which can be a little
  // after the request counts as done.
  ASSERT_TRUE(WaitFor([&] { return PartFiles(dir_).empty(); }));

  // A disposed download leaves the old file and never calls back.
  std::atomic<bool> disposedCalled{false};
  auto d = net::Download(Url("/stall"), target.string(),
                         [&](const net::WebRequest&) { disposedCalled = true; });
  // Waits for the temporary file, so that Dispose interrupts a transfer that has really begun.
  ASSERT_TRUE(WaitFor([&] { return PartFiles(dir_).size() == 1; }));
  d->Dispose();
  ASSERT_TRUE(WaitFor([&] { return PartFiles(dir_).empty(); }));
  EXPECT_FALSE(disposedCalled);
  EXPECT_EQ(ReadFile(target), "old");
}

TEST_F(Net, DownloadsLargerThanTheirLimitFailAndLeaveNoFile) {
  WriteFile(dir_ / "local.bin", big_);
  const fs::path target = dir_ / "ad.jpg";
  // Three ways for a size to become known: announced by the server, found only while receiving,
  // and read from a local file.
  const std::string urls[] = {Url("/big"), Url("/chunked"),
                              "file://" + (dir_ / "local.bin").string()};
  // A quarter of the size must fail, and exactly the size must pass, since the limit is the
  // largest size allowed.
  for (size_t limit : {kBig / 4, kBig}) {
    net::RequestOptions opt;
    opt.maxBytes = limit;
    for (const std::string& url : urls) {
      SCOPED_TRACE(url + " within " + std::to_string(limit));
      // Written anew each round, because a successful round replaces it.
      WriteFile(target, "old");
      std::atomic<bool> called{false};
      Result result = Result::InProgress;
      std::string error;
      net::Download(
          url, target.string(),
          [&](const net::WebRequest& r) {
            result = r.result();
            error = r.error();
            called = true;
          },
          opt);
      // The callback refers to locals of this round, so the round may not end before it has run.
      // The temporary file must be gone by then as well.
      ASSERT_TRUE(WaitFor([&] { return called.load(); }));
      EXPECT_TRUE(PartFiles(dir_).empty());
      if (limit < kBig) {
        EXPECT_EQ(result, Result::DataProcessingError);
        EXPECT_NE(error.find("larger than " + std::to_string(limit) + " bytes"), std::string::npos)
            << error;
        EXPECT_EQ(ReadFile(target), "old");
      } else {
        EXPECT_EQ(result, Result::Success) << error;
        EXPECT_EQ(ReadFile(target), big_);
      }
    }
  }
}

TEST_F(Net, LocalAndPackagedFiles) {
  const fs::path data = dir_ / "data";
  fs::create_directories(data / "sub");
  WriteFile(data / "BaseData.txt", "{\"version\":1}");
  WriteFile(data / "sub" / "more.txt", "more");
  WriteFile(dir_ / "AD0_I.png", png_);
  // Really exists beside the packaged folder, so the two rows that point at it fail because the
  // path is refused and not because the file is missing.
  WriteFile(dir_ / "secret.txt", "outside");
  net::SetPackagedDataPath(data.string());
  // The part after !/assets/ is looked up in the packaged data folder; the named archive does not
  // exist here and is not needed.
  const std::string jar = "jar:file:///app/base.apk!/assets/";

  struct Case {
    std::string url;
    Result result;
    const char* body;
  } cases[] = {
      {"file://" + (data / "BaseData.txt").string(), Result::Success, "{\"version\":1}"},
      {"file://" + (dir_ / "none.txt").string(), Result::ConnectionError, ""},
      {jar + "BaseData.txt", Result::Success, "{\"version\":1}"},
      {jar + "sub/more.txt", Result::Success, "more"},
      {jar + "none.txt", Result::ConnectionError, ""},
      {jar + "../secret.txt", Result::ConnectionError, ""},  // never outside the folder
      {jar + (dir_ / "secret.txt").string(), Result::ConnectionError, ""},
      {"jar:file:///app/base.apk!/BaseData.txt", Result::ConnectionError, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = net::GetText(c.url);
    ASSERT_TRUE(WaitDone(r));
    EXPECT_EQ(r->result(), c.result);
    EXPECT_EQ(r->text(), c.body);
  }

  auto icon = net::GetTexture("file://" + (dir_ / "AD0_I.png").string());
  ASSERT_TRUE(WaitDone(icon));
  ASSERT_NE(icon->texture(), nullptr);
  EXPECT_EQ(icon->texture()->pixels(), kPixels);

  // With no folder set, the address that worked above is a network error.
  net::SetPackagedDataPath("");
  auto unset = net::GetText(jar + "BaseData.txt");
  ASSERT_TRUE(WaitDone(unset));
  EXPECT_TRUE(unset->isNetworkError());
}

TEST_F(Net, OfflineFailsNetworkRequestsOnly) {
  WriteFile(dir_ / "local.txt", "here");
  net::SetOffline(true);
  auto remote = net::GetText(Url("/text"));
  auto local = net::GetText("file://" + (dir_ / "local.txt").string());
  const fs::path target = dir_ / "kept.jpg";
  WriteFile(target, "old");
  std::atomic<bool> called{false};
  net::Download(Url("/big"), target.string(), [&](const net::WebRequest& r) {
    EXPECT_TRUE(r.isNetworkError());
    called = true;
  });
  ASSERT_TRUE(WaitDone(remote));
  ASSERT_TRUE(WaitDone(local));
  EXPECT_TRUE(remote->isNetworkError());
  EXPECT_EQ(local->text(), "here");
  ASSERT_TRUE(WaitFor([&] { return called.load(); }));
  // A download refused for being offline calls back like any other failure and leaves the old file
  // in place.
  EXPECT_EQ(ReadFile(target), "old");

  net::SetOffline(false);
  auto back = net::GetText(Url("/text"));
  ASSERT_TRUE(WaitDone(back));
  EXPECT_EQ(back->text(), "hello");
}

TEST_F(Net, OnlyLoopbackHostsAreReached) {
  // Loopback covers all of 127.x.x.x, the short form 127.1, IPv6 and IPv4-mapped addresses, and
  // localhost in any case. Names that merely begin with a loopback host are kept out, the part
  // before @ is not taken for the host, and text that is no address is refused.
  struct Case {
    const char* url;
    bool reached;
  } cases[] = {
      {"http://127.0.0.1:8080/a", true},     {"http://127.45.6.7/", true},
      {"http://localhost:9/", true},         {"https://LOCALHOST/", true},
      {"http://[::1]:80/", true},            {"http://[::ffff:127.0.0.1]/", true},
      {"http://127.1/", true},               {"http://public.example/", false},
      {"https://192.0.2.1/", false},         {"http://[2001:db8::1]/", false},
      {"http://127.0.0.1.example/", false},  {"http://localhost.example/", false},
      {"http://user@public.example/", false}, {"not an address", false},
  };
  for (const auto& c : cases) EXPECT_EQ(net::MayReach(c.url), c.reached) << c.url;

  // A host kept out fails as offline does; so does a redirect to one, without a lookup (a
  // lookup on a machine without a network would fail with another error).
  net::SetOffline(true);
  auto offline = net::GetText("http://public.example/x");
  ASSERT_TRUE(WaitDone(offline));
  net::SetOffline(false);
  auto direct = net::GetText("http://public.example/x");
  auto byName = net::GetText(Url("/away-name"));
  auto byNumber = net::GetText(Url("/away-number"));
  // The counter-check: the rule lets the name localhost through to the running server.
  auto local = net::GetText("http://localhost:" + std::to_string(port_) + "/text");
  for (auto& r : {direct, byName, byNumber}) {
    SCOPED_TRACE(r->url());
    ASSERT_TRUE(WaitDone(r, 3));
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), net::kCannotConnect);
    EXPECT_EQ(r->error(), offline->error());
  }
  ASSERT_TRUE(WaitDone(local));
  EXPECT_EQ(local->text(), "hello");

  // Switches the rule off to show that it alone kept the host out. Nothing is requested here, and
  // TearDown switches it on again.
  net::SetLoopbackOnly(false);
  EXPECT_TRUE(net::MayReach("http://public.example/"));
}

TEST_F(Net, EveryFinishedRequestIsTraced) {
  std::mutex m;
  std::vector<nlohmann::json> events;
  Trace::SetSink([&](const std::string& ev, const nlohmann::json& f) {
    std::lock_guard lock(m);
    if (ev == "http") events.push_back(f);
  });
  auto ok = net::GetText(Url("/text"));
  auto gone = net::GetText(Url("/gone"));
  ASSERT_TRUE(WaitDone(ok));
  ASSERT_TRUE(WaitDone(gone));
  net::SetOffline(true);
  auto off = net::GetText(Url("/big"));
  ASSERT_TRUE(WaitDone(off));
  // The event may arrive shortly after the request is done, so the test waits for all three before
  // it removes the sink.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard lock(m);
    return events.size() == 3;
  }));
  Trace::SetSink({});

  // Looks events up by address, because requests running side by side can finish in either order.
  // An address that was not traced gives a null value, which fails the comparisons.
  auto find = [&](const std::string& url) {
    for (auto& e : events) {
      if (e["url"] == url) return e;
    }
    return nlohmann::json();
  };
  EXPECT_EQ(find(Url("/text")), (nlohmann::json{{"url", Url("/text")}, {"status", 200}}));
  EXPECT_EQ(find(Url("/gone")), (nlohmann::json{{"url", Url("/gone")}, {"status", 404}}));
  auto e = find(Url("/big"));
  EXPECT_FALSE(e.contains("status"));
  EXPECT_TRUE(e["error"].is_string());
}

TEST(WebAddress, OnlyHttpAndHttpsAddressesWithAHost) {
  for (const char* good :
       {"http://127.0.0.1:8080/a.png", "https://cdn.example/ads/x.jpg?v=2", "http://h"})
    EXPECT_TRUE(net::IsWebAddress(good)) << good;
  for (const char* bad :
       {"", "file:///etc/passwd", "jar:file:///app.apk!/assets/BaseData.txt", "/etc/passwd",
        "etc/passwd", "ftp://host/x", "HTTP://host/x", " http://host/x", "http://",
        "http:///etc/passwd", "https://?x", "javascript:alert(1)", "data:image/png;base64,AAAA"})
    EXPECT_FALSE(net::IsWebAddress(bad)) << bad;
  EXPECT_EQ(net::WebAddressProblem("file:///x"),
            "'file:///x' is not a web address (http or https)");
  // A long address is shown cut short.
  const std::string cut = net::WebAddressProblem("file://" + std::string(500, 'a'));
  // The 500-letter address has to be shortened for the message to stay under 200 characters, with
  // dots marking the cut.
  EXPECT_LT(cut.size(), 200u);
  EXPECT_NE(cut.find("aaa...' is not a web address"), std::string::npos) << cut;
}

// A component whose routine is suspended at co_await until the request is done, then stores the
// text. `finished` is set after `got`, so it tells the test that the text is there.
class Fetcher : public Behaviour {
 public:
  std::string got;
  bool finished = false;
  // Takes the address by value: the routine goes on after the caller's temporary string is gone.
  Routine Fetch(std::string url) {
    auto r = net::GetText(url);
    co_await r;
    got = r->text();
    finished = true;
  }
};

TEST_F(Net, RoutineAwaitsTheRequest) {
  auto* f = GameObject::Create("fetcher")->AddComponent<Fetcher>();
  f->StartRoutine(f->Fetch(Url("/text")));
  // Ticks let the routine resume, and the sleeps give the transfer real time, at least 2.5 s over
  // 500 rounds.
  for (int i = 0; i < 500 && !f->finished; ++i) {
    Runtime::Get().Tick(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(f->finished);
  EXPECT_EQ(f->got, "hello");
}

}  // namespace
