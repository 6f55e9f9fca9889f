// A GET over real loopback HTTP, from Send to the result being visible on the main thread
// (frames run back to back while waiting), plus the worker's image decode and a catalogue read.
// "allocs" counts every thread's allocations, the loopback server's included.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stb_image_write.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/image_decoder.h"
#include "engine/net/json_reader.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kImageSide = 512;
constexpr int kCatalogueRecords = 20;

class Server {
 public:
  Server() {
    server_.Get("/body", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::string(std::stoul(req.get_param_value("n")), 'b'),
                      "application/octet-stream");
    });
    server_.set_tcp_nodelay(true);  // else small bodies wait on delayed ACKs
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Server() {
    server_.stop();
    thread_.join();
  }
  std::string Url(std::size_t bytes) const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/body?n=" + std::to_string(bytes);
  }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
};

void BM_GetToMainThread(benchmark::State& state) {
  engine::Log::SetEcho(false);
  Server server;
  {
    engine::Runtime runtime;
    const std::string url = server.Url(static_cast<std::size_t>(state.range(0)));
    const std::uint64_t allocsBefore = bench_support::AllocationCount();
    for (auto _ : state) {
      engine::HttpRequest request = engine::HttpRequest::Get(url);
      request.Send();
      while (!request.IsDone()) {
        runtime.Frame(kFrame);
      }
      if (request.IsNetworkError() || request.IsHttpError()) state.SkipWithError("request failed");
    }
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench_support::AllocationCount() - allocsBefore),
                           benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * state.range(0));
  }  // the runtime lets go of its connections before the server stops
}
BENCHMARK(BM_GetToMainThread)->Arg(1024)->Arg(256 * 1024)->Unit(benchmark::kMicrosecond);

void AppendBytes(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
}

void BM_DecodePng(benchmark::State& state) {
  std::vector<std::uint8_t> pixels(kImageSide * kImageSide * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  std::string png;
  stbi_write_png_to_func(&AppendBytes, &png, kImageSide, kImageSide, 4, pixels.data(),
                         kImageSide * 4);
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(png.data()),
                                            png.size());
  for (auto _ : state) {
    engine::TexturePtr texture;
    std::string error;
    if (!engine::DecodeImage(bytes, kImageSide, texture, error)) state.SkipWithError("decode");
    benchmark::DoNotOptimize(texture);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(png.size()));
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMicrosecond);

struct Entry {
  std::string GameName;
  int BubbleWidth = 128;
  int BubbleHight = 128;
  std::string BubbleUrl;
  int ImgWidth = 128;
  int ImgHight = 128;
  std::string ImgUrl;
  std::string GameUrl;
  static constexpr auto JsonFields() {
    using engine::json::Field;
    return std::tuple{
        Field{"GameName", &Entry::GameName},       Field{"BubbleWidth", &Entry::BubbleWidth},
        Field{"BubbleHight", &Entry::BubbleHight}, Field{"BubbleUrl", &Entry::BubbleUrl},
        Field{"ImgWidth", &Entry::ImgWidth},       Field{"ImgHight", &Entry::ImgHight},
        Field{"ImgUrl", &Entry::ImgUrl},           Field{"GameUrl", &Entry::GameUrl}};
  }
};

struct Catalogue {
  std::vector<Entry> AdsInfo;
  static constexpr auto JsonFields() {
    return std::tuple{engine::json::Field{"AdsInfo", &Catalogue::AdsInfo}};
  }
};

void BM_ReadCatalogue(benchmark::State& state) {
  std::string text = R"({"AdsInfo": [)";
  for (int i = 0; i < kCatalogueRecords; ++i) {
    if (i) text += ",";
    text += R"({"GameName": "Game )" + std::to_string(i) +
            R"(", "BubbleWidth": 256, "BubbleHight": 256, "BubbleUrl": "https://cdn.test/b.png",
               "ImgWidth": 512, "ImgHight": 256, "ImgUrl": "https://cdn.test/i.png",
               "GameUrl": "https://store.test/game"})";
  }
  text += "]}";
  for (auto _ : state) {
    Catalogue catalogue;
    std::string error;
    if (!engine::json::Read(text, catalogue, error)) state.SkipWithError("read");
    benchmark::DoNotOptimize(catalogue);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
