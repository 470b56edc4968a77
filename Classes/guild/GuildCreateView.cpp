/*
 * A pop-up that takes a name for a new guild, checks it and sends it to the server. Confirming
 * does not close it: a refused name leaves the text there to be corrected, and an accepted one
 * waits for the guild creation event, which closes the pop-up through onUpdate. The destructor
 * removes that subscription because its callback holds a raw pointer to the view.
 */
#include "Classes/guild/GuildCreateView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/services/ShieldedService.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/TextField.h"

GuildCreateView* GuildCreateView::create() {
    auto* view = new GuildCreateView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildCreateView::init() {
    if (!PopBox::init()) return false;
    setName("GuildCreateView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    auto press = [this](const std::string& name) { onButton(name); };
    CityWidgets::onEnded(m_root, "Button_72", press);
    CityWidgets::onEnded(m_root, "Button_queding", press);
    if (eng::ui::Widget* cancel = CityWidgets::seek(m_root, "Button_quxiao")) registerBtnClose(cancel);
    // The edit box is built from the layout's text field and may come back null, so later uses
    // check m_edit.
    m_edit =
        KroUI::createEditBox(dynamic_cast<eng::ui::TextField*>(CityWidgets::seek(m_root, "TextField_name")));
    // Under the field's name, which the script and the tests type into.
    if (m_edit) m_edit->setName("TextField_name");
    // The price is display only and is not compared with the player's balance.
    CityWidgets::setNumber(m_root, "BitmapLabel_70", kFoundingPrice);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {tw::Kro::KroNetworkServiceEvent::EventTypeGuildCreate});
    }
    return true;
}

GuildCreateView::~GuildCreateView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void GuildCreateView::onButton(const std::string& name) {
    if (name == "Button_72") {
        close(false);
        return;
    }
    if (name != "Button_queding") return;
    // A missing edit box reads as an empty name, so confirming then does nothing.
    const std::string text = m_edit ? m_edit->getText() : "";
    switch (GuildRules::checkGuildName(
        text, [](const std::string& s) { return ShieldedService::isContains(s.c_str()); })) {
        case GuildRules::NameCheck::Empty:
            // An empty name is ignored without a message, unlike the two refusals below, which
            // show a toast.
            return;
        case GuildRules::NameCheck::HasSpace:
            CityWidgets::toast(kSpaceRefused);
            return;
        case GuildRules::NameCheck::Sensitive:
            CityWidgets::toast(kSensitiveRefused);
            return;
        case GuildRules::NameCheck::Ok:
            GuildNet::send(new tw::Kro::KroGameServerGuildCreateCommand(tw::String(text.c_str())),
                           GuildNet::kWaitAtOnce);
            return;
    }
}

// The event's arrival is enough; its contents are not read.
void GuildCreateView::onUpdate(void*, UpdateListenerEvent&) { close(false); }
