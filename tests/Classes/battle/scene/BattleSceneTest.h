// GameApp on the test engine with the battle scene registered, the sample world's tables loaded,
// a roster and a line-up of three sample heroes, and stand-ins for the battle's popups that record
// what the scene opened.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/app/model/Characters.h"
#include "Classes/battle/model/BattleTables.h"
#include "Classes/battle/popups/BattlePopups.h"
#include "Classes/battle/scene/BattleScene.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/GameSourceDatas.h"
#include "Classes/protocol/KroPlayerCharacter.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "tests/Classes/shell/ShellScreenTest.h"

namespace battlescenetest {

class BattleSceneTest : public shelltest::ShellScreenTest {
  protected:
    void SetUp() override {
        ShellScreenTest::SetUp();
        GameSourceDatas::loadSourceDatas();
        BattleTables::tablesChanged();
        registerBattleScene();
        FightController::setAutoFlag(false);
        roster = Characters::getInstance();
        if (!roster) roster = ownRoster = Characters::create();
        for (uint32_t id : {1u, 3u, 5u}) own(id, 12);
        uint32_t seats[4] = {1, 3, 5, 0};
        for (int s = 0; s < 4; ++s) player->m_lineUps[0][s] = seats[s];
        installPopups();
        scene = engine->runningScene() ? engine->runningScene() : engine->runScene();
    }
    void TearDown() override {
        BattlePopups::installed() = BattlePopups();
        opened.clear();
        FightController::setAutoFlag(false);
        ShellScreenTest::TearDown();
        // The roster goes after the battle that was set up from it.
        if (ownRoster) Characters::destroy();
    }

    void own(uint32_t id, uint32_t level) {
        tw::Ref<tw::Kro::KroPlayerCharacter> r(new tw::Kro::KroPlayerCharacter());
        r->characterId = id;
        r->level = level;
        r->star = 2;
        roster->updateCharacter(r);
    }

    // A probe popup per battle popup; each opening is recorded by name.
    void installPopups() {
        BattlePopups& p = BattlePopups::installed();
        auto probe = [this](const char* name) {
            return [this, name](FightController&) -> PopBox* {
                opened.push_back(name);
                shelltest::ProbeBox* box = shelltest::ProbeBox::create(-1, 0);
                box->setName(name);
                probes.emplace_back(box);
                return box;
            };
        };
        p.victory = probe("victory");
        p.defeat = probe("defeat");
        p.pauseMenu = probe("pause");
    }

    // A campaign stage of the sample world as the begin record and the handler hold it: one wave of
    // the given enemies (hero ids), the stage's deck dealt from its card group.
    void campaignStage(unsigned sectionId, const std::vector<uint32_t>& enemies, uint32_t hp = 60,
                       const char* dialog = "") {
        const CChapterSection* section = ChapterData::getSection(static_cast<int>(sectionId));
        ASSERT_NE(section, nullptr);
        handler->setCurrentSection(section);
        handler->setCurrentInstanceKind(0);
        tw::Ref<tw::Kro::KroStorySectionDetail> d(new tw::Kro::KroStorySectionDetail());
        d->seed = 20261227;
        d->battleKey = 77;
        tw::Ref<tw::Kro::KroBattle> wave(new tw::Kro::KroBattle());
        wave->dialog = dialog;
        for (uint32_t id : enemies) {
            tw::Ref<tw::Kro::KroBattleEnemy> e(new tw::Kro::KroBattleEnemy());
            e->id = id;
            e->value1 = 1;
            e->attributes[0] = hp;
            e->attributes[13] = hp;
            wave->enemies.push_back(e);
        }
        d->battles.push_back(wave);
        handler->setStorySectionDetail(d);
    }

    // Opens the battle as the campaign does and lets its loading run out.
    FightScene* openBattle(FightSceneMode mode = FightModeNormal) {
        app->initPve();
        app->gotoFight(mode);
        if (!runUntil([] { return FightScene::getInstance() && FightScene::getInstance()->isLoaded(); },
                      300)) {
            ADD_FAILURE() << "the battle did not finish loading";
            return nullptr;
        }
        return FightScene::getInstance();
    }

    Characters* roster = nullptr;
    Characters* ownRoster = nullptr;
    eng::Scene* scene = nullptr;
    std::vector<std::string> opened;
};

}  // namespace battlescenetest
