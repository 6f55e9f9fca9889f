#include "sdk/analytics_local/durable_analytics.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <random>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/platform/main_thread_dispatcher.h"

namespace sdk {
namespace {

constexpr int kSessionBytes = 16;

std::string NewSessionId() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < kSessionBytes; ++i) {
    const unsigned byte = device() & 0xffu;
    id += kHex[byte >> 4];
    id += kHex[byte & 0xfu];
  }
  return id;
}

std::int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// One `analytics` trace line: kind, then the body's scalar fields and the custom fields flat.
void TraceEvent(std::string_view kind, const nlohmann::ordered_json& body) {
  if (!engine::Trace::Enabled()) return;
  std::vector<std::string> texts;  // keeps the string values alive for the fields' views
  texts.reserve(body.size() + 1);
  std::vector<engine::TraceField> fields;
  fields.push_back({"kind", kind});
  auto add = [&](const std::string& key, const nlohmann::ordered_json& v) {
    if (v.is_boolean())
      fields.push_back({key, v.get<bool>()});
    else if (v.is_number_integer())
      fields.push_back({key, v.get<std::int64_t>()});
    else if (v.is_number())
      fields.push_back({key, v.get<double>()});
    else if (v.is_string())
      fields.push_back({key, std::string_view(texts.emplace_back(v.get<std::string>()))});
  };
  for (const auto& [key, value] : body.items()) {
    if (value.is_object()) {
      for (const auto& [inner, innerValue] : value.items()) add(inner, innerValue);
    } else {
      add(key, value);
    }
  }
  engine::Trace::EventFields("analytics", fields);
}

}  // namespace

bool IsCollectorUrl(std::string_view url) {
  std::string lower(url.substr(0, std::min<std::size_t>(url.size(), 8)));
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::size_t hostAt = 0;
  if (lower.starts_with("https://"))
    hostAt = 8;
  else if (lower.starts_with("http://"))
    hostAt = 7;
  else
    return false;
  return url.size() > hostAt && url[hostAt] != '/';
}

DurableAnalytics::DurableAnalytics(Options options)
    : options_(std::move(options)), session_(NewSessionId()) {
  if (!options_.dataDir.empty())
    queue_ = EventQueue::Open(options_.dataDir / EventQueue::kFileName, options_.cap);
  // A queue that cannot live on disk still keeps this session's events.
  if (!queue_) queue_ = EventQueue::OpenInMemory(options_.cap);
  if (!options_.collectorUrl.empty() && !IsCollectorUrl(options_.collectorUrl)) {
    // The address is not echoed: it may carry a key.
    engine::Log::Error(
        "analytics: the collector address must start with http:// or https://; "
        "events stay queued");
    options_.collectorUrl.clear();
  }
  if (options_.dataDir.empty() && !options_.collectorUrl.empty()) {
    engine::Log::Error("analytics: a collector needs a data folder; events stay in memory");
    options_.collectorUrl.clear();
  }
}

std::unique_ptr<DurableAnalytics> DurableAnalytics::InMemory() {
  return std::make_unique<DurableAnalytics>(Options{});
}

DurableAnalytics::~DurableAnalytics() = default;

void DurableAnalytics::SetEnabledEventSubmission(bool enabled) {
  submissionEnabled_ = enabled;
  if (!enabled)
    uploader_.reset();
  else
    StartUploaderIfReady();
}

void DurableAnalytics::Initialize() {
  initialized_ = true;
  StartUploaderIfReady();
}

void DurableAnalytics::StartUploaderIfReady() {
  if (uploader_ || !initialized_ || !submissionEnabled_ || options_.collectorUrl.empty()) return;
  // The uploader's lines reach the log on the main thread, where log sinks (the trace) live.
  EventUploader::Reporter report;
  if (engine::Runtime::HasCurrent()) {
    report = [poster = engine::MainThreadDispatcher::Of(engine::Runtime::Current()).GetPoster()](
                 engine::LogLevel level, std::string line) {
      if (!poster.Post([level, line] { engine::Log::Write(level, line); }))
        engine::Log::Write(level, line);
    };
  }
  uploader_ = std::make_unique<EventUploader>(options_.dataDir / EventQueue::kFileName,
                                              options_.collectorUrl, options_.cap, options_.upload,
                                              std::move(report));
}

void DurableAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression) {
  Record(kProgressionKind, {{"status", StatusName(status)}, {"id", progression}});
}

void DurableAnalytics::NewProgressionEvent(ProgressionStatus status, std::string_view progression,
                                           int score) {
  Record(kProgressionKind, {{"status", StatusName(status)}, {"id", progression}, {"score", score}});
}

void DurableAnalytics::NewDesignEvent(std::string_view eventId, float value,
                                      const CustomFields& fields) {
  nlohmann::ordered_json custom = nlohmann::ordered_json::object();
  for (const auto& [key, v] : fields) std::visit([&, &k = key](auto x) { custom[k] = x; }, v);
  Record(kDesignKind, {{"id", eventId}, {"value", value}, {"fields", std::move(custom)}});
}

void DurableAnalytics::Record(std::string_view kind, const nlohmann::ordered_json& body) {
  TraceEvent(kind, body);
  const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!queue_ || !queue_->Append(session_, NowMs(), kind, text)) {
    engine::Log::Error("analytics: an event could not be queued");
    return;
  }
  if (uploader_) uploader_->Wake();
}

}  // namespace sdk
