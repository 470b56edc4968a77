// The tour's rules without a screen: how the map draws a stage and what touching it asks for, when
// the passed-stage effect plays, where the map scrolls, what a revealed chance card does, and the
// limits and confirm rules of the chance card's hero picker.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TourRules {

// Stage kinds of the tour record.
enum StageKind : uint8_t { StageFight = 1, StageChance = 2, StageBox = 3 };
constexpr int kStageButtons = 30;
constexpr int kStageTagBase = 10000;

// How a stage button is drawn: greyed ahead of the current stage; else its normal picture replaced
// (empty: the layout's own fight picture stays).
struct StageLook {
    bool ahead = false;
    std::string picture;
};
StageLook stageLook(uint32_t index, uint32_t current);

// What a touch on a stage sends: only the current stage reacts, by its kind.
enum class StageAction { None, OpenBox, ChanceCards, Enemy };
StageAction touchAction(uint32_t index, uint32_t current, uint8_t kind);

// The passed-stage effect, from the current index remembered by the map (-1 before the first
// redraw that found the current stage) and the record's current index.
struct PassedStep {
    bool animate = false;  // on the button of the last passed stage (current - 1)
    int remembered = -1;
};
PassedStep passedStep(int remembered, int current);

// The horizontal scroll (percent) that brings the current stage's centre x into view; halfView is
// half the list's width, mapWidth the map's.
float scrollPercent(float x, float halfView, float mapWidth);

// ---- chance cards ----
enum class AfterReveal { UseNow, PickHeroes, GoHome };
// Kinds the client does not know neither use the card nor open the picker: the card goes home.
AfterReveal afterReveal(unsigned kind);
// The reveal colour movement of the armature, or null for a kind without one.
const char* revealColour(unsigned kind);
// The effect armature played over the draw after a successful use, or null; its file.
const char* useEffect(unsigned kind);
const char* useEffectFile(unsigned kind);
// Kinds whose hero picker plays the heal effect on the picked heroes.
bool pickerPlaysEffect(unsigned kind);

// ---- the hero picker ----
constexpr unsigned kKindPickExactly = 8;  // always asks for the full number
// The largest number of heroes a card kind picks (before lowering to the candidates).
int pickLimit(unsigned kind);
// With the candidates known: kind 8 keeps its number, every other kind is lowered to them.
int pickLimit(unsigned kind, size_t candidates);

enum class Confirm { Send, Ask, Refuse };
Confirm confirm(unsigned kind, size_t picked, int limit);

// Integer hp percentage; a maximum of 0 counts as 0 percent.
int hpPercent(uint32_t hp, uint32_t maxHp);

// Orders on hp percentage: order 1 most hurt first, order 0 the healthiest first. Equal
// percentages keep their order (a plain exchange sort would not: {50, 50, 30} came out 30, the
// second 50, the first 50).
template <class T, class Percent>
void sortByHp(std::vector<T>& list, int order, Percent percent) {
    std::stable_sort(list.begin(), list.end(), [&](const T& a, const T& b) {
        const int pa = percent(a);
        const int pb = percent(b);
        return order == 1 ? pa < pb : pa > pb;
    });
}

}  // namespace TourRules
