#include "Classes/login/ServerListView.h"

#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Tools.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Helper;
using eng::ui::Widget;

// By status - 1: maintenance, busy, new server.
const char* const status_res_names[] = {"weihu", "huore", "xinqu"};

const eng::Color4B kCaptionShadow(255, 255, 255, 150);
const eng::Size kCaptionShadowOffset(0, -2);
const int kCaptionShadowBlur = 2;

std::string serverNumber(uint32_t index) {
    return Tools::getFormatString(10, "%d", static_cast<int>(index + 1));
}

void setText(Widget* root, const char* name, const std::string& text) {
    if (auto* label = Helper::seekByName<eng::ui::Text*>(root, name)) {
        label->setString(text);
        label->setTouchEnabled(false);
    }
}

}  // namespace

ServerListView* ServerListView::create() {
    auto* view = new ServerListView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

std::string ServerListView::statusImage(uint32_t status) {
    if (status < 1 || status > 3) return "";
    return std::string("denglu/") + status_res_names[status - 1] + ".png";
}

void ServerListView::showStatusIcon(Widget* image, uint32_t status) {
    if (!image) return;
    const std::string path = statusImage(status);
    image->setVisible(!path.empty());
    if (auto* view = dynamic_cast<eng::ui::ImageView*>(image)) {
        if (!path.empty()) view->loadTexture(path);
    }
}

bool ServerListView::init() {
    if (!eng::Layer::init()) return false;
    m_bShown = false;
    m_pRootWidget = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_pRootWidget) return false;
    m_pRootWidget->setPosition(eng::Vec2(0, 0));
    m_pRootWidget->addTouchEventListener(
        [this](eng::Ref* s, Widget::TouchEventType t) { onServerListListener(s, t); });
    addChild(m_pRootWidget);

    m_pTemplateRow = Helper::seekWidgetByName(m_pRootWidget, "Panel_8");
    if (m_pTemplateRow) m_pTemplateRow->setVisible(false);
    m_pListView = Helper::seekByName<eng::ui::ListView*>(m_pRootWidget, "ListView_servers");
    m_pIndexLabel = Helper::seekByName<eng::ui::Text*>(m_pRootWidget, "Label_38");
    m_pNameLabel = Helper::seekByName<eng::ui::Text*>(m_pRootWidget, "Label_last_server_name");
    for (const char* name : {"Image_6", "Image_2"})
        if (Widget* w = Helper::seekWidgetByName(m_pRootWidget, name)) w->setTouchEnabled(false);
    if (m_pNameLabel) {
        m_pNameLabel->setTouchEnabled(true);
        m_pNameLabel->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    if (m_pListView)
        m_pListView->addEventListener(
            [this](eng::Ref* s, eng::ui::ListView::EventType t) { onListItemSelect(s, t); });
    for (const char* name : {"Label_26", "Label_25"})
        KroUI::setTextShadowByName(name, m_pRootWidget, kCaptionShadow, kCaptionShadowOffset,
                                   kCaptionShadowBlur);
    onShowServerList(false);
    return true;
}

void ServerListView::onServerList(const std::vector<tw::Kro::KroServerInfo>& list) {
    if (!m_pListView || !m_pTemplateRow) return;
    m_pListView->removeAllItems();
    m_entries = list;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const tw::Kro::KroServerInfo& entry = m_entries[i];
        Widget* row = m_pTemplateRow->clone();
        row->setTouchEnabled(false);
        row->setVisible(true);
        TouchWiget* wrapper = TouchWiget::create(row);
        if (!wrapper) continue;
        row->setPosition(eng::Vec2(0, 0));
        wrapper->addChild(row);
        wrapper->setTag(static_cast<int>(i));
        setText(row, "Label_last_server_name", entry.name.c_str());
        setText(row, "Label_38", serverNumber(entry.index));
        showStatusIcon(Helper::seekWidgetByName(row, "Image_61"), entry.status);
        m_pListView->pushBackCustomItem(wrapper);
    }
    if (m_entries.empty()) return;
    const uint32_t lastId =
        SaveDatas::getInstance() ? SaveDatas::getInstance()->m_lastServerId : SaveDatas::kNoServer;
    // Copied: selecting runs the owner's callback, which may hand the view a new list.
    tw::Kro::KroServerInfo chosen = m_entries.front();
    for (const tw::Kro::KroServerInfo& entry : m_entries) {
        if (entry.id == lastId) {
            chosen = entry;
            break;
        }
    }
    selectServer(chosen);
}

void ServerListView::selectServer(const tw::Kro::KroServerInfo& entry) {
    m_selected = entry;
    onShowServerList(false);
    if (m_onSelectServer) m_onSelectServer();
    if (m_pNameLabel) m_pNameLabel->setString(m_selected.name.c_str());
    if (m_pIndexLabel) m_pIndexLabel->setString(serverNumber(m_selected.index));
    showStatusIcon(Helper::seekWidgetByName(m_pRootWidget, "Image_7"), m_selected.status);
}

void ServerListView::onShowServerList(bool show) {
    m_bShown = show;
    if (!m_pRootWidget) return;
    m_pRootWidget->setVisible(show);
    m_pRootWidget->setEnabled(show);
}

void ServerListView::onServerListListener(eng::Ref*, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::ENDED) onShowServerList(false);
}

void ServerListView::onListItemSelect(eng::Ref* sender, eng::ui::ListView::EventType type) {
    if (type != eng::ui::ListView::EventType::ON_SELECTED_ITEM_END) return;
    auto* list = dynamic_cast<eng::ui::ListView*>(sender);
    if (!list) return;
    Widget* row = list->getItem(list->getCurSelectedIndex());
    if (!row) return;
    const int index = row->getTag();
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
    selectServer(tw::Kro::KroServerInfo(m_entries[static_cast<size_t>(index)]));
}

void ServerListView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || widget->getName() != "Label_last_server_name") return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler || handler->getServerList().empty()) return;
    selectServer(tw::Kro::KroServerInfo(handler->getServerList().front()));
}
