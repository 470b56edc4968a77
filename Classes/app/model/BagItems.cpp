/*
 * Tracks the player's item counts by moving entries between a held and a not-held list. init()
 * makes the entries from the data tables and indexes them by id; after that, records from the
 * server or the player cache pass through updateItem(), which sets the count, changes the list and
 * finds the display place. Listeners are told once a count is in, and update() repeats the bag
 * broadcast on a later tick. The id maps hold plain pointers, so an entry must stay in one of the
 * two lists.
 */
#include "Classes/app/model/BagItems.h"

#include <algorithm>
#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/shell/AppShell.h"
#include "Classes/data/CCharacterFragmentData.h"
#include "Classes/data/CEquipFragmentData.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/ItemData.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/protocol/KroPlayerUpdateEvents.h"
#include "framework/core/Time.h"

namespace {

tw::Ref<BagItems> g_bag;

void broadcast(int32_t code) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(code);
}

void broadcast(UpdateListenerEvent& e) {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) bus->dispatchListener(e);
}

template <class V>
void eraseOne(std::vector<tw::Ref<ItemValue>>& list, V* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

// The slot is filled only after init() returns, so peekInstance() never shows a half-built bag.
// Code reached from init() must not call getInstance(): the slot is still empty then and a second
// bag would be built.
BagItems* BagItems::getInstance() {
    if (!g_bag) {
        tw::Ref<BagItems> bag(new BagItems());
        bag->init();
        g_bag = bag;
    }
    return g_bag.Get();
}

BagItems* BagItems::peekInstance() { return g_bag.Get(); }

// Drops only the slot's reference; a bag in the middle of onItemsChanged() or
// rebuildFromPlayerInfo() lives until that call's own reference goes.
void BagItems::destroy() { g_bag = nullptr; }

BagItems::BagItems() {}

BagItems::~BagItems() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// The list owns the entry and the map only points to it. A second row with the same id still
// stands in m_notHeld, but no lookup by id reaches it.
void BagItems::addEntry(const tw::Ref<ItemValue>& entry, std::unordered_map<uint32_t, ItemValue*>& map) {
    if (!entry) return;
    m_notHeld.push_back(entry);
    map.emplace(entry->getItemId(), entry.Get());  // the first entry of an id wins
}

// Meant to run once per bag: nothing is cleared first, so a second call would list the entries
// twice. Each kind has its own map because equipment and its fragment share an id.
bool BagItems::init() {
    for (const auto& row : CEquipFragmentData::getDatas())
        addEntry(ItemValue::createByEquipFragment(row.Get()), m_equipFragMap);
    for (const auto& row : CEquipItemData::getDatas())
        addEntry(ItemValue::createByEquip(row.Get()), m_equipMap);
    for (const auto& row : ItemData::getDatas()) addEntry(ItemValue::createByItemData(row.Get()), m_itemMap);
    for (const auto& row : CCharacterFragmentData::getDatas())
        addEntry(ItemValue::createByCharacterFragment(row.Get()), m_heroFragMap);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(
            this,
            [](void* target, UpdateListenerEvent& e) { static_cast<BagItems*>(target)->onUpdate(target, e); },
            {kUpdateRebuildBag, tw::Kro::KroNetworkServiceEvent::EventTypeItemUpdate});
    }
    return true;
}

void BagItems::update(float /*dt*/) {
    if (!m_bDirty) return;
    // Cleared before the broadcast, so a listener that changes the bag again gets a repeat of its
    // own on the next tick.
    m_bDirty = false;
    broadcast(kUpdateBagChanged);
}

ItemValue* BagItems::getItemById(uint32_t id, uint32_t type) const {
    const std::unordered_map<uint32_t, ItemValue*>* map = nullptr;
    switch (type) {
        case tw::Kro::KroPlayerItemTypeItem:
            map = &m_itemMap;
            break;
        case tw::Kro::KroPlayerItemTypeEquipment:
            map = &m_equipMap;
            break;
        case tw::Kro::KroPlayerItemTypeHeroFragment:
            map = &m_heroFragMap;
            break;
        case tw::Kro::KroPlayerItemTypeEquipmentFragment:
            map = &m_equipFragMap;
            break;
        default:
            return nullptr;
    }
    auto it = map->find(id);
    return it == map->end() ? nullptr : it->second;
}

uint32_t BagItems::getItemCountById(uint32_t id, uint32_t type) const {
    ItemValue* v = getItemById(id, type);
    return v ? v->m_count : 0;
}

ItemValue* BagItems::getEquipFragmentFromBag(uint32_t id) const {
    return getItemById(id, tw::Kro::KroPlayerItemTypeEquipmentFragment);
}

bool BagItems::isEquipNoneFargment(const ItemValue* item) const {
    if (!item || !item->isEquip()) return false;
    ItemValue* frag = getEquipFragmentFromBag(item->getItemId());
    if (!frag || !frag->m_item) return true;
    return frag->m_item->m_pieceCount == 1;
}

ItemValue* BagItems::getCharFragmentFromBag(uint32_t id) const {
    return getItemById(id, tw::Kro::KroPlayerItemTypeHeroFragment);
}

bool BagItems::checkEquipCompose(uint32_t id) const {
    ItemValue* f = getEquipFragmentFromBag(id);
    return f && f->m_item && f->m_count >= f->m_item->m_pieceCount;
}

ItemValue* BagItems::getItemByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_held.size()) return nullptr;
    return m_held[static_cast<size_t>(index)].Get();
}

// Appends to the list without clearing it. The predicate must not add or remove bag entries, since
// m_held is being walked.
void BagItems::fliterItems(std::vector<tw::Ref<ItemValue>>& list, const Predicate& predicate) const {
    for (const tw::Ref<ItemValue>& v : m_held)
        if (predicate(v.Get())) list.push_back(v);
}

ItemValue* BagItems::fliterItem(const Predicate& predicate) const {
    for (const tw::Ref<ItemValue>& v : m_held)
        if (predicate(v.Get())) return v.Get();
    return nullptr;
}

// Changes the lists only: updateItem() sets the count before the call and finds the display place
// after it. An entry already in m_held is not added twice.
void BagItems::addItem(ItemValue* item) {
    if (!item) return;
    tw::Ref<ItemValue> keep(item);
    if (std::find(m_held.begin(), m_held.end(), item) == m_held.end()) m_held.push_back(keep);
    eraseOne(m_notHeld, item);
}

void BagItems::removeItem(ItemValue* item) {
    if (!item) return;
    tw::Ref<ItemValue> keep(item);
    if (std::find(m_notHeld.begin(), m_notHeld.end(), item) == m_notHeld.end()) m_notHeld.push_back(keep);
    eraseOne(m_held, item);
}

void BagItems::updateItem(const tw::Kro::KroPlayerItem& record) {
    ItemValue* entry = getItemById(record.id, record.kind);
    if (!entry) {
        char text[96];
        std::snprintf(text, sizeof text, "getItemById[id=%d, maintype=%d] is null",
                      static_cast<int>(record.id), static_cast<int>(record.kind));
        AppShell::get()->showMessage(text, 15);
        return;
    }
    // The old count tells which list the entry is in, as anything but 0 means held. So 5 to 0
    // moves it out, 0 to 5 moves it in, 5 to 7 keeps it held and 0 to 0 does nothing.
    if (entry->m_count != 0) {
        entry->m_count = record.count;
        if (record.count == 0) {
            removeItem(entry);
            return;
        }
    } else {
        if (record.count == 0) return;
        entry->m_count = record.count;
        addItem(entry);
    }
    auto it = std::find(m_held.begin(), m_held.end(), entry);
    if (it == m_held.end()) return;
    // The search walks from the entry's place p towards the front. With A, B, C held and a new D
    // at p = 3 that goes before C but not before B, q stops at 2 and the order becomes A, B, D, C.
    size_t p = static_cast<size_t>(it - m_held.begin());
    size_t q = p;  // the entry goes before every entry in [q, p)
    while (q > 0 && entry->compare(m_held[q - 1].Get())) --q;
    if (q == p) return;
    // m_held may own the only reference, so one is kept across the erase. q is below p, so erasing
    // p first does not shift the insert place.
    tw::Ref<ItemValue> keep(entry);
    m_held.erase(m_held.begin() + static_cast<std::ptrdiff_t>(p));
    m_held.insert(m_held.begin() + static_cast<std::ptrdiff_t>(q), keep);
}

void BagItems::onUpdate(void* /*target*/, UpdateListenerEvent& event) {
    if (event.type == kUpdateRebuildBag) {
        rebuildFromPlayerInfo();
        return;
    }
    // The event data is an untyped pointer, so the event type and then the service type are
    // checked before the cast to KroItemUpdateEvent. A rebuild needs no data and is handled above.
    if (event.type != tw::Kro::KroNetworkServiceEvent::EventTypeItemUpdate || !event.data) return;
    auto* service = static_cast<tw::Kro::KroNetworkServiceEvent*>(event.data);
    if (service->type != tw::Kro::KroItemUpdateEvent::kOwnType) return;
    auto* items = static_cast<tw::Kro::KroItemUpdateEvent*>(service);
    onItemsChanged(items->rewards, items->items);
}

void BagItems::onItemsChanged(const std::vector<tw::Kro::KroMailAttachment>& rewards,
                              const std::vector<tw::Kro::KroPlayerItem>& items) {
    int64_t start = tw::GetCurrentTimeMillis();
    tw::Ref<BagItems> keep(this);  // a listener below may destroy the bag
    if (!rewards.empty()) AppShell::get()->showAwardItems(g_strMessages[14], "", rewards);
    for (const tw::Kro::KroPlayerItem& record : items) {
        // Applied before its own broadcast, so a listener told about an id already reads the new
        // count; later records of the batch are not in yet.
        updateItem(record);
        if (record.kind == tw::Kro::KroPlayerItemTypeEquipment ||
            record.kind == tw::Kro::KroPlayerItemTypeEquipmentFragment) {
            UpdateListenerEventChar e(UpdateListenerEventChar::KindEquipment,
                                      static_cast<int32_t>(record.id));
            broadcast(e);
        } else if (record.kind == tw::Kro::KroPlayerItemTypeHeroFragment) {
            UpdateListenerEventChar e(UpdateListenerEventChar::KindHeroFragment,
                                      static_cast<int32_t>(record.id));
            broadcast(e);
        }
    }
    Tools::LOG("BagItems onUpdate EventTypeItemUpdate ----------- %llu",
               static_cast<unsigned long long>(tw::GetCurrentTimeMillis() - start));
    broadcast(kUpdateBagChanged);
    broadcast(kUpdateRedDot);
    m_bDirty = true;
}

void BagItems::rebuildFromPlayerInfo() {
    int64_t start = tw::GetCurrentTimeMillis();
    tw::Ref<BagItems> keep(this);
    // With the count at 0, updateItem() treats the entry as not held when its record comes. Taking
    // from the back shifts no other entry, and items missing from the cache stay at 0.
    while (!m_held.empty()) {
        tw::Ref<ItemValue> last = m_held.back();
        last->m_count = 0;
        removeItem(last.Get());
    }
    if (tw::Kro::KroPlayerInfo* info = AppShell::get()->getKroPlayerInfo()) {
        for (int list = 0; list < tw::Kro::kKroItemListCount; ++list)
            for (const tw::Ref<tw::Kro::KroPlayerItem>& record : info->items[list])
                if (record) updateItem(*record);
    }
    Tools::LOG("BagItems onUpdate EventTypeGetItemList ----------- %llu",
               static_cast<unsigned long long>(tw::GetCurrentTimeMillis() - start));
    broadcast(kUpdateBagChanged);
    UpdateListenerEventChar e(UpdateListenerEventChar::KindBagRebuilt, 0);
    broadcast(e);
    broadcast(kUpdateRedDot);
    m_bDirty = true;
}
