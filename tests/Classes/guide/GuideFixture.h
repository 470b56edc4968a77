// The guide service on GameApp's test stand: the sample world's guide texts, a player model whose
// finished-guide list and level the tests set, and the guide numbers the handler sends.
#pragma once

#include <string>
#include <vector>

#include "Classes/data/NewhandGuideData.h"
#include "Classes/guide/GuideRegistration.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/shell/GameAppHooks.h"
#include "platform/engine/ui/Button.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace guidetest {

class GuideTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        ASSERT_TRUE(NewhandGuideData::load("dat/rookie.dat"));
        registerGuide();
        handler->setCommandObserver([this](const tw::Ref<tw::Kro::KroGameServerCommand>& c, bool, float) {
            requests.push_back(c->GetRequestCode());
            if (auto* save = dynamic_cast<tw::Kro::KroGameServerUpdateNewhandGuide*>(c.Get()))
                saved.push_back(save->guideId);
        });
        player->m_finishedGuides.clear();
        player->m_exp = 0;
        for (uint32_t& v : player->m_keyedValues) v = 0;
        player->m_bFriendSearchListed = false;
        service = NewhandGuideService::getInstance();
    }
    void TearDown() override {
        NewhandGuideService::destroy();
        GameAppHooks::reset();
        ShellScreenTest::TearDown();
    }
    // A new player's table: nothing finished, the level word and experience given.
    void loadAs(uint32_t level, uint32_t exp, std::vector<uint8_t> finished = {}) {
        player->m_level = level;
        player->m_exp = exp;
        player->m_finishedGuides = finished;
        service->load();
    }
    // A scene of two buttons, "target" on the left and "other" on the right, counting their taps.
    eng::Scene* buttonScene() {
        eng::Scene* scene = eng::Scene::create();
        for (const char* name : {"target", "other"}) {
            eng::ui::Button* b = eng::ui::Button::create();
            b->ignoreContentAdaptWithSize(false);
            b->setContentSize(eng::Size(120, 60));
            b->setName(name);
            b->setPosition(eng::Vec2(name == std::string("target") ? 150 : 450, 500));
            b->setTouchEnabled(true);
            b->addTouchEventListener([this, name](eng::Ref*, eng::ui::Widget::TouchEventType t) {
                if (t == eng::ui::Widget::TouchEventType::ENDED) taps.push_back(name);
            });
            scene->addChild(b);
        }
        showScreen(scene);
        return scene;
    }
    // Registers an owner that takes the guides of these types and shows each step on "target".
    void listen(eng::Ref* owner, std::vector<GuideType> takes, eng::Node* showOn = nullptr) {
        service->pushListener(
            owner,
            [this, takes](NewhandGuide* g) {
                offered.push_back(g->m_type);
                return std::find(takes.begin(), takes.end(), g->m_type) != takes.end();
            },
            [this, showOn](GuideStep* step, bool) {
                ++stepAsks;
                if (showOn) step->show(showOn, true, eng::Vec2(), eng::Vec2());
                return true;
            });
    }
    // Sending without a login puts up the "log in again" tip; the tests look past it.
    void closeTips() {
        while (MessageTipBox* box = messageBox()) {
            box->close(true);
            engine->step(1);
        }
    }
    std::string currentStep() const {
        NewhandGuide* g = service->getCurrentGuide();
        if (!g) return "none";
        return std::to_string(g->m_type) + ":" +
               (g->m_currentStep ? std::to_string(g->m_currentStep->m_type) : "-");
    }

    NewhandGuideService* service = nullptr;
    std::vector<int> saved;
    std::vector<std::string> taps;
    std::vector<GuideType> offered;
    int stepAsks = 0;
};

}  // namespace guidetest
