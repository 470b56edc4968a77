// The social screens on GameApp over the sample world's package: the real screens of the social
// subsystem registered, a scene to show them on, and the toast on screen with its duration.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Classes/app/services/KroChannelService.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/social/ChatSender.h"
#include "Classes/social/SocialScreens.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "platform/engine/base/RefPtr.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace socialtest {

class SocialScreenTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        registerSocialScreens();
        // Requests are only recorded: with no application behind the handler, the protocol
        // client's "not logged in" answer opens no tip. Answers are delivered by the tests.
        handler->setApp(nullptr);
        ChatSender::resetPaidSendingForTests();
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
    }
    void TearDown() override {
        ChatSender::resetPaidSendingForTests();
        handler->setApp(app);
        // The chat window reads the channel service, which its first use makes.
        KroChannelService::destroyInstance();
        ShellScreenTest::TearDown();
    }
    // Opens a registered popup as the shell does and lets its enter animation end.
    PopBox* open(GameApp::PopupKind kind) {
        PopBox* box = GameAppScreens::createPopup(kind, 0);
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        app->showPopBox(box, true);
        runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 60);
        return box;
    }
    struct Toast {
        std::string text;
        unsigned duration = 0;
    };
    // The toast on screen, which then ends so that the next one can show.
    Toast toast() {
        engine->step(1);
        ToastMessageLayer* layer = app->getCurToast();
        auto* item = layer ? dynamic_cast<ShowMessageItem*>(layer->getUserObject()) : nullptr;
        Toast shown = item ? Toast{item->getText(), item->getDuration()} : Toast{};
        if (layer) app->curMessageShowOver();
        return shown;
    }
    // A service event as the network handler delivers it: handled, then on the bus.
    void deliver(tw::Kro::KroNetworkServiceEvent& event) { handler->HandleServiceEvent(event); }
    // Whether the popup left its parent within a second (held meanwhile: leaving may delete it).
    bool closed(PopBox* box) {
        eng::RefPtr<PopBox> held(box);
        return runUntil([&held] { return held->getParent() == nullptr; }, 60);
    }

    eng::Scene* scene = nullptr;
};

}  // namespace socialtest
