// A developer popup that shows the log file "vfs://data/log.txt".
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"

class LogDialogPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "log.csb";
    static constexpr const char* kLogFile = "vfs://data/log.txt";
    // A log grows without end; the popup shows at most this much of its start.
    static const size_t kMaxShownBytes = 256 * 1024;

    static LogDialogPopBox* create();
    bool init() override;

    // "show log\n" and the file's text, each read chunk up to its first zero byte; false when the
    // file does not open.
    static bool readLog(const char* url, std::string& out);

    std::string getDescription() const override { return "LogDialogPopBox"; }

  protected:
    LogDialogPopBox() = default;

  private:
    eng::ui::Widget* m_pRootWidget = nullptr;
};
