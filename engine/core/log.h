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
  /// Control characters in a line are written escaped (\n, \r, \t, \0, \xNN), so no text
  /// can forge a second line or cut one short.
  static void Write(LogLevel level, std::string_view line);

  /// Longest part of an outside value (a link, a script token, a saved value) a line repeats.
  static constexpr std::size_t kMaxQuoted = 200;
  /// An outside value as a log line shows it: in single quotes, control characters escaped, and
  /// cut after kMaxQuoted bytes with the number of bytes left out.
  static std::string Quote(std::string_view value);

  /// Returns an id for RemoveSink. Sinks may be called from any thread, one at a time.
  static int AddSink(Sink sink);
  static void RemoveSink(int id);
  /// stderr echo is on by default; tests and the headless bot may turn it off.
  static void SetEcho(bool on);

  /// Collects every line written while it lives; used by tests.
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
