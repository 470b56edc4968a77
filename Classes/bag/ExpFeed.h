// The experience items' book-keeping while the feed popup is open: the pieces used against those
// held when it opened, and one pending record per hero in the order heroes were first fed.
#pragma once

#include <cstdint>
#include <vector>

class ExpFeed {
  public:
    struct Use {
        int hero;        // index in the popup's list
        uint32_t count;  // pieces used on that hero
    };
    enum Result { Used, HeroFull, NotExpItem, NoneLeft };

    explicit ExpFeed(uint32_t available) : m_available(available) {}

    // Books one piece for a hero unless it is full, the item is wrong or none is left.
    Result use(int hero, bool heroFull, bool isExpItem);
    uint32_t used() const { return m_used; }
    uint32_t available() const { return m_available; }
    uint32_t left() const { return m_used >= m_available ? 0 : m_available - m_used; }
    uint32_t pendingFor(int hero) const;
    const std::vector<Use>& pending() const { return m_pending; }
    // Hands the pending records over and starts anew.
    std::vector<Use> take();

    // The bar's percent: 0 to 100, 0 when nothing is needed.
    static int percent(uint32_t experience, uint32_t needed);

  private:
    uint32_t m_available;
    uint32_t m_used = 0;
    std::vector<Use> m_pending;
};
