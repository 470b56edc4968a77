// The roster: every playable hero as a CharacterItem, in display order, kept current from the
// server's hero records and the bag's changes, with the flag behind the hero button's red dot.
// Engine thread only; one instance, made during the staged entering of the game world.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Classes/app/model/CharacterItem.h"
#include "framework/core/Object.h"
#include "framework/core/Ref.h"

class UpdateListenerEvent;
namespace tw {
namespace Kro {
class KroPlayerCharacter;
}
}  // namespace tw

class Characters : public tw::BaseRefObject {
  public:
    using List = std::vector<tw::Ref<CharacterItem>>;
    using Predicate = std::function<bool(CharacterItem*)>;

    // Becomes the instance (the slot holds it until destroy) and registers for 10002, 10001, 127.
    Characters();
    // The instance, or null before one was made.
    static Characters* getInstance();
    // A new instance, filled by init (an older one is destroyed first).
    static Characters* create();
    // Releases the instance and empties the slot.
    static void destroy();

    // One entry per playable hero definition, in table order, none owned.
    bool init();
    void addCharacter(CharacterItem* entry);
    CharacterItem* getCharacter(uint32_t heroId) const;
    CharacterItem* getHasCharacter(uint32_t heroId) const;
    CharacterItem* getCharacterByIndex(int index) const;
    // Empties `list`, then every entry (job 0) or those of the job.
    void getCharacters(List& list, int job) const;
    // Empties `list`, then every owned entry (group -2) or the owned ones of the group value.
    void getHasCharacters(List& list, int group) const;
    // Appends what the predicate accepts.
    void fliterItems(List& list, const Predicate& predicate) const;

    // One server hero record: the entry updated, or made when the hero has none; then placed.
    void updateCharacter(const tw::Ref<tw::Kro::KroPlayerCharacter>& record);
    // Stable insertion sort of the whole roster.
    void sort();
    // Moves one entry to the place the full sort gives it (the others are in order).
    void sortChar(CharacterItem* entry);
    // Recomputes the red-dot flag.
    void checkHasItemToEquip();

    void onUpdate(void* target, UpdateListenerEvent& event);

    const List& getEntries() const { return m_entries; }
    bool hasWork() const { return m_bHasWork; }

  private:
    ~Characters() override;
    void broadcastRosterChanged();

    List m_entries;
    bool m_bHasWork = false;
    static Characters* s_instance;
};
