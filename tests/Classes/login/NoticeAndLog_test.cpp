/*
 * Drives two login popups through their layouts: a notice whose text becomes one rich text item in
 * a list, and a viewer that puts the log file into a label. The viewer's main test writes the
 * file, reads it back with readLog, then opens the popup on it. Popups that get closed are held in
 * a RefPtr for the whole test, because getParent is still asked of them once they have left the
 * scene.
 */
#include <string>

#include "Classes/login/LogDialogPopBox.h"
#include "Classes/login/NoticeView.h"
#include "framework/io/FileStream.h"
#include "framework/io/IFile.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/RichText.h"
#include "tests/Classes/login/LoginScreenTest.h"

namespace {

class NoticeAndLogTest : public logintest::LoginScreenTest {
  protected:
    // An ASSERT that fails in here ends only this helper, not the calling test, which then goes on
    // with whatever file is there.
    static void writeLog(const std::string& bytes) {
        tw::FileStream out;
        ASSERT_TRUE(out.Open(LogDialogPopBox::kLogFile, tw::FileModeReplace));
        ASSERT_EQ(out.Write(bytes.data(), static_cast<int>(bytes.size()), 1), static_cast<int>(bytes.size()));
        out.Close();
    }
};

TEST_F(NoticeAndLogTest, TheNoticeIsOneRichTextItemAndClosesByItsButton) {
    eng::RefPtr<NoticeView> held(NoticeView::create("维护\n明天十点开服"));
    NoticeView* notice = held.get();
    ASSERT_NE(notice, nullptr);
    app->showPopBox(notice, true);
    // The notice is shown with its enter animation, so the checks and the tap wait for that to
    // finish.
    runUntil([notice] { return notice->isPopboxEnterTransitionDidFinish(); }, 60);
    auto* list = find<eng::ui::ListView*>("ListView_29", notice);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getItems().size(), 1u);
    eng::Node* holder = list->getItems().at(0);
    ASSERT_EQ(holder->getChildrenCount(), 1u);
    auto* rich = dynamic_cast<eng::ui::RichText*>(holder->getChildren().at(0));
    ASSERT_NE(rich, nullptr);
    EXPECT_FLOAT_EQ(rich->getContentSize().width, list->getContentSize().width - 24);
    EXPECT_EQ(find("Panel_21", notice), nullptr) << "the item template is out of the layout";
    ASSERT_TRUE(tap("Button_6"));
    EXPECT_TRUE(runUntil([&] { return notice->getParent() == nullptr; }, 60));
}

TEST_F(NoticeAndLogTest, TheLogViewerShowsTheWholeFileEachChunkUpToItsFirstZero) {
    std::string longLog;
    // The loop ends on the size, not on i: at least 2500 bytes, so chunks of 1000 need three reads
    // and both joins are checked.
    for (int i = 0; longLog.size() < 2500; ++i) longLog += "line " + std::to_string(i) + "\n";
    // This pins the chunk size to 1000: with a smaller chunk more 'a's would show up after the
    // zero, with a larger one the start of "second chunk" would be lost.
    std::string cut(1000, 'a');
    cut[10] = '\0';  // the rest of that first chunk is lost
    cut += "second chunk";
    const struct {
        const char* what;
        std::string file;
        std::string shown;
    } cases[] = {
        {"longer than one chunk", longLog, "show log \n" + longLog},
        {"a zero byte inside a chunk", cut, "show log \n" + std::string(10, 'a') + "second chunk"},
        {"empty file", "", "show log \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeLog(c.file);
        std::string text;
        ASSERT_TRUE(LogDialogPopBox::readLog(LogDialogPopBox::kLogFile, text));
        EXPECT_EQ(text, c.shown);
    }
    // On screen, the label holds the file; the close button closes.
    writeLog(longLog);
    eng::RefPtr<LogDialogPopBox> held(LogDialogPopBox::create());
    LogDialogPopBox* box = held.get();
    ASSERT_NE(box, nullptr);
    app->showPopBox(box, false);
    engine->step(2);
    EXPECT_EQ(textOf("Label_content", box), "show log \n" + longLog);
    ASSERT_TRUE(tap("Button_close"));
    EXPECT_TRUE(runUntil([&] { return box->getParent() == nullptr; }, 60));
}

TEST_F(NoticeAndLogTest, WithoutALogFileTheLabelKeepsItsLayoutText) {
    std::string text;
    EXPECT_FALSE(LogDialogPopBox::readLog("vfs://data/no-such-log.txt", text));
    // Created but not shown, so this checks the label as create leaves it.
    eng::RefPtr<LogDialogPopBox> box(LogDialogPopBox::create());
    ASSERT_NE(box.get(), nullptr);
    EXPECT_EQ(textOf("Label_content", box.get()), "no log");
}

}  // namespace
