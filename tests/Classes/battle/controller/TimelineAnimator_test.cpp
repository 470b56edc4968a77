// Movements played from armature descriptions: a looping movement whose position comes to rest a
// hair below its end (frame times never add up exactly) starts its next turn instead of wrapping
// onto itself, and its events fire once per turn; a movement started from a callback moves in the
// same step when its fighter comes later in the play order, from the next step otherwise; a
// movement is found by its whole name, whatever it shares with the others; a jumping clock's next
// due time, taken from its step, is the one asked for afresh.
#include "Classes/battle/controller/runner/TimelineAnimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "platform/engine/armature/ArmatureDataManager.h"

namespace {

const char* kLoopArmature =
    R"({"armatures": [{"name": "looper", "frameRate": 60, "bones": [{"name": "b", "displays": []}],
        "movements": [{"name": "spin", "frames": 3, "loop": true,
                       "events": [{"frame": 1, "bone": "b", "name": "tick"}]}]}]})";

TEST(TimelineAnimator, ALoopEndingJustBelowItsLastFrameStartsItsNextTurn) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("looper.csb", kLoopArmature, &error)) << error;
    tw::Ref<CCharacterData> fighter = CCharacterData::create();
    TimelineAnimator animator([](const CCharacterData*) { return std::string("looper"); });
    int ticks = 0;
    animator.setSinks([&ticks](CCharacterData*, const std::string& payload) { ticks += payload == "tick"; },
                      nullptr);
    ASSERT_TRUE(animator.play(fighter.Get(), "spin", IFighterAnimator::LoopOwn));
    const float frame = 1.0f / 60;
    struct Step {
        float seconds;
        int ticks;  // events fired so far
    } steps[] = {
        // The first turn's three frames, short of its end by a fifth of a millionth of a frame.
        {std::nextafter(0.05f, 0.0f), 1},
        {0.5f * frame, 1},  // the second turn starts from its first frame, not from the end
        {0.5f * frame, 2},  // its event at frame 1
        {1.0f * frame, 2},
        {2.0f * frame, 3},  // the third turn
    };
    for (const Step& s : steps) {
        animator.advance(s.seconds);
        EXPECT_EQ(ticks, s.ticks) << "after " << s.seconds << " s";
    }
    armatures->removeArmatureFileInfo("looper.csb");
}

const char* kLineArmature =
    R"({"armatures": [{"name": "line", "frameRate": 60, "bones": [{"name": "b", "displays": []}],
        "movements": [{"name": "idle", "frames": 10, "loop": true, "events": []},
                      {"name": "strike", "frames": 2, "loop": false,
                       "events": [{"frame": 1, "bone": "b", "name": "go"}]},
                      {"name": "react", "frames": 2, "loop": false,
                       "events": [{"frame": 1, "bone": "b", "name": "hit"}]}]}]})";

TEST(TimelineAnimator, EachFrameEventIsReadOnceAndReachesTheSinkAsRead) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kLineArmature, &error)) << error;
    tw::Ref<CCharacterData> a = CCharacterData::create(), b = CCharacterData::create();
    TimelineAnimator animator([](const CCharacterData*) { return std::string("line"); });
    std::vector<std::string> resolved;
    std::vector<std::string> seen;
    animator.setResolvedSinks(
        [&resolved](const std::string& payload) {
            resolved.push_back(payload);
            return BattleFrameEvent{BattleFrameEvent::Text, &payload, nullptr};
        },
        [&seen](CCharacterData*, const BattleFrameEvent& e) { seen.push_back(*e.text); }, nullptr);
    const char* plays[] = {"strike", "react", "strike", "idle", "react"};
    for (const char* movement : plays) {
        ASSERT_TRUE(animator.play(a.Get(), movement, IFighterAnimator::LoopOwn));
        ASSERT_TRUE(animator.play(b.Get(), movement, IFighterAnimator::LoopOwn));
        animator.advance(2.0f / 60);
    }
    // Both events of the armature, read as it was first played, once for both fighters.
    EXPECT_EQ((std::vector<std::string>{"go", "hit"}), resolved);
    EXPECT_EQ((std::vector<std::string>{"go", "go", "hit", "hit", "go", "go", "hit", "hit"}), seen);
    armatures->removeArmatureFileInfo("line.csb");
}

// An event its reader resolved as read by no one never reaches the sink, but the clock still stops
// at its frame: a jumping clock takes the same steps whatever the sink reads.
TEST(TimelineAnimator, AnEventReadByNoOneIsPassedOverWhereItStands) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    const char* kSounds = R"({"armatures": [{"name": "sounds", "frameRate": 60, "bones": [{"name": "b"}],
        "movements": [{"name": "strike", "frames": 4, "loop": false,
                       "events": [{"frame": 1, "bone": "b", "name": "sound"},
                                  {"frame": 2, "bone": "b", "name": "hit"},
                                  {"frame": 3, "bone": "b", "name": "sound"}]}]}]})";
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("sounds.csb", kSounds, &error)) << error;
    tw::Ref<CCharacterData> fighter = CCharacterData::create();
    TimelineAnimator animator([](const CCharacterData*) { return std::string("sounds"); });
    std::vector<std::string> seen;
    animator.setResolvedSinks(
        [](const std::string& payload) {
            return BattleFrameEvent{payload == "sound" ? BattleFrameEvent::Ignored : BattleFrameEvent::Text,
                                    &payload, nullptr};
        },
        [&seen](CCharacterData*, const BattleFrameEvent& e) { seen.push_back(*e.text); },
        [&seen](CCharacterData*, FighterMovement m) { seen.push_back("end " + movementName(m)); });
    ASSERT_TRUE(animator.play(fighter.Get(), "strike", IFighterAnimator::LoopOwn));
    std::vector<double> stops;
    for (int i = 0; i < 10 && animator.secondsToNext() != TimelineAnimator::kNever; ++i) {
        stops.push_back(animator.secondsToNext() * 60);
        animator.advance(static_cast<float>(animator.secondsToNext()));
    }
    EXPECT_EQ((std::vector<std::string>{"hit", "end strike"}), seen);
    ASSERT_EQ(stops.size(), 4u) << "a stop at each event and at the end";
    for (double frames : stops) EXPECT_NEAR(frames, 1.0, 1e-5);
    armatures->removeArmatureFileInfo("sounds.csb");
}

TEST(TimelineAnimator, AMovementStartedByACallbackMovesInPlayOrder) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kLineArmature, &error)) << error;
    tw::Ref<CCharacterData> a = CCharacterData::create(), b = CCharacterData::create(),
                            c = CCharacterData::create();
    std::map<const CCharacterData*, std::string> names{{a.Get(), "A"}, {b.Get(), "B"}, {c.Get(), "C"}};
    TimelineAnimator animator([](const CCharacterData*) { return std::string("line"); });
    std::vector<std::string> log;
    // A's strike sets off B, who plays after A; C's sets off A, who plays before C.
    animator.setSinks(
        [&](CCharacterData* f, const std::string& payload) {
            log.push_back(names[f] + " " + payload);
            if (payload == "go")
                animator.play(f == a.Get() ? b.Get() : a.Get(), "react", IFighterAnimator::LoopOwn);
        },
        [&](CCharacterData* f, FighterMovement movement) {
            log.push_back(names[f] + " end " + movementName(movement));
        });
    // The play order is the order of first plays; the idle loops report nothing.
    for (CCharacterData* f : {a.Get(), b.Get(), c.Get()})
        ASSERT_TRUE(animator.play(f, "idle", IFighterAnimator::LoopOwn));
    const float step = 1.5f / 60;  // a frame and a half
    struct Step {
        CCharacterData* strikes;  // starts its strike before the step, or null
        std::vector<std::string> reported;
    } steps[] = {
        {a.Get(), {"A go", "B hit"}},                // B moves in the step that started it
        {nullptr, {"A end strike", "B end react"}},  // in play order
        {c.Get(), {"C go"}},                         // A waits for the next step
        {nullptr, {"A hit", "C end strike"}},        // A before C
        {nullptr, {"A end react"}},                  // the last movement ends
        {nullptr, {}},                               // nothing moves any more
    };
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        if (steps[i].strikes) {
            ASSERT_TRUE(animator.play(steps[i].strikes, "strike", IFighterAnimator::LoopOwn));
        }
        log.clear();
        animator.advance(step);
        EXPECT_EQ(log, steps[i].reported) << "step " << i;
    }
    EXPECT_EQ(animator.secondsToNext(), TimelineAnimator::kNever);
    armatures->removeArmatureFileInfo("line.csb");
}

// The battle holds the data of the armatures its fighters play: the file dropped or registered anew
// mid-movement, the fighter's events and end come as they would have.
TEST(TimelineAnimator, AFighterPlaysOnWhenItsArmatureFileIsDroppedOrReplaced) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    const char* kShortLine = R"({"armatures": [{"name": "line", "bones": [{"name": "b"}],
        "movements": [{"name": "strike", "frames": 1, "events": []}]}]})";
    const std::function<void()> changes[] = {
        [armatures] { armatures->removeArmatureFileInfo("line.csb"); },
        [armatures, kShortLine] {
            ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kShortLine));
        },
    };
    for (const auto& change : changes) {
        ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kLineArmature));
        tw::Ref<CCharacterData> fighter = CCharacterData::create();
        TimelineAnimator animator([](const CCharacterData*) { return std::string("line"); });
        std::vector<std::string> log;
        animator.setSinks(
            [&log](CCharacterData*, const std::string& payload) { log.push_back(payload); },
            [&log](CCharacterData*, FighterMovement m) { log.push_back("end " + movementName(m)); });
        ASSERT_TRUE(animator.play(fighter.Get(), "strike", IFighterAnimator::LoopOwn));
        animator.advance(0.5f / 60);
        change();
        animator.advance(2.0f / 60);
        ASSERT_TRUE(animator.play(fighter.Get(), "react", IFighterAnimator::LoopOwn))
            << "a movement of the old file";
        animator.advance(2.0f / 60);
        EXPECT_EQ(log, (std::vector<std::string>{"go", "end strike", "hit", "end react"}));
    }
    armatures->removeArmatureFileInfo("line.csb");
}

// Battle after battle on one animator: an armature is read once while its file stays, read anew
// once the file is registered again, and its data go once the file does.
TEST(TimelineAnimator, AResetKeepsAnArmatureReadWhileItsFileStays) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    const char* kOtherLine = R"({"armatures": [{"name": "line", "frameRate": 60, "bones": [{"name": "b"}],
        "movements": [{"name": "strike", "frames": 3, "events": [{"frame": 2, "bone": "b", "name": "new"}]}]}]})";
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kLineArmature));
    auto line = [](const CCharacterData*) { return std::string("line"); };
    TimelineAnimator animator(line);
    std::vector<std::string> resolved, seen;
    animator.setResolvedSinks(
        [&resolved](const std::string& payload) {
            resolved.push_back(payload);
            return BattleFrameEvent{BattleFrameEvent::Text, &payload, nullptr};
        },
        [&seen](CCharacterData*, const BattleFrameEvent& e) { seen.push_back(*e.text); }, nullptr);
    auto battle = [&animator, &line](double* strikeSeconds) {
        animator.reset(line);
        tw::Ref<CCharacterData> fighter = CCharacterData::create();
        ASSERT_TRUE(animator.play(fighter.Get(), "strike", IFighterAnimator::LoopOwn));
        animator.advance(0.0f);
        *strikeSeconds = animator.secondsToNext();
        animator.advance(1.0f);
    };
    double first = 0, second = 0, third = 0;
    battle(&first);
    battle(&second);
    EXPECT_EQ((std::vector<std::string>{"go", "hit"}), resolved) << "read once for both battles";
    EXPECT_EQ((std::vector<std::string>{"go", "go"}), seen);
    std::weak_ptr<const eng::ArmatureData> old = armatures->getArmatureData("line");
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kOtherLine));
    battle(&third);
    EXPECT_EQ((std::vector<std::string>{"go", "hit", "new"}), resolved) << "the new file read";
    EXPECT_EQ("new", seen.back());
    EXPECT_NEAR(first, 1.0 / 60, 1e-9);
    EXPECT_NEAR(third, 2.0 / 60, 1e-9);
    EXPECT_TRUE(old.expired()) << "the old file's data are let go";
    std::weak_ptr<const eng::ArmatureData> last = armatures->getArmatureData("line");
    armatures->removeArmatureFileInfo("line.csb");
    animator.reset(line);
    EXPECT_TRUE(last.expired());
}

const char* kReactArmature =
    R"({"armatures": [{"name": "react", "frameRate": 60, "bones": [{"name": "b", "displays": []}],
        "movements": [{"name": "idle", "frames": 10, "loop": true, "events": []},
                      {"name": "strike", "frames": 4, "loop": false,
                       "events": [{"frame": 1, "bone": "b", "name": "go"}]},
                      {"name": "react", "frames": 3, "loop": false,
                       "events": [{"frame": 2, "bone": "b", "name": "hit"}]}]}]})";

// A jumping clock takes the next due time from the step itself. A strike's event sets off a
// reaction (due sooner than the strike's end): on a fighter the step has passed, on one still to
// come, on the striker itself; or the striker stands between steps. The answer is always the one
// asked for afresh, and every event and end comes.
TEST(TimelineAnimator, ATimedStepAnswersTheNextDueTimeAsAskedAfresh) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("react.csb", kReactArmature, &error)) << error;
    struct Case {
        const char* name;
        int striker, reactor;  // of three fighters in play order; -1: no reaction
        bool stands;           // the striker stands again after the first step
        size_t reports;        // events and ends in all
    } cases[] = {
        {"on a fighter passed", 2, 0, false, 4},
        {"on a fighter to come", 0, 2, false, 4},
        {"on the striker", 1, 1, false, 3},
        {"none", 0, -1, false, 2},
        {"standing between steps", 1, -1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tw::Ref<CCharacterData> fighters[] = {CCharacterData::create(), CCharacterData::create(),
                                              CCharacterData::create()};
        TimelineAnimator animator([](const CCharacterData*) { return std::string("react"); });
        std::vector<std::string> log;
        animator.setSinks(
            [&](CCharacterData* f, const std::string& payload) {
                log.push_back(payload);
                if (payload == "go" && f == fighters[c.striker].Get() && c.reactor >= 0)
                    animator.play(fighters[c.reactor].Get(), "react", IFighterAnimator::LoopOwn);
            },
            [&log](CCharacterData*, FighterMovement m) { log.push_back("end " + movementName(m)); });
        for (const tw::Ref<CCharacterData>& f : fighters)
            ASSERT_TRUE(animator.play(f.Get(), "idle", IFighterAnimator::LoopOwn));
        ASSERT_TRUE(animator.play(fighters[c.striker].Get(), "strike", IFighterAnimator::LoopOwn));
        int steps = 0;
        for (; steps < 20 && animator.nextDue() != TimelineAnimator::kNever; ++steps) {
            EXPECT_EQ(animator.nextDue(), animator.secondsToNext()) << "step " << steps;
            animator.advanceTimed(static_cast<float>(animator.nextDue()));
            EXPECT_EQ(animator.nextDue(), animator.secondsToNext()) << "after step " << steps;
            if (c.stands && steps == 0) {
                ASSERT_TRUE(animator.play(fighters[c.striker].Get(), "idle", IFighterAnimator::LoopOwn));
            }
        }
        EXPECT_LT(steps, 20);
        EXPECT_EQ(log.size(), c.reports);
    }
    armatures->removeArmatureFileInfo("react.csb");
}

// More fighters than a word of moving bits and than the slots that find a fighter's track: each
// fighter's events and end reach that fighter, in play order, on either clock.
TEST(TimelineAnimator, ManyFightersEachReportTheirOwnMovements) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kLineArmature, &error)) << error;
    constexpr size_t kFighters = 150;
    std::vector<tw::Ref<CCharacterData>> fighters;
    for (size_t i = 0; i < kFighters; ++i) fighters.push_back(CCharacterData::create());
    for (bool timed : {false, true}) {
        SCOPED_TRACE(timed ? "jumping" : "frame by frame");
        TimelineAnimator animator([](const CCharacterData*) { return std::string("line"); });
        std::vector<std::pair<CCharacterData*, std::string>> log;
        animator.setSinks([&log](CCharacterData* f, const std::string& payload) { log.emplace_back(f, payload); },
                          [&log](CCharacterData* f, FighterMovement m) { log.emplace_back(f, movementName(m)); });
        for (const tw::Ref<CCharacterData>& f : fighters)
            ASSERT_TRUE(animator.play(f.Get(), "idle", IFighterAnimator::LoopOwn));
        // Every third fighter strikes, from the last one back: the play order stays the first plays'.
        for (size_t i = kFighters; i-- > 0;) {
            if (i % 3 == 0) {
                ASSERT_TRUE(animator.play(fighters[i].Get(), "strike", IFighterAnimator::LoopOwn));
            }
        }
        std::vector<std::pair<CCharacterData*, std::string>> expected;
        for (const char* report : {"go", "strike"})
            for (size_t i = 0; i < kFighters; i += 3) expected.emplace_back(fighters[i].Get(), report);
        for (int step = 0; step < 2; ++step) {
            if (timed) {
                EXPECT_NEAR(animator.nextDue(), 1.0 / 60, 1e-9);
                animator.advanceTimed(1.0f / 60);
            } else {
                animator.advance(1.0f / 60);
            }
        }
        EXPECT_EQ(log, expected);
        EXPECT_EQ(animator.secondsToNext(), TimelineAnimator::kNever);
    }
    armatures->removeArmatureFileInfo("line.csb");
}

// The same fighters in another battle, first played in another order after a newcomer: each one's
// movements are its own, whatever place its track had in the battle before.
TEST(TimelineAnimator, AFighterOfTheBattleBeforeHasItsOwnTrackAfterAReset) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kLineArmature, &error)) << error;
    tw::Ref<CCharacterData> a = CCharacterData::create(), b = CCharacterData::create(),
                            c = CCharacterData::create(), d = CCharacterData::create();
    auto line = [](const CCharacterData*) { return std::string("line"); };
    TimelineAnimator animator(line);
    std::vector<CCharacterData*> struck;
    animator.setSinks([&struck](CCharacterData* f, const std::string&) { struck.push_back(f); }, nullptr);
    const std::vector<CCharacterData*> orders[] = {{a.Get(), b.Get(), c.Get()}, {d.Get(), c.Get(), a.Get()}};
    for (const std::vector<CCharacterData*>& order : orders) {
        animator.reset(line);
        for (CCharacterData* f : order) ASSERT_TRUE(animator.play(f, "idle", IFighterAnimator::LoopOwn));
        struck.clear();
        ASSERT_TRUE(animator.play(a.Get(), "strike", IFighterAnimator::LoopOwn));
        animator.advance(1.0f / 60);
        EXPECT_EQ(struck, std::vector<CCharacterData*>{a.Get()});
    }
    armatures->removeArmatureFileInfo("line.csb");
}

// Fighters of one battle on armatures of their own, in turns, with one that names none and one
// that names no registered armature: each plays its own armature's movements and no other's.
TEST(TimelineAnimator, EachFighterOfABattlePlaysItsOwnArmature) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("line.csb", kLineArmature, &error)) << error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("looper.csb", kLoopArmature, &error)) << error;
    const char* names[] = {"line", "looper", "line", "", "nowhere", "looper", "nowhere", "line"};
    std::vector<tw::Ref<CCharacterData>> fighters;
    std::map<const CCharacterData*, std::string> armatureOf;
    for (const char* name : names) {
        fighters.push_back(CCharacterData::create());
        armatureOf[fighters.back().Get()] = name;
    }
    TimelineAnimator animator([&armatureOf](const CCharacterData* f) { return armatureOf.at(f); });
    for (int battle = 0; battle < 2; ++battle) {
        animator.reset([&armatureOf](const CCharacterData* f) { return armatureOf.at(f); });
        for (size_t i = 0; i < fighters.size(); ++i) {
            SCOPED_TRACE(std::to_string(i) + " on \"" + names[i] + "\"");
            const std::string name = names[i];
            EXPECT_EQ(animator.play(fighters[i].Get(), "strike", IFighterAnimator::LoopOwn), name == "line");
            EXPECT_EQ(animator.play(fighters[i].Get(), "spin", IFighterAnimator::LoopOwn), name == "looper");
        }
    }
    armatures->removeArmatureFileInfo("line.csb");
    armatures->removeArmatureFileInfo("looper.csb");
}

const char* kNamesArmature =
    R"({"armatures": [{"name": "names", "frameRate": 60, "bones": [{"name": "b", "displays": []}],
        "movements": [{"name": "attack-all-1", "frames": 1, "loop": false, "events": []},
                      {"name": "attack-all-2", "frames": 2, "loop": false, "events": []},
                      {"name": "mov", "frames": 3, "loop": false, "events": []},
                      {"name": "move", "frames": 4, "loop": false, "events": []},
                      {"name": "goin-1-1", "frames": 5, "loop": false, "events": []},
                      {"name": "goin-1-2", "frames": 6, "loop": false, "events": []},
                      {"name": "twice", "frames": 7, "loop": false, "events": []},
                      {"name": "twice", "frames": 8, "loop": false, "events": []},
                      {"name": "parry", "frames": 9, "loop": false, "events": []}]}]})";

// Names that share their length, their first eight bytes or a prefix: each plays its own
// movement, the first of two alike, and a name the armature lacks plays nothing.
TEST(TimelineAnimator, AMovementIsFoundByItsWholeName) {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    std::string error;
    ASSERT_TRUE(armatures->addArmatureFileInfoFromString("names.csb", kNamesArmature, &error)) << error;
    tw::Ref<CCharacterData> fighter = CCharacterData::create();
    TimelineAnimator animator([](const CCharacterData*) { return std::string("names"); });
    std::string ended;
    animator.setSinks(nullptr, [&ended](CCharacterData*, FighterMovement m) { ended = movementName(m); });
    struct Case {
        const char* name;
        bool found;
        double seconds;  // to its end
    } cases[] = {
        {"attack-all-1", true, 1.0 / 60},
        {"attack-all-2", true, 2.0 / 60},
        {"attack-all-3", false, 0},
        {"mov", true, 3.0 / 60},
        {"move", true, 4.0 / 60},
        {"moves", false, 0},
        {"goin-1-2", true, 6.0 / 60},
        {"goin-1-3", false, 0},
        {"twice", true, 7.0 / 60},
        {"", false, 0},
        {"parry", true, 9.0 / 60},
        {"paxry", false, 0},
        {"mxv", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ended.clear();
        ASSERT_EQ(c.found, animator.play(fighter.Get(), c.name, IFighterAnimator::LoopOwn));
        if (!c.found) continue;
        EXPECT_NEAR(animator.secondsToNext(), c.seconds, 1e-9);
        animator.advance(1.0f);
        EXPECT_EQ(ended, c.name);
    }
    armatures->removeArmatureFileInfo("names.csb");
}

}  // namespace
