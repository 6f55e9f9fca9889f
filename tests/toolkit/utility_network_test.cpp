#include "toolkit/utility_network.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/net/http_client.h"
#include "tests/engine/net/loopback_server.h"
#include "tests/engine/net/test_images.h"
#include "tests/support/headless.h"

namespace {

using namespace std::chrono_literals;
namespace U = plankrun::Utility;

struct Host : engine::Component {};

// Listed before the runtime's base, so the server outlives the runtime's client.
class Server {
 protected:
  Server() {
    std::signal(SIGPIPE, SIG_IGN);
    auto& http = server.Http();
    http.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("up", "text/plain");
    });
    http.Get("/image.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(net_test::EncodePng(5, 3), "image/png");
    });
    http.Get("/not-an-image", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    http.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [this](size_t, httplib::DataSink& sink) {
                                         if (!sink.write("x", 1)) {
                                           sawClose = true;
                                           return false;
                                         }
                                         slowStarted = true;
                                         std::this_thread::sleep_for(20ms);
                                         if (stopping) sink.done();
                                         return true;
                                       });
    });
    server.Start();
  }
  ~Server() { stopping = true; }

  net_test::LoopbackServer server;
  std::atomic<bool> slowStarted{false};
  std::atomic<bool> sawClose{false};
  std::atomic<bool> stopping{false};
};

class UtilityNetwork : public Server, public testing_support::HeadlessTest {
 protected:
  UtilityNetwork() {
    engine::HttpClient::Of(Rt()).settings.totalTimeout = 5s;
    host = &Rt().CreateObject("Host").AddComponent<Host>();
  }
  ~UtilityNetwork() override { U::SetInternetCheckUrl(std::string(U::kDefaultInternetCheckUrl)); }

  engine::HttpClient& Client() { return engine::HttpClient::Of(Rt()); }

  bool RoutinesDone() { return Rt().RoutineCount() == 0; }

  std::optional<bool> Check(const std::string& url) {
    U::SetInternetCheckUrl(url);
    auto answer = std::make_shared<std::optional<bool>>();
    host->StartRoutine(U::CheckInternetAvailability([answer](bool up) { *answer = up; }));
    EXPECT_TRUE(RunUntilInRealTime([&] { return RoutinesDone(); })) << url;
    return *answer;
  }

  Host* host = nullptr;
};

TEST_F(UtilityNetwork, InternetCheckTrueForAnyAnswerFalseForNoConnection) {
  EXPECT_EQ(U::InternetCheckUrl().rfind("https://", 0), 0u) << U::InternetCheckUrl();
  EXPECT_EQ(Check(server.Url("/ok")), true);
  EXPECT_EQ(Check(server.Url("/missing")), true);  // a 404 is still an answer
  EXPECT_EQ(Check("http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/"), false);
  EXPECT_EQ(Check("file:///etc/hostname"), false);
  EXPECT_EQ(Client().Pending(), 0u);

  U::SetInternetCheckUrl(server.Url("/ok"));
  host->StartRoutine(U::CheckInternetAvailability(nullptr));  // a missing action is skipped
  EXPECT_TRUE(RunUntilInRealTime([&] { return RoutinesDone(); }));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(UtilityNetwork, ImageDownloadCallsBackOnlyWithATexture) {
  struct Case {
    std::string url;
    bool texture;
    const char* logged;  // part of the info line, when there is one
  };
  const Case cases[] = {
      {server.Url("/image.png"), true, nullptr},
      {server.Url("/missing.png"), false, "404"},
      {server.Url("/not-an-image"), false, "decoded"},
      {"http://127.0.0.1:" + std::to_string(net_test::ClosedPort()) + "/x.png", false, ""},
  };
  for (const Case& c : cases) {
    log.Clear();
    int calls = 0;
    engine::TexturePtr got;
    host->StartRoutine(U::DownloadImageFromURL(c.url, [&](engine::TexturePtr t) {
      ++calls;
      got = std::move(t);
    }));
    ASSERT_TRUE(RunUntilInRealTime([&] { return RoutinesDone(); })) << c.url;
    EXPECT_EQ(calls, c.texture ? 1 : 0) << c.url;
    if (c.texture) {
      ASSERT_NE(got, nullptr);
      EXPECT_EQ(got->Width(), 5);
      EXPECT_EQ(got->Height(), 3);
      EXPECT_TRUE(log.Lines().empty());
    } else {
      ASSERT_EQ(log.Lines().size(), 1u) << c.url;
      EXPECT_TRUE(log.Errors().empty());
      EXPECT_NE(log.Lines()[0].find(c.logged), std::string::npos) << log.Lines()[0];
    }
  }
  EXPECT_EQ(Client().Pending(), 0u);
}

TEST_F(UtilityNetwork, ImageDownloadNeedsItsCallback) {
  EXPECT_THROW(U::DownloadImageFromURL(server.Url("/image.png"), nullptr), std::invalid_argument);
  EXPECT_EQ(Client().Pending(), 0u);
}

TEST_F(UtilityNetwork, AbandonedRoutinesReleaseTheirRequests) {
  struct Case {
    const char* name;
    bool destroyHost;
  };
  for (const Case c : {Case{"stopped", false}, Case{"host destroyed", true}}) {
    slowStarted = false;
    sawClose = false;
    bool called = false;
    Host* owner = &Rt().CreateObject(c.name).AddComponent<Host>();
    U::SetInternetCheckUrl(server.Url("/slow"));
    const engine::RoutineId check =
        owner->StartRoutine(U::CheckInternetAvailability([&](bool) { called = true; }));
    owner->StartRoutine(
        U::DownloadImageFromURL(server.Url("/slow"), [&](engine::TexturePtr) { called = true; }));
    ASSERT_TRUE(RunUntilInRealTime([&] { return slowStarted.load(); })) << c.name;

    if (c.destroyHost) {
      Rt().Destroy(owner->Object());
    } else {
      owner->StopRoutine(check);
      owner->StopAllRoutines();
    }
    EXPECT_TRUE(RunUntilInRealTime([&] { return sawClose.load(); }))
        << c.name << ": the server kept sending";
    EXPECT_TRUE(RunUntilInRealTime([&] { return Client().Pending() == 0; })) << c.name;
    RunFrames(5);
    EXPECT_FALSE(called) << c.name;
    EXPECT_TRUE(RoutinesDone()) << c.name;
  }
}

}  // namespace
