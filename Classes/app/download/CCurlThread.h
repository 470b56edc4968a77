// The thread of one file's download: it makes the downloader and runs one attempt.
#pragma once

#include <string>

#include "Classes/app/download/CCurl_Down.h"
#include "framework/core/Thread.h"

class CCurlThread : public CThread {
  public:
    CCurlThread();
    CCurlThread(CDownload_delegate* delegate, std::string url, std::string folder, std::string name,
                unsigned int size);
    // Joins the thread before the downloader it uses goes.
    ~CCurlThread() override;

    int ThreadRun() override;
    // Asks a running attempt to stop; safe from any thread once started.
    void stopDownLoad();

  private:
    std::atomic<CCurl_Down*> m_downloader{nullptr};
    std::atomic<bool> m_stopRequest{false};
    CDownload_delegate* m_delegate = nullptr;
    std::string m_localFolder;
    std::string m_url;
    std::string m_fileName;
    unsigned int m_size = 0;
};
