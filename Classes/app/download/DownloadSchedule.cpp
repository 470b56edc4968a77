/*
 * Fetches the listed files in order, with one thread and one attempt for each. downlaod starts the
 * file at m_finishedCount, the download thread answers by storing atomics, and updateDown turns
 * the stored state into the view's next step on each frame, starting the next file when one is
 * done. After a failure the count returns to 0 and nothing runs until downlaod is called again.
 * FinishResourceUpdate then closes a complete pass.
 */
#include "Classes/app/download/DownloadSchedule.h"

#include <algorithm>
#include <cstdio>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroNetworkService.h"

DownloadSchedule::DownloadSchedule(const std::vector<tw::Kro::KroDownloadInfo>* list, std::string folder)
    : m_fileCount(list ? static_cast<int>(list->size()) : 0), m_list(list), m_folder(std::move(folder)) {
    CCurl_Down::globalInit();
    char text[32];
    std::snprintf(text, sizeof text, "[%d/%d]", m_finishedCount, m_fileCount);
    m_label = text;
}

DownloadSchedule::~DownloadSchedule() { stopAndJoin(); }

void DownloadSchedule::stopAndJoin() {
    // A second call, such as the destructor's after the owner's, finds no thread and returns.
    if (!m_thread) return;
    // The request must come before the reset, whose destructor joins: without it the join would
    // wait for the transfer to end by itself.
    m_thread->stopDownLoad();
    m_thread.reset();
}

void DownloadSchedule::downlaod() {
    if (m_finishedCount >= m_fileCount) {
        m_state = StateAllDone;
        return;
    }
    // The previous thread has reported (state 4 or 2): joining it here is immediate.
    m_thread.reset();
    // Cleared after the join, when the previous thread can no longer write them.
    m_bytesDone = 0;
    m_bytesTotal = 0;
    m_percent = 0;
    if (!m_list || m_finishedCount >= static_cast<int>(m_list->size())) {
        // The list shrank under the view: a pass that cannot complete fails.
        m_state = StateFailed;
        return;
    }
    const tw::Kro::KroDownloadInfo& entry = (*m_list)[static_cast<size_t>(m_finishedCount)];
    m_thread = std::make_unique<CCurlThread>(
        this, std::string(entry.url.c_str(), entry.url.Length()), m_folder,
        std::string(entry.fileName.c_str(), entry.fileName.Length()), entry.size);
    // Before the start, so that a thread reporting at once keeps its result.
    m_state = StateFetching;
    // A thread that did not start reports nothing, so the failure is set here and the next
    // updateDown asks for the retry.
    if (!m_thread->Start()) m_state = StateFailed;
}

void DownloadSchedule::refresh() {
    m_barPercent = static_cast<float>(m_percent.load());
    char text[96];
    // Whole kilobytes, rounded down: 1536 of 4096 bytes with 2 of 5 files finished gives "1K/4K
    // [2/5]".
    std::snprintf(text, sizeof text, "%uK/%uK [%d/%d]", m_bytesDone.load() / 1024u,
                  m_bytesTotal.load() / 1024u, m_finishedCount, m_fileCount);
    m_label = text;
}

uint64_t DownloadSchedule::passBytes() const {
    uint64_t total = 0;
    if (m_list)
        for (const tw::Kro::KroDownloadInfo& entry : *m_list) total += entry.size;
    return total;
}

uint64_t DownloadSchedule::finishedBytes() const {
    uint64_t done = 0;
    // Capped at the list's present size, so a list that has shrunk or been cleared is not read
    // past its end.
    const size_t finished = m_list ? std::min(m_list->size(), static_cast<size_t>(m_finishedCount)) : 0;
    for (size_t i = 0; i < finished; ++i) done += (*m_list)[i].size;
    return std::min(done, passBytes());
}

DownloadSchedule::Step DownloadSchedule::updateDown() {
    switch (m_state.load()) {
        case StateFetching:
            refresh();
            return Step::Refresh;
        case StateFailed:
            // This state falls to the default branch, so the query is asked for once per failure
            // and not on each frame.
            m_state = StateAskingRetry;
            m_finishedCount = 0;
            return Step::AskRetry;
        case StateFileDone:
            // Refreshed before the count rises: the first of 3 files ends under "[0/3]", and the
            // frames of the second show "[1/3]".
            refresh();
            m_thread.reset();
            ++m_finishedCount;
            downlaod();
            return Step::Refresh;
        case StateAllDone:
            return Step::Finish;
        default:
            return Step::Nothing;
    }
}

// Stored after the attempt's last progress values, so a frame that sees this state sees those
// values too.
void DownloadSchedule::OnDownSuccess() { m_state = StateFileDone; }

void DownloadSchedule::OnDownFail() { m_state = StateFailed; }

void DownloadSchedule::OnDownProgress(double percent, unsigned int done, unsigned int total) {
    m_percent = percent;
    m_bytesDone = done;
    m_bytesTotal = total;
}

void FinishResourceUpdate(KroNetworkHandler& handler) {
    tw::Kro::KroNetworkService* service = handler.getKroNetworkService();
    if (!service) return;
    service->GetDownloadList().clear();
    const uint32_t version = service->GetOfferedResourceVersion();
    handler.setDataVersion(version);
    service->SetClientDataVersion(version);
    GameSourceDatas::writeVersion();
    GameSourceDatas::setReload(true);
}
