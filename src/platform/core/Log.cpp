/*
 * Sends messages through one process-wide state that holds the current sink and the minimum level.
 * The sink starts as stderr and can be swapped; setSink hands back the old one, which is how
 * ScopedLogCapture restores it at its end. The capturing sink's queries scan the lines it has
 * stored.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace Engine {

namespace {
class StderrSink : public LogSink {
public:
    void write(LogLevel level, const std::string& message) override {
        std::fprintf(stderr, "[%s] %s\n", logLevelName(level), message.c_str());
    }
};

struct LogState {
    std::shared_ptr<LogSink> sink = std::make_shared<StderrSink>();
    LogLevel minimum = LogLevel::Info;
};

// Built on the first call, so logging from another file's static initializer finds a ready sink.
LogState& logState() {
    static LogState s;
    return s;
}
} // namespace

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

// Looks for a case-sensitive substring at `atLeast` or above, whereas count takes one exact level.
bool CapturingLogSink::contains(const std::string& needle, LogLevel atLeast) const {
    for (const auto& l : lines)
        if (l.level >= atLeast && l.message.find(needle) != std::string::npos) return true;
    return false;
}

int CapturingLogSink::count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines) n += l.level == level;
    return n;
}

std::shared_ptr<LogSink> Log::setSink(std::shared_ptr<LogSink> sink) {
    auto previous = logState().sink;
    logState().sink = sink ? std::move(sink) : std::make_shared<StderrSink>();
    return previous;
}

void Log::setMinimumLevel(LogLevel level) { logState().minimum = level; }

void Log::write(LogLevel level, const std::string& message) {
    auto& s = logState();
    // A capturing sink sees everything; the console only what passes the level.
    if (level < s.minimum && !dynamic_cast<CapturingLogSink*>(s.sink.get())) return;
    s.sink->write(level, message);
}

// Nested guards must end in reverse order: each puts back the sink it found, whatever is installed
// by then.
ScopedLogCapture::ScopedLogCapture() : sink_(std::make_shared<CapturingLogSink>()) { previous_ = Log::setSink(sink_); }
ScopedLogCapture::~ScopedLogCapture() { Log::setSink(previous_); }

} // namespace Engine
