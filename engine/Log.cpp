/*
 * Sends each line through one shared spdlog logger, keeps it in a short history and passes it to
 * listeners. Write is the path for all severities: under the mutex it logs and stores the line,
 * then it unlocks and calls the listeners. The functions that change or read this state take the
 * same mutex, which is not recursive, so code holding it must not call Error, Warning or Info.
 * LogCapture is a listener tied to the life of an object.
 */
#include "engine/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

constexpr size_t RingSize = 256;

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::stderr_color_sink_mt> console;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> ring;
    std::shared_ptr<spdlog::sinks::basic_file_sink_mt> file;
    std::vector<std::pair<int, Log::Listener>> listeners;
    // The recent lines as a ring: a new line overwrites the oldest in place once
    // the ring is full, so a busy log never shifts its history.
    std::vector<LogLine> recent = std::vector<LogLine>(RingSize);
    size_t recentNext = 0;
    size_t recentCount = 0;
    int nextHandle = 1;
    bool enabled = true;

    LogState() {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        ring = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(RingSize);
        logger = std::make_shared<spdlog::logger>("game", spdlog::sinks_init_list{console, ring});
        logger->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::err);
    }
};

LogState& State() {
    static LogState state;
    return state;
}

void Write(LogType type, const std::string& text) {
    LogState& state = State();
    std::vector<Log::Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Switched off, a line leaves no trace: not in the sinks, the history or the listeners.
        if (!state.enabled) {
            return;
        }
        // The one-argument calls log the text as it is, so braces in it are not read as format
        // fields.
        switch (type) {
        case LogType::Error:
        case LogType::Assert:
        case LogType::Exception: state.logger->error(text); break;
        case LogType::Warning: state.logger->warn(text); break;
        case LogType::Log: state.logger->info(text); break;
        }
        if (state.file) {
            // The logger flushes by itself only from errors up; this brings milder lines to the
            // file at once too.
            state.file->flush();
        }
        LogLine& slot = state.recent[state.recentNext];
        slot.type = type;
        slot.text.assign(text);
        state.recentNext = (state.recentNext + 1) % RingSize;
        state.recentCount = std::min(state.recentCount + 1, RingSize);
        // Copied so that a listener may add or remove listeners while it is called without
        // disturbing the loop below.
        for (auto& entry : state.listeners) {
            listeners.push_back(entry.second);
        }
    }
    // Listeners run outside the lock so that they may log themselves.
    const LogLine line{type, text};
    for (auto& listener : listeners) {
        listener(line);
    }
}

} // namespace

void Log::Error(const std::string& text) { Write(LogType::Error, text); }
void Log::Warning(const std::string& text) { Write(LogType::Warning, text); }
void Log::Info(const std::string& text) { Write(LogType::Log, text); }

void Log::SetConsoleEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Only this sink goes quiet; the file, the history and the listeners still get their lines.
    state.console->set_level(enabled ? spdlog::level::trace : spdlog::level::off);
}

void Log::SetLogFile(const std::string& path) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto& sinks = state.logger->sinks();
    if (state.file) {
        state.file->flush();
        // The sink has to leave the logger as well as this state, since either reference would
        // keep the file open.
        sinks.erase(std::remove(sinks.begin(), sinks.end(), state.file), sinks.end());
        state.file.reset();
    }
    if (path.empty()) {
        return;
    }
    try {
        // The true empties an existing file. If opening fails, the constructor throws before
        // anything is stored, and logging goes on without a file.
        state.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        sinks.push_back(state.file);
    } catch (const spdlog::spdlog_ex& error) {
        // Goes straight to the logger, because Log::Error would lock the mutex already held here.
        // The line therefore reaches neither the history nor the listeners.
        state.logger->error(std::string("cannot open the log file ") + path + ": " + error.what());
    }
}

void Log::SetEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.enabled = enabled;
}

int Log::AddListener(Listener listener) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Handles count up from 1 and are not reused, so removing an old one cannot hit a newer
    // listener.
    const int handle = state.nextHandle++;
    state.listeners.emplace_back(handle, std::move(listener));
    return handle;
}

void Log::RemoveListener(int handle) {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    auto& listeners = state.listeners;
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [handle](const auto& entry) { return entry.first == handle; }),
                    listeners.end());
}

std::vector<LogLine> Log::RecentLines() {
    LogState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    std::vector<LogLine> lines;
    lines.reserve(state.recentCount);
    // Adding RingSize first keeps the unsigned subtraction from going below zero. After 3 lines
    // this is (3 + 256 - 3) % 256 = 0; after 300 lines the next slot, 44, is also the oldest.
    const size_t oldest = (state.recentNext + RingSize - state.recentCount) % RingSize;
    for (size_t i = 0; i < state.recentCount; ++i) {
        lines.push_back(state.recent[(oldest + i) % RingSize]);
    }
    return lines;
}

size_t Log::RecentCapacity() { return RingSize; }

LogCapture::LogCapture() {
    // The lambda holds this, so the object must stay at its address until the destructor removes
    // the listener.
    handle = Log::AddListener([this](const LogLine& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveListener(handle); }

std::vector<std::string> LogCapture::Errors() const {
    std::vector<std::string> result;
    for (const LogLine& line : lines) {
        if (line.type == LogType::Error || line.type == LogType::Exception || line.type == LogType::Assert) {
            result.push_back(line.text);
        }
    }
    return result;
}

std::vector<std::string> LogCapture::Infos() const {
    std::vector<std::string> result;
    for (const LogLine& line : lines) {
        if (line.type == LogType::Log) {
            result.push_back(line.text);
        }
    }
    return result;
}

bool LogCapture::HasError(const std::string& text) const {
    const auto errors = Errors();
    // The whole text has to be equal; a part of a line does not match.
    return std::find(errors.begin(), errors.end(), text) != errors.end();
}

int LogCapture::CountErrors() const { return static_cast<int>(Errors().size()); }
