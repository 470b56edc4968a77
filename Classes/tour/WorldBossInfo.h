// The world boss's attributes: its job and class marks, picture, name plate and its four skills.
// The job's plate opens the job introduction.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/ui/Widget.h"

class WorldBossInfo : public PopBox {
  public:
    static constexpr const char* kLayout = "bossshuxing.csb";
    static constexpr int kSkillRows = 4;
    static constexpr float kFigureScale = 1.3f;

    // Null when the boss has no hero definition.
    static WorldBossInfo* create(unsigned bossHeroId);
    using PopBox::init;
    bool init(unsigned bossHeroId);
    void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    std::string getDescription() const override { return "WorldBossInfo"; }

  protected:
    WorldBossInfo() = default;

  private:
    void fillSkills(const unsigned* skillIds);

    eng::ui::Widget* m_root = nullptr;
};
