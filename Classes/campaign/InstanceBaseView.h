// A chapter page view of the campaign map: the chapters of one campaign (normal or elite) as pages
// with their stage buttons, the star bar and the three star boxes of the current chapter, the
// energy, and the taps that open the stage popup. NormalInstanceView and HardInstanceView only
// choose the campaign.
#pragma once

#include <map>
#include <string>

#include "Classes/campaign/InstanceChapter.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/base/Vector.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
class Armature;
namespace ui {
class Button;
class ImageView;
class LoadingBar;
class PageView;
}  // namespace ui
}  // namespace eng
class ChangeButton;
class InstanceMapOwner;
class UpdateListenerEvent;

// The constructor and destructor are protected, so a view can't be put on the stack or deleted
// from outside. It is made through the create() of a derived class, and its life ends by reference
// counting.
class InstanceBaseView : public eng::Layer {
  public:
    static constexpr const char* kLayout = "instance.csb";
    static constexpr const char* kBoxArmatureFile = "ui_box.csb";
    static constexpr const char* kStarArmatureFile = "ui_star_diaoluo.csb";
    static constexpr const char* kEliteOpenArmatureFile = "ui_jiesuo_kunnan.csb";
    static constexpr const char* kArrowArmatureFile = "ui_mapselect-jiantou.csb";
    static constexpr const char* kMarkerArmatureFile = "ui_renwudidian.csb";
    static constexpr int kChapterLayoutTag = 59875;
    // Start value of m_currentChapter. It is a positive number, so a test for a negative index
    // does not catch it; compare with this constant. It stays distinct from real chapters only
    // while chapter indices are below 10000.
    static constexpr int kNoChapter = 10000;
    static constexpr int kBoxTagBase = 100;
    static constexpr int kBoxCount = 3;
    static constexpr float kLoadInterval = 0.3f;
    static constexpr float kSwipe = 100.0f;

    bool init() override;
    void onEnterTransitionDidFinish() override;

    virtual void onInit();
    virtual void reLoad();
    virtual void onInitData();
    virtual void onResumeChapters();
    virtual void onResumeEnergy();
    virtual void initSection(eng::ui::Button* button, ChapterSectionItem* item);
    virtual void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    virtual void onPageViewEvent(eng::Ref* sender, int type);
    virtual void onChapterSelect(int index, bool scroll);
    virtual void onPassSelect(ChapterSectionItem* item);
    virtual void playHardOpenAnimi();
    virtual void onInstanceDifSelect(int type);

    void reloadChapter(int index);
    void reLoadStarBox(int index);
    void updateLoading(float dt);
    bool isBoxCanAward(int box) const;
    void showBoxInfo(int box, bool show);
    void addStarEffect(eng::Vec2 worldPosition, int star);

    // Keeps a plain pointer and takes no ownership. The owner has to outlive the view, or be
    // cleared with null before it goes.
    void setOwner(InstanceMapOwner* owner) { m_owner = owner; }
    int getInstanceType() const { return m_instanceType; }
    int getCurrentChapter() const { return m_currentChapter; }
    // Lends the pointer without adding a reference, and gives null while m_root is unset. A caller
    // that keeps it beyond the view's life must retain it.
    eng::ui::Widget* getLayoutRoot() const { return m_root.get(); }
    eng::Armature* getTouchedBox() const { return m_touchedBox; }
    std::string getDescription() const override { return "InstanceBaseView"; }

  protected:
    InstanceBaseView() = default;
    ~InstanceBaseView() override;

    // Hands out a reference, not a copy, so a caller sees later changes to the list and must not
    // keep iterators across a rebuild.
    const eng::Vector<InstanceChapter*>& chapters() const;
    InstanceChapter* chapterAt(int index) const;
    unsigned chapterStars(int index) const;
    // The star box's record of the player (null outside the record's tables).
    const tw::Kro::KroChapterBox* boxRecord(int chapter, int box) const;
    // In InstanceMapRules a need of 0 stands for data that has not arrived: such a box stays
    // locked unless it is already taken.
    unsigned boxNeeded(int chapter, int box) const;
    bool boxTaken(int chapter, int box) const;
    void onGuideStep(class GuideStep* step);
    void bindHandler(eng::ui::Widget* widget);

    bool m_firstShow = true;
    int m_instanceType = 0;
    // Holds kNoChapter until a chapter is chosen, so check for that value before using it as an
    // index.
    int m_currentChapter = kNoChapter;
    eng::RefPtr<eng::ui::Widget> m_root;
    eng::RefPtr<eng::ui::Widget> m_rewardItem;
    eng::RefPtr<eng::ui::Widget> m_rewardPopup;
    eng::Vector<eng::ui::Widget*> m_rewardRows;
    // Plain pointers here and below hold no reference. They stay valid only while a parent or
    // another owner keeps the widget alive, unlike the RefPtr members.
    eng::ui::Widget* m_left = nullptr;
    eng::ui::Widget* m_right = nullptr;
    eng::RefPtr<ChangeButton> m_normalSelector;
    eng::RefPtr<ChangeButton> m_eliteSelector;
    InstanceMapOwner* m_owner = nullptr;
    eng::ui::PageView* m_pageView = nullptr;
    // Each entry holds its own reference, so a cached layout survives being taken off its parent
    // and is freed only when the entry goes.
    std::map<std::string, eng::RefPtr<eng::ui::Widget>> m_layoutCache;
    eng::ui::LoadingBar* m_starBar = nullptr;
    eng::ui::Widget* m_starCount = nullptr;
    eng::RefPtr<eng::ui::ImageView> m_arrow;
    eng::ui::ImageView* m_title = nullptr;
    // Starts at -1, which is outside the range of real counts, so 0 and "not set" can be told
    // apart.
    int m_chaptersToLoad = -1;
    int m_pageCount = 0;
    int m_knownChapters = 0;
    bool m_markerPending = false;
    eng::RefPtr<eng::Armature> m_marker;
    eng::Armature* m_touchedBox = nullptr;
    bool m_listening = false;
};

// The private constructor leaves create() as the only way to make one. Only onInit and the
// description differ from the base.
class NormalInstanceView : public InstanceBaseView {
  public:
    static NormalInstanceView* create();
    void onInit() override;
    std::string getDescription() const override { return "NormalInstanceView"; }

  private:
    NormalInstanceView() = default;
};

class HardInstanceView : public InstanceBaseView {
  public:
    static HardInstanceView* create();
    void onInit() override;
    std::string getDescription() const override { return "HardInstanceView"; }

  private:
    HardInstanceView() = default;
};
