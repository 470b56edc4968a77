// The recruitment bar behind the main city's bar building: three bars, the gold and the diamond
// roulette and the map recruitment, with a red spot while a free draw is due, a badge until a
// roulette's first draw, and the time left of the map recruitment. It asks for the roulette list
// on opening and keeps it current from the draw replies.
#pragma once

#include <vector>

#include "Classes/protocol/KroRouletteData.h"
#include "Classes/ui/base/PopBox.h"

class GuideStep;
class UpdateListenerEvent;

class HerosBarView : public PopBox {
  public:
    static constexpr const char* kLayout = "herosbar.csb";
    static constexpr const char* kMusic = "sound/bar.mp3";
    static constexpr int kBars = 3;
    // The armature of each bar, its file the name with ".csb".
    static const char* const kBarArmatures[kBars];

    static HerosBarView* create();
    bool init() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onUpdate(UpdateListenerEvent& event);
    void updateList();
    void updateMapTime();
    void updateRedSpots();
    // The guide's steps on the bar: answers whether the step is the bar's.
    bool doGuideStep(GuideStep* step, bool onlyAsked);

    const std::vector<tw::Kro::KroRouletteData>& getRoulettes() const { return m_roulettes; }
    std::string getDescription() const override { return "HerosBarView"; }

  protected:
    HerosBarView() = default;
    ~HerosBarView() override;

  private:
    const tw::Kro::KroRouletteData* find(uint32_t id) const;
    void openLottery(uint32_t id);

    std::vector<tw::Kro::KroRouletteData> m_roulettes;
    eng::ui::Widget* m_root = nullptr;
    eng::ui::Widget* m_bars[kBars] = {};
    eng::ui::Widget* m_redSpots[2] = {};
};
