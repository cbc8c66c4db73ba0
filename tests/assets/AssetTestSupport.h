/*
 * Gives asset tests a writable world on disk, file helpers, a frame pump and a small HTTP peer. A
 * test deriving from the fixture writes its input below the streaming folder, starts the fetch,
 * then pumps frames until a condition or the absence of running fetches ends the wait. The server
 * runs its accept loop on its own thread and shares only atomics, the canned reply and the
 * listening socket with the test. Its destructor raises the stop flag and joins that thread, so a
 * server object must outlive the requests made to it.
 */
#pragma once
// Shared pieces of the asset delivery tests: a world with private persistent and
// streaming-assets folders, a frame pump that waits for fetches in real time, and
// a tiny HTTP server on the loopback address.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "assets/AssetBundleManager.h"
#include "engine/platform/Paths.h"
#include "support/TestWorld.h"

// A mono 16-bit WAV file at 8 kHz.
inline std::string MakeWav(const std::vector<std::int16_t>& samples) {
    // WAV fields are little-endian, so both helpers emit the low byte first whatever the host's
    // byte order; 8000 (0x1F40) becomes 40 1F 00 00.
    const auto le32 = [](std::uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    const auto le16 = [](std::uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    for (const std::int16_t s : samples) {
        data += le16(static_cast<std::uint16_t>(s));
    }
    // The RIFF size counts everything after its own eight bytes: 36 header bytes plus the data.
    // Three samples make 6 data bytes, a RIFF size of 42 and a file of 50 bytes. The byte rate
    // 16000 is 8000 frames of 2 bytes each, so rate, block size and bit depth must change
    // together.
    return "RIFF" + le32(36 + static_cast<std::uint32_t>(data.size())) + "WAVE" + "fmt " + le32(16) + le16(1) +
           le16(1) + le32(8000) + le32(16000) + le16(2) + le16(16) + "data" +
           le32(static_cast<std::uint32_t>(data.size())) + data;
}

class AssetsTest : public ::testing::Test {
protected:
    // The world is a member and so already exists when this body runs; its data folder then gets a
    // StreamingAssets child, which is registered as the place the game code reads from.
    AssetsTest() {
        streaming = std::filesystem::path(world.DataFolder()) / "StreamingAssets";
        std::filesystem::create_directories(streaming);
        Paths::SetStreamingAssetsPath(streaming.string());
    }

    std::filesystem::path Persistent() const { return world.DataFolder(); }
    const std::filesystem::path& Streaming() const { return streaming; }

    // Creates missing parent folders first, since an ofstream does not, and replaces earlier
    // content. Binary mode keeps zero bytes and line ends as given.
    static void WriteFile(const std::filesystem::path& file, const std::string& content) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << content;
    }
    static void WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        WriteFile(file, std::string(bytes.begin(), bytes.end()));
    }
    // A file that cannot be opened reads as an empty string, so a missing file and an empty one
    // look alike here.
    static std::string ReadFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The path is pasted in without escaping, so this suits only paths free of characters such as
    // %, # or ? that mean something in a URL.
    static std::string FileUrl(const std::filesystem::path& file) { return "file://" + file.string(); }

    // Steps frames until done() holds or the real-time limit passes; fetches move
    // in real time, so the pump sleeps a little between frames.
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // A steady clock keeps the limit right even if the system time is changed during a test.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < deadline) {
            // The frame is stepped before the condition is checked, so done() sees the state after
            // at least one frame. With a limit of zero the loop is not entered and the result is
            // false.
            world.Step();
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // Until no fetch is running.
    bool PumpIdle(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return PumpUntil([] { return AssetBundleManager::Instance()->RunningCount() == 0; }, limit);
    }

    // Declared before the path, so it is built first and destroyed last; the constructor body
    // relies on its data folder.
    TestWorld world;
    // Only the fixture's own copy. A test that moves the folder must also call
    // Paths::SetStreamingAssetsPath, or files are written in one place and looked for in another.
    std::filesystem::path streaming;
};

// Answers every request with one canned reply, or holds the connection open
// without answering (to let a client time out). Serves a bounded number of
// connections and stops by itself after a while.
class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        // When set, status and body go unused: the request is read, then the connection stays open
        // in silence.
        bool hang = false;
    };

    // Port 0 lets the system pick a free port, so tests running side by side do not collide;
    // getsockname then tells which one it was. The thread starts last, once the port is known. If
    // any socket call fails, the test is marked failed, the port stays 0 and no thread runs.
    explicit LocalHttpServer(Reply cannedReply, int maxConnections = 8) : reply(std::move(cannedReply)) {
        listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof(address);
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            ::listen(listener, 8) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ADD_FAILURE() << "the test server cannot listen on the loopback address";
            return;
        }
        port = ntohs(address.sin_port);
        thread = std::thread([this, maxConnections] { Run(maxConnections); });
    }

    ~LocalHttpServer() {
        // The flag must be set before the join, or the join could wait out the whole lifetime. The
        // listener is closed only after the join because the thread still polls it until then.
        stopping = true;
        if (thread.joinable()) {
            thread.join();
        }
        if (listener >= 0) {
            ::close(listener);
        }
    }
    // The running thread holds this object's address, so a copy or move would leave it working on
    // the wrong object.
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
    // A connection the client drops before finishing its headers is not counted; a request left
    // hanging is.
    int Requests() const { return requests; }

private:
    // One deadline is computed from this in Run and handed to Serve, so a hanging reply cannot
    // stretch the server's life beyond it.
    static constexpr auto Lifetime = std::chrono::seconds(30);

    void Run(int maxConnections) {
        const auto deadline = std::chrono::steady_clock::now() + Lifetime;
        // Only accepted connections advance the count; an idle poll just goes round again.
        for (int served = 0; served < maxConnections && !stopping && std::chrono::steady_clock::now() < deadline;) {
            pollfd waiting{listener, POLLIN, 0};
            // The 20 ms timeout bounds how long the loop can sit idle before it looks at the stop
            // flag and the deadline again.
            if (::poll(&waiting, 1, 20) <= 0) {
                continue;
            }
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            ++served;
            // Connections are served one after another on this thread, so while one hangs the next
            // waits in the listen queue.
            Serve(client, deadline);
            ::close(client);
        }
    }

    void Serve(int client, std::chrono::steady_clock::time_point deadline) {
        std::string request;
        char buffer[1024];
        // The blank line ending the headers may be split between reads, so the search runs over
        // all the text gathered so far, not just the newest piece. A request body is not waited
        // for.
        while (request.find("\r\n\r\n") == std::string::npos && !stopping &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd readable{client, POLLIN, 0};
            if (::poll(&readable, 1, 20) <= 0) {
                continue;
            }
            const ssize_t got = ::recv(client, buffer, sizeof(buffer), 0);
            if (got <= 0) {
                return;
            }
            request.append(buffer, static_cast<size_t>(got));
        }
        ++requests;
        if (reply.hang) {
            while (!stopping && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return;
        }
        // The content length tells the client where the body ends, and the close header warns it
        // not to reuse the connection, since Run closes it after this reply.
        const std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " +
                                 (reply.status == 200 ? "OK" : "Error") + "\r\nContent-Length: " +
                                 std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
        // MSG_NOSIGNAL turns a write to a client that has already left into an error return;
        // otherwise SIGPIPE could end the whole test process.
        const std::string answer = head + reply.body;
        ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
    }

    Reply reply;
    int listener = -1;
    int port = 0;
    // Written by the test thread and read by the server thread, while the request count goes the
    // other way; both are atomic for that reason.
    std::atomic<bool> stopping{false};
    std::atomic<int> requests{0};
    std::thread thread;
};
