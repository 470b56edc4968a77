// The base of the game's full-screen scenes (and, as it is, the container scene of the login
// screen, the battle and the smithy): all input is off from its set-up until its enter transition
// has finished, so that no touch lands during the scene change; coming back on stage it drops the
// popups that were closing while it lay under another scene.
#pragma once

#include <string>

#include "platform/engine/scene/Scene.h"

class KroScene : public eng::Scene {
  public:
    // A plain scene in the release pool; null when the set-up fails.
    static KroScene* create();

    bool init() override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    virtual void setRechargeSystemName(const std::string& name);
    virtual const std::string& getRechargeSystemName();

    bool isInputDisabled() const { return m_inputDisabled; }
    std::string getDescription() const override { return "KroScene"; }

  protected:
    KroScene() = default;
    ~KroScene() override;

  private:
    void setInput(bool on);

    bool m_inputDisabled = false;
    std::string m_rechargeSystemName;
};
