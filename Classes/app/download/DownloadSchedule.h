// The resource update's schedule: the files of the protocol client's list one after the other,
// one thread each, and what the popup must do on each frame (refresh, ask for a retry, finish).
// The delegate calls come on the download thread and only publish atomics; everything else runs on
// the engine's thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/app/download/CCurlThread.h"
#include "Classes/protocol/KroPlayerInfo.h"

class KroNetworkHandler;

class DownloadSchedule : public CDownload_delegate {
  public:
    enum State : int {
        StateFetching = 1,
        StateFailed = 2,
        StateAskingRetry = 3,
        StateFileDone = 4,
        StateAllDone = 5,
    };
    // What the frame asks of the view.
    enum class Step { Nothing, Refresh, AskRetry, Finish };

    // The list is read when each file starts (the protocol client's, which outlives the schedule);
    // its count is taken now. The folder ends with "/".
    DownloadSchedule(const std::vector<tw::Kro::KroDownloadInfo>* list, std::string folder);
    // Joins the running thread, if any.
    virtual ~DownloadSchedule();
    DownloadSchedule(const DownloadSchedule&) = delete;
    DownloadSchedule& operator=(const DownloadSchedule&) = delete;

    // Starts the file at the finished count, or enters StateAllDone when none is left.
    void downlaod();
    // The per-frame step. Refresh: the bar and label values are new. AskRetry: show the retry
    // query (its ok calls downlaod(), which starts over from the first file). Finish: every
    // file has arrived; returned on every later frame too.
    Step updateDown();

    // Stops the running transfer and joins its thread. An owner whose destruction begins while a
    // thread may still report (a view leaving the stage) calls it first: the report is a virtual
    // call on this object.
    void stopAndJoin();

    int state() const { return m_state; }
    int finishedCount() const { return m_finishedCount; }
    int fileCount() const { return m_fileCount; }
    float barPercent() const { return m_barPercent; }
    // "[0/n]" before the first refresh, then "<done>K/<total>K [<finished>/<n>]".
    const std::string& label() const { return m_label; }
    // The whole pass's bytes as the list announces them, and those of the files finished so far
    // (not the running one's, which its thread moves between two reads); on the engine's thread.
    uint64_t passBytes() const;
    uint64_t finishedBytes() const;

    void OnDownSuccess() override;
    void OnDownFail() override;
    void OnDownProgress(double percent, unsigned int done, unsigned int total) override;

  private:
    void refresh();

    std::atomic<int> m_state{StateFetching};
    std::unique_ptr<CCurlThread> m_thread;
    std::atomic<double> m_percent{0};
    std::atomic<unsigned int> m_bytesDone{0};
    std::atomic<unsigned int> m_bytesTotal{0};
    int m_finishedCount = 0;
    int m_fileCount = 0;
    const std::vector<tw::Kro::KroDownloadInfo>* m_list;
    std::string m_folder;
    float m_barPercent = 0;
    std::string m_label;
};

// The end of a complete pass, on the engine's thread: the list emptied, the delivered data version
// stored by the handler and given to the protocol client, the version file written and the tables
// marked for reloading. Running it again changes nothing further.
void FinishResourceUpdate(KroNetworkHandler& handler);
