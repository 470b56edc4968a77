// The schedule over a list of files against a real HTTP server on 127.0.0.1: one file after the
// other, a failure ends the pass, a retry starts again from the first file, and the version and
// reload flag change only when every file has arrived.
#include "Classes/app/download/DownloadSchedule.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroNetworkService.h"
#include "tests/Classes/app/download/DownloadServer.h"
#include "tests/Classes/data/DataFixture.h"
#include "tools/datagen/TableGen.h"

namespace downloadtest {
namespace {

using tw::Kro::KroDownloadInfo;
using tw::test::TempDir;
using Step = DownloadSchedule::Step;

class Schedule : public datatest::DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        for (int i = 1; i <= kFiles; ++i) {
            TempDir::WriteFile(served_ / name(i),
                               std::string(static_cast<size_t>(1000 * i), static_cast<char>('a' + i)));
        }
        ASSERT_TRUE(server_.Start(served_.Path()));
        for (int i = 1; i <= kFiles; ++i) list_.push_back(entry(i, "files/"));
    }
    static std::string name(int i) { return "t" + std::to_string(i) + ".dat"; }
    KroDownloadInfo entry(int i, const char* mode) {
        KroDownloadInfo e;
        e.url = server_.Url(mode + name(i)).c_str();
        e.fileName = name(i).c_str();
        e.size = static_cast<uint32_t>(1000 * i);
        return e;
    }
    // Frames until the schedule asks for something other than a refresh; the labels seen on the way.
    Step runUntilAsked(DownloadSchedule& s, std::vector<std::string>* labels = nullptr) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            Step step = s.updateDown();
            if (labels && (labels->empty() || labels->back() != s.label())) labels->push_back(s.label());
            if (step == Step::AskRetry || step == Step::Finish) return step;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Step::Nothing;
    }
    std::string folder() const { return local_.Path() + "/"; }
    bool arrived(int i) const { return std::filesystem::exists(local_ / name(i)); }

    static constexpr int kFiles = 5;
    TempDir served_;
    TempDir local_;
    DownloadServer server_;
    std::vector<KroDownloadInfo> list_;
};

TEST_F(Schedule, FetchesEveryFileInOrderAndCountsThem) {
    DownloadSchedule s(&list_, folder());
    EXPECT_EQ(s.label(), "[0/5]");
    s.downlaod();
    std::vector<std::string> labels;
    ASSERT_EQ(runUntilAsked(s, &labels), Step::Finish);
    for (int i = 1; i <= kFiles; ++i) EXPECT_EQ(TempDir::ReadFile(local_ / name(i)).size(), 1000u * i) << i;
    std::vector<std::string> expected;
    for (int i = 1; i <= kFiles; ++i) expected.push_back("/files/" + name(i));
    EXPECT_EQ(server_.TakeRequests(), expected);
    // The bracket counts the finished files and ends on the last one's index.
    int last = -1;
    for (const std::string& l : labels) {
        const int finished = std::atoi(l.c_str() + l.find('[') + 1);
        EXPECT_GE(finished, last) << l;
        last = finished;
    }
    EXPECT_EQ(labels.back(), "4K/4K [4/5]");
    EXPECT_EQ(s.updateDown(), Step::Finish);  // and on every later frame
    // The pass as a whole, as announced: done once every file is.
    EXPECT_EQ(s.passBytes(), 15000u);
    EXPECT_EQ(s.finishedBytes(), 15000u);
}

TEST_F(Schedule, ThePassBytesDoneGrowWithTheFilesUpToTheTotal) {
    DownloadSchedule s(&list_, folder());
    EXPECT_EQ(s.finishedBytes(), 0u);
    s.downlaod();
    uint64_t last = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (s.updateDown() != Step::Finish && std::chrono::steady_clock::now() < deadline) {
        EXPECT_GE(s.finishedBytes(), last);
        EXPECT_LE(s.finishedBytes(), s.passBytes());
        // The files finished count whole, whatever the running transfer has received.
        uint64_t finished = 0;
        for (int i = 1; i <= s.finishedCount(); ++i) finished += 1000u * i;
        EXPECT_EQ(s.finishedBytes(), finished);
        last = s.finishedBytes();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(s.finishedBytes(), s.passBytes());
}

TEST_F(Schedule, AFailureOnTheThirdFileEndsThePassAndTheRetryStartsAtTheFirst) {
    list_[2] = entry(3, "missing/");
    DownloadSchedule s(&list_, folder());
    s.downlaod();
    ASSERT_EQ(runUntilAsked(s), Step::AskRetry);
    EXPECT_EQ(s.state(), DownloadSchedule::StateAskingRetry);
    EXPECT_EQ(s.finishedCount(), 0);
    EXPECT_TRUE(arrived(1) && arrived(2));
    EXPECT_FALSE(arrived(3) || arrived(4) || arrived(5));
    EXPECT_EQ(s.updateDown(), Step::Nothing);  // waits for the answer
    server_.TakeRequests();

    list_[2] = entry(3, "files/");
    std::filesystem::remove(local_ / name(1));
    s.downlaod();
    std::vector<std::string> labels;
    ASSERT_EQ(runUntilAsked(s, &labels), Step::Finish);
    EXPECT_NE(labels.front().find("[0/5]"), std::string::npos) << labels.front();
    EXPECT_TRUE(arrived(1));
    const std::vector<std::string> requests = server_.TakeRequests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests.front(), "/files/" + name(1));
}

TEST_F(Schedule, AStalledFileReachesTheRetryQuery) {
    const CCurl_Down::Limits saved = CCurl_Down::limits();
    CCurl_Down::Limits quick = saved;
    quick.lowSpeedSeconds = 1;
    CCurl_Down::setLimits(quick);
    list_[1] = entry(2, "stall/");
    DownloadSchedule s(&list_, folder());
    s.downlaod();
    const Step step = runUntilAsked(s);
    CCurl_Down::setLimits(saved);
    EXPECT_EQ(step, Step::AskRetry);
}

// The finishing step over the network handler: only a complete pass stores the delivered version,
// gives it to the protocol client, writes the version file and sets the reload flag.
TEST_F(Schedule, OnlyACompletePassStoresTheVersionAndSetsTheReloadFlag) {
    KroNetworkHandler handler(nullptr);
    tw::Kro::KroNetworkService* service = handler.getKroNetworkService();
    ASSERT_NE(service, nullptr);
    service->SetOfferedResourceVersion(23);
    service->GetDownloadList() = list_;
    service->GetDownloadList()[4] = entry(5, "missing/");
    handler.setDataVersion(KroNetworkHandler::kMinDataVersion);
    GameSourceDatas::setReload(false);

    auto pass = [&] {
        DownloadSchedule s(&service->GetDownloadList(), folder());
        s.downlaod();
        const Step step = runUntilAsked(s);
        if (step == Step::Finish) FinishResourceUpdate(handler);
        return step;
    };
    EXPECT_EQ(pass(), Step::AskRetry);
    EXPECT_EQ(handler.getDataVersion(), KroNetworkHandler::kMinDataVersion);
    EXPECT_FALSE(GameSourceDatas::isReload());
    EXPECT_FALSE(std::filesystem::exists(m_docs / "version.dat"));
    EXPECT_EQ(service->GetDownloadList().size(), 5u);

    service->GetDownloadList()[4] = entry(5, "files/");
    EXPECT_EQ(pass(), Step::Finish);
    EXPECT_EQ(handler.getDataVersion(), 23u);
    EXPECT_EQ(service->GetClientInfo().dataVersion, 23u);
    EXPECT_TRUE(GameSourceDatas::isReload());
    EXPECT_EQ(TempDir::ReadFile(m_docs / "version.dat"), datagen::versionBytes(23));
    EXPECT_TRUE(service->GetDownloadList().empty());
    FinishResourceUpdate(handler);  // again on a later frame: the same result
    EXPECT_EQ(handler.getDataVersion(), 23u);
    EXPECT_EQ(TempDir::ReadFile(m_docs / "version.dat"), datagen::versionBytes(23));
}

TEST_F(Schedule, AnEmptyListFinishesAtOnce) {
    std::vector<KroDownloadInfo> none;
    DownloadSchedule s(&none, folder());
    EXPECT_EQ(s.label(), "[0/0]");
    s.downlaod();
    EXPECT_EQ(s.updateDown(), Step::Finish);
    EXPECT_TRUE(server_.TakeRequests().empty());
}

}  // namespace
}  // namespace downloadtest
