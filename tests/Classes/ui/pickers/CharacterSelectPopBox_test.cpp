/*
 * Runs the hero picker in a live engine scene and checks when its list fills, what a tap does and
 * where the guide's finger is put. The fixture installs a recording guide before a picker is made,
 * since the picker registers its listener while it is being built. Closes and choices go into one
 * shared log, so their order can be compared as a list of strings. A typical test builds the
 * picker, shows it, steps the engine until the icons exist, and then taps or calls the stored
 * guide callbacks by hand.
 */
#include "Classes/ui/pickers/CharacterSelectPopBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/base/UiShell.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "platform/engine/scene/Scene.h"
#include "tests/Classes/ui/base/SamplePackage.h"

namespace {

// The guide as the picker meets it: one listener, and the step it is asked to show.
class RecordingGuide : public UiGuide {
  public:
    void pauseOther(eng::Ref*) override {}
    void resumeOther() override {}
    // Keeps just the latest registration: a second picker would replace the owner and both
    // callbacks of the first.
    void pushListener(eng::Ref* owner, const GuideCallback& onGuide, const StepCallback& onStep) override {
        this->owner = owner;
        guideCallback = onGuide;
        stepCallback = onStep;
    }
    void removeListener(eng::Ref* o) override {
        // A removal for some other owner leaves the flag alone, so it tells that this very picker
        // was taken off.
        if (o == owner) removed = true;
    }
    void doStep(int, int) override {}
    bool isSuspend() const override { return false; }
    void setSuspend(bool) override {}
    bool isGuideWithStep(int, int) const override { return false; }
    int getStepType(const GuideStep*) const override { return stepType; }
    void showStep(GuideStep*, eng::Node* node) override { shownOn = node; }

    eng::Ref* owner = nullptr;
    GuideCallback guideCallback;
    StepCallback stepCallback;
    bool removed = false;
    int stepType = 0;
    eng::Node* shownOn = nullptr;
};

// Logs a close before passing it on, into the same log that the choice callback writes to.
class RecordingHeroPicker : public CharacterSelectPopBox {
  public:
    static RecordingHeroPicker* make(const std::vector<CCharacterData*>& heroes, int recommended,
                                     std::vector<std::string>* log) {
        auto* p = new RecordingHeroPicker();
        // Set before init, because close writes through this pointer without a check.
        p->m_log = log;
        if (!p->init(
                heroes, [log](CCharacterData* h) { log->push_back("chose " + std::to_string(h->m_heroId)); },
                recommended)) {
            // A failed init leaves the picker outside the autorelease pool, so it is deleted by
            // hand. After success the pool holds the reference and callers must not release the
            // pointer.
            delete p;
            return nullptr;
        }
        p->autorelease();
        return p;
    }
    void close(bool immediately) override {
        m_log->push_back("close");
        CharacterSelectPopBox::close(immediately);
    }

  private:
    std::vector<std::string>* m_log = nullptr;
};

class CharacterSelectPopBoxTest : public kro_ui_test::SamplePackageTest {
  protected:
    void SetUp() override {
        SamplePackageTest::SetUp();
        engine->runScene();
        store = new CommonUIS();
        store->loadRes();
        // Ids run from 1 to 5, so a hero's list index is its id minus one.
        for (unsigned id = 1; id <= 5; ++id) {
            tw::Ref<CCharacterData> h = CCharacterData::create();
            h->m_heroId = id;
            h->m_image = "h01";
            heroes.push_back(h);
        }
        previous = UiGuide::set(&guide);
    }
    void TearDown() override {
        UiGuide::set(previous);
        heroes.clear();
        store->release();
        SamplePackageTest::TearDown();
    }
    // Borrowed pointers in list order; the references stay with the heroes vector until TearDown
    // clears it.
    std::vector<CCharacterData*> raw() const {
        std::vector<CCharacterData*> out;
        for (const auto& h : heroes) out.push_back(h.Get());
        return out;
    }
    // Null if the item at that index is not a hero icon.
    RoleIconLayer* icon(CharacterSelectPopBox* p, long i) {
        return dynamic_cast<RoleIconLayer*>(p->getList()->getItem(i));
    }
    CommonUIS* store = nullptr;
    std::vector<tw::Ref<CCharacterData>> heroes;
    RecordingGuide guide;
    UiGuide* previous = nullptr;
    std::vector<std::string> log;
};

TEST_F(CharacterSelectPopBoxTest, FillsTheListAfterTheEnterAnimationBadgingTheRecommended) {
    RecordingHeroPicker* p = RecordingHeroPicker::make(raw(), 2, &log);
    ASSERT_NE(p, nullptr);
    p->showLevel(false);
    EXPECT_TRUE(p->getList()->getItems().empty());
    UiShell::showPopBox(p, true);
    engine->step();
    EXPECT_TRUE(p->getList()->getItems().empty());  // still scaling in
    // Half a second covers the rest of the animation, after which the icons are in the list.
    engine->advance(0.5f);
    ASSERT_EQ(p->getList()->getItems().size(), 5u);
    for (long i = 0; i < 5; ++i) {
        RoleIconLayer* r = icon(p, i);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getHero(), heroes[static_cast<size_t>(i)].Get());
        // With two recommended, indices 0 and 1 carry the badge and 2 to 4 do not.
        EXPECT_EQ(r->getPanel()->getChildByTag(RoleIconLayer::TagRecommended) != nullptr, i < 2) << i;
        EXPECT_TRUE(r->isTouchEnabled());
        // showLevel(false) was called while the list was still empty, so the picker has to
        // remember it for icons made later.
        EXPECT_FALSE(find("Image_lv", r)->isVisible());
    }
}

TEST_F(CharacterSelectPopBoxTest, ATapClosesThenHandsTheHeroOver) {
    RecordingHeroPicker* p = RecordingHeroPicker::make(raw(), 0, &log);
    UiShell::showPopBox(p, false);
    engine->step(2);
    ASSERT_EQ(p->getList()->getItems().size(), 5u);
    EXPECT_TRUE(find("Image_lv", icon(p, 0))->isVisible());
    ASSERT_TRUE(engine->tapNode(icon(p, 2)).found);
    // Index 2 is hero 3. The close comes first, so the callback runs when the picker has already
    // been told to close.
    EXPECT_EQ(log, (std::vector<std::string>{"close", "chose 3"}));
    engine->advance(0.5f);
    EXPECT_TRUE(openPopups().empty());
    EXPECT_TRUE(guide.removed);
}

TEST_F(CharacterSelectPopBoxTest, ATapOnAHerosPictureChoosesThatHero) {
    // The head picture lies within its icon's touch box, so the hero under the finger is chosen.
    RecordingHeroPicker* p = RecordingHeroPicker::make(raw(), 0, &log);
    UiShell::showPopBox(p, false);
    engine->step(2);
    ASSERT_EQ(p->getList()->getItems().size(), 5u);
    eng::Node* picture = find("Image_char", icon(p, 3));
    ASSERT_NE(picture, nullptr);
    eng::test::TapResult r = engine->tapNode(picture);
    EXPECT_TRUE(r.tookIt(icon(p, 3))) << r.report;
    EXPECT_EQ(log, (std::vector<std::string>{"close", "chose 4"}));
}

TEST_F(CharacterSelectPopBoxTest, TheGuideFingerGoesToTheFirstHero) {
    RecordingHeroPicker* p = RecordingHeroPicker::make(raw(), 0, &log);
    // Registration happens in init, before the picker is shown.
    ASSERT_EQ(guide.owner, p);
    EXPECT_FALSE(guide.guideCallback(nullptr));
    guide.stepType = CharacterSelectPopBox::kGuideStepChooseHero;
    EXPECT_FALSE(guide.stepCallback(nullptr, false));
    EXPECT_EQ(guide.shownOn, nullptr);  // no hero listed yet
    UiShell::showPopBox(p, false);
    engine->step(2);
    // With the second argument true nothing is pointed at, though the step matches and the icons
    // are listed.
    EXPECT_FALSE(guide.stepCallback(nullptr, true));
    EXPECT_EQ(guide.shownOn, nullptr);
    EXPECT_FALSE(guide.stepCallback(nullptr, false));
    EXPECT_EQ(guide.shownOn, icon(p, 0));
    // Cleared so that the last check sees only what the next call does; a step other than the
    // picker's own must show nothing.
    guide.shownOn = nullptr;
    guide.stepType = 71;
    EXPECT_FALSE(guide.stepCallback(nullptr, false));
    EXPECT_EQ(guide.shownOn, nullptr);
}

TEST_F(CharacterSelectPopBoxTest, ATapOutsideClosesWithoutAChoice) {
    RecordingHeroPicker* p = RecordingHeroPicker::make(raw(), 0, &log);
    UiShell::showPopBox(p, false);
    engine->step(2);
    EXPECT_TRUE(tapAt(eng::Vec2(320, 50)));
    engine->advance(0.5f);
    EXPECT_EQ(log, std::vector<std::string>{"close"});
}

}  // namespace
