#include "engine/platform/open_url.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/trace.h"
#include "tests/support/headless.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Points the launcher at a script that writes its argument count and then each argument on a
// line of its own, so the test sees exactly what the system would have been handed.
class OpenUrlTest : public testing_support::HeadlessTest {
 protected:
  OpenUrlTest() {
    record = TempDir() / "argv.txt";
    launcher = TempDir() / "launcher.sh";
    std::ofstream(launcher)
        << "#!/bin/sh\n"
        << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
        << (TempDir() / "partial").string() << "'\n"
        << "mv '" << (TempDir() / "partial").string() << "' '" << record.string() << "'\n";
    fs::permissions(launcher, fs::perms::owner_all);
    engine::SetOpenUrlHeadless(false);
    engine::SetUrlLauncher(launcher.string());
  }
  ~OpenUrlTest() override {
    engine::SetUrlLauncher("xdg-open");
    engine::SetOpenUrlHeadless(false);
  }

  // The launcher runs on its own; give it a bounded time to leave its record.
  std::string WaitForRecord() {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!fs::exists(record) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    std::ifstream in(record);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path record;
  fs::path launcher;
};

TEST_F(OpenUrlTest, ShellCharactersReachTheLauncherAsOneArgument) {
  const std::string marker = (TempDir() / "pwned").string();
  const std::string url = "https://x.test/a;touch " + marker + "$(id)`id` && echo |x";
  ASSERT_TRUE(engine::OpenUrl(url));
  EXPECT_EQ(WaitForRecord(), "1\n" + url + "\n");
  for (const auto& entry : fs::directory_iterator(TempDir()))
    EXPECT_EQ(entry.path().filename().string().find("pwned"), std::string::npos);
}

TEST_F(OpenUrlTest, RefusesAnythingButHttpAndHttpsLinks) {
  const char* urls[] = {"file:///etc/passwd", "javascript:alert(1)", "",
                        "ftp://x.test/file",  "xdg-open://x",        "https://",
                        "http:///etc/passwd", "https://x.test/a\nb", "https://x.test/a\tb",
                        "-https://x.test/",   "httpsx://x.test/"};
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    log.Clear();
    EXPECT_FALSE(engine::OpenUrl(url));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("OpenUrl refused"), std::string::npos);
  }
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(fs::exists(record)) << "a refused link reached the launcher";
}

TEST_F(OpenUrlTest, HeadlessOnlyLogs) {
  engine::SetOpenUrlHeadless(true);
  EXPECT_TRUE(engine::OpenUrl("HTTPS://x.test/game"));
  EXPECT_TRUE(log.Contains("OpenUrl (headless): HTTPS://x.test/game"));
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(fs::exists(record));
}

TEST_F(OpenUrlTest, AMissingLauncherIsAnErrorNotACrash) {
  engine::SetUrlLauncher((TempDir() / "no-such-launcher").string());
  EXPECT_FALSE(engine::OpenUrl("https://x.test/"));
  EXPECT_EQ(log.Errors().size(), 1u);
}

void KeepTrace(void* user, const nlohmann::json& line) {
  if (line["event"] == "open_url") static_cast<std::vector<nlohmann::json>*>(user)->push_back(line);
}

// The trace says what really happened: a link too long for any launcher is refused up front, and
// a launcher that does not start is not reported as opened.
TEST_F(OpenUrlTest, TheTraceSaysWhetherTheLinkWasOpened) {
  const std::string longest = "https://x.test/" + std::string(engine::kMaxUrlLength - 15, 'a');
  struct Case {
    std::string url;
    bool launcherExists;
    bool allowed, opened;
  };
  const Case cases[] = {
      {longest, true, true, true},
      {longest + "a", true, false, false},
      {"https://x.test/" + std::string(600'000, 'a'), true, false, false},
#ifndef PLANKRUN_TEST_EMULATOR
      // qemu-user runs posix_spawn's vfork as a fork: a failed exec never reaches the parent.
      {"https://x.test/", false, true, false},
#endif
  };
  std::vector<nlohmann::json> lines;
  engine::Trace::SetListener(&KeepTrace, &lines);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.size());
    lines.clear();
    engine::SetUrlLauncher(c.launcherExists ? launcher.string()
                                            : (TempDir() / "no-such-launcher").string());
    EXPECT_EQ(engine::OpenUrl(c.url), c.opened);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["allowed"], c.allowed);
    EXPECT_EQ(lines[0]["opened"], c.opened);
    EXPECT_LE(lines[0]["url"].get<std::string>().size(), engine::kMaxUrlLength);
  }
  engine::Trace::SetListener(nullptr, nullptr);
  EXPECT_EQ(WaitForRecord(), "1\n" + longest + "\n");
}

}  // namespace
