#pragma once
// One web request on libcurl's multi interface (a file:// address is read at
// once, without it). The transfer only moves when
// Poll() is called, which never blocks, so the game drives every request from its
// frame loop and no thread of ours is involved. file://, http:// and https:// are
// accepted; certificates are checked; every request gives up after Timeout().

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

class WebRequest {
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{90'000};
    // Bodies larger than this are refused rather than held in memory.
    static constexpr std::int64_t MaxBodySize = 256LL * 1024 * 1024;

    // Starts the request at once.
    explicit WebRequest(const std::string& url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Advances the transfer as far as it can go without waiting.
    void Poll();
    // Stops the transfer; the request then counts as failed.
    void Abort();

    bool IsDone() const { return state != State::Running; }
    bool HasError() const { return state == State::Failed; }
    const std::string& Error() const { return error; }
    // The HTTP status; a file that was read completely answers 200.
    long ResponseCode() const { return responseCode; }
    // From 0 to 1; 0 while the size of the body is unknown.
    float DownloadProgress() const;
    const std::vector<std::uint8_t>& Body() const { return body; }
    const std::string& Url() const { return url; }

    // "file://" and the path with every character that a URL cannot carry as it is
    // percent-encoded (spaces, "%", "#", "?" and the like).
    static std::string FileUrl(const std::string& path);

    // The time-out of requests started from now on (a setting; tests shorten it).
    static void SetTimeout(std::chrono::milliseconds timeout);
    static std::chrono::milliseconds Timeout();

private:
    enum class State { Running, Finished, Failed };

    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    void ReadFile();
    void Fail(const std::string& text);
    void Finish(int result);
    void Cleanup();

    std::string url;
    void* multi = nullptr;
    void* easy = nullptr;
    State state = State::Running;
    std::string error;
    long responseCode = 0;
    std::vector<std::uint8_t> body;
    char errorBuffer[256] = {};
};
