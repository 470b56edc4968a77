// The server list the start screen lays over its layout: keeps the selected server and runs a
// callback after each selection. This is the list's bare model (no rows drawn yet): the start
// screen and the login flow rely only on the interface below.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroLoginEvents.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Widget.h"

class ServerListView : public eng::Layer {
  public:
    static ServerListView* create();
    bool init() override;

    // The status icon of a server: "denglu/<name>.png" for status 1 to 3, "" (no icon) else.
    static std::string statusImage(uint32_t status);
    // Shows the status icon on the image, or hides the image.
    static void showStatusIcon(eng::ui::Widget* image, uint32_t status);

    // Keeps the list and selects the last used server, else the first one.
    void onServerList(const std::vector<tw::Kro::KroServerInfo>& list);
    void selectServer(const tw::Kro::KroServerInfo& entry);
    void onShowServerList(bool show);

    const tw::Kro::KroServerInfo& getSelected() const { return m_selected; }
    bool isShown() const { return m_bShown; }
    const std::vector<tw::Kro::KroServerInfo>& getEntries() const { return m_entries; }

    std::string getDescription() const override { return "ServerListView"; }

    tw::Kro::KroServerInfo m_selected;
    std::function<void()> m_onSelectServer;

  protected:
    ServerListView() = default;

  private:
    bool m_bShown = false;
    std::vector<tw::Kro::KroServerInfo> m_entries;
};
