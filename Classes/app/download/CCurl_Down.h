// One file over HTTP(S) with libcurl's easy interface, straight to disk. The body goes to a
// temporary file beside the target, which takes the file's name only when the transfer succeeded
// with status 200 and the byte count equals the announced size.
#pragma once

#include <atomic>
#include <string>

#include "Classes/app/download/CDownload_delegate.h"

class CCurl_Down {
  public:
    // Stall limits. A connection not made within the connect limit, or a transfer that moves less
    // than a byte per second for the low-speed time, fails (and reaches the caller's retry).
    struct Limits {
        long connectTimeoutMs = 10000;
        long lowSpeedSeconds = 15;
    };
    // Process-wide; tests shorten them. Set before transfers start.
    static void setLimits(const Limits& limits);
    static Limits limits();

    // libcurl's global set-up, once per process. Call on the main thread before any download
    // thread starts (it is not thread-safe in libcurl).
    static void globalInit();

    CCurl_Down();
    CCurl_Down(std::string url, std::string folder);
    CCurl_Down(const CCurl_Down&) = delete;
    CCurl_Down& operator=(const CCurl_Down&) = delete;

    // A null delegate keeps the one stored.
    void setDelegate(CDownload_delegate* delegate);
    void setFileInfo(std::string name, unsigned int size);

    // One attempt, ending in exactly one OnDownSuccess or OnDownFail (none without a delegate).
    // The delegate call is its last access to this object.
    void downloadControler();
    // The transfer: 1 when the body is stored under the local path with the announced size, else 0.
    int start_download();
    // Length of the file at the local path, 0 when it cannot be opened.
    long getLocalFileLength() const;
    // Asks the server for the length (a HEAD request): the length, or -1 on failure.
    long getDownloadFileLenth();

    // A stop request aborts a running transfer (which then fails).
    void stopDownLoad();
    void restartDownLoad();

    const std::string& localPath() const { return m_localPath; }

  private:
    static int progressCallback(void* self, long long total, long long now, long long, long long);
    static size_t writeCallback(char* data, size_t size, size_t count, void* stream);
    // The settings every request shares: address, protocols, TLS checks, time-outs.
    bool setCommonOptions(void* curl) const;

    CDownload_delegate* m_delegate = nullptr;
    double m_announcedSize = 0;
    std::atomic<bool> m_stopRequest{false};
    std::string m_fileName;
    std::string m_localFolder;
    std::string m_localPath;
    std::string m_url;
};
