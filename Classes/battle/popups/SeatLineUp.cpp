/*
 * Keeps a battle team's seating as indexes into the offered heroes and moves the selection along
 * as seats fill and empty. Seating, unseating, clearing and swapping all end in updateSelectSeat,
 * so the next hero lands in a usable seat without another tap. A refused change leaves the seats
 * alone and comes back as kEmpty, false or a Select value.
 */
#include "Classes/battle/popups/SeatLineUp.h"

#include <utility>

SeatLineUp::SeatLineUp(std::vector<uint32_t> heroIds, LockRule locked)
    : m_heroIds(std::move(heroIds)), m_locked(std::move(locked)) {}

uint32_t SeatLineUp::heroId(int candidate) const {
    return candidate >= 0 && candidate < candidateCount() ? m_heroIds[static_cast<size_t>(candidate)] : 0;
}

int SeatLineUp::seat(int s) const { return valid(s) ? m_seats[s] : kEmpty; }

// A seat out of range counts as locked; without a rule, each real seat is open.
bool SeatLineUp::isLocked(int s) const { return !valid(s) || (m_locked && m_locked(s)); }

bool SeatLineUp::isFull() const {
    for (int s = 0; s < kSeats; ++s)
        if (m_seats[s] == kEmpty && !isLocked(s)) return false;
    return true;
}

bool SeatLineUp::isEmpty() const {
    for (int s = 0; s < kSeats; ++s)
        if (m_seats[s] != kEmpty) return false;
    return true;
}

bool SeatLineUp::isCanGo() const {
    for (int s = 0; s < kSubstitute; ++s)
        if (m_seats[s] != kEmpty) return true;
    return false;
}

int SeatLineUp::seatOf(int candidate) const {
    if (candidate == kEmpty) return kEmpty;
    for (int s = 0; s < kSeats; ++s)
        if (m_seats[s] == candidate) return s;
    return kEmpty;
}

int SeatLineUp::getCanSelectedChar() const {
    for (int c = 0; c < candidateCount(); ++c)
        if (!isSelected(c)) return c;
    return kEmpty;
}

SeatLineUp::Select SeatLineUp::selectSeat(int s) {
    if (!valid(s)) return Select::Unchanged;
    if (s == kSubstitute && isEmpty()) return Select::NeedsHero;
    if (s == m_selected) return Select::Unchanged;
    m_selected = s;
    return Select::Done;
}

// With heroes in seats 0 and 2, the selection goes to seat 1 if that is unlocked. When no seat is
// open or taken, it stays where it was.
void SeatLineUp::updateSelectSeat() {
    for (int s = 0; s < kSeats; ++s) {
        if (m_seats[s] == kEmpty && !isLocked(s)) {
            m_selected = s;
            return;
        }
    }
    for (int s = kSeats - 1; s >= 0; --s) {
        if (m_seats[s] != kEmpty) {
            m_selected = s;
            return;
        }
    }
}

int SeatLineUp::seatHero(int candidate) {
    if (candidate < 0 || candidate >= candidateCount() || !valid(m_selected) || isLocked(m_selected))
        return kEmpty;
    const int already = seatOf(candidate);
    if (already != kEmpty && already != m_selected) return kEmpty;
    const int s = m_selected;
    m_seats[s] = candidate;
    updateSelectSeat();
    return s;
}

int SeatLineUp::unseatHero(int candidate) {
    const int s = seatOf(candidate);
    if (s == kEmpty) return kEmpty;
    m_seats[s] = kEmpty;
    updateSelectSeat();
    return s;
}

int SeatLineUp::clearSeat(int s) {
    if (!valid(s) || m_seats[s] == kEmpty) return kEmpty;
    const int candidate = m_seats[s];
    m_seats[s] = kEmpty;
    updateSelectSeat();
    return candidate;
}

bool SeatLineUp::canDrop(int from, int to) const {
    if (!valid(from) || !valid(to) || from == to || isLocked(to) || m_seats[from] == kEmpty) return false;
    if (to == kSubstitute) {
        int line = 0;
        // The dragged hero may itself come from the line, so another must stay behind: with heroes
        // in seats 0 and 1, dropping seat 0 on seat 3 leaves seat 1 fighting.
        for (int s = 0; s < kSubstitute; ++s) line += m_seats[s] != kEmpty;
        return line >= 2;
    }
    // Taking the substitute into the line may leave the substitute seat empty, never the line.
    return true;
}

bool SeatLineUp::swapSeats(int from, int to) {
    if (!canDrop(from, to)) return false;
    std::swap(m_seats[from], m_seats[to]);
    updateSelectSeat();
    return true;
}

void SeatLineUp::applySaved(const uint32_t ids[kSeats], const FightRule& mayFight) {
    // Seats run upwards so that the substitute is judged after the line was filled. seatHero
    // writes only to the selected seat and then moves the selection, hence a new selectSeat for
    // each hero.
    for (int s = 0; s < kSeats; ++s) {
        if (ids[s] == 0 || isLocked(s)) continue;
        for (int c = 0; c < candidateCount(); ++c) {
            // Passing over seated heroes keeps one candidate from taking two seats when its id is
            // saved twice.
            if (m_heroIds[static_cast<size_t>(c)] != ids[s] || isSelected(c)) continue;
            if (mayFight && !mayFight(c)) break;
            if (selectSeat(s) == Select::NeedsHero) break;
            m_selected = s;
            seatHero(c);
            break;
        }
    }
}

void SeatLineUp::lineUpIds(uint32_t out[kSeats]) const {
    for (int s = 0; s < kSeats; ++s) out[s] = m_seats[s] == kEmpty ? 0 : heroId(m_seats[s]);
}
