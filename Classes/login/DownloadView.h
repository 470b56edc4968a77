// The resource update's popup over the login scene: a bar and the byte and file counts while the
// files of the protocol client's list arrive one after the other; the retry query when one fails;
// when all have arrived it stores the delivered version and marks the tables for reloading.
#pragma once

#include "Classes/app/download/DownloadSchedule.h"
#include "Classes/ui/base/PopBox.h"

namespace eng {
namespace ui {
class LoadingBar;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class DownloadView : public PopBox, public DownloadSchedule {
  public:
    static constexpr const char* kLayout = "loading.csb";
    // Under the engine's writable path.
    static constexpr const char* kFolder = "Resources/dat/";
    static constexpr const char* kRetryText = "资源更新失败，是否重试？";

    // Over the network handler's list; null when the popup cannot be built.
    static DownloadView* create();

    bool init() override;
    // The first file starts once the popup stands.
    void onPopboxEnterTransitionDidFinish() override;
    // Leaving the stage ends a running transfer: its thread is joined before the view can go.
    void onExit() override;
    void updateDown(float dt);

    std::string getDescription() const override { return "DownloadView"; }

  protected:
    DownloadView(const std::vector<tw::Kro::KroDownloadInfo>* list, std::string folder);
    ~DownloadView() override;

  private:
    void showProgress();
    void askRetry();
    void finish();

    eng::ui::Widget* m_root = nullptr;
    eng::ui::LoadingBar* m_bar = nullptr;
    eng::ui::Text* m_label = nullptr;
};
