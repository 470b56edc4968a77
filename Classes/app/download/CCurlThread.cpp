/*
 * Runs one download attempt on a thread of its own: ThreadRun builds the downloader, publishes it
 * through an atomic pointer and blocks until the attempt has ended. A stop request is kept in a
 * flag as well, since it may come before there is a downloader.
 */
#include "Classes/app/download/CCurlThread.h"

CCurlThread::CCurlThread() = default;

CCurlThread::CCurlThread(CDownload_delegate* delegate, std::string url, std::string folder, std::string name,
                         unsigned int size)
    : m_delegate(delegate),
      m_localFolder(std::move(folder)),
      m_url(std::move(url)),
      m_fileName(std::move(name)),
      m_size(size) {}

CCurlThread::~CCurlThread() {
    Join();
    delete m_downloader.load();
}

int CCurlThread::ThreadRun() {
    if (m_downloader.load()) return 0;
    CCurl_Down* down = new CCurl_Down(m_url, m_localFolder);
    down->setFileInfo(m_fileName, m_size);
    down->setDelegate(m_delegate);
    // Published before the request is read, so a concurrent stopDownLoad reaches one or the other.
    m_downloader = down;
    if (m_stopRequest) down->stopDownLoad();
    down->downloadControler();
    return 0;
}

void CCurlThread::stopDownLoad() {
    // Set before the pointer is read, the mirror of ThreadRun's order; the other way round, both
    // sides could miss a stop.
    m_stopRequest = true;
    if (CCurl_Down* down = m_downloader.load()) down->stopDownLoad();
}
