// The newbie-guide engine: every frame it decides which guides may start, offers them to the
// screen on top, lets that screen show the current step, blocks every other touch while a modal
// guide runs, moves on when the screen reports the step done, and records finished guides here and
// on the server. The guide table (which guides, their gates and the skipping of early guides) is
// NewhandGuideServiceTable.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Classes/guide/NewhandGuide.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/base/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"

namespace eng {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace eng

// A screen's registration with the guide engine.
class GuideListener : public eng::Ref {
  public:
    static GuideListener* create(eng::Ref* owner, UiGuide::GuideCallback onGuide,
                                 UiGuide::StepCallback onStep);

    UiGuide::GuideCallback m_onGuide;
    UiGuide::StepCallback m_onStep;
    eng::Ref* m_owner = nullptr;  // not retained: owners remove themselves
    bool m_paused = false;

  private:
    GuideListener() = default;
};

class NewhandGuideService : public eng::Ref, public UiGuide {
  public:
    // Guide types the engine and the table name.
    static constexpr GuideType kGuideStory = 31;  // the opening story battle's guides
    static constexpr GuideType kGuideChanceCard = 28;
    static constexpr GuideType kGuideBagGate = 205;
    static constexpr int kTouchPriority = -100;

    // The service; the first call makes it, installs it as the kit's guide and starts its frame
    // update and touch listener.
    static NewhandGuideService* getInstance();
    static NewhandGuideService* peekInstance();
    // Leaving the game world: releases the service (the next getInstance makes a new one).
    static void destroy();

    // ---- the table (NewhandGuideServiceTable.cpp) ----
    void load();
    static unsigned getViewFlag(GuideType type);
    bool check(GuideType type);
    static NewhandGuide* createGuide(GuideType type);
    void checkOverFightGuide();
    void jumpOutGuide(GuideType type);
    // The gate without its side effect: true when it passes, else false with what it waits for
    // in `why` (when given).
    bool gate(GuideType type, std::string* why) const;
    // An entry of the player record's keyed values (0 without a player).
    static uint32_t keyedValue(int key);

    // ---- the engine ----
    void update(float dt);
    void doStep(GuideStepType step, GuideFlag flag);
    void jumpStep(GuideStepType step);
    void doGuide(GuideType type, int value);
    void pushGuide(GuideType type, GuideStepType step, const std::string& text);
    bool isOverWithType(GuideType type) const;
    bool isGuideWithStep(GuideType type, GuideStepType step) const override;
    void reqOver(GuideType type);
    void finishWithType(GuideType type);
    void closeCurrentGuide();
    NewhandGuide* getGuide(GuideType type) const;
    NewhandGuide* getCurrentGuide() const { return m_current; }
    const eng::Vector<NewhandGuide*>& getMainGuides() const { return m_guides; }
    const eng::Vector<NewhandGuide*>& getAsyncGuides() const { return m_asyncGuides; }
    const eng::Vector<GuideListener*>& getListeners() const { return m_listeners; }
    // The touch listener's answer: true blocks the touch.
    bool onTouchBegan(eng::Touch* touch);

    // UiGuide
    void pauseOther(eng::Ref* owner) override;
    void resumeOther() override;
    void pushListener(eng::Ref* owner, const GuideCallback& onGuide, const StepCallback& onStep) override;
    void removeListener(eng::Ref* owner) override;
    void doStep(int stepType, int flag) override { doStep(stepType, static_cast<GuideFlag>(flag)); }
    void jumpToStep(int stepType) override { jumpStep(stepType); }
    void offerGuide(int guideType, int value) override { doGuide(guideType, value); }
    int currentGuideType() const override { return m_current ? m_current->m_type : 0; }
    void overCurrent(int guideType) override {
        if (m_current && m_current->m_type == guideType) m_current->m_over = true;
    }
    bool isSuspend() const override { return m_suspend; }
    void setSuspend(bool suspend) override { m_suspend = suspend; }
    int getStepType(const GuideStep* step) const override { return step ? step->m_type : 0; }
    void showStep(GuideStep* step, eng::Node* node) override;
    int getGuideType(const NewhandGuide* guide) const override { return guide ? guide->m_type : 0; }
    void setStepClickNode(GuideStep* step, eng::Node* node) override {
        if (step) step->setClickNode(node);
    }
    void showStepAt(GuideStep* step, eng::Node* node, bool addToTop, eng::Vec2 fingerOffset,
                    eng::Vec2 textOffset) override;

  private:
    NewhandGuideService();
    ~NewhandGuideService() override;
    bool activates(NewhandGuide* guide);
    void drive(NewhandGuide* guide, float dt);
    void offer(GuideListener* top, NewhandGuide* guide, bool main);
    bool blocks(NewhandGuide* guide, eng::Touch* touch);
    static bool ownerReady(eng::Ref* owner);
    void attachTexts();

    eng::Vector<NewhandGuide*> m_guides;
    eng::Vector<NewhandGuide*> m_asyncGuides;
    NewhandGuide* m_current = nullptr;
    bool m_suspend = false;
    eng::Vector<GuideListener*> m_listeners;
    eng::RefPtr<eng::EventListenerTouchOneByOne> m_touchListener;
    UiGuide* m_previousGuide = nullptr;
};
