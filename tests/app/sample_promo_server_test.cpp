// The sample promotion server over real loopback sockets: what it serves, what it refuses, and
// that it stops at once whatever its clients do.
#include "app/sample_promo_server.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/scratch_dir.h"

namespace {

using testing::HasSubstr;
using testing::StartsWith;

// Bytes a text reader would trip on: a NUL, a CR LF, high bytes.
const std::string kPicture =
    std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1, '\0') + std::string(70000, '\xfe') + "end";

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

int PortOf(const std::string& url) {
  const std::size_t colon = url.rfind(':');
  return std::stoi(url.substr(colon + 1));
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string ReadToEnd(int fd) {
  std::string all;
  char buffer[4096];
  for (ssize_t got; (got = recv(fd, buffer, sizeof buffer, 0)) > 0;)
    all.append(buffer, static_cast<std::size_t>(got));
  return all;
}

struct Answer {
  std::string statusLine, head, body;
};

Answer Ask(int port, const std::string& request) {
  const int fd = Connect(port);
  if (fd < 0) return {};
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  const std::string all = ReadToEnd(fd);
  close(fd);
  const std::size_t headEnd = all.find("\r\n\r\n");
  if (headEnd == std::string::npos) return {all, all, ""};
  return {all.substr(0, all.find("\r\n")), all.substr(0, headEnd), all.substr(headEnd + 4)};
}

Answer Get(int port, const std::string& path) {
  return Ask(port, "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept: */*\r\n\r\n");
}

class SamplePromoServerTest : public testing::Test {
 protected:
  void SetUp() override {
    WriteFile(scratch_.Path() / "catalogue.json",
              R"({"a": "{{base}}/one.png", "b": "{{base}}/two.png"})");
    WriteFile(scratch_.Path() / "one.png", kPicture);
    WriteFile(scratch_.Path() / "notes.txt", "not served");
    std::filesystem::create_directory(scratch_.Path() / "inner");
    WriteFile(scratch_.Path() / "inner" / "three.png", "nested");
  }

  app_test::ScratchDir scratch_;
};

TEST_F(SamplePromoServerTest, ServesTheCatalogueWithItsAddressAndThePicturesByteForByte) {
  plankrun::SamplePromoServer server;
  ASSERT_TRUE(server.Start(scratch_.Path()));
  const std::string url = server.CatalogueUrl();
  const int port = PortOf(url);
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  EXPECT_EQ(url, base + "/catalogue.json");

  const Answer catalogue = Get(port, "/catalogue.json");
  EXPECT_EQ(catalogue.statusLine, "HTTP/1.1 200 OK");
  EXPECT_THAT(catalogue.head, HasSubstr("Content-Type: application/json"));
  EXPECT_EQ(catalogue.body, R"({"a": ")" + base + R"(/one.png", "b": ")" + base + R"(/two.png"})");

  const Answer picture = Get(port, "/one.png");
  EXPECT_EQ(picture.statusLine, "HTTP/1.1 200 OK");
  EXPECT_THAT(picture.head, HasSubstr("Content-Type: image/png"));
  EXPECT_THAT(picture.head, HasSubstr("Content-Length: " + std::to_string(kPicture.size())));
  EXPECT_EQ(picture.body, kPicture);
}

TEST_F(SamplePromoServerTest, RefusesWhatIsNotACatalogueOrPictureOfTheFolder) {
  plankrun::SamplePromoServer server;
  ASSERT_TRUE(server.Start(scratch_.Path()));
  const int port = PortOf(server.CatalogueUrl());
  const struct {
    std::string request;
    std::string status;
  } cases[] = {
      {"GET /two.png HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},  // named, but not there
      {"GET /notes.txt HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /inner/three.png HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET /../catalogue.json HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"GET / HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found"},
      {"POST /catalogue.json HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET /catalogue.json\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"GET /catalogue.json HTTP/1.1\r\nX: " + std::string(9000, 'x') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Ask(port, c.request).statusLine, c.status) << c.request.substr(0, 40);
  // Still serving after all of them.
  EXPECT_EQ(Get(port, "/one.png").body, kPicture);
}

TEST_F(SamplePromoServerTest, AnswersClientsThatArriveTogether) {
  plankrun::SamplePromoServer server;
  ASSERT_TRUE(server.Start(scratch_.Path()));
  const int port = PortOf(server.CatalogueUrl());
  std::vector<std::future<Answer>> answers;
  for (int i = 0; i < 8; ++i)
    answers.push_back(std::async(std::launch::async, [port] { return Get(port, "/one.png"); }));
  for (auto& a : answers) EXPECT_EQ(a.get().body, kPicture);
}

TEST_F(SamplePromoServerTest, StopsAtOnceWithAClientConnectedAndSilent) {
  auto server = std::make_unique<plankrun::SamplePromoServer>();
  ASSERT_TRUE(server->Start(scratch_.Path()));
  const int silent = Connect(PortOf(server->CatalogueUrl()));
  ASSERT_GE(silent, 0);
  send(silent, "GET /one", 8, MSG_NOSIGNAL);  // half a request, then nothing
  const auto start = std::chrono::steady_clock::now();
  server.reset();
  // The server drops a silent client after 2 s; stopping must not wait for that.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(ReadToEnd(silent), "");  // closed, with no answer
  close(silent);
}

TEST_F(SamplePromoServerTest, StopsAtOnceWhileAClientLeavesABigAnswerUnread) {
  // More than the loopback's send and receive buffers hold together, so the answer cannot all
  // be handed to the kernel while the client reads nothing.
  WriteFile(scratch_.Path() / "big.png", std::string(24 << 20, '\x7f'));
  auto server = std::make_unique<plankrun::SamplePromoServer>();
  ASSERT_TRUE(server->Start(scratch_.Path()));
  const int stalled = socket(AF_INET, SOCK_STREAM, 0);
  const int small = 4096;
  setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(PortOf(server->CatalogueUrl())));
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  ASSERT_EQ(connect(stalled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const std::string ask = "GET /big.png HTTP/1.1\r\n\r\n";
  send(stalled, ask.data(), ask.size(), MSG_NOSIGNAL);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the server is in its send
  const auto start = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  close(stalled);
}

TEST_F(SamplePromoServerTest, AFolderWithoutACatalogueIsRefused) {
  std::filesystem::remove(scratch_.Path() / "catalogue.json");
  plankrun::SamplePromoServer server;
  EXPECT_FALSE(server.Start(scratch_.Path()));
  plankrun::SamplePromoServer nowhere;
  EXPECT_FALSE(nowhere.Start(scratch_.Path() / "missing"));
}

}  // namespace
