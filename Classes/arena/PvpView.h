// The arena mode chooser (live PVP, the ranked arena, a mode not open yet) and the live-PVP lobby:
// the player's place, points and two rows of records with their win rates, the live line-up with
// its power, and the ways into matchmaking, the line-up editor, the replays, the shop and the help.
#pragma once

#include "Classes/ui/base/PopBox.h"

class UpdateListenerEvent;

class ArenaModeSelectPopBox : public PopBox {
  public:
    static constexpr const char* kLayout = "jingjichangmoshi.csb";
    static constexpr const char* kGlowArmatureFile = "ui_image_gg.csb";
    static constexpr const char* kClosedModeText = "该功能暂未开启，敬请期待！";
    static ArenaModeSelectPopBox* create();
    bool init() override;
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "ArenaModeSelectPopBox"; }

  protected:
    ArenaModeSelectPopBox() = default;
    ~ArenaModeSelectPopBox() override;
};

class PvpView : public PopBox {
  public:
    static constexpr const char* kLayout = "pvp.csb";
    static constexpr float kStartScale = 0.01f;
    static PvpView* create();
    bool init() override;
    void reLoad();
    void onUpdate(UpdateListenerEvent& event);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    bool isScaledIn() const { return m_scaledIn; }
    bool isSearchPending() const { return m_searchPending; }
    std::string getDescription() const override { return "PvpView"; }

  protected:
    PvpView() = default;
    ~PvpView() override;

  private:
    void fillRow(const char* row, const uint32_t figures[3]);
    void openLineUpEditor();
    eng::ui::Widget* m_root = nullptr;
    bool m_scaledIn = false;
    bool m_searchPending = false;
};
