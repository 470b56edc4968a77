/*
 * Reads the start of the log through a file stream and puts it into one text label. The log is
 * read once, in init, so lines written later do not appear in an open popup. If the file does not
 * open, the label keeps its layout text.
 */
#include "Classes/login/LogDialogPopBox.h"

#include <cstring>

#include "framework/io/FileStream.h"
#include "framework/io/IFile.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

namespace {

// Smaller than the 1024-byte buffer, so after a full chunk 24 zeroed bytes remain and strnlen
// finds its end inside the buffer.
const int kChunk = 1000;

}  // namespace

LogDialogPopBox* LogDialogPopBox::create() {
    auto* box = new LogDialogPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool LogDialogPopBox::readLog(const char* url, std::string& out) {
    tw::FileStream stream;
    if (!stream.Open(url, tw::FileModeRead)) return false;
    out = "show log \n";
    char buffer[1024];
    // The limit is tested before each read, so the text can pass it by less than one chunk: at
    // 262143 bytes another 1000 may still be added.
    while (out.size() < kMaxShownBytes) {
        std::memset(buffer, 0, sizeof buffer);
        if (stream.Read(buffer, kChunk, 0) < 1) break;
        out.append(buffer, strnlen(buffer, sizeof buffer));
    }
    stream.Close();
    return true;
}

bool LogDialogPopBox::init() {
    if (!PopBox::init()) return false;
    m_pRootWidget = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    addChild(m_pRootWidget);
    auto* list = eng::ui::Helper::seekByName<eng::ui::ListView*>(m_pRootWidget, "ListView_content");
    auto* label = eng::ui::Helper::seekByName<eng::ui::Text*>(m_pRootWidget, "Label_content");
    if (list && label) label->setTextAreaSize(eng::Size(list->getContentSize().width, 0));
    std::string text;
    if (label && readLog(kLogFile, text)) label->setString(text);
    if (eng::ui::Widget* close = eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Button_close"))
        registerBtnClose(close);
    addTouchEventListener(m_pRootWidget, eng::ui::Helper::seekWidgetByName(m_pRootWidget, "Image_1"));
    return true;
}
