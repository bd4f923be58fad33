#pragma once
// The engine log: levels, a pluggable sink, and a capturing sink for tests.
// Failures in the game are logged, never thrown across the main loop.
#include <fmt/format.h>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void write(LogLevel level, const std::string& message) = 0;
};

// Keeps every line in memory; tests install one to read what was logged.
class CapturingLogSink : public LogSink {
public:
    struct Line { LogLevel level; std::string message; };
    void write(LogLevel level, const std::string& message) override { lines.push_back({level, message}); }
    bool contains(const std::string& needle, LogLevel atLeast = LogLevel::Debug) const;
    int count(LogLevel level) const;
    std::vector<Line> lines;
};

class Log {
public:
    // Replaces the sink; nullptr restores the default stderr sink. Returns the previous one.
    static std::shared_ptr<LogSink> setSink(std::shared_ptr<LogSink> sink);
    static void setMinimumLevel(LogLevel level);
    static void write(LogLevel level, const std::string& message);

    template <class... A> static void debug(fmt::format_string<A...> f, A&&... a) { write(LogLevel::Debug, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void info(fmt::format_string<A...> f, A&&... a) { write(LogLevel::Info, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void warn(fmt::format_string<A...> f, A&&... a) { write(LogLevel::Warning, fmt::format(f, std::forward<A>(a)...)); }
    template <class... A> static void error(fmt::format_string<A...> f, A&&... a) { write(LogLevel::Error, fmt::format(f, std::forward<A>(a)...)); }
};

// Installs a capturing sink for the lifetime of the guard (tests).
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CapturingLogSink& sink() { return *sink_; }
private:
    std::shared_ptr<CapturingLogSink> sink_;
    std::shared_ptr<LogSink> previous_;
};

} // namespace Engine
