/*
 * Controls one download attempt around the transfer itself: it checks the announced size and the
 * name, builds the local path, runs start_download and compares the length on disk before it tells
 * the delegate the outcome. The stall limits are process-wide atomics, read while a request is
 * being set up, so a change does not reach a transfer already running.
 */
#include "Classes/app/download/CCurl_Down.h"

#include <cstdio>

#include "framework/core/Log.h"
#include "framework/io/PlatformFiles.h"

namespace {

std::atomic<long> g_connectTimeoutMs{CCurl_Down::Limits().connectTimeoutMs};
std::atomic<long> g_lowSpeedSeconds{CCurl_Down::Limits().lowSpeedSeconds};

}  // namespace

void CCurl_Down::setLimits(const Limits& limits) {
    g_connectTimeoutMs = limits.connectTimeoutMs;
    g_lowSpeedSeconds = limits.lowSpeedSeconds;
}

CCurl_Down::Limits CCurl_Down::limits() {
    Limits l;
    l.connectTimeoutMs = g_connectTimeoutMs;
    l.lowSpeedSeconds = g_lowSpeedSeconds;
    return l;
}

CCurl_Down::CCurl_Down() = default;

CCurl_Down::CCurl_Down(std::string url, std::string folder)
    : m_localFolder(std::move(folder)), m_url(std::move(url)) {}

void CCurl_Down::setDelegate(CDownload_delegate* delegate) {
    if (delegate) m_delegate = delegate;
}

void CCurl_Down::setFileInfo(std::string name, unsigned int size) {
    m_fileName = std::move(name);
    m_announcedSize = static_cast<double>(size);
}

void CCurl_Down::downloadControler() {
    // Stays false for an announced size of 0 or a refused name, so such a file ends in OnDownFail
    // without a request.
    bool ok = false;
    // A name from the server becomes a path only when it is a plain base name.
    if (m_announcedSize > 0 && tw::IsPlainBaseName(m_fileName.c_str(), static_cast<int>(m_fileName.size()))) {
        m_localPath = m_localFolder + m_fileName;
        ok = start_download() == 1 && static_cast<double>(getLocalFileLength()) == m_announcedSize;
    }
    CDownload_delegate* delegate = m_delegate;
    if (!delegate) return;
    if (ok) {
        delegate->OnDownSuccess();
    } else {
        delegate->OnDownFail();
    }
}

long CCurl_Down::getLocalFileLength() const {
    FILE* f = std::fopen(m_localPath.c_str(), "r");
    if (!f) return 0;
    long length = 0;
    if (std::fseek(f, 0, SEEK_END) == 0) length = std::ftell(f);
    std::fclose(f);
    // ftell answers -1 on an error; as 0 it cannot match an announced size, which is above 0 here.
    return length < 0 ? 0 : length;
}

void CCurl_Down::stopDownLoad() { m_stopRequest = true; }

void CCurl_Down::restartDownLoad() {
    // A stop leaves the flag set, and the progress callback would abort the new transfer too.
    m_stopRequest = false;
    downloadControler();
}
