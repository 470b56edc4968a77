// The reward popup: a row per reward record (icon, name and count), an optional text line and an
// optional second list under the "额外奖励" heading, bottom-up in list order.
#pragma once

#include <string>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/ui/popups/TipMessagePopBox.h"

class AwardItemsMessagePopBox : public TipMessagePopBox {
  public:
    using Rewards = std::vector<tw::Kro::KroMailAttachment>;
    static constexpr const char* kSound = "sound/charStar.mp3";
    static constexpr const char* kSecondHeading = "额外奖励";

    static AwardItemsMessagePopBox* create(const char* title, Rewards& rewards);
    static AwardItemsMessagePopBox* create(const char* title, const char* text, Rewards& rewards);
    static AwardItemsMessagePopBox* create(const char* title, Rewards& rewards, Rewards& secondRewards);

    virtual bool init(const char* title, Rewards& rewards);
    virtual bool init(const char* title, const char* text, Rewards& rewards);
    virtual bool init(const char* title, Rewards& rewards, Rewards& secondRewards);

    const Rewards& getRewards() const { return m_rewards; }
    const std::string& getText() const { return m_text; }
    std::string getDescription() const override { return "AwardItemsMessagePopBox"; }

  protected:
    AwardItemsMessagePopBox() = default;
    ~AwardItemsMessagePopBox() override;
    using TipMessagePopBox::init;

  private:
    // The panel of the rows (and the second list when given), sized to them.
    eng::Node* buildPanel(eng::ui::Widget* inner, const Rewards* second);
    void pushGuideListener();

    Rewards m_rewards;
    std::string m_text;
    bool m_guideListener = false;
};
