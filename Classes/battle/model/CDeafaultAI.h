// The card AI: a fixed weighting of the cards in reach, adjusted by the battle situation and the
// distance along the strip. It draws nothing from the battle sequence.
#pragma once

#include <vector>

#include "framework/core/Object.h"
#include "framework/core/Ref.h"

class CCharacterData;
struct __CBattleTeam;

class CCardWeight : public tw::BaseRefObject {
  public:
    // Offset from the free card and the card id; the weight starts at the card's base weight.
    CCardWeight(int index, int cardId);
    // Base weight of a card id (0 outside the table).
    static int getBaseWeight(int cardId);
    // Distance penalty: above 1, minus min(index, 5), never below 1.
    void adjustByPostion();

    int m_index;
    int m_weight;
    int m_cardId;

  protected:
    ~CCardWeight() override {}
};

class CDeafaultAI : public tw::BaseRefObject {
  public:
    // The offset to play among the first min(count, affordable) of the candidates (0 for none).
    // teams[0] and teams[1] are the two sides, indexed by side.
    int doAI(const CCharacterData* fighter, const std::vector<int>* cardIds, int count, int affordable,
             const __CBattleTeam* teams);
    // The same over count card ids in a row (a stretch of the deck, not copied). Keeps no state:
    // a battle asks without making an AI.
    static int chooseCard(const CCharacterData* fighter, const int* cardIds, int count, int affordable,
                          const __CBattleTeam* teams);
    // Adds to card's weight the adjustment for the battle situation; all holds the cards by offset.
    void adjustByCondition(const CCharacterData* fighter, CCardWeight* card, const __CBattleTeam* teams,
                           const std::vector<tw::Ref<CCardWeight>>& all);

  protected:
    ~CDeafaultAI() override {}
};
