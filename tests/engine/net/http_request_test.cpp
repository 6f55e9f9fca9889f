#include "engine/net/http_request.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <thread>

#include "engine/core/component.h"
#include "engine/net/http_client.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/engine/net/test_images.h"
#include "tests/support/headless.h"

namespace {

using namespace std::chrono_literals;
using engine::HttpRequest;

constexpr std::size_t kTestBodyCap = 64 * 1024;
constexpr std::size_t kBlobBytes = 64 * 1024;
constexpr auto kChunkPause = 20ms;
constexpr int kMaxSlowChunks = 500;  // the slow body ends by itself after about 10 s
constexpr const char* kBinary = "application/octet-stream";

struct Host : engine::Component {};

struct Outcome {
  bool finished = false;
  bool networkError = false;
  bool httpError = false;
  long status = 0;
  std::string error;
  std::string text;
  engine::TexturePtr texture;
};

engine::Routine Await(HttpRequest request, std::shared_ptr<Outcome> out) {
  co_await request;
  out->finished = true;
  out->networkError = request.IsNetworkError();
  out->httpError = request.IsHttpError();
  out->status = request.StatusCode();
  out->error = request.Error();
  out->text = request.Text();
  out->texture = request.DecodedTexture();
}

struct Tally {
  int finished = 0;
  int ok = 0;
};

engine::Routine FetchOneAfterAnother(std::string url, int count, std::shared_ptr<Tally> tally) {
  for (int i = 0; i < count; ++i) {
    HttpRequest request = HttpRequest::Get(url);
    co_await request;
    if (!request.IsNetworkError() && !request.IsHttpError() && request.Body().size() == kBlobBytes)
      ++tally->ok;
    ++tally->finished;
  }
}

std::size_t ThreadCount() {
  std::size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++n;
  return n;
}

// Bytes the allocator has handed out and not had back, over all threads' arenas. Sanitizer
// builds bring their own allocator (and their own leak check) and may report nothing here.
std::size_t HeapInUse() {
  const struct mallinfo2 info = ::mallinfo2();
  return info.uordblks + info.hblkhd;
}

// The server is a base listed before the runtime's, so it outlives the runtime: the client lets
// go of its kept-alive connections first and the server stops at once.
class TestServer {
 protected:
  TestServer() {
    std::signal(SIGPIPE, SIG_IGN);  // a client that hangs up must not kill the test server
    AddRoutes();
    server.Start();
  }
  ~TestServer() { stopping = true; }

  void AddRoutes() {
    auto& http = server.Http();
    http.Get("/text", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello plankrun", "text/plain");
      served = true;
    });
    http.Get("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_param_value("id"), "text/plain");
    });
    http.Get("/blob", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kBlobBytes, 'b'), kBinary);
    });
    http.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    http.Get("/loop",
             [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    http.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    http.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(kTestBodyCap + 1, 'x'), "text/plain");
    });
    http.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      // No Content-Length: the cap can only be noticed while the body streams in.
      res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
        const std::string chunk(4096, 'x');
        if (offset > kTestBodyCap) {
          sink.done();
          return true;
        }
        return sink.write(chunk.data(), chunk.size());
      });
    });
    http.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(net_test::EncodePng(37, 21), "image/png");
    });
    http.Get("/corrupt.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(net_test::EncodePng(37, 21).substr(0, 40), "image/png");
    });
    http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Not a text type, so the server does not compress and writes each byte as it comes.
      res.set_chunked_content_provider(kBinary, [this](size_t, httplib::DataSink& sink) {
        if (!sink.write("x", 1)) {
          sawClose = true;
          return false;
        }
        slowStarted = true;
        std::this_thread::sleep_for(kChunkPause);
        if (stopping || ++slowChunks > kMaxSlowChunks) sink.done();
        return true;
      });
    });
  }

  net_test::LoopbackServer server;
  std::atomic<bool> served{false};
  std::atomic<bool> slowStarted{false};
  std::atomic<bool> sawClose{false};
  std::atomic<bool> stopping{false};
  std::atomic<int> slowChunks{0};
};

class HttpTest : public TestServer, public testing_support::HeadlessTest {
 protected:
  HttpTest() {
    // Nothing here should take long; a hang fails fast instead of after the 30 s default.
    Client().settings.totalTimeout = 5s;
  }

  engine::HttpClient& Client() { return engine::HttpClient::Of(Rt()); }

  std::shared_ptr<Outcome> Start(HttpRequest request, Host* host = nullptr) {
    if (!host) host = &Rt().CreateObject("Host").AddComponent<Host>();
    auto outcome = std::make_shared<Outcome>();
    host->StartRoutine(Await(std::move(request), outcome));
    return outcome;
  }

  std::shared_ptr<Outcome> FetchAndWait(HttpRequest request) {
    auto outcome = Start(std::move(request));
    EXPECT_TRUE(RunUntilInRealTime([&] { return outcome->finished; })) << "request never finished";
    return outcome;
  }
};

TEST_F(HttpTest, TextArrivesThroughTheFrameLoopOnly) {
  HttpRequest request = HttpRequest::Get(server.Url("/text"));
  request.Send();
  // Give the worker all the time it needs: without a frame the result must stay invisible.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!served && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(request.IsDone());

  Rt().Frame(kFrame);
  ASSERT_TRUE(request.IsDone());
  EXPECT_FALSE(request.IsNetworkError());
  EXPECT_FALSE(request.IsHttpError());
  EXPECT_EQ(request.StatusCode(), 200);
  EXPECT_EQ(request.Text(), "hello plankrun");
  EXPECT_EQ(request.Error(), "");
}

TEST_F(HttpTest, RoutineResumesInTheFrameTheResultArrives) {
  auto outcome = FetchAndWait(HttpRequest::Get(server.Url("/text")));
  EXPECT_EQ(outcome->status, 200);
  EXPECT_EQ(outcome->text, "hello plankrun");
  EXPECT_EQ(Client().Pending(), 0u);
}

TEST_F(HttpTest, HttpErrorsCarryTheStatusLine) {
  struct Case {
    const char* path;
    long status;
    const char* error;
  };
  const Case cases[] = {{"/missing", 404, "HTTP/1.1 404 Not Found"},
                        {"/fail", 500, "HTTP/1.1 500 Internal Server Error"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto outcome = FetchAndWait(HttpRequest::Get(server.Url(c.path)));
    EXPECT_TRUE(outcome->httpError);
    EXPECT_FALSE(outcome->networkError);
    EXPECT_EQ(outcome->status, c.status);
    EXPECT_EQ(outcome->error, c.error);
  }
}

TEST_F(HttpTest, NetworkFailuresAreReportedWithCurlsText) {
  Client().settings.totalTimeout = 1s;
  Client().settings.maxBodyBytes = kTestBodyCap;
  net_test::RawServer silent;  // accepts the connection, never answers
  net_test::RawServer truncated([](int socket) {
    net_test::ReadRequestHead(socket);
    net_test::SendAll(socket, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n0123456789");
  });
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/text";
  const std::string overCap = "larger than the limit of " + std::to_string(kTestBodyCap);

  struct Case {
    const char* name;
    std::string url;
    std::string errorPart;
  };
  const Case cases[] = {
      {"connection refused", refused, "Couldn't connect"},
      {"server never answers", silent.Url("/text"), "timed out"},
      {"body shorter than its length", truncated.Url("/text"), "990 bytes remaining"},
      {"redirect loop", server.Url("/loop"), "Maximum (5) redirects"},
      {"redirect to a file", server.Url("/to-file"), "Protocol \"file\" not supported"},
      {"body over the cap", server.Url("/big"), overCap},
      {"streamed body over the cap", server.Url("/big-chunked"), overCap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto outcome = FetchAndWait(HttpRequest::Get(c.url));
    EXPECT_TRUE(outcome->networkError);
    EXPECT_FALSE(outcome->httpError);
    EXPECT_NE(outcome->error.find(c.errorPart), std::string::npos) << outcome->error;
  }
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreSent) {
  const char* urls[] = {
      "file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "javascript:alert(1)", "",
      "127.0.0.1/no-scheme"};
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    auto outcome = Start(HttpRequest::Get(url));
    // Refused on the spot: the routine's first step already saw the result.
    EXPECT_TRUE(outcome->finished);
    EXPECT_TRUE(outcome->networkError);
    EXPECT_FALSE(outcome->error.empty());
  }
  EXPECT_FALSE(Client().WorkerStarted());
}

TEST_F(HttpTest, TextureRequestsDecodeOrFailLikeHttpErrors) {
  auto image = FetchAndWait(HttpRequest::GetTexture(server.Url("/image.png")));
  ASSERT_FALSE(image->httpError) << image->error;
  ASSERT_NE(image->texture, nullptr);
  EXPECT_EQ(image->texture->Width(), 37);
  EXPECT_EQ(image->texture->Height(), 21);
  EXPECT_EQ(image->texture->Pixels(), net_test::GradientPixels(37, 21));

  auto corrupt = FetchAndWait(HttpRequest::GetTexture(server.Url("/corrupt.png")));
  EXPECT_TRUE(corrupt->httpError);
  EXPECT_FALSE(corrupt->networkError);
  EXPECT_EQ(corrupt->status, 200);
  EXPECT_EQ(corrupt->texture, nullptr);
  EXPECT_NE(corrupt->error.find("could not be decoded"), std::string::npos) << corrupt->error;

  auto missing = FetchAndWait(HttpRequest::GetTexture(server.Url("/missing.png")));
  EXPECT_TRUE(missing->httpError);
  EXPECT_EQ(missing->error, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(missing->texture, nullptr);
}

TEST_F(HttpTest, DestroyingTheHostCancelsTheTransfer) {
  engine::SceneObject& object = Rt().CreateObject("Host");
  auto outcome = Start(HttpRequest::Get(server.Url("/slow")), &object.AddComponent<Host>());
  ASSERT_TRUE(RunUntilInRealTime([&] { return slowStarted.load(); }));

  Rt().Destroy(object);
  ASSERT_TRUE(RunUntilInRealTime([&] { return sawClose.load(); })) << "the server kept streaming";
  EXPECT_TRUE(RunUntilInRealTime([&] { return Client().Pending() == 0; }));
  RunFrames(10);
  EXPECT_FALSE(outcome->finished);
  EXPECT_EQ(Rt().RoutineCount(), 0u);
}

TEST_F(HttpTest, ParallelRequestsKeepTheirOwnBodies) {
  constexpr int kParallel = 8;
  std::vector<std::shared_ptr<Outcome>> outcomes;
  for (int i = 0; i < kParallel; ++i)
    outcomes.push_back(Start(HttpRequest::Get(server.Url("/echo?id=" + std::to_string(i)))));
  ASSERT_TRUE(RunUntilInRealTime([&] {
    for (auto& o : outcomes)
      if (!o->finished) return false;
    return true;
  }));
  for (int i = 0; i < kParallel; ++i) EXPECT_EQ(outcomes[i]->text, std::to_string(i));
}

TEST_F(HttpTest, ManySequentialRequestsDoNotGrowThreadsOrMemory) {
  constexpr int kWarmUp = 30;
  constexpr int kRequests = 300;
  // Keeping each 64 KiB body would add about 19 MiB.
  constexpr std::size_t kAllowedGrowth = 2u * 1024u * 1024u;
  auto& host = Rt().CreateObject("Host").AddComponent<Host>();

  auto warmUp = std::make_shared<Tally>();
  host.StartRoutine(FetchOneAfterAnother(server.Url("/blob"), kWarmUp, warmUp));
  ASSERT_TRUE(RunUntilInRealTime([&] { return warmUp->finished == kWarmUp; }));
  const std::size_t threads = ThreadCount();
  const std::size_t heap = HeapInUse();

  auto tally = std::make_shared<Tally>();
  host.StartRoutine(FetchOneAfterAnother(server.Url("/blob"), kRequests, tally));
  ASSERT_TRUE(RunUntilInRealTime([&] { return tally->finished == kRequests; }, 60s));
  EXPECT_EQ(tally->ok, kRequests);
  EXPECT_EQ(ThreadCount(), threads);
  EXPECT_LT(HeapInUse(), heap + kAllowedGrowth);
  EXPECT_EQ(Client().Pending(), 0u);
}

}  // namespace
