// Hero and equipment growth against the in-repo server over 127.0.0.1, on the sample world: a
// grade-up, a star-up, a skill level and a fragment merge move the counts they say, reach the
// client's record before their answers, and a refusal changes nothing.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>

#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "tests/Classes/protocol/ServiceFixture.h"

namespace {

using kro_test::E;
using kro_test::KroGameServerCommand;
using tw::Kro::KroPlayerItemTypeEquipment;
using tw::Kro::KroPlayerItemTypeEquipmentFragment;
using tw::Kro::KroPlayerItemTypeHeroFragment;

// A test starts its own server on the sample world, sends one growth command at a time and waits
// for its answer, then compares the client's record with the counts taken before. Start has to run
// first, because it creates the server and logs in; the other helpers work on that session.
// Refusals are checked by reading the same counts again. The GrowthRules tests further down use no
// server: they load a world and compare its growth rules with the client's tables, or work out
// costs directly.
class GrowthServerTest : public kro_test::ServiceTest {
  protected:
    // Deliberately empty: the base setup is skipped because the server can be built only once a
    // test has said which extra bag entries it wants.
    void SetUp() override {}
    // The base teardown runs only when a server exists; a world that fails to load leaves server_
    // null.
    void TearDown() override {
        if (server_) kro_test::ServiceTest::TearDown();
    }
    // The sample world, with `extra` bag entries added.
    void Start(const std::vector<gs::WorldItem>& extra = {}) {
        // A failed ASSERT in here leaves Start, not the calling test, which goes on with its next
        // line.
        gs::World world;
        std::string error;
        ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SERVER_WORLD, &error)) << error;
        // The extras must be added before the server is built from this world.
        for (const gs::WorldItem& i : extra) world.items.push_back(i);
        server_.reset(new gs::WorldServer(world));
        ASSERT_TRUE(server_->Start());
        // The recorder is attached before the login so that no event is missed. The server has to
        // be running by the time its address is asked for.
        service_.SetProtocolHandler(&recorder_);
        service_.Init("IWWJ77", "IWWJ77", "rqor2686", 100010028, 18, "xy-tw");
        service_.SetLoginServer(server_->Address().c_str());
        LogIn();
    }
    // Takes over the new command and pumps until exactly one more answer of that type has been
    // counted. It returns null if none comes, so callers assert on the result before reading it.
    // They also finish with the returned event before the next Send, since recording more events
    // could move it.
    const kro_test::Seen* Send(KroGameServerCommand* command, int type) {
        tw::Ref<KroGameServerCommand> kept(command);
        const int before = recorder_.Count(type);
        service_.SendCommand(kept);
        if (!PumpUntil([&] { return recorder_.Count(type) == before + 1; })) return nullptr;
        return recorder_.Last(type);
    }
    tw::Kro::KroPlayerInfo& Info() { return *service_.GetPlayerInfo(); }
    // Looks the hero up afresh on each call, so a check after an answer sees the updated record.
    // It is null for a hero not in the record.
    tw::Ref<tw::Kro::KroPlayerCharacter> Hero(uint32_t id) { return Info().GetCharacter(id); }
    // The events of these types, in the order they came.
    std::vector<int> Order(std::initializer_list<int> types) const {
        std::vector<int> out;
        for (const kro_test::Seen& s : recorder_.events)
            for (int t : types)
                if (s.type == t) out.push_back(t);
        return out;
    }
};

TEST_F(GrowthServerTest, AStarUpSpendsTheStarTablesFragmentsAndGoldAndReachesTheRecordFirst) {
    Start();
    // Pins the starting count: 20 held less the 18 spent leaves the 2 checked below.
    ASSERT_EQ(Info().GetItemCount(KroPlayerItemTypeHeroFragment, 3), 20u) << "held by the hero's own id";
    ASSERT_EQ(Hero(3)->star, 1u);
    const uint64_t gold = Info().gold;
    const kro_test::Seen* up =
        Send(new tw::Kro::KroGameServerCharacterUpgradeStarCommand(3), E::EventTypeCharacterUpgradeStar);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->result, 0);
    EXPECT_EQ(Hero(3)->star, 2u);
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeHeroFragment, 3), 2u) << "star 1 takes 18";
    EXPECT_EQ(Info().gold, gold - 10000);
    // If a character change had come after the answer, it would be last in this list.
    EXPECT_EQ(Order({E::EventTypeCharacterChanged, E::EventTypeCharacterUpgradeStar}).back(),
              E::EventTypeCharacterUpgradeStar);

    // Two of the next star's 36, and hero 1's 25 of 36: refused, nothing moves.
    for (uint32_t hero : {3u, 1u}) {
        SCOPED_TRACE(hero);
        const uint32_t star = Hero(hero)->star;
        const uint32_t held = Info().GetItemCount(KroPlayerItemTypeHeroFragment, hero);
        const kro_test::Seen* refused = Send(new tw::Kro::KroGameServerCharacterUpgradeStarCommand(hero),
                                             E::EventTypeCharacterUpgradeStar);
        ASSERT_NE(refused, nullptr);
        EXPECT_NE(refused->result, 0);
        EXPECT_EQ(Hero(hero)->star, star);
        EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeHeroFragment, hero), held);
    }
    // Gold was charged once, for the success; neither refusal took any.
    EXPECT_EQ(Info().gold, gold - 10000);
}

TEST_F(GrowthServerTest, AGradeUpNeedsAllSixPiecesAndHandsOutTheNextGradesSlotsUnworn) {
    Start();
    const kro_test::Seen* half =
        Send(new tw::Kro::KroGameServerCharacterUpgradeGradeCommand(1), E::EventTypeCharacterUpgradeGrade);
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half->result, 0) << "hero 1 wears two of six";
    EXPECT_EQ(Hero(1)->grade, 2u);

    // Hero 3 is the accepted case: it goes from grade 1 to 2, and the worn pieces are used up by
    // the step.
    const kro_test::Seen* up =
        Send(new tw::Kro::KroGameServerCharacterUpgradeGradeCommand(3), E::EventTypeCharacterUpgradeGrade);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->result, 0);
    tw::Ref<tw::Kro::KroPlayerCharacter> hero = Hero(3);
    EXPECT_EQ(hero->grade, 2u);
    for (int slot = 0; slot < 6; ++slot) {
        // The new slots name the pieces they want, 101 to 106, while equipParam 0 says that none
        // is worn. Checking equipId alone would not show the difference.
        EXPECT_EQ(hero->equipment[slot].equipId, 101u + slot) << slot;
        EXPECT_EQ(hero->equipment[slot].equipParam, 0u) << slot;
    }
    // Now nothing is worn: the next grade-up is refused.
    const kro_test::Seen* again =
        Send(new tw::Kro::KroGameServerCharacterUpgradeGradeCommand(3), E::EventTypeCharacterUpgradeGrade);
    // The same command that just succeeded now fails, which shows that the wanted pieces are not
    // mistaken for worn ones.
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->result, 0);
    EXPECT_EQ(Hero(3)->grade, 2u);
}

TEST_F(GrowthServerTest, ASkillLevelTakesAPointAndTheLevelsGoldWithinTheHerosLevel) {
    Start();
    // Gold and points are noted before the one accepted upgrade; the same two values are checked
    // again after all the refusals.
    const uint64_t gold = Info().gold;
    const uint32_t points = Info().skillPoints;
    ASSERT_EQ(Hero(1)->skillLevels[0], 3u);
    const kro_test::Seen* up = Send(new tw::Kro::KroGameServerCharacterUpgradeSkillCommand(1, 0, 1),
                                    E::EventTypeCharacterUpgradeSkill);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->result, 0);
    EXPECT_EQ(Hero(1)->skillLevels[0], 4u);
    EXPECT_EQ(Info().gold, gold - 300) << "level 3 of the first skill costs 3 x 100";
    EXPECT_EQ(Info().skillPoints, points - 1);

    struct Case {
        const char* what;
        uint32_t hero, skill, levels;
    };
    // Each row breaks one rule. Hero 3's first skill is at level 1, so eight more would reach 9
    // against a hero level of 8. Skills are numbered from 0, so index 3 is the fourth and 4 is one
    // past the end.
    const Case refused[] = {
        {"past the hero's level (hero 3 is at 8)", 3, 0, 8},
        {"the fourth skill opens 40 levels later", 3, 3, 1},
        {"more points than held", 1, 1, 10},
        {"no such skill", 1, 4, 1},
        {"no such hero", 99, 0, 1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const kro_test::Seen* no =
            Send(new tw::Kro::KroGameServerCharacterUpgradeSkillCommand(
                     c.hero, static_cast<uint16_t>(c.skill), static_cast<uint16_t>(c.levels)),
                 E::EventTypeCharacterUpgradeSkill);
        ASSERT_NE(no, nullptr);
        EXPECT_NE(no->result, 0);
    }
    // Still one upgrade's cost, 300 gold and one point, after five refusals.
    EXPECT_EQ(Info().gold, gold - 300);
    EXPECT_EQ(Info().skillPoints, points - 1);
    EXPECT_EQ(Hero(3)->skillLevels[0], 1u);
}

TEST_F(GrowthServerTest, AMergeTurnsTheFragmentsIntoTheirPieceAndIsRefusedWithoutEnough) {
    // The extra entry is twelve of equipment fragment 113. A merge takes ten, which leaves two:
    // enough to show the remainder is kept, too few for a second merge.
    Start({{3, 113, 12, 0}});
    const kro_test::Seen* merged =
        Send(new tw::Kro::KroGameServerForgeEquipCommand(113), E::EventTypeForgeEquip);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->result, 0);
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeEquipmentFragment, 113), 2u) << "ten of twelve spent";
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeEquipment, 113), 1u);

    const kro_test::Seen* shortOf =
        Send(new tw::Kro::KroGameServerForgeEquipCommand(113), E::EventTypeForgeEquip);
    ASSERT_NE(shortOf, nullptr);
    // Being short of fragments has its own result code, so it is checked exactly; for a piece
    // without a fragment form any non-zero result will do.
    EXPECT_EQ(shortOf->result, -12) << "too few fragments";
    const kro_test::Seen* unknown =
        Send(new tw::Kro::KroGameServerForgeEquipCommand(101), E::EventTypeForgeEquip);
    ASSERT_NE(unknown, nullptr);
    EXPECT_NE(unknown->result, 0) << "equipment 101 has no fragment form";
    // Both refusals leave the counts of the first merge in place.
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeEquipmentFragment, 113), 2u);
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeEquipment, 113), 1u);
}

TEST_F(GrowthServerTest, ASummonBringsAHeroAtItsStartingStarForItsFragmentsOnce) {
    // Hero 6 starts at star 0 (eight pieces), hero 5 at star 2 (thirty-six); hero 2 is held below
    // its starting star, which counts as not owned.
    Start({{2, 6, 10, 0}, {2, 5, 35, 0}, {2, 2, 40, 0}});
    // Makes sure the hero is absent first, so that its presence afterwards comes from the summon.
    ASSERT_FALSE(Hero(6));
    const kro_test::Seen* summoned =
        Send(new tw::Kro::KroGameServerForgeCharCommand(6), E::EventTypeForgeChar);
    ASSERT_NE(summoned, nullptr);
    EXPECT_EQ(summoned->result, 0);
    ASSERT_TRUE(Hero(6)) << "the hero reaches the record before the answer";
    EXPECT_EQ(Hero(6)->star, 0u);
    EXPECT_EQ(Hero(6)->level, 1u);
    // Ten held less eight spent.
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeHeroFragment, 6), 2u);

    // Hero 2 is already in the record but below its starting star, so the summon is accepted and
    // lifts it to star 2. It costs 36 of the 40 fragments held.
    const kro_test::Seen* below = Send(new tw::Kro::KroGameServerForgeCharCommand(2), E::EventTypeForgeChar);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->result, 0);
    EXPECT_EQ(Hero(2)->star, 2u);
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeHeroFragment, 2), 4u);

    struct Case {
        const char* what;
        uint32_t hero;
        int result;  // 0: any refusal
    };
    // The first row relies on the summon of hero 6 above. Hero 5 sits one fragment below its
    // price, the closest a refusal can come.
    const Case refused[] = {
        {"already owned", 6, 0},
        {"thirty-five of thirty-six", 5, -12},
        {"no fragments at all", 9, -12},
        {"no such hero", 99, 0},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        // Counting the heroes around each request shows that a refusal adds none, not even for an
        // id the world does not know.
        const size_t heroes = Info().characters.size();
        const kro_test::Seen* no =
            Send(new tw::Kro::KroGameServerForgeCharCommand(c.hero), E::EventTypeForgeChar);
        ASSERT_NE(no, nullptr);
        if (c.result)
            EXPECT_EQ(no->result, c.result);
        else
            EXPECT_NE(no->result, 0);
        EXPECT_EQ(Info().characters.size(), heroes);
    }
    // Hero 6 keeps the two left from its summon and hero 5 all of its 35, so the refusals spent
    // nothing.
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeHeroFragment, 6), 2u);
    EXPECT_EQ(Info().GetItemCount(KroPlayerItemTypeHeroFragment, 5), 35u);
}

// A missing file reads as empty text, which does not parse and leaves a null document. Callers
// therefore assert IsObject before they touch the rows. Parse copies the strings it needs, so the
// text buffer may go once the function returns.
rapidjson::Document ReadJson(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    return d;
}

// The server's growth rules are a copy of the client's tables: they must agree row by row.
TEST(GrowthRules, TheWorldsGrowthBlockAgreesWithTheSampleTables) {
    gs::World world;
    std::string error;
    ASSERT_TRUE(world.LoadFile(KRO_SAMPLE_SERVER_WORLD, &error)) << error;
    const gs::WorldGrowth& g = world.growth;
    // Checked first, since a world without a growth block would otherwise fail later with less
    // telling messages.
    ASSERT_TRUE(g.present);
    const std::string dir = KRO_SAMPLE_SOURCE_DIR "/";

    rapidjson::Document frags = ReadJson(dir + "equipfrag.json");
    ASSERT_TRUE(frags.IsObject());
    // Equal sizes together with a lookup for every row catch differences both ways: a rule missing
    // from the server and one it has in excess.
    ASSERT_EQ(g.equipFragments.size(), frags["rows"].Size());
    for (const auto& row : frags["rows"].GetArray()) {
        const gs::WorldFragmentRule* rule = g.EquipFragment(row["id"].GetUint());
        ASSERT_NE(rule, nullptr) << row["id"].GetUint();
        // The two sides use different names for the same values: target is equipId, pieces is
        // needCount and gold is extraValue.
        EXPECT_EQ(rule->target, row["equipId"].GetUint());
        EXPECT_EQ(rule->pieces, row["needCount"].GetUint());
        EXPECT_EQ(rule->gold, row["extraValue"].GetUint());
    }

    rapidjson::Document stars = ReadJson(dir + "star.json");
    ASSERT_TRUE(stars.IsObject());
    for (const auto& row : stars["rows"].GetArray()) {
        // Rules are looked up by star number, not by position, so the order of the rows does not
        // matter.
        const gs::WorldStarStep* step = g.Star(row["star"].GetUint());
        ASSERT_NE(step, nullptr) << row["star"].GetUint();
        EXPECT_EQ(step->fragments, row["fragments"].GetUint());
        EXPECT_EQ(step->gold, row["cost"].GetUint());
    }

    rapidjson::Document heroes = ReadJson(dir + "char.json");
    ASSERT_TRUE(heroes.IsObject());
    for (const auto& hero : heroes["rows"].GetArray()) {
        SCOPED_TRACE("hero " + std::to_string(hero["id"].GetUint()));
        const auto& grades = hero["grades"];
        // The server keeps one grade table for all heroes, while the client's file repeats the
        // grades under each hero. Every hero's list must therefore match that single table; a hero
        // with pieces of its own would fail here.
        ASSERT_EQ(g.gradeEquipment.size(), grades.Size());
        for (rapidjson::SizeType i = 0; i < grades.Size(); ++i)
            for (rapidjson::SizeType slot = 0; slot < gs::WorldGrowth::kSlots; ++slot)
                EXPECT_EQ(g.gradeEquipment[i][slot], grades[i]["equips"][slot].GetUint()) << i << " " << slot;
    }

    // A summon takes the fragment row's pieces and gold and gives the hero's starting star.
    rapidjson::Document heroFrags = ReadJson(dir + "charfrag.json");
    ASSERT_TRUE(heroFrags.IsObject());
    ASSERT_EQ(g.heroFragments.size(), heroFrags["rows"].Size());
    for (const auto& row : heroFrags["rows"].GetArray()) {
        // Looked up by the hero's id, not by the fragment row's own id.
        const gs::WorldHeroFragmentRule* rule = g.HeroFragment(row["heroId"].GetUint());
        ASSERT_NE(rule, nullptr) << row["heroId"].GetUint();
        EXPECT_EQ(rule->pieces, row["pieceCount"].GetUint());
        EXPECT_EQ(rule->gold, row["extraValue"].GetUint());
        // The starting star is not in the fragment table, so it is fetched from the hero table by
        // matching ids.
        for (const auto& hero : heroes["rows"].GetArray())
            if (hero["id"].GetUint() == rule->heroId) {
                EXPECT_EQ(rule->startStar, hero["startStar"].GetUint()) << rule->heroId;
            }
    }

    rapidjson::Document skills = ReadJson(dir + "skill_update.json");
    ASSERT_TRUE(skills.IsObject());
    for (const auto& row : skills["rows"].GetArray()) {
        const uint32_t level = row["level"].GetUint();
        // Each table row holds the price of going one level up from its level, with one column per
        // skill, so SkillCost is asked for a single level.
        for (uint32_t skill = 0; skill < gs::WorldGrowth::kSkills; ++skill) {
            uint64_t gold = 0;
            // The top level's row may have no cost, because no further level exists. Below the top
            // a refusal is a failure, and the gold must match the table.
            ASSERT_TRUE(g.SkillCost(skill, level, 1, &gold) || level == g.skillTopLevel) << level;
            if (level < g.skillTopLevel) {
                EXPECT_EQ(gold, row[("cost" + std::to_string(skill)).c_str()].GetUint())
                    << level << " " << skill;
            }
        }
    }
}

TEST(GrowthRules, SkillCostsSumInSixtyFourBitsAndStopAtTheTopLevel) {
    gs::World world;
    std::string error;
    // The first rate and the top level are both the largest 32-bit value, so arithmetic done in 32
    // bits would wrap and show up in the checks below.
    ASSERT_TRUE(world.LoadText(R"({"player": {}, "growth": {"skillGoldPerLevel": [4294967295, 1, 2, 3],
                                   "skillTopLevel": 4294967295}})",
                               &error))
        << error;
    uint64_t gold = 0;
    // Starts at level 2 and buys two levels: 2 x 4294967295 + 3 x 4294967295 = 21474836475, well
    // beyond 32 bits.
    ASSERT_TRUE(world.growth.SkillCost(0, 2, 2, &gold));
    EXPECT_EQ(gold, 5ull * 4294967295ull) << "levels 2 and 3";
    // One level above the top would wrap to 0 in 32 bits and look allowed, so the limit has to be
    // tested without that wrap.
    EXPECT_FALSE(world.growth.SkillCost(1, 4294967295u, 1, &gold)) << "past the top";
    EXPECT_FALSE(world.growth.SkillCost(4, 0, 1, &gold)) << "a fifth skill";
    // A damaged rate row leaves every rate at 0 rather than half read.
    ASSERT_TRUE(world.LoadText(
        R"({"player": {}, "growth": {"skillGoldPerLevel": [1, "x", 2, 3], "skillTopLevel": 9}})", &error));
    // Index 2 has a readable rate of 2, so keeping the good entries would give 1 x 2 = 2. A cost
    // of 0 shows that the whole row was dropped, while the call itself still succeeds.
    ASSERT_TRUE(world.growth.SkillCost(2, 1, 1, &gold));
    EXPECT_EQ(gold, 0u);
}

}  // namespace
