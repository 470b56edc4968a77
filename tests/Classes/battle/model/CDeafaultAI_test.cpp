// The card AI: base weights, situational adjustments, the distance penalty and the choice.
#include "Classes/battle/model/CDeafaultAI.h"

#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "Classes/battle/model/BattleTeam.h"

namespace {

// Sets up two equal sides of three fighters with 3000 of 5000 action power, the neutral state from
// which the expected weights are worked out. Tests then change hit points, action power or buffs
// directly and ask either for one card's weight or for the index the AI picks.
class CardAI : public BattleFixture {
  protected:
    void SetUp() override {
        BattleFixture::SetUp();
        addHero(1);
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < 3; ++i) {
                tw::Ref<CCharacterData> f = fighter(1, 0, side);
                f->m_seat = i;
                f->m_maxHp = 1000;
                f->setCurHp(1000);
                fighters.push_back(f);
                teams[side].m_roles.push_back(f.Get());
            }
            teams[side].m_actionPower = 3000;
            teams[side].m_maxActionPower = 5000;
        }
        ai = new CDeafaultAI();
    }
    CCharacterData* own(int i) { return teams[0].m_roles[static_cast<size_t>(i)]; }
    CCharacterData* foe(int i) { return teams[1].m_roles[static_cast<size_t>(i)]; }
    // Weight of one card after the situational adjustment (no distance penalty).
    int adjusted(int cardId, CCharacterData* actor = nullptr, const std::vector<int>& after = {}) {
        // The card under test stands at index 0 and the cards of after follow at offsets 1, 2 and
        // so on, because some rules look at what comes later in the list.
        std::vector<tw::Ref<CCardWeight>> all;
        all.push_back(new CCardWeight(0, cardId));
        for (size_t i = 0; i < after.size(); ++i)
            all.push_back(new CCardWeight(static_cast<int>(i) + 1, after[i]));
        ai->adjustByCondition(actor ? actor : own(0), all[0].Get(), teams, all);
        return all[0]->m_weight;
    }

    std::vector<tw::Ref<CCharacterData>> fighters;
    __CBattleTeam teams[2];
    tw::Ref<CDeafaultAI> ai;
};

TEST_F(CardAI, BaseWeightsAndDistancePenalty) {
    EXPECT_EQ(1, CCardWeight::getBaseWeight(3001));
    EXPECT_EQ(5, CCardWeight::getBaseWeight(3035));
    EXPECT_EQ(0, CCardWeight::getBaseWeight(3054));
    // The penalty depends on the offset given first: offset 7 costs 5, offset 2 below costs 2 (4 -
    // 2 = 2). The result does not drop under 1 here, which is why 3001 at offset 9 keeps its 1.
    tw::Ref<CCardWeight> far(new CCardWeight(7, 3007));
    far->adjustByPostion();
    EXPECT_EQ(1, far->m_weight);  // 5 - 5 = 0, raised to 1
    tw::Ref<CCardWeight> one(new CCardWeight(9, 3001));
    one->adjustByPostion();
    EXPECT_EQ(1, one->m_weight);
    tw::Ref<CCardWeight> near(new CCardWeight(2, 3009));
    near->adjustByPostion();
    EXPECT_EQ(2, near->m_weight);
}

TEST_F(CardAI, ChoiceTiesAndAffordability) {
    std::vector<int> cards = {3009, 3035};  // 4 at offset 0, 5 - 1 at offset 1
    EXPECT_EQ(0, ai->doAI(own(0), &cards, 3, 3, teams)) << "ties keep the nearer card";
    std::vector<int> better = {3001, 3007, 3002};
    EXPECT_EQ(1, ai->doAI(own(0), &better, 3, 3, teams));
    // The fourth argument limits how many cards compete. Cut from 3 to 1, it leaves out 3007,
    // which won the line before with 5 - 1 = 4 against 1.
    EXPECT_EQ(0, ai->doAI(own(0), &better, 3, 1, teams)) << "with 0 action power only the free card competes";
    EXPECT_EQ(0, ai->doAI(own(0), nullptr, 3, 3, teams));
    std::vector<int> none;
    EXPECT_EQ(0, ai->doAI(own(0), &none, 0, 3, teams));
}

TEST_F(CardAI, ChoiceOverAStretchOfTheDeckReadsNoCardPastIt) {
    // 3032 weighs 1, and 1 + 9 with 3035 within the two cards after it; 3009 weighs 4.
    const std::vector<int> deck = {3001, 3032, 3009, 3035, 3002};
    // A stretch starts at deck[first] and has count cards; expected is an index within the
    // stretch, not within the deck. In the first row 3032 scores 1 + 9 = 10 although 3035 itself
    // is not affordable, so it beats 3009 with 4 - 1 = 3. In the second row 3035 is outside, 3032
    // stays at 1 and 3009 wins at index 1.
    struct Case {
        size_t first;
        int count;
        int affordable;
        int expected;
        const char* why;
    } cases[] = {
        {1, 3, 2, 0, "3035 two cards on, inside the stretch"},
        {1, 2, 2, 1, "3035 just past the stretch is not seen"},
        {1, 2, 5, 1, "more affordable than handed: only the stretch competes"},
        {0, 5, 3, 1, "10 at offset 1 loses 1 for its distance"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ai->chooseCard(own(0), deck.data() + c.first, c.count, c.affordable, teams))
            << c.why;
    // An empty stretch and a null pointer both answer index 0, so the caller can't tell them from
    // a real choice of the first card.
    EXPECT_EQ(0, ai->chooseCard(own(0), deck.data(), 0, 3, teams));
    EXPECT_EQ(0, ai->chooseCard(own(0), nullptr, 3, 3, teams));
}

// Expected values are written as base weight plus or minus the adjustment. The state changes build
// on one another down the test, so moving a block changes what the lines after it should expect.
TEST_F(CardAI, SituationalAdjustments) {
    // Full sides, 3000 of 5000 action power each.
    EXPECT_EQ(3 - 3, adjusted(3014));
    EXPECT_EQ(5 - 5, adjusted(3015));
    EXPECT_EQ(1 + 9, adjusted(3043)) << "own total not below the enemy's";
    EXPECT_EQ(3 - 1, adjusted(3027)) << "3000 is above 5000 - 2500 only";
    // 3035 is the second card after 3032 here and counts; as the third card on the next line it
    // does not. 3033 looks further ahead, and a 3035 five cards on still counts.
    EXPECT_EQ(1 + 9, adjusted(3032, nullptr, {3001, 3035}));
    EXPECT_EQ(1, adjusted(3032, nullptr, {3001, 3002, 3035}));
    EXPECT_EQ(2 + 9, adjusted(3033, nullptr, {3001, 3002, 3003, 3004, 3035}));
    // Ties at the lowest hit points count for the fighter at the seat.
    EXPECT_EQ(3 - 3, adjusted(3049, own(1)));
    EXPECT_EQ(2 + 1, adjusted(3051));

    // From here one enemy lives against two of the own side, who stand at 1000 and 50 hit points.
    foe(0)->setCurHp(0);
    foe(1)->setCurHp(0);
    own(2)->setCurHp(0);
    own(1)->setCurHp(50);
    EXPECT_EQ(3 - 2, adjusted(3006));
    EXPECT_EQ(5 - 4, adjusted(3007));
    EXPECT_EQ(3 - 1, adjusted(3010));
    EXPECT_EQ(5 + 1, adjusted(3035));
    EXPECT_EQ(1, adjusted(3034)) << "two own against one enemy";
    EXPECT_EQ(3, adjusted(3049, own(0))) << "highest, not lowest";
    EXPECT_EQ(3 - 3, adjusted(3049, own(1)));
    EXPECT_EQ(2 + 1, adjusted(3052));
    EXPECT_EQ(2, adjusted(3050)) << "a dead fighter is not the lowest";
    // 500 lies between the 50 and 1000 of the other two. The fighter is put back to 0 afterwards
    // so the action power checks run with the same two living fighters.
    own(2)->setCurHp(500);
    EXPECT_EQ(3 - 2, adjusted(3049, own(2))) << "neither lowest nor highest";
    own(2)->setCurHp(0);

    // 3027 lost 1 at 3000 action power and loses its full 3 at 4600 of 5000.
    teams[0].m_actionPower = 4600;
    teams[1].m_actionPower = 400;
    EXPECT_EQ(1 - 1, adjusted(3025));
    EXPECT_EQ(2 - 2, adjusted(3026));
    EXPECT_EQ(3 - 3, adjusted(3027));
    EXPECT_EQ(2 - 1, adjusted(3037));
    EXPECT_EQ(4 - 2, adjusted(3038));
    teams[1].m_actionPower = 5000;
    EXPECT_EQ(3 + 1, adjusted(3044));
    teams[0].m_actionPower = 0;
    EXPECT_EQ(3 - 1, adjusted(3053));
    // 99 of 1000 hit points is just under a tenth.
    own(0)->setCurHp(99);
    EXPECT_EQ(2 - 1, adjusted(3041));
}

// The fourth number of an effect row is its rounds. The buffs stay on, so the own side's total
// runs 2, 3, 4 over three different fighters and the weight goes 2 - 2, 2, 2 + 4.
TEST_F(CardAI, BuffRoundRule) {
    // 3012 weighs the own side's bad-buff rounds: -b below 3, 0 at 3, +b above.
    own(0)->appendBuff(effect({13, 0, 0, 2, 0, -100}).Get());
    EXPECT_EQ(2 - 2, adjusted(3012));
    own(1)->appendBuff(effect({27, 0, 0, 1, 0, 10}).Get());
    EXPECT_EQ(2, adjusted(3012));
    own(2)->appendBuff(effect({24, 0, 0, 1, 0, -1}).Get());
    EXPECT_EQ(2 + 4, adjusted(3012));
    // 3013 weighs the enemy's good-buff rounds.
    foe(0)->appendBuff(effect({11, 0, 0, 1, 0, 100}).Get());
    EXPECT_EQ(2 - 1, adjusted(3013));
}

}  // namespace
