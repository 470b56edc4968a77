// The campaign map scene: one of its two chapter page views (normal or elite) at a time, the star
// drop after a battle, and the reward of an opened star box.
#pragma once

#include "Classes/ui/base/KroScene.h"

class InstanceBaseView;
class UpdateListenerEvent;

class GameInstanceView : public KroScene {
  public:
    static constexpr int kEliteFeature = 22;
    static constexpr int kCampaignFeature = 2;

    static GameInstanceView* create();
    // The scene while it exists, else null.
    static GameInstanceView* getInstance() { return m_pInstance; }

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // Shows the chapter view of the type (0 normal, 1 elite) when the feature is open.
    void onChangeInstance(int type);
    // Opens the stage popup of a section from elsewhere (item sources).
    void jumpToSectionView(unsigned sectionId);
    void onUpdate(void* sender, UpdateListenerEvent& event);

    // What the battle's end report tells the map: the stars before, and where the stars rose.
    void setLastBattle(int chapter, int stage, int starsBefore);
    int m_lastBattleChapter = -1;
    int m_lastBattleStage = -1;
    int m_starsBeforeBattle = 0;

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
