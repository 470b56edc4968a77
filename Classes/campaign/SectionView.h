// The stage popup: the stage's name, text, energy cost, enemies, drops and star conditions, the
// tries left, going into battle through team selection, sweeping a cleared stage once or ten
// times, and buying tries.
#pragma once

#include <cstdint>
#include <string>

#include "Classes/app/model/SaoDangData.h"
#include "Classes/campaign/InstanceChapter.h"
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"

class UpdateListenerEvent;

// The constructor, destructor and init are private, so outside code gets a popup only through
// create and cannot put one on the stack or delete it through this type.
class SectionView : public PopBox {
  public:
    static constexpr const char* kLayoutMain = "pvemapinfo.csb";
    static constexpr const char* kLayoutPlain = "pvemapinfo_1.csb";
    static constexpr uint32_t kSweepTicketId = 201;
    static constexpr int kSweepMany = 10;
    // The guide steps this popup shows or reports.
    static constexpr int kStepGo = 4;
    static constexpr int kStepSweep = 27;
    static constexpr int kStepClose = 86;

    static SectionView* create(ChapterSectionItem* item, bool mainStage);

    // The guild values behind this start at zero, so before anything sets them the popup holds no
    // fights left, no price and no right to fight.
    void showGuildPve(uint32_t fightsLeft, uint32_t buyPrice, bool canFight);
    void setTitleImage(const std::string& path);
    void reloadCount();
    void updateView();
    void onUpdate(void* sender, UpdateListenerEvent& event);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);

    eng::ui::Widget* getLayoutRoot() const { return m_root.get(); }
    ChapterSectionItem* getItem() const { return m_item.get(); }
    // Hands out the member itself, not a copy: the contents follow later changes, and the
    // reference must not outlive the popup.
    const eng::Vector<SaoDangData*>& getSweepResults() const { return m_results; }
    std::string getDescription() const override { return "SectionView"; }

  private:
    SectionView() = default;
    ~SectionView() override;
    bool init(ChapterSectionItem* item, bool mainStage);
    void bind(const char* name, eng::Node* under = nullptr);
    void fillEnemies();
    void fillDrops();
    void fillStarConditions();
    void sweep(unsigned wanted);
    void go();
    void queryRefill();
    void queryBuy(const std::string& text);
    int instanceType() const;
    uint32_t chapterIndex() const;
    uint32_t sectionIndex() const;

    uint32_t m_guildBuyPrice = 0;
    uint32_t m_guildFightsLeft = 0;
    uint8_t m_guildCanFight = 0;
    eng::RefPtr<eng::ui::Widget> m_root;
    // A plain pointer that keeps nothing alive, unlike m_root and m_item beside it, so it is
    // usable only while the widget it points to still exists.
    eng::ui::Widget* m_sweepFrame = nullptr;
    eng::RefPtr<ChapterSectionItem> m_item;
    eng::Vector<SaoDangData*> m_results;
    bool m_listening = false;
};
