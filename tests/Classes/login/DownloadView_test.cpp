// The resource update's popup over the login scene, against a real HTTP server on 127.0.0.1:
// what it shows, the retry query, and the finishing step once every file has arrived.
#include "Classes/login/DownloadView.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "Classes/login/DownloadAndBanner.h"
#include "Classes/protocol/KroNetworkService.h"
#include "Classes/shell/GameAppHooks.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/test/TopPopup.h"
#include "platform/engine/ui/LoadingBar.h"
#include "tests/Classes/app/download/DownloadServer.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace logintest {
namespace {

using tw::test::TempDir;

// Each test queues entries in the service's download list, opens the view with showDownloadView
// and steps the engine until the view has closed or its retry query shows. The outcome is then
// read from three places: the files in the writable folder, the requests the server logged, and
// the data version with the reload flag. SetUp must build the list and clear version and flag
// before a view opens, since the tests judge success by the change to 31 and true. Files of 3000,
// 6000 and 9000 bytes differ in size, so a mixed-up file shows by its length.
class DownloadViewTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        registerDownloadAndBanner();
        for (int i = 1; i <= kFiles; ++i) TempDir::WriteFile(served_ / name(i), std::string(3000u * i, 'x'));
        ASSERT_TRUE(server_.Start(served_.Path()));
        // A writable folder of this test's own: test processes run side by side.
        m_previousWritable = eng::FileUtils::getInstance()->getWritablePath();
        eng::FileUtils::getInstance()->setWritablePath(writable_.Path());
        // Paths are later built as folder_ + name(i) with no separator between, so kFolder has to
        // end in one.
        folder_ = eng::FileUtils::getInstance()->getWritablePath() + DownloadView::kFolder;
        std::filesystem::create_directories(folder_);
        service = handler->getKroNetworkService();
        service->SetOfferedResourceVersion(31);
        for (int i = 1; i <= kFiles; ++i) service->GetDownloadList().push_back(entry(i, "files/"));
        handler->setDataVersion(KroNetworkHandler::kMinDataVersion);
        // The flag is static and outlives a test, so one left set by an earlier test would make
        // the checks here pass or fail wrongly.
        GameSourceDatas::setReload(false);
        app->gotoScene(SCENE_LOGIN, true, false);
        waitForGuard();
    }
    void TearDown() override {
        // The path goes back before the fixture's members are destroyed, as that deletes the
        // temporary folder it points into.
        eng::FileUtils::getInstance()->setWritablePath(m_previousWritable);
        GameAppHooks::reset();
        ShellScreenTest::TearDown();
    }
    static std::string name(int i) { return "u" + std::to_string(i) + ".dat"; }
    // The mode is the first part of the URL path and picks the server's behaviour: "files/"
    // delivers the file, "missing/" fails, "stall/" leaves the transfer hanging. The size is the
    // real length in every mode.
    tw::Kro::KroDownloadInfo entry(int i, const char* mode) {
        tw::Kro::KroDownloadInfo e;
        e.url = server_.Url(mode + name(i)).c_str();
        e.fileName = name(i).c_str();
        e.size = 3000u * i;
        return e;
    }
    DownloadView* view() const { return eng::test::topPopup<DownloadView>(); }
    // Frames at a real pace (the files arrive on their own threads) until the condition holds.
    bool framesUntil(const std::function<bool()>& condition, std::vector<std::string>* labels = nullptr) {
        // Each pass sleeps at least 1 ms, so a condition that stays false gives up after no less
        // than 20 seconds.
        for (int i = 0; i < 20000; ++i) {
            if (condition()) return true;
            engine->step(1);
            // The step just made may have closed the view, so it is looked up again before its
            // label is read. Repeats in a row are stored once.
            if (labels && view()) {
                const std::string text = textOf("Label_jindu", view());
                if (labels->empty() || labels->back() != text) labels->push_back(text);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Covers a condition that came true in the very last frame.
        return condition();
    }
    bool stored(int i) const { return std::filesystem::exists(folder_ + name(i)); }

    static constexpr int kFiles = 3;
    TempDir served_;
    TempDir writable_;
    std::string m_previousWritable;
    // Declared after served_ and so destroyed before it: the folder outlives the server that reads
    // from it.
    downloadtest::DownloadServer server_;
    std::string folder_;
    tw::Kro::KroNetworkService* service = nullptr;
};

TEST_F(DownloadViewTest, FetchesTheListThenStoresTheVersionAndSetsTheReloadFlag) {
    app->showDownloadView();
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(textOf("Label_jindu", view()), "[0/3]");
    engine->step(1);
    // No file is done yet; the first file's transfer (3000 bytes) may have reported on its thread.
    std::vector<std::string> labels{textOf("Label_jindu", view())};
    // Sizes are whole units of 1024 bytes rounded down: 3000 / 1024 gives 2K. Before the first
    // progress report both numbers are 0K.
    EXPECT_THAT(labels.front(), testing::MatchesRegex("(0K/0K|[0-2]K/2K) \\[0/3\\]"));
    ASSERT_TRUE(framesUntil([&] { return !view(); }, &labels));
    for (int i = 1; i <= kFiles; ++i) EXPECT_EQ(TempDir::ReadFile(folder_ + name(i)).size(), 3000u * i);
    // The counts ran through every file, the last one still showing before the view closed.
    EXPECT_NE(std::find(labels.begin(), labels.end(), "8K/8K [2/3]"), labels.end());
    EXPECT_EQ(handler->getDataVersion(), 31u);
    EXPECT_EQ(service->GetClientInfo().dataVersion, 31u);
    EXPECT_TRUE(service->GetDownloadList().empty());
    EXPECT_TRUE(GameSourceDatas::isReload());
    EXPECT_EQ(runningName(), "scene " + std::to_string(SCENE_LOGIN));
}

TEST_F(DownloadViewTest, AFailedFileAsksForARetryWhichFetchesTheWholeListAgain) {
    service->GetDownloadList()[1] = entry(2, "missing/");
    app->showDownloadView();
    ASSERT_TRUE(framesUntil([&] { return messageText() == DownloadView::kRetryText; }));
    EXPECT_TRUE(stored(1));
    // Files are fetched in list order and the first failure stops the run, so the third is not
    // stored although its entry is good.
    EXPECT_FALSE(stored(2) || stored(3));
    EXPECT_EQ(handler->getDataVersion(), KroNetworkHandler::kMinDataVersion);
    EXPECT_FALSE(GameSourceDatas::isReload());

    // The entry is mended before the button is pressed, because the retry reads the service's list
    // anew.
    service->GetDownloadList()[1] = entry(2, "files/");
    // Empties the request log, so that the count below holds the retry's requests alone.
    server_.TakeRequests();
    ASSERT_TRUE(press("Button_ok"));
    ASSERT_TRUE(framesUntil([&] { return !view(); }));
    const std::vector<std::string> requests = server_.TakeRequests();
    // Three requests, not two: the first file is fetched again although it is already stored.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests.front(), "/files/" + name(1));
    EXPECT_EQ(handler->getDataVersion(), 31u);
    EXPECT_TRUE(GameSourceDatas::isReload());
}

TEST_F(DownloadViewTest, CancelOnTheRetryQueryEndsTheApplication) {
    service->GetDownloadList()[0] = entry(1, "missing/");
    app->showDownloadView();
    ASSERT_TRUE(framesUntil([&] { return messageText() == DownloadView::kRetryText; }));
    ASSERT_TRUE(press("Button_cancel"));
    EXPECT_TRUE(eng::Director::getInstance()->hasEnded());
    EXPECT_FALSE(GameSourceDatas::isReload());
}

// A view that leaves the stage mid-transfer (another scene replaces the login scene) stops the
// transfer and joins its thread before it can be deleted; nothing is stored.
TEST_F(DownloadViewTest, LeavingTheStageStopsARunningTransfer) {
    service->GetDownloadList()[0] = entry(1, "stall/");
    app->showDownloadView();
    // TakeRequests also clears the log, so this is true only on the poll that finds the request;
    // framesUntil returns at that point without asking again.
    ASSERT_TRUE(framesUntil([&] { return server_.TakeRequests().size() == 1; }));
    const auto started = std::chrono::steady_clock::now();
    app->gotoScene(SCENE_MAIN_CITY, true, false);
    waitForGuard();
    EXPECT_EQ(view(), nullptr);
    // The join blocks the thread that runs the scene change, so waiting out the stalled transfer
    // would show up here as lost time.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_FALSE(stored(1));
    EXPECT_FALSE(GameSourceDatas::isReload());
}

// With nothing to fetch, the finishing step still runs: version 31 is stored and the flag set
// without a single request.
TEST_F(DownloadViewTest, AnEmptyListFinishesOnceThePopupStands) {
    service->GetDownloadList().clear();
    app->showDownloadView();
    ASSERT_TRUE(framesUntil([&] { return !view(); }));
    EXPECT_EQ(handler->getDataVersion(), 31u);
    EXPECT_TRUE(GameSourceDatas::isReload());
    EXPECT_TRUE(server_.TakeRequests().empty());
}

}  // namespace
}  // namespace logintest
