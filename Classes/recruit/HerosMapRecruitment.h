// The timed map recruitment: up to six maps (the map roulettes of the bar's list), five of the
// chosen map's heroes and its price; recruiting opens the draw popup on that map, which draws at
// once. It shows the time left, the player's diamonds and a recruitment count it asks for every
// 20 seconds.
#pragma once

#include <vector>

#include "Classes/protocol/KroRouletteData.h"
#include "Classes/recruit/MapRecruitRules.h"
#include "Classes/ui/base/PopBox.h"

class GuideStep;
class UpdateListenerEvent;

class HerosMapRecruitment : public PopBox {
  public:
    static constexpr const char* kLayout = "maplottery.csb";
    static constexpr float kPollSeconds = 20.0f;
    static constexpr int kPortraits = 5;
    static constexpr int kMapTagBase = 1000;
    static constexpr int kPortraitTag = 1000;
    static constexpr const char* kCatcher = "click_any_place";

    static HerosMapRecruitment* create(const std::vector<tw::Kro::KroRouletteData>& list);
    using PopBox::init;
    virtual bool init(const std::vector<tw::Kro::KroRouletteData>& list);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void updateMapRecruitment(unsigned index);
    void updateMapTime();
    void updateReqCount();
    // The guide's step on the popup (a catcher over the whole popup); never claims a step.
    bool doGuideStep(GuideStep* step, bool onlyAsked);

    int getSelected() const { return m_selected; }
    const std::vector<tw::Kro::KroRouletteData>& getMaps() const { return m_maps; }
    const recruit::CountPoll& getPoll() const { return m_poll; }
    std::string getDescription() const override { return "HerosMapRecruitment"; }

  protected:
    HerosMapRecruitment() = default;
    ~HerosMapRecruitment() override;

  private:
    std::vector<tw::Kro::KroRouletteData> m_maps;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_names[recruit::kMapButtons] = {};
    int m_selected = -1;
    recruit::CountPoll m_poll;
};
