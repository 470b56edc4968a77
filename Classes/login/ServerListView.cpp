/*
 * Holds the server list and the current choice, and maps a server's status to an icon.
 * onServerList stores the entries and picks one; that pick and a direct selectServer call both run
 * m_onSelectServer if it is set. The layer starts hidden and is hidden again by each selection.
 */
#include "Classes/login/ServerListView.h"

#include "Classes/app/model/SaveDatas.h"
#include "platform/engine/ui/ImageView.h"

namespace {
const char* const kStatusNames[] = {"weihu", "huore", "xinqu"};
}

ServerListView* ServerListView::create() {
    auto* view = new ServerListView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool ServerListView::init() {
    if (!eng::Layer::init()) return false;
    onShowServerList(false);
    return true;
}

std::string ServerListView::statusImage(uint32_t status) {
    // Status counts from 1 and the table from 0: status 2 reads index 1 and gives
    // "denglu/huore.png", while 0 and 4 give no icon.
    if (status < 1 || status > 3) return "";
    return std::string("denglu/") + kStatusNames[status - 1] + ".png";
}

void ServerListView::showStatusIcon(eng::ui::Widget* image, uint32_t status) {
    if (!image) return;
    std::string path = statusImage(status);
    image->setVisible(!path.empty());
    if (auto* view = dynamic_cast<eng::ui::ImageView*>(image); view && !path.empty()) view->loadTexture(path);
}

void ServerListView::onServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    m_entries = list;
    // An empty list replaces the entries but leaves m_selected as it was, and no callback runs.
    if (m_entries.empty()) return;
    uint32_t last = SaveDatas::getInstance()->m_lastServerId;
    for (const tw::Kro::KroServerInfo& entry : m_entries) {
        if (entry.id == last) {
            selectServer(entry);
            return;
        }
    }
    selectServer(m_entries.front());
}

void ServerListView::selectServer(const tw::Kro::KroServerInfo& entry) {
    m_selected = entry;
    onShowServerList(false);
    // Runs last, so the callback finds the new selection stored and the list hidden.
    if (m_onSelectServer) m_onSelectServer();
}

void ServerListView::onShowServerList(bool show) {
    m_bShown = show;
    setVisible(show);
}
