// The player's missions of one kind (main or daily): completed ones first with their received
// stamp, a press on a completed row collects its reward, and an unfinished daily mission's go
// button leads to the screen where it is done. The rows are built a few per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/protocol/KroMissionReplies.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ListView.h"

class UpdateListenerEvent;
class GuideStep;

class MissionListPopBox : public PopBox {
  public:
    enum Type : unsigned { TypeMain = 0, TypeDaily = 1 };
    static constexpr const char* kLayout = "meirirenwu.csb";
    static const int kRowTagBase = 1000;
    // Rows of one frame once the first build has shown them all.
    static const int kRowsPerFrame = 6;
    // The list is asked for again this long after a change.
    static constexpr float kRequestDelay = 0.2f;

    static MissionListPopBox* create(Type kind);
    using PopBox::init;
    bool init(Type kind);

    void reqList();
    void update(float dt) override;
    void reLoad();
    void reloadList();
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    void onPopboxEnterTransitionDidFinish() override;
    // The kept mission with that id, or null.
    tw::Kro::KroMissionDetail* getMission(uint32_t id) const;

    const std::vector<tw::Ref<tw::Kro::KroMissionDetail>>& getMissions() const { return m_missions; }
    eng::ui::ListView* getList() const { return m_list; }
    bool isAllShown() const { return m_allShown; }
    std::string getDescription() const override { return "MissionListPopBox"; }

  protected:
    MissionListPopBox() = default;
    ~MissionListPopBox() override;

  private:
    void onUpdate(UpdateListenerEvent& event);
    void buildRow(int index);
    void fillRewards(eng::ui::Widget* row, const tw::Kro::KroMissionDetail& mission);
    void goTo(const tw::Kro::KroMissionDetail& mission);
    bool onStep(GuideStep* step, bool flagged);

    unsigned m_kind = 0;
    eng::ui::Widget* m_root = nullptr;
    eng::RefPtr<eng::ui::Widget> m_template;
    eng::ui::ListView* m_list = nullptr;
    std::vector<tw::Ref<tw::Kro::KroMissionDetail>> m_missions;
    bool m_allShown = false;
    bool m_requestAgain = false;
    float m_requestTimer = 0;
    bool m_rebuild = false;
    int m_nextRow = -1;
};
