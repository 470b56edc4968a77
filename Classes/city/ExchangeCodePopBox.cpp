/*
 * Exchanges one gift code. init loads the layout, wires the two buttons by name, puts an edit box
 * in place of the text field and subscribes to the exchange event. Confirming sends the typed text
 * and leaves the popup open; the reply arrives later over the bus, closes the popup and may open
 * another with the rewards.
 */
#include "Classes/city/ExchangeCodePopBox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/TextTables.h"
#include "Classes/protocol/KroExchangeReplies.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/popups/AwardItemsMessagePopBox.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/TextField.h"

namespace {
// The title of the reward popup in the message table.
const int kMessageRewards = 14;
}  // namespace

ExchangeCodePopBox* ExchangeCodePopBox::create() {
    auto* box = new ExchangeCodePopBox();
    // A box whose init failed has not been autoreleased yet, so it is deleted directly.
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

ExchangeCodePopBox::~ExchangeCodePopBox() {
    // The bus holds a callback that captures this box, so it has to be dropped before the box is
    // gone.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

bool ExchangeCodePopBox::init() {
    if (!PopBox::init()) return false;
    setName("ExchangeCodePopBox");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    auto act = [this](const std::string& name) { onButtonTouchEvent(name); };
    for (const char* name : {"Button_quxiao", "Button_queding"}) CityWidgets::onEnded(m_root, name, act);
    m_edit = KroUI::createEditBox(eng::ui::Helper::seekByName<eng::ui::TextField*>(m_root, "TextField_1"));
    if (m_edit) m_edit->setName("TextField_1");
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, tw::Kro::KroNetworkServiceEvent::EventTypeCodeExchange,
                         [this](void*, UpdateListenerEvent& e) { onExchanged(e); });
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_dakuang"));
    return true;
}

void ExchangeCodePopBox::onButtonTouchEvent(const std::string& widget) {
    if (widget == "Button_quxiao")
        close(false);
    else if (widget == "Button_queding")
        onReqUpdate(true);
}

void ExchangeCodePopBox::onReqUpdate(bool) {
    // Without the text field in the layout there is no edit box; the code then counts as empty and
    // nothing is sent.
    const std::string code = m_edit ? m_edit->getText() : "";
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (code.empty() || !handler) return;
    handler->SendCommand(tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerCodeExchangeCommand(
                             tw::String(code.c_str(), static_cast<int>(code.size())))),
                         true, 0.0f);
}

void ExchangeCodePopBox::onExchanged(UpdateListenerEvent& event) {
    // Any exchange event closes the popup, with rewards or without. The lines below use the event
    // but no member of the box.
    close(false);
    auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    // The type is compared first because the static_cast below does no check of its own.
    if (!net || net->type != tw::Kro::KroCodeExchangeEvent::kOwnType) return;
    auto* exchanged = static_cast<tw::Kro::KroCodeExchangeEvent*>(net);
    CityWidgets::show(AwardItemsMessagePopBox::create(g_strMessages[kMessageRewards], exchanged->rewards),
                      true);
}
