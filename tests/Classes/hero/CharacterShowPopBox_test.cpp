/*
 * Drives the hero detail popup and the popups around it (grade-up success, attribute sheet, job
 * introduction) the way a player does. A test gives the player a hero with own(), opens a popup on
 * it, taps widgets found by their layout names, then reads back labels, toasts, message boxes and
 * the recorded requests. Expected numbers are mostly worked out from the hero's own getters, so
 * they follow the sample data. Each tap needs the popup's opening transition to be over and a few
 * engine steps afterwards before its result can be read.
 */
#include "Classes/hero/CharacterShowPopBox.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Classes/hero/CharAttributePopBox.h"
#include "Classes/hero/CharacterJobIntro.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/hero/UpgradeGradeSucPopBox.h"
#include "Classes/ui/feedback/ShowMessageItem.h"
#include "Classes/ui/feedback/ToastMessageLayer.h"
#include "platform/engine/test/TopPopup.h"
#include "platform/engine/ui/Text.h"
#include "tests/Classes/hero/HeroScreenTest.h"

namespace {

// Ids that sent() counts among the recorded requests: the first leaves when a grade-up is
// confirmed, the second when a star-up is.
const uint16_t kGradeUpRequest = 0x00ba;
const uint16_t kStarUpRequest = 0x00bc;

// Fixture that has entered the main city before each test, so popups open over a running game
// screen.
class HeroDetailTest : public herotest::HeroScreenTest {
  protected:
    void SetUp() override {
        HeroScreenTest::SetUp();
        enterMainCity();
    }
    // Opens the detail popup and waits, up to a limit of 120, for its enter transition to finish,
    // so that the taps that follow come after it. A failed creation is recorded as a failure and
    // returned as null, which callers assert on before going further.
    CharacterShowPopBox* open(CharacterItem* hero) {
        CharacterShowPopBox* box = CharacterShowPopBox::create(hero, nullptr);
        EXPECT_NE(box, nullptr);
        if (!box) return nullptr;
        app->showPopBox(box, false);
        runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 120);
        return box;
    }
    ::testing::AssertionResult tapIn(eng::Node* box, const char* name) {
        ::testing::AssertionResult r = tapNode(find(name, box));
        // Two steps let the tap's effect, such as a toast, a confirmation or a page change, take
        // place before the caller looks at it.
        engine->step(2);
        return r;
    }
};

// Each case wears a number of pieces, presses one button and expects either a toast or a
// confirmation. The number of worn pieces decides Button_33 (grade-up): five is refused like none,
// six is asked about. Button_36 (star-up) is refused even with six worn, because the fragments
// decide there.
TEST_F(HeroDetailTest, GradeUpAsksOnlyWithEverySlotWornAndStarUpOnlyWithTheFragments) {
    struct Case {
        const char* what;
        const char* button;
        int worn;
        const char* toast;  // "" when the confirmation opens
        uint16_t request;   // what leaves on OK
    } cases[] = {
        {"five slots worn", "Button_33", 5, "穿齐了装备才可以进阶", 0},
        {"no slot worn", "Button_33", 0, "穿齐了装备才可以进阶", 0},
        {"too few fragments", "Button_36", 6, "碎片不足无法进化", 0},
        {"six slots worn", "Button_33", 6, "", kGradeUpRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The list of requests is shared by the loop, so it is emptied to keep one case's count
        // out of the next.
        requests.clear();
        CharacterItem* hero = own(1, 9, 1, 1, c.worn);
        ASSERT_NE(hero, nullptr);
        CharacterShowPopBox* box = open(hero);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(tapIn(box, c.button));
        // Looks at the first character: an empty string starts with its terminator, which is zero,
        // and so selects the confirmation branch.
        if (*c.toast) {
            EXPECT_EQ(toastText(), c.toast);
            EXPECT_EQ(messageBox(), nullptr);
        } else {
            EXPECT_EQ(messageText(), "确定给" + hero->m_name + "进阶？");
            ASSERT_TRUE(press("Button_ok"));
            EXPECT_EQ(sent(c.request), 1);
            // Confirming must leave a snapshot of the hero that is a separate object. If it were
            // the hero itself, the later grade change would alter the "before" values too.
            ASSERT_NE(box->getPreUpgradeCopy(), nullptr);
            EXPECT_NE(box->getPreUpgradeCopy(), hero);
            EXPECT_FALSE(find("Image_left", box)->isVisible());
        }
        // No case here may send a star-up: the only one that presses its button lacks the
        // fragments.
        EXPECT_EQ(sent(kStarUpRequest), 0);
        if (!*c.toast) {
            EXPECT_EQ(sent(kGradeUpRequest), 1);
        } else {
            EXPECT_EQ(sent(kGradeUpRequest), 0);
        }
        box->close(true);
        engine->advance(2.0f);  // the toast runs out
    }
}

// The sample server's bag records, as the player's item list brings them.
std::vector<tw::Kro::KroPlayerItem> sampleWorldBag() {
    // A file that can't be opened gives an empty text, which doesn't parse and leaves the document
    // null. The shape check below then yields an empty list, and the calling test fails on that
    // instead of passing with nothing to check.
    std::ifstream in(KRO_SAMPLE_SOURCE_DIR "/../server/world.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    rapidjson::Document d;
    d.Parse(text.str().c_str());
    std::vector<tw::Kro::KroPlayerItem> out;
    if (d.IsObject() && d.HasMember("items") && d["items"].IsArray())
        for (const auto& i : d["items"].GetArray())
            out.emplace_back(i["kind"].GetUint(), i["id"].GetUint(), i["count"].GetUint(), 0);
    return out;
}

// Loads the whole sample bag first, because the popup reads the fragments held when it shows
// "held/needed". Hero 1 at star 2 holds 25 of 36 and is refused; hero 3 at star 1 holds 20 of 18
// and gets the question with its price.
TEST_F(HeroDetailTest, TheSampleWorldsFragmentsReachTheirHeroesAndTheStarUp) {
    const std::vector<tw::Kro::KroPlayerItem> records = sampleWorldBag();
    ASSERT_FALSE(records.empty());
    for (const tw::Kro::KroPlayerItem& r : records) bag->updateItem(r);
    struct Case {
        uint32_t hero;
        int star;
        const char* shown;  // held over the next star's count
        const char* toast;  // "" when the confirmation opens
        std::string question;
    } cases[] = {
        {1, 2, "25/36", "碎片不足无法进化", ""},
        {3, 1, "20/18", "", "确定花费10000金币给苏小小进化？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hero);
        requests.clear();
        CharacterItem* hero = own(c.hero, 9, 1, c.star, 0);
        ASSERT_NE(hero, nullptr);
        CharacterShowPopBox* box = open(hero);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(textOf("BitmapLabel_8", box), c.shown);
        ASSERT_TRUE(tapIn(box, "Button_36"));
        if (*c.toast) {
            EXPECT_EQ(toastText(), c.toast);
        } else {
            EXPECT_EQ(messageText(), c.question);
            ASSERT_TRUE(press("Button_ok"));
        }
        // A refused star-up sends nothing and a confirmed one exactly one request, so a doubled
        // send would fail as well.
        EXPECT_EQ(sent(kStarUpRequest), *c.toast ? 0 : 1);
        box->close(true);
        engine->advance(2.0f);
    }
}

// Guards the confirmation text against being cut at a fixed length. The 600 bytes of the name plus
// 18 for the six characters around it make 618 bytes in UTF-8, and all of them must arrive.
TEST_F(HeroDetailTest, ALongNameReachesTheConfirmationWhole) {
    CharacterItem* hero = own(1, 9, 1, 1, 6);
    ASSERT_NE(hero, nullptr);
    // The test overwrites the hero's own field, so the original name is kept to be put back at the
    // end.
    const std::string saved = hero->m_name;
    hero->m_name.clear();
    for (int i = 0; i < 200; ++i) hero->m_name += "林";  // 600 bytes of three-byte characters
    CharacterShowPopBox* box = open(hero);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tapIn(box, "Button_33"));
    EXPECT_EQ(messageText(), "确定给" + hero->m_name + "进阶？");
    hero->m_name = saved;
}

// Three owned heroes form the pages 1, 3, 5. From the first page, left wraps to 5, right wraps
// back to 1, and right again moves on to 3.
TEST_F(HeroDetailTest, PagesWrapAroundTheOwnedHeroes) {
    own(1, 9, 0, 1, 0);
    own(3, 5, 0, 0, 0);
    own(5, 3, 0, 2, 0);
    // The page order is the roster's order, so the roster is sorted after the last hero is added
    // and before the popup opens.
    roster->sort();
    ASSERT_NE(roster->getCharacter(1), nullptr);
    CharacterShowPopBox* box = open(roster->getCharacter(1));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getPageIndex(), 0);
    const uint32_t order[] = {1, 3, 5};
    ASSERT_TRUE(tapIn(box, "Image_left"));
    EXPECT_EQ(box->getHero()->m_heroId, order[2]);
    ASSERT_TRUE(tapIn(box, "Image_right"));
    EXPECT_EQ(box->getHero()->m_heroId, order[0]);
    ASSERT_TRUE(tapIn(box, "Image_right"));
    EXPECT_EQ(box->getHero()->m_heroId, order[1]);
    // A label is checked as well as the hero pointer, to show that paging also refills the
    // widgets.
    EXPECT_EQ(textOf("BitmapLabel_14", box), "6");
    box->close(true);
    engine->step(1);

    // A hero outside the page list does not page.
    CharacterShowPopBox* stranger = open(roster->getCharacter(7));
    ASSERT_NE(stranger, nullptr);
    // An index of -1 marks a hero that isn't among the pages; the tap on the arrow must then leave
    // the hero as it is.
    EXPECT_EQ(stranger->getPageIndex(), -1);
    ASSERT_TRUE(tapIn(stranger, "Image_right"));
    EXPECT_EQ(stranger->getHero()->m_heroId, 7u);
}

// Replaces the hook that would show where an item comes from, so that the item handed to it can be
// examined.
TEST_F(HeroDetailTest, TheFragmentSourcesGetACopyWithTheNeededCount) {
    ItemValue* shown = nullptr;
    // Holds a reference to the item, so it is still alive when it is examined after the callback
    // has returned.
    tw::Ref<ItemValue> kept;
    GameAppHooks::get().views.showItemSource = [&](ItemValue* item) {
        shown = item;
        kept = item;
    };
    CharacterItem* hero = own(1, 9, 0, 1, 0);
    ASSERT_NE(hero, nullptr);
    CharacterShowPopBox* box = open(hero);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tapIn(box, "Button_57"));
    ASSERT_NE(shown, nullptr);
    // The count carried is what the next star needs, not what the player holds.
    EXPECT_EQ(shown->getItem()->m_pieceCount, hero->getNextFragmentCount());
    EXPECT_EQ(shown->getItemMainType(), static_cast<int32_t>(tw::Kro::KroPlayerItemTypeHeroFragment));
}

// The popup is given only the upgraded hero and works out the earlier values itself. The test
// builds the same "before" independently and compares row by row.
TEST_F(HeroDetailTest, TheSuccessPopupListsTheAttributesBeforeWithTheirGains) {
    CharacterItem* hero = own(1, 9, 1, 1, 0);
    ASSERT_NE(hero, nullptr);
    // Changes a clone, not the hero: the hero is at grade 1, so the state before this advance is
    // the same hero at grade 0.
    tw::Ref<CharacterItem> before = hero->clone();
    before->m_grade = 0;
    UpgradeGradeSucPopBox* box = UpgradeGradeSucPopBox::create(hero, UpgradeGradeSucPopBox::Advance);
    ASSERT_NE(box, nullptr);
    app->showPopBox(box, false);
    engine->step(1);
    eng::Node* holder = find("Image_3", box);
    ASSERT_NE(holder, nullptr);
    std::vector<eng::Node*> rows;
    // Keeps only visible children with the row's name, since the holder may have other or hidden
    // children.
    for (eng::Node* c : holder->getChildren())
        if (c->getName() == "Panel_34" && c->isVisible()) rows.push_back(c);
    ASSERT_EQ(rows.size(), 5u);
    // One attack row is shown, for the kind the hero fights with: kind 2 reads the magic attack,
    // any other kind the physical one.
    const int attack = hero->m_attackKind == 2 ? before->getMagAttack(0) : before->getPhyAttack(0);
    // The order of this array is the order of the rows on screen: hit points, attack, physical
    // defence, magic defence, fight power.
    const int wasValues[] = {before->getHp(0), attack, before->getPhyDef(0), before->getMagDef(0),
                             before->getFightPower()};
    const int nowAttack = hero->m_attackKind == 2 ? hero->getMagAttack(0) : hero->getPhyAttack(0);
    const int nowValues[] = {hero->getHp(0), nowAttack, hero->getPhyDef(0), hero->getMagDef(0),
                             hero->getFightPower()};
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf("Label_right", rows[i]), std::to_string(wasValues[i]));
        const int gain = nowValues[i] - wasValues[i];
        // A loss is shown as no gain: from 120 to 118 the label reads " +0".
        EXPECT_EQ(textOf("Label_right_1", rows[i]), " +" + std::to_string(gain > 0 ? gain : 0));
        EXPECT_EQ(rows[i]->getOpacity(), 0);
        if (i > 0) {
            EXPECT_LT(rows[i]->getPositionY(), rows[i - 1]->getPositionY());
        }
    }
    EXPECT_GT(nowValues[0], wasValues[0]);  // a grade adds hit points in the sample world
    // Row k starts to fade in 0.1 + 0.3 k s after opening, over 0.3 s.
    engine->advance(0.45f);
    // At about 0.45 s row 0 has finished (0.1 to 0.4 s), row 1 is part of the way (0.4 to 0.7 s)
    // and row 2 has not begun.
    EXPECT_EQ(rows[0]->getOpacity(), 255);
    EXPECT_GT(rows[1]->getOpacity(), 0);
    EXPECT_LT(rows[1]->getOpacity(), 255);
    EXPECT_EQ(rows[2]->getOpacity(), 0);
    // This brings the time to about 1.75 s; the last row fades from 1.3 to 1.6 s.
    engine->advance(1.3f);
    EXPECT_EQ(rows[4]->getOpacity(), 255);
}

}  // namespace

namespace {

// Checks the rows as data first and then the popup that shows them. A row splits a value into the
// hero's own part and the part from equipment: a total of 150 with 30 from equipment reads "120"
// and " +30".
TEST_F(HeroDetailTest, TheAttributeSheetShowsTheOwnAttackKindAndTheEquipmentsPartApart) {
    CharacterItem* hero = own(1, 9, 0, 1, 6);
    ASSERT_NE(hero, nullptr);
    const std::vector<HeroGrowth::SheetRow> rows = HeroGrowth::sheetRows(*hero);
    std::map<int, HeroGrowth::SheetRow> byType;
    for (const HeroGrowth::SheetRow& r : rows) byType[r.proType] = r;
    // Hero 1 fights with the second attack kind: its first kind and the unused attribute 8 stay out.
    ASSERT_EQ(hero->m_attackKind, 2);
    // Absence is tested with count(), because operator[] on a map would insert an empty row for a
    // missing type.
    EXPECT_EQ(byType.count(HeroGrowth::ProPhyAttack), 0u);
    EXPECT_EQ(byType.count(8), 0u);
    ASSERT_EQ(byType.count(HeroGrowth::ProMagAttack), 1u);
    const int equip = hero->getProEquipAddition(HeroGrowth::ProMagAttack);
    ASSERT_GT(equip, 0);  // the worn pieces add to it
    EXPECT_EQ(byType[HeroGrowth::ProMagAttack].value, std::to_string(hero->getMagAttack(0) - equip));
    EXPECT_EQ(byType[HeroGrowth::ProMagAttack].equip, " +" + std::to_string(equip));
    // The percent rows read in hundredths with their sign, without a green part when nothing is worn.
    const int cri = hero->getCri(0) - hero->getProEquipAddition(HeroGrowth::ProCri);
    // Applies only when the worn pieces add nothing to this attribute; otherwise the second part
    // would not be empty.
    if (hero->getProEquipAddition(HeroGrowth::ProCri) < 1) {
        EXPECT_EQ(byType[HeroGrowth::ProCri].value, HeroGrowth::percentText(cri));
        EXPECT_EQ(byType[HeroGrowth::ProCri].equip, "");
    }
    // The sheet itself opens on it and closes on its button.
    CharAttributePopBox* box = CharAttributePopBox::create(hero);
    ASSERT_NE(box, nullptr);
    app->showPopBox(box, false);
    runUntil([box] { return box->isPopboxEnterTransitionDidFinish(); }, 120);
    EXPECT_EQ(textOf("Label_29", box), hero->m_desc);
    ASSERT_TRUE(tapNode(find("Button_6", box)));
}

}  // namespace

namespace {

// Each job from 1 to 4 has a tip with its own motto, and numbers outside that range give null
// instead of a tip.
TEST_F(HeroDetailTest, TheJobTipsShowTheJobsAroundEachJob) {
    const struct {
        int job;
        const char* motto;
    } cases[] = {{1, "无惧的精神，追求拳速的极限"},
                 {2, "严苛的训练，练就钢铁般的双腿"},
                 {3, "隐而不动,后发制人"},
                 {4, "随性而为,狂放不羁"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.job);
        // The tip is not added to any parent here, so this reference keeps it alive while it is
        // read.
        eng::RefPtr<eng::Node> tip(CharacterJobIntro::createJobTip(nullptr, static_cast<unsigned>(c.job)));
        ASSERT_NE(tip, nullptr);
        EXPECT_EQ(textOf("Label_jieshi", tip.get()), c.motto);
        EXPECT_FALSE(find("Button_guanbi_0", tip.get())->isVisible());
    }
    EXPECT_EQ(CharacterJobIntro::createJobTip(nullptr, 0), nullptr);
    EXPECT_EQ(CharacterJobIntro::createJobTip(nullptr, 5), nullptr);
    EXPECT_EQ(JobTip::create(9), nullptr);

    // The detail's job button opens the introduction; each job image carries its tip.
    CharacterItem* hero = own(1, 9, 0, 1, 0);
    CharacterShowPopBox* box = open(hero);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(tapIn(box, "Button_touch"));
    CharacterJobIntro* intro = eng::test::topPopup<CharacterJobIntro>();
    ASSERT_NE(intro, nullptr);
    // Jobs count from 1, so the loop includes kJobs itself.
    for (int job = 1; job <= CharacterJobIntro::kJobs; ++job) EXPECT_NE(intro->getTip(job), nullptr) << job;
}

}  // namespace
