/*
 * Holds the hero roster, owned heroes or not, and keeps the current instance in a static slot.
 * create() fills it from the definitions; bus events then bring hero records, which
 * updateCharacter() applies before sortChar() places the entry, or bag changes, which place one
 * hero again or recompute m_bHasWork. After records are applied the work flag is refreshed first
 * and the change is broadcast last, so listeners read current values.
 */
#include "Classes/app/model/Characters.h"

#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "framework/core/Log.h"
#include "framework/core/Time.h"

Characters* Characters::s_instance = nullptr;

// A new roster replaces the current one: destroy() lets the old one go before the slot is taken.
Characters::Characters() {
    destroy();
    AddRef();  // the slot's reference, let go by destroy
    s_instance = this;
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this,
                         [](void* target, UpdateListenerEvent& e) {
                             static_cast<Characters*>(target)->onUpdate(target, e);
                         },
                         {kUpdateRebuildRoster, kUpdateCharChanged,
                          tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpdate});
    }
}

Characters::~Characters() {
    // When onUpdate() has kept this roster alive past its replacement, the slot already holds the
    // newer one and must stay as it is.
    if (s_instance == this) s_instance = nullptr;
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

Characters* Characters::getInstance() { return s_instance; }

// The returned pointer carries no reference for the caller; the slot's reference keeps the roster
// alive until destroy() or the next create().
Characters* Characters::create() {
    auto* roster = new Characters();
    roster->init();
    return roster;
}

void Characters::destroy() {
    Characters* roster = s_instance;
    // Cleared before the release, so code run by the destructor finds no roster through
    // getInstance().
    s_instance = nullptr;
    if (roster) roster->Release();
}

// Entries start in definition order, not display order; a rebuild event sorts them.
bool Characters::init() {
    m_entries.clear();
    for (const auto& definition : CCharacterData::getAllRoles()) {
        if (!definition || !isPlayableHero(*definition)) continue;
        tw::Ref<CharacterItem> entry = CharacterItem::create();
        if (entry && entry->init(definition.Get())) m_entries.push_back(entry);
    }
    return true;
}

void Characters::addCharacter(CharacterItem* entry) {
    if (entry) m_entries.push_back(entry);
}

CharacterItem* Characters::getCharacter(uint32_t heroId) const {
    for (const tw::Ref<CharacterItem>& e : m_entries)
        if (e->m_heroId == heroId) return e.Get();
    return nullptr;
}

CharacterItem* Characters::getHasCharacter(uint32_t heroId) const {
    CharacterItem* e = getCharacter(heroId);
    return e && e->isHas() ? e : nullptr;
}

CharacterItem* Characters::getCharacterByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return nullptr;
    return m_entries[static_cast<size_t>(index)].Get();
}

void Characters::getCharacters(List& list, int job) const {
    list.clear();
    for (const tw::Ref<CharacterItem>& e : m_entries)
        if (job == 0 || e->m_role == job) list.push_back(e);
}

// Group -2 selects all owned heroes. Other values are matched against m_jobClass, while
// getCharacters() matches m_role.
void Characters::getHasCharacters(List& list, int group) const {
    list.clear();
    for (const tw::Ref<CharacterItem>& e : m_entries)
        if (e->isHas() && (group == -2 || e->m_jobClass == static_cast<unsigned>(group))) list.push_back(e);
}

// Appends to the list, unlike the two getters above, which clear it first.
void Characters::fliterItems(List& list, const Predicate& predicate) const {
    for (const tw::Ref<CharacterItem>& e : m_entries)
        if (predicate(e.Get())) list.push_back(e);
}

void Characters::updateCharacter(const tw::Ref<tw::Kro::KroPlayerCharacter>& record) {
    if (!record) return;
    tw::Ref<CharacterItem> entry = getCharacter(record->characterId);
    if (entry) {
        KroNetworkUitls::updateCharacterItem(entry.Get(), record);
    } else {
        entry = KroNetworkUitls::createCharacterItem(record);
        if (!entry) return;  // a hero without definition
        m_entries.push_back(entry);
    }
    sortChar(entry.Get());
}

// An insertion sort, cheap when the list is almost in order. Passing false for ties stops equal
// heroes from swapping. Owned heroes of levels 10, 30, 20 become 30, 10, 20 and then 30, 20, 10.
void Characters::sort() {
    for (size_t i = 1; i < m_entries.size(); ++i) {
        for (size_t j = i; j > 0 && m_entries[j]->compare(m_entries[j - 1].Get(), false); --j)
            std::swap(m_entries[j], m_entries[j - 1]);
    }
}

void Characters::sortChar(CharacterItem* entry) {
    if (!entry) return;
    tw::Ref<CharacterItem> keep(entry);
    auto at = std::find(m_entries.begin(), m_entries.end(), entry);
    // An entry not in the roster stands behind every other one.
    const size_t from = static_cast<size_t>(at - m_entries.begin());
    if (at != m_entries.end()) m_entries.erase(at);
    // The entry goes before the remaining entry i when it is better, or as good and stood in front
    // of it; the remaining entries are in order, so that answer turns true once and stays true.
    size_t low = 0;
    size_t high = m_entries.size();
    // Take owned heroes of levels 40, 30, 30, 30, 10, alike in grade and star, with the third
    // placed again: from is 2 and the rest is 40, 30, 30, 10. At mid 2 the tie gives true and high
    // becomes 2; at mid 1 it gives false and low becomes 2, the old place.
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (entry->compare(m_entries[mid].Get(), mid >= from))
            high = mid;
        else
            low = mid + 1;
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(low), keep);
}

// Despite the name it also covers summoning and raising grade, star or skill; the first hero with
// something to do ends the walk.
void Characters::checkHasItemToEquip() {
    const int64_t start = tw::GetCurrentTimeMillis();
    m_bHasWork = false;
    for (const tw::Ref<CharacterItem>& e : m_entries) {
        if (e->isHasCanEquip() || e->isCanSummon() || e->isCanUpgradeGrade() || e->isCanUpgradeStar() ||
            e->isCanUpgradeSkill()) {
            m_bHasWork = true;
            break;
        }
    }
    tw::Log("Characters checkHasItemToEquip ---------222222-------- time=%llu",
            static_cast<unsigned long long>(tw::GetCurrentTimeMillis() - start));
}

void Characters::broadcastRosterChanged() {
    SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance();
    if (!bus) return;
    // onUpdate() has no branch for KindRoster, so this broadcast starts no further round even when
    // it comes back here.
    UpdateListenerEventChar changed(UpdateListenerEventChar::KindRoster, 0);
    bus->dispatchListener(changed);
    bus->dispatchListener(kUpdateRedDot);
}

void Characters::onUpdate(void* /*target*/, UpdateListenerEvent& event) {
    tw::Ref<Characters> keep(this);  // a listener of the broadcasts may destroy the roster
    if (event.type == tw::Kro::KroNetworkServiceEvent::EventTypeCharacterUpdate) {
        auto* service = static_cast<tw::Kro::KroNetworkServiceEvent*>(event.data);
        if (!service || service->type != tw::Kro::KroCharacterUpdateEvent::kOwnType) return;
        // updateCharacter() takes a counted record while the event holds plain values, so each one
        // is copied into an object of its own.
        for (const tw::Kro::KroPlayerCharacter& record :
             static_cast<tw::Kro::KroCharacterUpdateEvent*>(service)->characters)
            updateCharacter(tw::Ref<tw::Kro::KroPlayerCharacter>(new tw::Kro::KroPlayerCharacter(record)));
        checkHasItemToEquip();
        broadcastRosterChanged();
        return;
    }
    if (event.type == kUpdateRebuildRoster) {
        m_bHasWork = false;
        const int64_t start = tw::GetCurrentTimeMillis();
        if (const tw::Kro::KroPlayerInfo* player = AppShell::get()->getKroPlayerInfo()) {
            // A copy of the list: applying a record reaches no code that edits the cache, but
            // the walk must not depend on that.
            const std::vector<tw::Ref<tw::Kro::KroPlayerCharacter>> records = player->characters;
            for (const auto& record : records) updateCharacter(record);
        }
        tw::Log("Characters rebuild: records applied in %lld ms",
                static_cast<long long>(tw::GetCurrentTimeMillis() - start));
        // sortChar() searches by halves and needs the other entries in order, which a rebuild
        // starting from definition order does not give; the full sort settles the result.
        sort();
        tw::Log("Characters rebuild: sorted after %lld ms",
                static_cast<long long>(tw::GetCurrentTimeMillis() - start));
        checkHasItemToEquip();
        broadcastRosterChanged();
        return;
    }
    if (event.type == kUpdateCharChanged) {
        const auto* change = dynamic_cast<const UpdateListenerEventChar*>(&event);
        if (!change) return;  // a plain 10001 says nothing of what changed
        if (change->kind == UpdateListenerEventChar::KindBagRebuilt ||
            change->kind == UpdateListenerEventChar::KindEquipment) {
            checkHasItemToEquip();
        } else if (change->kind == UpdateListenerEventChar::KindHeroFragment) {
            // The bag broadcasts right after each fragment record, so a batch moves one hero at a
            // time, as sortChar() needs.
            if (CharacterItem* e = getCharacter(static_cast<uint32_t>(change->id))) sortChar(e);
        }
    }
}
