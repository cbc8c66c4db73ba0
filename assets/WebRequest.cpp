#include "assets/WebRequest.h"

#include <algorithm>

#include <curl/curl.h>

#include "engine/StaticReset.h"

namespace {

std::chrono::milliseconds& TimeoutSetting() {
    static std::chrono::milliseconds timeout = [] {
        StaticReset::Register([] { TimeoutSetting() = WebRequest::DefaultTimeout; });
        return WebRequest::DefaultTimeout;
    }();
    return timeout;
}

bool GlobalInit() {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

bool IsFileUrl(const std::string& url) { return url.rfind("file://", 0) == 0; }

} // namespace

std::string WebRequest::FileUrl(const std::string& path) {
    static const char* const hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const char c : path) {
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
    if (!GlobalInit()) {
        Fail("the web layer could not be initialised");
        return;
    }
    easy = curl_easy_init();
    multi = curl_multi_init();
    if (easy == nullptr || multi == nullptr) {
        Fail("the web request could not be created");
        return;
    }

    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "file,http,https");
    // A server may redirect to another address, never to a local file.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(Timeout().count()));
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxBodySize));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "TowerConquest/" GAME_VERSION);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);

    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        Fail("the web request could not be started");
        return;
    }
    Poll();
}

WebRequest::~WebRequest() { Cleanup(); }

size_t WebRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* request = static_cast<WebRequest*>(self);
    const size_t total = size * count;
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
    int running = 0;
    if (curl_multi_perform(multi, &running) != CURLM_OK) {
        Fail("the web request could not be advanced");
        return;
    }
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
            Finish(message->data.result);
            return;
        }
    }
}

void WebRequest::Finish(int result) {
    if (result != CURLE_OK) {
        Fail(errorBuffer[0] != '\0' ? std::string(errorBuffer) : curl_easy_strerror(static_cast<CURLcode>(result)));
        return;
    }
    if (IsFileUrl(url)) {
        responseCode = 200;
    } else {
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &responseCode);
    }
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
    body.clear();
    Cleanup();
}

float WebRequest::DownloadProgress() const {
    if (state == State::Finished) {
        return 1.0f;
    }
    if (easy == nullptr) {
        return 0.0f;
    }
    curl_off_t total = -1;
    curl_off_t received = 0;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    curl_easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &received);
    if (total <= 0) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(received) / static_cast<float>(total), 0.0f, 1.0f);
}

void WebRequest::Cleanup() {
    if (multi != nullptr && easy != nullptr) {
        curl_multi_remove_handle(multi, easy);
    }
    if (easy != nullptr) {
        curl_easy_cleanup(easy);
        easy = nullptr;
    }
    if (multi != nullptr) {
        curl_multi_cleanup(multi);
        multi = nullptr;
    }
}
