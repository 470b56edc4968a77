// The rules of the team selection, apart from its screen: four seats (seats 0-2 the fighting line,
// seat 3 the substitute) holding indexes into the offered heroes, the selected seat, which seat a
// tap or a drop may change, the saved line-up read back and written out, and the hero grid's pages.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class SeatLineUp {
  public:
    static constexpr int kSeats = 4;
    static constexpr int kSubstitute = 3;  // counts for fight power, not for action power
    static constexpr int kEmpty = -1;
    static constexpr int kPageSize = 12;  // hero cells per page: 4 columns, 3 rows
    // A seated hero is dragged only once the finger moved more than this along x.
    static constexpr float kDragThreshold = 5.0f;

    // Whether a seat is locked (asked each time: a purchase unlocks it while the view stands).
    using LockRule = std::function<bool(int seat)>;
    // `heroIds` are the offered heroes in grid order (their hero ids).
    SeatLineUp(std::vector<uint32_t> heroIds, LockRule locked);

    int candidateCount() const { return static_cast<int>(m_heroIds.size()); }
    uint32_t heroId(int candidate) const;
    // The candidate in the seat, kEmpty for none (and for a seat out of range).
    int seat(int seat) const;
    int selectedSeat() const { return m_selected; }
    bool isLocked(int seat) const;

    // Every seat holds a hero or is locked.
    bool isFull() const;
    bool isEmpty() const;
    // One of the fighting seats holds a hero: only then may the battle start.
    bool isCanGo() const;
    // The seat holding the candidate, or kEmpty.
    int seatOf(int candidate) const;
    bool isSelected(int candidate) const { return seatOf(candidate) != kEmpty; }
    // The first candidate not seated, or kEmpty.
    int getCanSelectedChar() const;
    // Going with an incomplete line-up asks first, unless there are too few heroes to fill it.
    bool asksWhenShort() const { return !isFull() && candidateCount() >= kSeats; }

    enum class Select { Done, Unchanged, NeedsHero };
    // The substitute seat may be selected only once some seat holds a hero.
    Select selectSeat(int seat);
    // The first empty unlocked seat; when none, the last occupied one.
    void updateSelectSeat();
    // Seats the candidate in the selected seat (its previous hero leaves); the seat changed, or
    // kEmpty when nothing is selected, the seat is locked or the candidate already sits elsewhere.
    int seatHero(int candidate);
    // Takes the candidate out of its seat; that seat, or kEmpty.
    int unseatHero(int candidate);
    // Empties a seat; the candidate that left, or kEmpty.
    int clearSeat(int seat);
    // A seated hero dropped on another seat: false for a locked or missing target, and for the
    // substitute seat unless two fighting seats are taken (the line may never lose its last hero).
    bool canDrop(int from, int to) const;
    // Swaps two seats (locked seats are never swapped into) and selects again.
    bool swapSeats(int from, int to);

    // A saved row (hero ids, 0 empty): each hero still offered (and able to fight, when a rule is
    // given) sits in its own seat, unless that seat is locked now; the substitute is placed only
    // when a fighting seat took a hero.
    using FightRule = std::function<bool(int candidate)>;
    void applySaved(const uint32_t ids[kSeats], const FightRule& mayFight = nullptr);
    // The row to save: each seat's hero id, 0 for empty.
    void lineUpIds(uint32_t out[kSeats]) const;

    int pageCount() const { return (candidateCount() + kPageSize - 1) / kPageSize; }
    // Every page is full of cells; those past the candidates are empty cards.
    int cellCount() const { return pageCount() * kPageSize; }
    static bool dragStarts(float dx) { return dx > kDragThreshold || dx < -kDragThreshold; }

  private:
    bool valid(int seat) const { return seat >= 0 && seat < kSeats; }
    std::vector<uint32_t> m_heroIds;
    LockRule m_locked;
    int m_seats[kSeats] = {kEmpty, kEmpty, kEmpty, kEmpty};
    int m_selected = kEmpty;
};
