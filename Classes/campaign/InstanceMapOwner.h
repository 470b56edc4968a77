// What a chapter page view asks of the campaign map that holds it: switching the campaign, and
// where the last battle raised a stage's stars (written by the battle's end report).
#pragma once

class InstanceMapOwner {
  public:
    static constexpr int kEliteFeature = 22;
    static constexpr int kCampaignFeature = 2;

    virtual ~InstanceMapOwner() {}
    // Shows the chapter view of the type (0 normal, 1 elite) when the feature is open.
    virtual void onChangeInstance(int type) = 0;

    void setLastBattle(int chapter, int stage, int starsBefore) {
        m_lastBattleChapter = chapter;
        m_lastBattleStage = stage;
        m_starsBeforeBattle = starsBefore;
    }
    int m_lastBattleChapter = -1;
    int m_lastBattleStage = -1;
    int m_starsBeforeBattle = 0;
};
