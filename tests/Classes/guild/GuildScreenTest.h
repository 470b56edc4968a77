// The guild screens on GameApp over the sample world's package, their answers delivered by the
// tests: the guild screens registered over the social fixture, the own guild record and the
// player's guild id put back after each test.
#pragma once

#include <string>
#include <vector>

#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildScreens.h"
#include "Classes/protocol/KroGuildReplies.h"
#include "framework/core/Time.h"
#include "tests/Classes/social/SocialScreenTest.h"

namespace guildtest {

class GuildScreenTest : public socialtest::SocialScreenTest {
  protected:
    void SetUp() override {
        SocialScreenTest::SetUp();
        registerGuildScreens();
    }
    void TearDown() override {
        GuildNet::setOwnGuild(nullptr);
        GuildNet::setGuildId(0);
        SocialScreenTest::TearDown();
    }
    // An own guild record as the guild information answer brings it.
    static tw::Ref<tw::Kro::KroGuildDetail> detail(uint32_t post, int64_t presidencyMs = 0) {
        tw::Ref<tw::Kro::KroGuildDetail> d(new tw::Kro::KroGuildDetail());
        d->guildId = 80;
        d->name = "新月";
        d->myRole = post;
        d->memberCount = 7;
        d->memberLimit = 20;
        d->exp = 0;
        d->expMax = 1000;
        d->notice = "welcome";
        d->countdownMs = static_cast<uint64_t>(presidencyMs);
        d->countdownBaseMs = static_cast<uint64_t>(tw::GetCurrentTimeMillis());
        d->tributeUsed = 0;
        d->tributeTotal = 3;
        return d;
    }
    void infoArrives(const tw::Ref<tw::Kro::KroGuildDetail>& d) {
        tw::Kro::KroGuildInfoEvent event;
        event.detail = d;
        deliver(event);
        engine->step(1);
    }
    // The top visible popup of a type (the driver lists the visible popups top first).
    template <class P>
    P* popup() const {
        for (eng::Node* n : popupNodes())
            if (auto* p = dynamic_cast<P*>(n)) return p;
        return nullptr;
    }
    bool shown(eng::Node* root, const char* name) { return isShown(name, root); }
};

}  // namespace guildtest
