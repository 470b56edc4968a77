// The four hero jobs: one image each; pressing and holding one shows the job's tip (its name
// picture, motto and the pictures of the jobs around it). JobTip is that content as a popup.
#pragma once

#include <string>

#include "Classes/ui/base/PopBox.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "platform/engine/base/RefPtr.h"

class CharacterJobIntro : public PopBox {
  public:
    static constexpr int kJobs = 4;
    static constexpr unsigned kTipData = 100;

    static CharacterJobIntro* create();
    bool init() override;
    virtual void onButtonTouchEvent(eng::Ref* sender, eng::ui::Widget::TouchEventType type);
    // The tip content of a job (1 to 4): "job_tips.csb" filled, its close button hidden.
    static eng::Node* createJobTip(eng::ui::Widget* widget, unsigned job);
    // Fills a "job_tips.csb" layout for a job; false outside 1 to 4.
    static bool fillJobTip(eng::Node* layout, int job);

    TouchTip* getTip(int job) const { return job >= 1 && job <= kJobs ? m_tips[job - 1].get() : nullptr; }
    std::string getDescription() const override { return "CharacterJobIntro"; }

  protected:
    CharacterJobIntro() = default;
    ~CharacterJobIntro() override {}

  private:
    eng::RefPtr<TouchTip> m_tips[kJobs];
};

class JobTip : public PopBox {
  public:
    static JobTip* create(int job);
    virtual bool init(int job);
    using PopBox::init;
    int getJob() const { return m_job; }
    std::string getDescription() const override { return "JobTip"; }

  protected:
    JobTip() = default;
    ~JobTip() override {}

  private:
    int m_job = 0;
};
