// The campaign map scene: one of its two chapter page views (normal or elite) at a time, the star
// drop after a battle, and the reward of an opened star box.
#pragma once

#include "Classes/campaign/InstanceMapOwner.h"
#include "Classes/ui/base/KroScene.h"

class InstanceBaseView;
class UpdateListenerEvent;

class GameInstanceView : public KroScene, public InstanceMapOwner {
  public:
    static GameInstanceView* create();
    // The scene while it exists, else null.
    static GameInstanceView* getInstance() { return m_pInstance; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    void onChangeInstance(int type) override;
    // The stage's popup, or a toast when it is not open yet (item sources lead here).
    static void jumpToSectionView(unsigned sectionId);
    void onUpdate(void* sender, UpdateListenerEvent& event);

    InstanceBaseView* getCurrentView() const { return m_current; }
    std::string getDescription() const override { return "GameInstanceView"; }

  private:
    GameInstanceView() = default;
    ~GameInstanceView() override;

    static GameInstanceView* m_pInstance;
    InstanceBaseView* m_current = nullptr;
    InstanceBaseView* m_elite = nullptr;
    InstanceBaseView* m_normal = nullptr;
    long long m_createdMs = 0;
};
