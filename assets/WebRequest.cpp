/*
 * Fetches the body of one address into memory. A file address is read to its end inside the
 * constructor; any other goes to libcurl, whose functions come from one table shared by all
 * requests. The constructor sets up the transfer and polls once, then each Poll() lets curl hand
 * data to OnWrite until a completion message leads to Finish(). The state leaves Running once and
 * never returns to it. Every failure goes through Fail(), which drops the body and releases the
 * curl handles.
 */
#include "assets/WebRequest.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <curl/curl.h>

#include "engine/HexDigit.h"
#include "engine/StaticReset.h"
#include "engine/platform/SharedLibrary.h"

namespace {

std::chrono::milliseconds& TimeoutSetting() {
    static std::chrono::milliseconds timeout = [] {
        // Registered once, on first use. The handler calls TimeoutSetting() again, so it must run
        // only after this initialiser has returned.
        StaticReset::Register([] { TimeoutSetting() = WebRequest::DefaultTimeout; });
        return WebRequest::DefaultTimeout;
    }();
    return timeout;
}

// libcurl's functions, looked up when the first web request starts: a run that
// only reads local files never loads it (nor the thirty libraries it brings).
struct CurlCalls {
    // decltype takes only the signature from curl's header and does not evaluate the name, so
    // these members need no linking against libcurl.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
};

// The pointer type is deduced from the member being filled. Nothing checks that the name belongs
// to that member, so the two must be kept in step by hand.
template <typename Function>
bool Look(SharedLibrary& library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(library.Find(name));
    return function != nullptr;
}

// nullptr when libcurl is missing or could not be initialised (logged once).
const CurlCalls* Curl() {
    // The static is initialised once, so a failure is remembered too: later requests get nullptr
    // without another attempt.
    static const CurlCalls* const calls = []() -> const CurlCalls* {
        static CurlCalls found;
        SharedLibrary& library = SharedLibrary::Curl();
        const bool complete =
            library.Open() && Look(library, found.globalInit, "curl_global_init") &&
            Look(library, found.easyInit, "curl_easy_init") && Look(library, found.easySetopt, "curl_easy_setopt") &&
            Look(library, found.easyGetinfo, "curl_easy_getinfo") &&
            Look(library, found.easyStrerror, "curl_easy_strerror") &&
            Look(library, found.easyCleanup, "curl_easy_cleanup") && Look(library, found.multiInit, "curl_multi_init") &&
            Look(library, found.multiAddHandle, "curl_multi_add_handle") &&
            Look(library, found.multiPerform, "curl_multi_perform") &&
            Look(library, found.multiInfoRead, "curl_multi_info_read") &&
            Look(library, found.multiRemoveHandle, "curl_multi_remove_handle") &&
            Look(library, found.multiCleanup, "curl_multi_cleanup");
        // Global initialisation runs only with a complete table, so callers never see one with
        // missing functions.
        if (!complete || found.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            return nullptr;
        }
        return &found;
    }();
    return calls;
}

bool IsFileUrl(const std::string& url) { return url.rfind("file://", 0) == 0; }

// The local path a file:// address names ("file:///a/b%20c" or
// "file://localhost/a/b"); false with the reason for anything else.
bool FilePathOf(const std::string& url, std::string& path, std::string& why) {
    std::string rest = url.substr(std::string("file://").size());
    if (rest.rfind("localhost/", 0) == 0) {
        // Only the host goes and the slash stays: "localhost/a/b" becomes "/a/b". Any other host
        // leaves a text without a leading slash, which is refused below.
        rest.erase(0, std::string("localhost").size());
    }
    // Query and fragment are cut before decoding, so an encoded "%3F" or "%23" remains part of the
    // file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty() || rest[0] != '/') {
        why = "the file address " + url + " names no local absolute path";
        return false;
    }
    path.clear();
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        const int high = i + 2 < rest.size() ? HexDigit(rest[i + 1]) : -1;
        const int low = i + 2 < rest.size() ? HexDigit(rest[i + 2]) : -1;
        // Refuses an escape cut short by the end of the text, one with a non-hex digit, and "%00",
        // since a zero byte would end the path early in system calls.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) {
            why = "the file address " + url + " is malformed";
            return false;
        }
        // For "%20" this is 2 * 16 + 0 = 32, a space. The loop's own increment steps over the
        // third character.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

} // namespace

std::string WebRequest::FileUrl(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
        // Without the unsigned cast, a byte above 127 could be negative and index outside the hex
        // table. Byte 0xC3 becomes "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 0x0F];
        }
    }
    return url;
}

void WebRequest::SetTimeout(std::chrono::milliseconds timeout) { TimeoutSetting() = timeout; }
std::chrono::milliseconds WebRequest::Timeout() { return TimeoutSetting(); }

WebRequest::WebRequest(const std::string& requestUrl) : url(requestUrl) {
    if (IsFileUrl(url)) {
        ReadFile();
        return;
    }
    const CurlCalls* curl = Curl();
    if (curl == nullptr) {
        Fail("the web layer could not be initialised");
        return;
    }
    easy = curl->easyInit();
    multi = curl->multiInit();
    // If only one handle was created, Fail() still releases it through Cleanup().
    if (easy == nullptr || multi == nullptr) {
        Fail("the web request could not be created");
        return;
    }
    // curl_easy_setopt is variadic and converts nothing, so each value must already have the type
    // curl reads: hence the L suffixes and the casts to long and curl_off_t.
    const auto setOption = curl->easySetopt;

    setOption(easy, CURLOPT_URL, url.c_str());
    setOption(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A server may redirect to another address, never to a local file.
    setOption(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(easy, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(easy, CURLOPT_MAXREDIRS, 5L);
    setOption(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // With 2 the certificate must also match the host name.
    setOption(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    // Limits the whole transfer, connecting included; curl takes 0 as no limit. The setting is
    // read here, so a later SetTimeout() leaves this request alone.
    setOption(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(Timeout().count()));
    // Works from the size the server announces; OnWrite counts the bytes for bodies that come
    // without one.
    setOption(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodySize));
    setOption(easy, CURLOPT_NOSIGNAL, 1L);
    setOption(easy, CURLOPT_USERAGENT, "TowerConquest/" GAME_VERSION);
    setOption(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    setOption(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnWrite);
    // curl keeps this pointer and the error buffer's address, so the object must stay in place
    // while the handle lives; the deleted copy operations ensure that.
    setOption(easy, CURLOPT_WRITEDATA, this);

    if (curl->multiAddHandle(multi, easy) != CURLM_OK) {
        Fail("the web request could not be started");
        return;
    }
    Poll();
}

WebRequest::~WebRequest() { Cleanup(); }

void WebRequest::ReadFile() {
    std::string path;
    std::string why;
    if (!FilePathOf(url, path, why)) {
        Fail(why);
        return;
    }
    std::error_code error;
    const bool regular = std::filesystem::is_regular_file(path, error);
    const auto size = regular ? std::filesystem::file_size(path, error) : 0;
    // The error_code overloads report instead of throwing. Missing files and directories both end
    // here.
    if (!regular || error) {
        Fail("Couldn't open file " + path);
        return;
    }
    if (static_cast<std::int64_t>(size) > MaxBodySize) {
        Fail("Maximum file size exceeded");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    body.resize(static_cast<std::size_t>(size));
    // Exactly the measured number of bytes must be there, followed by the end: a file that shrank
    // or grew since then fails rather than giving a partial body. An empty file passes with an
    // empty body.
    if (!in || !in.read(reinterpret_cast<char*>(body.data()), static_cast<std::streamsize>(body.size())) ||
        in.peek() != std::char_traits<char>::eof()) {
        Fail("Couldn't read file " + path);
        return;
    }
    responseCode = 200;
    state = State::Finished;
}

size_t WebRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const size_t total = size * count;
    // Checked before appending, so body never exceeds the limit. With 268,435,000 bytes held, 456
    // more just fit and 457 are refused.
    if (static_cast<std::int64_t>(request->body.size() + total) > MaxBodySize) {
        return 0; // curl ends the transfer with a write error
    }
    request->body.insert(request->body.end(), data, data + total);
    return total;
}

void WebRequest::Poll() {
    if (state != State::Running) {
        return;
    }
    const CurlCalls* curl = Curl();
    int running = 0;
    if (curl == nullptr || multi == nullptr || curl->multiPerform(multi, &running) != CURLM_OK) {
        Fail("the web request could not be advanced");
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl->multiInfoRead(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            // Finish() frees the multi handle that owns the message, so the result is passed by
            // value and the loop must not continue.
            Finish(message->data.result);
            return;
        }
    }
}

void WebRequest::Finish(int result) {
    if (result != CURLE_OK) {
        // The buffer holds curl's detailed text for this transfer; the generic text for the code
        // stands in when it is empty.
        Fail(errorBuffer[0] != '\0' ? std::string(errorBuffer)
                                     : Curl()->easyStrerror(static_cast<CURLcode>(result)));
        return;
    }
    // Must come before Cleanup(), which frees the handle. An HTTP error status such as 404 still
    // counts as finished, so callers have to check ResponseCode() as well as HasError().
    Curl()->easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
    state = State::Finished;
    Cleanup();
}

void WebRequest::Abort() {
    if (state == State::Running) {
        Fail("the request was aborted");
    }
}

void WebRequest::Fail(const std::string& text) {
    state = State::Failed;
    error = text.empty() ? "the request failed" : text;
    // A partly received body is never left for callers to read.
    body.clear();
    Cleanup();
}

float WebRequest::DownloadProgress() const {
    if (state == State::Finished) {
        return 1.0f;
    }
    // Failed requests have no handle left, so they report 0.
    if (easy == nullptr) {
        return 0.0f;
    }
    curl_off_t total = -1;
    curl_off_t received = 0;
    Curl()->easyGetinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    Curl()->easyGetinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    // Covers an unknown size (-1) and avoids dividing by zero. With 50 of 200 bytes received the
    // result is 0.25.
    if (total <= 0) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(received) / static_cast<float>(total), 0.0f, 1.0f);
}

void WebRequest::Cleanup() {
    // Handles exist only once libcurl has been loaded.
    if (easy == nullptr && multi == nullptr) {
        return;
    }
    // A handle can only have come from a loaded table, so this is not null here.
    const CurlCalls* curl = Curl();
    if (multi != nullptr && easy != nullptr) {
        // libcurl wants the easy handle detached before either is destroyed. Both pointers are
        // then nulled, so the destructor can call this again after Fail() or Finish().
        curl->multiRemoveHandle(multi, easy);
    }
    if (easy != nullptr) {
        curl->easyCleanup(easy);
        easy = nullptr;
    }
    if (multi != nullptr) {
        curl->multiCleanup(multi);
        multi = nullptr;
    }
}
