// The server list the start screen lays over its layout: one row per game server (number, name,
// status icon), the selected server in its header, and a callback after each selection. Rows
// keep the index of their entry in the view's own copy of the list, so that the protocol client
// may replace its list while the rows still stand.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroLoginEvents.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {
class Text;
}
}  // namespace eng

class ServerListView : public eng::Layer {
  public:
    static constexpr const char* kLayout = "xuanqu.csb";

    static ServerListView* create();
    bool init() override;

    // The status icon of a server: "denglu/<name>.png" for status 1 to 3, "" (no icon) else.
    static std::string statusImage(uint32_t status);
    // Shows the status icon on the image, or hides the image.
    static void showStatusIcon(eng::ui::Widget* image, uint32_t status);

    // Rebuilds the rows and selects the last used server, else the first one.
    void onServerList(const std::vector<tw::Kro::KroServerInfo>& list);
    void selectServer(const tw::Kro::KroServerInfo& entry);
    void onShowServerList(bool show);

    virtual void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onListItemSelect(eng::Ref* sender, eng::ui::ListView::EventType type);
    void onServerListListener(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    const tw::Kro::KroServerInfo& getSelected() const { return m_selected; }
    bool isShown() const { return m_bShown; }
    // The entries the rows stand for, in list order.
    const std::vector<tw::Kro::KroServerInfo>& getEntries() const { return m_entries; }

    std::string getDescription() const override { return "ServerListView"; }

    tw::Kro::KroServerInfo m_selected;
    std::function<void()> m_onSelectServer;

  protected:
    ServerListView() = default;

  private:
    eng::ui::ListView* m_pListView = nullptr;
    eng::ui::Text* m_pIndexLabel = nullptr;
    eng::ui::Text* m_pNameLabel = nullptr;
    eng::ui::Widget* m_pRootWidget = nullptr;
    eng::ui::Widget* m_pTemplateRow = nullptr;
    bool m_bShown = false;
    // The entries the rows stand for; a row's tag is its index here.
    std::vector<tw::Kro::KroServerInfo> m_entries;
};
