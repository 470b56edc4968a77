// The transfers on libcurl (built where the library of the build's word size exists).
#include <curl/curl.h>

#include <mutex>

#include "Classes/app/download/CCurl_Down.h"
#include "framework/core/Log.h"
#include "framework/io/AtomicFileStream.h"

namespace {

constexpr long kHttpOk = 200;

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What the write callback appends to: the temporary file and a byte budget (the announced size),
// so that a body longer than announced stops at once instead of filling the storage.
struct Sink {
    tw::AtomicFileStream* out;
    double budget;
    double written;
};

size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

void CCurl_Down::globalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) tw::Log("CCurl_Down: libcurl set-up failed");
    });
}

bool CCurl_Down::setCommonOptions(void* handle) const {
    CURL* curl = static_cast<CURL*>(handle);
    if (!StartsWith(m_url, "http://") && !StartsWith(m_url, "https://")) return false;
    bool ok = curl_easy_setopt(curl, CURLOPT_URL, m_url.c_str()) == CURLE_OK;
    // http and https only, redirects included.
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok = ok &&
         curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok = ok &&
         curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, CCurl_Down::limits().connectTimeoutMs) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
    ok = ok &&
         curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, CCurl_Down::limits().lowSpeedSeconds) == CURLE_OK;
#ifndef NDEBUG
    // A debug build tells each transfer on stderr while the framework's log is on.
    const long verbose = tw::LogEnabled(tw::LogPriorityDebug) ? 1L : 0L;
#else
    const long verbose = 0L;
#endif
    ok = ok && curl_easy_setopt(curl, CURLOPT_VERBOSE, verbose) == CURLE_OK;
    return ok;
}

size_t CCurl_Down::writeCallback(char* data, size_t size, size_t count, void* stream) {
    Sink* sink = static_cast<Sink*>(stream);
    const size_t n = size * count;
    if (sink->written + static_cast<double>(n) > sink->budget) return 0;  // longer than announced
    if (sink->out->Write(data, static_cast<int>(n), 1) != static_cast<int>(n)) return 0;
    sink->written += static_cast<double>(n);
    return n;
}

int CCurl_Down::progressCallback(void* self, long long total, long long now, long long, long long) {
    CCurl_Down* down = static_cast<CCurl_Down*>(self);
    if (!down) return 0;
    if (down->m_stopRequest) return 1;  // aborts the transfer
    if (down->m_announcedSize == 0 || now == 0) return 0;
    // Without a content length the library reports a total of 0: the bytes received are the count.
    const double done = total > 0
                            ? (down->m_announcedSize - static_cast<double>(total)) + static_cast<double>(now)
                            : static_cast<double>(now);
    const double percent = done / down->m_announcedSize * 100.0;
    if (down->m_delegate) {
        down->m_delegate->OnDownProgress(percent, static_cast<unsigned int>(done),
                                         static_cast<unsigned int>(down->m_announcedSize));
    }
    return 0;
}

int CCurl_Down::start_download() {
    tw::AtomicFileStream out;
    if (out.Open(m_localPath.c_str()) != 0) {
        tw::Log("CCurl_Down: cannot create %s", m_localPath.c_str());
        return 0;
    }
    CURL* curl = curl_easy_init();
    if (!curl) return 0;
    Sink sink{&out, m_announcedSize, 0};
    bool ok = setCommonOptions(curl);
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CCurl_Down::writeCallback) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CCurl_Down::progressCallback) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this) == CURLE_OK;
    long status = 0;
    if (ok) {
        const CURLcode rc = curl_easy_perform(curl);
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK) {
            tw::Log("CCurl_Down: %s: %s", m_fileName.c_str(), curl_easy_strerror(rc));
            ok = false;
        }
    }
    curl_easy_cleanup(curl);
    // An error page is not the file, whatever its length.
    if (!ok || status != kHttpOk || sink.written != m_announcedSize) {
        if (ok) tw::Log("CCurl_Down: %s: status %ld, %.0f bytes", m_fileName.c_str(), status, sink.written);
        return 0;  // the temporary file goes with the stream
    }
    return out.Commit() == 0 ? 1 : 0;
}

long CCurl_Down::getDownloadFileLenth() {
    CURL* curl = curl_easy_init();
    if (!curl) return -1;
    bool ok = setCommonOptions(curl);
    ok = ok && curl_easy_setopt(curl, CURLOPT_NOBODY, 1L) == CURLE_OK;
    // Headers are not wanted on the standard output.
    ok = ok && curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &DiscardBody) == CURLE_OK;
    curl_off_t length = -1;
    if (ok && curl_easy_perform(curl) == CURLE_OK) {
        if (curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
    } else {
        length = -1;
    }
    curl_easy_cleanup(curl);
    m_announcedSize = static_cast<double>(length);
    return static_cast<long>(length);
}
