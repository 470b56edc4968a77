// A guide for the kit's tests: it records what the screens ask of it and plays the guide's part
// where a test says so (the current guide and step, calling the top listener's step callback).
#pragma once

#include <string>
#include <vector>

#include "Classes/ui/base/UiGuide.h"

namespace kro_ui_test {

class FakeGuide : public UiGuide {
  public:
    // What stands for a guide step here: only its type.
    struct Step {
        int type = 0;
    };
    struct Listener {
        eng::Ref* owner;
        GuideCallback onGuide;
        StepCallback onStep;
    };

    FakeGuide() { m_previous = UiGuide::set(this); }
    ~FakeGuide() override { UiGuide::set(m_previous); }

    void pauseOther(eng::Ref* owner) override { calls.push_back(owner ? "pauseOther" : "pauseOther(null)"); }
    void resumeOther() override { calls.push_back("resumeOther"); }
    void pushListener(eng::Ref* owner, const GuideCallback& onGuide, const StepCallback& onStep) override {
        listeners.push_back({owner, onGuide, onStep});
    }
    void removeListener(eng::Ref* owner) override {
        std::vector<Listener> kept;
        for (Listener& l : listeners) {
            if (l.owner != owner) kept.push_back(l);
        }
        listeners.swap(kept);
    }
    void doStep(int stepType, int flag) override {
        calls.push_back("doStep " + std::to_string(stepType) + " " + std::to_string(flag));
    }
    bool isSuspend() const override { return suspend; }
    void setSuspend(bool on) override { suspend = on; }
    bool isGuideWithStep(int guideType, int stepType) const override {
        return guideType == currentGuide && stepType == currentStep;
    }
    int getStepType(const GuideStep* step) const override {
        return reinterpret_cast<const Step*>(step)->type;
    }
    void showStep(GuideStep* step, eng::Node* node) override {
        shown.push_back({reinterpret_cast<Step*>(step)->type, node});
    }
    void setStepClickNode(GuideStep* step, eng::Node* node) override {
        clickNodes.push_back({reinterpret_cast<Step*>(step)->type, node});
    }

    // Offers the step to the top listener, as the guide does every frame.
    bool offerStep(int type) {
        if (listeners.empty()) return false;
        Step step{type};
        return listeners.back().onStep(reinterpret_cast<GuideStep*>(&step), false);
    }
    bool hasListener(eng::Ref* owner) const {
        for (const Listener& l : listeners) {
            if (l.owner == owner) return true;
        }
        return false;
    }

    std::vector<std::string> calls;
    std::vector<Listener> listeners;
    struct Shown {
        int type;
        eng::Node* node;
    };
    std::vector<Shown> shown;
    std::vector<Shown> clickNodes;
    bool suspend = false;
    int currentGuide = 0;
    int currentStep = 0;

  private:
    UiGuide* m_previous = nullptr;
};

}  // namespace kro_ui_test
