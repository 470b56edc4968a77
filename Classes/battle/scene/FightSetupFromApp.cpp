/*
 * Copies what GameApp and the network handler hold for the coming battle into a FightSetup, so the
 * battle can start from one record. Teams, deck and wave count come from the app; sub-mode, seed,
 * wave dialogs and pass conditions come from the handler if there is one. Later waves are pulled
 * through a callback that goes back to GameApp, so the app must outlive the setup.
 */
#include "Classes/battle/scene/FightSetupFromApp.h"

#include <cstdlib>

#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/ChapterData.h"
#include "Classes/protocol/KroStoryBattle.h"
#include "Classes/shell/GameApp.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/resources/FileUtils.h"

namespace {
constexpr int kWorldBoss = 253;
// Longer digit strings would not fit an int; no background has that many.
constexpr size_t kMaxDigits = 6;
}  // namespace

int backgroundFromName(const std::string& name) {
    if (name.empty() || name.size() > kMaxDigits) return 0;
    for (char c : name)
        if (c < '0' || c > '9') return 0;
    // Six digits at most give "FightScene/123456.png", 21 characters, so the buffer cannot
    // overflow.
    char path[64];
    std::snprintf(path, sizeof path, "FightScene/%s.png", name.c_str());
    if (!eng::FileUtils::getInstance()->isFileExist(path)) return 0;
    int n = std::atoi(name.c_str());
    // The file is looked up by the exact text but the number drops leading zeros: "007" needs
    // 007.png and yields 7, while "000" yields 0, the same as no background.
    return n > 0 ? n : 0;
}

void fillFightSetupFromApp(FightSetup& setup, GameApp& app, FightSceneMode) {
    BattleSetup& b = app.getBattleSetup();
    setup.teams[0] = b.m_ownTeam;
    setup.teams[1] = b.m_enemyTeam;
    // Clamped at both ends so the copy stays inside the vector: a size of 30 with 25 cards stored
    // copies 25, and -1 copies none.
    size_t n = b.m_deckSize < 0 ? 0 : static_cast<size_t>(b.m_deckSize);
    if (n > b.m_deck.size()) n = b.m_deck.size();
    setup.deck.assign(b.m_deck.begin(), b.m_deck.begin() + static_cast<std::ptrdiff_t>(n));
    setup.waveCount = b.m_waveCount < 1 ? 1 : b.m_waveCount;
    const KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    setup.pveMode = handler ? static_cast<int>(handler->m_battleKind) : PveCampaign;
    setup.waveDialogs.clear();
    setup.passConditions.clear();
    if (handler) {
        setup.worldBoss = handler->getCurrentInstanceKind() == kWorldBoss;
        if (const tw::Kro::KroStorySectionDetail* d = handler->getStorySectionDetail().Get()) {
            setup.seed = static_cast<int64_t>(d->seed);
            // A null battle still adds an empty dialog, which keeps the list index equal to the
            // wave's index.
            for (const tw::Ref<tw::Kro::KroBattle>& w : d->battles)
                setup.waveDialogs.push_back(w ? std::string(w->dialog.c_str()) : std::string());
        }
        if (const CChapterSection* s = handler->getCurrentSection()) {
            // Ids without pass data are left out, so this list can be shorter than m_passIds.
            for (unsigned id : s->m_passIds)
                if (const SectionPass* p = ChapterData::getPassData(id)) setup.passConditions.push_back(p);
        }
    }
    GameApp* owner = &app;
    setup.nextWave = [owner](unsigned wave, CCharacterData::Team& enemies) {
        owner->resetBattleRound(wave);
        enemies = owner->getEnemyTeam();
        return !enemies.empty();
    };
}
