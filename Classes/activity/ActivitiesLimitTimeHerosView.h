// The limited-time heroes page: a gallery of the heroes on offer, a free draw with its countdown,
// a paid draw with its price, the own rank and score, the ranking, the prize descriptions and a
// chest the server marks claimable. The draws are the server's: the page asks and shows.
#pragma once

#include <string>
#include <vector>

#include "Classes/activity/ActivitiesViewBase.h"
#include "Classes/activity/LimitTimeHeroRules.h"

class ActivitiesLimitTimeHerosView : public ActivitiesViewBase {
  public:
    static constexpr const char* kLayout = "limitation.csb";
    static constexpr const char* kArrowArmatureFile = "ui_mapselect-jiantou.csb";
    static constexpr const char* kArrowArmature = "ui_mapselect-jiantou";
    static constexpr unsigned kHelpKey = 7;
    static constexpr float kFirstRequestDelay = 0.2f;
    // Draw kinds of the roulette request.
    static constexpr uint8_t kFreeDraw = 1;
    static constexpr uint8_t kPaidDraw = 2;

    static ActivitiesLimitTimeHerosView* create(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity);
    bool init(ActivitiesOwner* owner, tw::Kro::KroActivityInfo* activity) override;
    void reLoad(bool fromSetUp);
    void reLoadHero();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void update(float dt) override;

    int getGalleryIndex() const { return m_gallery.index; }
    const LimitTimeHeroRules::Countdowns& getCountdowns() const { return m_countdowns; }
    tw::Kro::KroActivityLimitTimeHeroInfo* getInfo() const { return m_info.Get(); }
    std::string getDescription() const override { return "ActivitiesLimitTimeHerosView"; }

  protected:
    friend class ActivitiesViewBase;
    ActivitiesLimitTimeHerosView() = default;
    ~ActivitiesLimitTimeHerosView() override;
    void onUpdate(UpdateListenerEvent& event) override;
    void refresh(bool fromSetUp) override { reLoad(fromSetUp); }

  private:
    void askForState();
    void draw(uint8_t kind);
    void fillRanking();
    void fillPrizes();
    void fillChest();

    tw::Ref<tw::Kro::KroActivityLimitTimeHeroInfo> m_info;
    LimitTimeHeroRules::Gallery m_gallery;
    LimitTimeHeroRules::Countdowns m_countdowns;
    std::vector<uint32_t> m_heroIds;
    // Held from an answer until drawn once.
    std::vector<tw::Kro::KroLimitTimeHeroPrizeInfo> m_prizes;
    // The row templates, kept at loading: their clones carry the same names.
    eng::RefPtr<eng::ui::Widget> m_rankTemplate;
    eng::RefPtr<eng::ui::Widget> m_prizeTemplate;
    eng::ui::Widget* m_left = nullptr;
    eng::ui::Widget* m_right = nullptr;
    std::vector<std::string> m_sheets;  // card sheets added to the frame cache
};
