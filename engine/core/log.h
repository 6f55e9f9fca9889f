#pragma once
// The engine log: info and error lines go to every registered sink (stderr by default).
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Info(std::string_view line);
  static void Error(std::string_view line);
  static void Write(LogLevel level, std::string_view line);

  // Returns an id for RemoveSink. Sinks may be called from any thread, one at a time.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  // stderr echo is on by default; tests and the headless bot may turn it off.
  static void SetEcho(bool on);

  // Collects every line written while it lives; used by tests.
  class Capture {
   public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    std::vector<std::string> Lines() const;
    std::vector<std::string> Errors() const;
    bool Contains(std::string_view text) const;
    void Clear();

   private:
    struct Entry {
      LogLevel level;
      std::string text;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    int id_;
  };
};

}  // namespace engine
