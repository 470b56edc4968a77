/*
 * Serves the player's own formation to the fighter model by looking up the network handler's
 * player record and the Characters roster afresh on every call. Since it stores neither, a missing
 * handler, record or roster simply yields zeros, false, null or an empty list.
 */
#include "Classes/app/model/PlayerFormationData.h"

#include "Classes/app/model/Characters.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/protocol/KroPlayerInfo.h"

namespace {

// The five field attributes the fighters add flat: hit points, fist and leg attack and defence.
constexpr int kFieldBonuses = 5;

// The result may be null, and callers test it each time; keeping the pointer between calls would
// lose the live view.
const tw::Kro::KroPlayerInfo* playerRecord() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getKroPlayerInfo() : nullptr;
}

}  // namespace

PlayerFormationData* PlayerFormationData::get() {
    // Never freed: fighters anywhere may point at it until the process ends.
    static PlayerFormationData* s_data = [] {
        // The reference taken here is not given back, so balanced AddRef and Release calls by
        // others cannot bring the count to zero.
        PlayerFormationData* d = new PlayerFormationData();
        d->AddRef();
        return d;
    }();
    return s_data;
}

int PlayerFormationData::getFormationBonus(int attr) const {
    const tw::Kro::KroPlayerInfo* p = playerRecord();
    if (!p || attr < 0 || attr >= kFieldBonuses) return 0;
    return static_cast<int>(p->fieldAttributeLevels[attr]);
}

bool PlayerFormationData::isInRelationShip(unsigned heroId) const {
    const tw::Kro::KroPlayerInfo* p = playerRecord();
    // Id 0 is turned away before the record is asked, because getFormationHeroId uses 0 for no
    // hero.
    return p && heroId != 0 && p->isInRelationShip(heroId);
}

size_t PlayerFormationData::getFormationSize() const {
    return playerRecord() ? static_cast<size_t>(tw::Kro::KroPlayerInfo::kFieldSlotCount) : 0;
}

unsigned PlayerFormationData::getFormationHeroId(size_t index) const {
    const tw::Kro::KroPlayerInfo* p = playerRecord();
    if (!p || index >= static_cast<size_t>(tw::Kro::KroPlayerInfo::kFieldSlotCount)) return 0;
    return p->fieldSlots[index];
}

const CCharacterData* PlayerFormationData::getHasCharacter(unsigned heroId) const {
    const Characters* roster = Characters::getInstance();
    return roster ? roster->getHasCharacter(heroId) : nullptr;
}

void PlayerFormationData::getHasCharacters(std::vector<const CCharacterData*>& out, int job) const {
    // Cleared before the roster test, so a missing roster does not leave the caller's old entries
    // in place.
    out.clear();
    const Characters* roster = Characters::getInstance();
    if (!roster) return;
    Characters::List list;
    roster->getHasCharacters(list, job);
    // The raw pointers carry no reference, and list drops its own on return. They stay good only
    // while something else still holds the characters.
    for (const tw::Ref<CharacterItem>& e : list) out.push_back(e.Get());
}
