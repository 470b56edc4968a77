/*
 * Keeps a stack of page names with the last page shown, and turns purchase results from the event
 * bus into buy() calls. pushView() and popView() change the stack and pass the page on to
 * setLastViewName(), which also derives the campaign flag. init() must run before purchases are
 * heard, and both factories call it. An object from create() listens on its own account, beside
 * the one from getInstance().
 */
#include "Classes/app/services/StatisticsService.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"

StatisticsService* StatisticsService::create() {
    StatisticsService* s = new StatisticsService();
    if (!s->init()) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

StatisticsService* StatisticsService::getInstance() {
    static StatisticsService* s_instance = nullptr;
    if (!s_instance) {
        // kept with a reference of its own, outside any release pool
        s_instance = new StatisticsService();
        // A failed init() clears the pointer, so the next call tries again instead of handing out
        // a half-made service.
        if (!s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        } else {
            eng::debug::keepForProcess(s_instance);  // lives for the process: no leak of a screen test
        }
    }
    return s_instance;
}

StatisticsService::~StatisticsService() {
    // The bus knows this object as a bare target pointer, so the listener has to go before the
    // memory does.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// The purchase listener: a shop purchase result reports the bought item of the bag (null when the
// bag has no entry for it) with the bought quantity.
bool StatisticsService::init() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        // The callback is a plain function without captures; the bus hands the target back and the
        // cast recovers the service.
        bus->addListener(this, tw::Kro::KroNetworkServiceEvent::EventTypeBuyShopItem,
                         [](void* target, UpdateListenerEvent& e) {
                             static_cast<StatisticsService*>(target)->onPurchase(e);
                         });
    }
    return true;
}

void StatisticsService::onPurchase(UpdateListenerEvent& e) {
    auto* service = static_cast<tw::Kro::KroNetworkServiceEvent*>(e.data);
    if (!service) return;
    // The payload is checked by its type, so an event without a purchase command is dropped
    // without a report.
    auto* command = dynamic_cast<tw::Kro::KroGameServerBuyShopItemCommand*>(service->payload.Get());
    if (!command) return;
    BagItems* bag = BagItems::peekInstance();
    // peekInstance() may answer null, in which case the purchase is still reported, with a null
    // item.
    ItemValue* item = bag ? bag->getItemById(command->item.id, command->item.kind) : nullptr;
    buy(item, command->count, 0);
}

void StatisticsService::setLastViewName(const char* name) {
    m_lastViewName = name ? name : "";
    // Derived together with the name, so that the flag and the name cannot disagree.
    m_bLastViewIsCampaign = m_lastViewName == Tools::GBKToUTF("副本系统");
}

// The pointer reaches into m_lastViewName and is good only until the name is next set; copy the
// text to keep it longer.
const char* StatisticsService::getLastViewName() { return m_lastViewName.c_str(); }

std::string StatisticsService::getLevelName(unsigned sectionId) {
    return Tools::getFormatString(200u, "%d", static_cast<int>(sectionId));
}

void StatisticsService::pushView(const std::string& name) {
    m_viewStack.push_back(name);
    setLastViewName(name.c_str());
}

void StatisticsService::popView(const std::string& name) {
    // Searches from the top, so with A, B, A on the stack popView("A") leaves A, B. The decrement
    // inside the test lets the unsigned index stop at 0 without wrapping, and an empty stack makes
    // no pass.
    for (size_t i = m_viewStack.size(); i-- > 0;) {
        if (m_viewStack[i] == name) {
            m_viewStack.erase(m_viewStack.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (m_viewStack.size() >= 2) setLastViewName(m_viewStack.back().c_str());
}
