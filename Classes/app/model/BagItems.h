// The bag: one entry per definition of the equipment-fragment, equipment, item and hero-fragment
// tables, split into the entries held (count above 0, in display order) and the rest.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Classes/app/model/ItemValue.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

class UpdateListenerEvent;

// Engine thread only. The shell calls update(dt) every 0.1 s.
class BagItems : public tw::BaseRefObject {
  public:
    // Made on first use (constructed, init, kept by the singleton slot).
    static BagItems* getInstance();
    // The bag when one exists, without making one.
    static BagItems* peekInstance();
    static void destroy();

    // Builds every entry from the tables and registers for 10003 and 126.
    bool init();
    // The timed update: a change waiting to be announced again broadcasts 10005 once more.
    void update(float dt);

    ItemValue* getItemById(uint32_t id, uint32_t type) const;
    uint32_t getItemCountById(uint32_t id, uint32_t type) const;
    ItemValue* getEquipFragmentFromBag(uint32_t id) const;
    ItemValue* getCharFragmentFromBag(uint32_t id) const;
    bool checkEquipCompose(uint32_t id) const;
    // Equipment that comes whole: no fragment entry of its id in the bag, or one whose piece
    // count is 1. False for anything but equipment.
    bool isEquipNoneFargment(const ItemValue* item) const;
    ItemValue* getItemByIndex(int index) const;
    size_t getHeldCount() const { return m_held.size(); }

    using Predicate = std::function<bool(ItemValue*)>;
    void fliterItems(std::vector<tw::Ref<ItemValue>>& list, const Predicate& predicate) const;
    ItemValue* fliterItem(const Predicate& predicate) const;

    void addItem(ItemValue* item);
    void removeItem(ItemValue* item);
    // Applies one record of the player's item lists: the count, the held/not-held move and the
    // move forward to its display place (never backward).
    void updateItem(const tw::Kro::KroPlayerItem& record);
    void instertItem(int /*index*/, ItemValue* /*item*/) {}

    // The bus listener: 126 (items changed) and 10003 (rebuild from the player cache).
    void onUpdate(void* target, UpdateListenerEvent& event);
    // 126: rewards to show, then each changed record.
    void onItemsChanged(const std::vector<tw::Kro::KroMailAttachment>& rewards,
                        const std::vector<tw::Kro::KroPlayerItem>& items);
    // 10003: every held entry back to not held, then the player cache's four lists.
    void rebuildFromPlayerInfo();

    const std::vector<tw::Ref<ItemValue>>& getHeld() const { return m_held; }
    const std::vector<tw::Ref<ItemValue>>& getNotHeld() const { return m_notHeld; }
    bool isDirty() const { return m_bDirty; }

  private:
    BagItems();
    ~BagItems() override;
    void addEntry(const tw::Ref<ItemValue>& entry, std::unordered_map<uint32_t, ItemValue*>& map);

    std::vector<tw::Ref<ItemValue>> m_held;
    std::vector<tw::Ref<ItemValue>> m_notHeld;
    std::unordered_map<uint32_t, ItemValue*> m_equipMap;
    std::unordered_map<uint32_t, ItemValue*> m_equipFragMap;
    std::unordered_map<uint32_t, ItemValue*> m_itemMap;
    std::unordered_map<uint32_t, ItemValue*> m_heroFragMap;
    bool m_bDirty = false;
};
