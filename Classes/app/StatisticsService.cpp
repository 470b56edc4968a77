/*
 * Tracks which view the player is in, as a stack of names plus the last view name, and flags
 * whether that last view is the campaign one. Pushing and popping both go through setLastViewName,
 * which keeps the name and the flag in step.
 */
#include "Classes/app/StatisticsService.h"

#include "Classes/data/Tools.h"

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
        if (!s_instance->init()) {
            delete s_instance;
            s_instance = nullptr;
        }
    }
    return s_instance;
}

bool StatisticsService::init() { return true; }

void StatisticsService::setLastViewName(const char* name) {
    m_lastViewName = name ? name : "";
    m_bLastViewIsCampaign = m_lastViewName == Tools::GBKToUTF("副本系统");
}

// The pointer belongs to m_lastViewName and may dangle after the next setLastViewName, so copy the
// text to keep it.
const char* StatisticsService::getLastViewName() { return m_lastViewName.c_str(); }

std::string StatisticsService::getLevelName(unsigned sectionId) {
    return Tools::getFormatString(200u, "%d", static_cast<int>(sectionId));
}

void StatisticsService::pushView(const std::string& name) {
    m_viewStack.push_back(name);
    setLastViewName(name.c_str());
}

// Searches from the top, so of [A, B, A] popping A removes the last one; a name not found removes
// nothing.
void StatisticsService::popView(const std::string& name) {
    for (size_t i = m_viewStack.size(); i-- > 0;) {
        if (m_viewStack[i] == name) {
            m_viewStack.erase(m_viewStack.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (m_viewStack.size() >= 2) setLastViewName(m_viewStack.back().c_str());
}
