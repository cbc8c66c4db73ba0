#pragma once
// The game's log: every module writes through this facade. Lines go to spdlog
// (console, optional file, a ring buffer for the development overlay) and to any
// listeners, which is how tests capture what was written.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

enum class LogType { Error, Assert, Warning, Log, Exception };

struct LogLine {
    LogType type;
    std::string text;
};

class Log {
public:
    using Listener = std::function<void(const LogLine&)>;

    static void Error(const std::string& text);
    static void Warning(const std::string& text);
    static void Info(const std::string& text);

    // Quiet mode keeps lines off the console (tests, tools); listeners still see them.
    static void SetConsoleEnabled(bool enabled);
    // Also writes every line to the file, each one as it is logged, so a run
    // that is killed keeps its last lines. An empty path stops the file.
    static void SetLogFile(const std::string& path);
    static void SetEnabled(bool enabled);

    static int AddListener(Listener listener);
    static void RemoveListener(int handle);

    // The most recent lines, oldest first (the overlay's view).
    static std::vector<LogLine> RecentLines();
    // How many recent lines are kept.
    static size_t RecentCapacity();
};

// Records every line written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    std::vector<std::string> Errors() const;
    std::vector<std::string> Infos() const;
    bool HasError(const std::string& text) const;
    int CountErrors() const;
    void Clear() { lines.clear(); }

private:
    int handle;
    std::vector<LogLine> lines;
};
