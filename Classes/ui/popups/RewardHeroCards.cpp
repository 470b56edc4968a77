/*
 * Holds one raw pointer and never deletes it, so the installer keeps ownership throughout.
 */
#include "Classes/ui/popups/RewardHeroCards.h"

namespace {
RewardHeroCards* s_cards = nullptr;
}

RewardHeroCards* RewardHeroCards::get() { return s_cards; }

RewardHeroCards* RewardHeroCards::set(RewardHeroCards* cards) {
    RewardHeroCards* old = s_cards;
    s_cards = cards;
    return old;
}
