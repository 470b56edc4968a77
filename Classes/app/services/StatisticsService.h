// What screens report for statistics: page visits, levels, purchases, recruitment. The reports
// are hooks without behaviour; the service keeps the stack of page names, the last page and the
// last campaign section. Engine thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Ref.h"

class ItemValue;
class ChapterSectionItem;
class PlayerDatas;
class UpdateListenerEvent;

struct StatisticsEventValue {
    std::string key;
    std::string value;
};

class StatisticsService : public eng::Ref {
  public:
    static const unsigned kNoSection = 100000000;

    // The one service, made on the first call; it lives for the process. (Every caller uses it
    // without a null test, so it also exists for a channel with analytics of its own.)
    static StatisticsService* getInstance();
    static StatisticsService* create();

    // Leaves the event bus.
    ~StatisticsService() override;
    // Registers the purchase listener (shop purchase results, code 43) with the event bus.
    virtual bool init();
    virtual void onStart() {}
    virtual void fristRegisterGameAccount() {}
    virtual void recharge(const std::string&, unsigned int, unsigned int) {}
    virtual void buy(ItemValue*, unsigned int, unsigned int) {}
    virtual void use(ItemValue*, unsigned int) {}
    virtual void startLevel(ChapterSectionItem*) {}
    virtual void finishLevel(ChapterSectionItem*) {}
    virtual void failLevel(ChapterSectionItem*) {}
    virtual void setPlayerData(PlayerDatas*) {}
    virtual void sendEvent(const std::string&, const std::string&) {}
    virtual void finishTask(const std::string&) {}
    virtual void recruitment(unsigned int, unsigned int, bool) {}
    virtual void sendEvent(const std::string&, std::vector<StatisticsEventValue>&) {}
    virtual void clickView(const std::string&) {}
    virtual void viewEnter(const std::string&) {}
    virtual void viewExit(const std::string&) {}
    virtual void setLastViewName(const char* name);
    virtual const char* getLastViewName();
    // The section id as decimal text.
    virtual std::string getLevelName(unsigned sectionId);
    virtual void pushView(const std::string& name);
    // Removes the topmost entry equal to the name; with two or more entries left the last page
    // becomes the top one.
    virtual void popView(const std::string& name);
    virtual void setLastChapterSectionID(unsigned int id) { m_lastChapterSectionId = id; }

    bool isLastViewCampaign() const { return m_bLastViewIsCampaign; }
    const std::vector<std::string>& getViewStack() const { return m_viewStack; }
    unsigned getLastChapterSectionID() const { return m_lastChapterSectionId; }

  protected:
    StatisticsService() = default;
    void onPurchase(UpdateListenerEvent& event);

  private:
    bool m_bLastViewIsCampaign = false;
    std::string m_lastViewName;
    std::vector<std::string> m_viewStack;
    unsigned m_lastChapterSectionId = kNoSection;
};
