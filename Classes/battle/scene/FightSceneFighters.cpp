// The fighters on screen: an armature and an HP bar per fighter on its slot, the movements the
// controller plays on them, and their movement and frame events handed back to it.
#include <algorithm>
#include <functional>

#include "Classes/battle/scene/BattleEffectRules.h"
#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/CHpProgress.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/Tools.h"
#include "Classes/ui/KroUI.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

// Keeps one display entry per fighter in m_displays and drives everything on screen from it.
// placeFighters matches the entries to the controller's teams, adding, removing and moving
// displays. play starts a movement on the body or the card and may send both walking, and the
// armature callbacks report movement ends and frame events under the same fighter. refreshHpBars
// compares each fighter's HP with the value last shown, and from the difference come the floating
// number, the bar and the check for a final blow. The entries hold plain fighter pointers, so a
// fighter must outlive its display.
const char* const FightScene::kHpNumberLayout = "hurt_view_2.csb";

namespace {
constexpr int kHpNumberTag = 1000;
constexpr int kHpNumberZ = 1000;
// Bar offset from the slot: slots 0 to 2 put the bar 90 to the left, higher slots 90 to the right,
// and both 100 up.
constexpr float kHpBarDx = 90.0f;
constexpr float kHpBarDy = 100.0f;
constexpr int kKnockOutZ = 90000;
// Tags the walk action on body and card, so that a new walk or a slot change can stop the running
// one.
constexpr int kWalkTag = 10011;
constexpr int kReturningState = 46;  // the fighter's state while it walks back home
// Cards whose skill shows the card layer's own effect, by its bones' display (id - first).
constexpr int kCardLayerFirstSkill = 3045, kCardLayerLastSkill = 3048;
const char* const kCardLayerEffect = "b2027";
constexpr int kCardLayerTag = 10004;
constexpr int kEffectZ = 203;
const char* const kKnockOut = "ui_ko";
// The armature a file holds for the fighter: the file's base name.
std::string armatureName(const std::string& file) {
    std::string base = file.substr(0, file.rfind(".csb"));
    size_t slash = base.rfind('/');
    return slash == std::string::npos ? base : base.substr(slash + 1);
}
}  // namespace

// Null means the fighter has no display, and the other methods use it as the test for that.
eng::Armature* FightScene::armatureOf(const CCharacterData* fighter) const {
    for (const Display& d : m_displays)
        if (d.fighter == fighter) return d.armature;
    return nullptr;
}

// Null both for a fighter without a display and for a display whose bar could not be created.
CHpProgress* FightScene::hpBarOf(const CCharacterData* fighter) const {
    for (const Display& d : m_displays)
        if (d.fighter == fighter) return d.hpBar;
    return nullptr;
}

namespace {
const char* const kBossCardFile = "p000boss.csb";
const char* const kBossCard = "p000boss";
const char* const kBossLightFile = "boss_light.csb";
const char* const kBossLight = "boss_light";
constexpr float kWalkSeconds = 0.13f;
constexpr float kWalkStop = 110.0f;  // an attacker stops this far short of its target
// Above the resting depth of seat + 1, so the attacker is drawn over the fighters it walks up to.
constexpr int kAttackerZ = 10;

// Copies of the displays of one bone given to another (the pictures of the fighter on its card).
void copyDisplays(eng::Armature* from, const char* fromBone, eng::Armature* to, const char* toBone) {
    eng::Bone* src = from ? from->getBone(fromBone) : nullptr;
    eng::Bone* dst = to ? to->getBone(toBone) : nullptr;
    if (!src || !dst) return;
    for (int i = 0; i < static_cast<int>(src->getDisplayCount()); ++i) {
        auto* sprite = dynamic_cast<eng::Sprite*>(src->getDisplay(i));
        if (!sprite || !sprite->getTexture()) continue;
        if (eng::Sprite* copy =
                eng::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect()))
            dst->addDisplay(copy, i);
    }
}

// Loads the armature file on first use and creates an instance from it. record runs only when this
// call did the loading; a file that was already loaded is not recorded again. The result is null
// when the ".json" beside the file is missing or the load fails, so callers must check it.
eng::Armature* loadArmature(FightScene* scene, const std::string& file, const std::string& name,
                            const std::function<void(const std::string&)>& record) {
    eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
    if (!eng::FileUtils::getInstance()->isFileExist(file + ".json")) return nullptr;
    if (!m->isArmatureFileLoaded(file)) {
        if (!m->addArmatureFileInfo(file)) return nullptr;
        record(file);
    }
    (void)scene;
    return eng::Armature::create(name);
}
}  // namespace

// Armatures differ in the bones and displays they have, so a null armature, a missing bone or an
// index out of range leaves the picture as it is. Callers can therefore try a whole list of bone
// names without checking first.
void FightScene::changeCardBg(eng::Armature* armature, const std::string& boneName, int index) {
    eng::Bone* bone = armature ? armature->getBone(boneName) : nullptr;
    if (bone && index >= 0 && static_cast<int>(bone->getDisplayCount()) > index)
        bone->changeDisplayWithIndex(index, false);
}

// Side 0 fills slots from 0 and side 1 from 3, so seat 2 on side 1 gives slot 5. Bosses have a
// slot of their own whatever their seat, and a seat that leads out of range falls back to the
// first slot of its side.
int FightScene::slotOf(const CCharacterData* fighter) {
    if (static_cast<int>(fighter->m_heroId) >= kBossHeroId) return kBossSlot;
    int slot = fighter->m_seat + 3 * (fighter->m_side & 1);
    return slot < 0 || slot >= kSlots ? (fighter->m_side == 0 ? 0 : 3) : slot;
}

// Builds the whole display of a fighter: body, card, HP bar, a boss's light and the status tip. A
// fighter already shown is left alone, so repeated calls are harmless. If the layer, the animation
// file or the body is missing, no entry is made and armatureOf stays null; a missing card, bar or
// light only leaves that part out.
void FightScene::addRoleArmature(CCharacterData* fighter, int slot, bool hpVisible) {
    if (!fighter || armatureOf(fighter)) return;
    eng::ui::Widget* layer = find("cardlayer");
    if (!layer) return;
    auto record = [this](const std::string& f) { addArmResNames(f); };
    // A boss stands in the middle of its side on its own card. Its seat is the battle's: the view
    // moves only the display, so that a battle plays the same with and without a screen.
    bool boss = static_cast<int>(fighter->m_heroId) >= kBossHeroId;
    if (boss) {
        slot = kBossSlot;
        m_bossShown = true;
    }
    // The slot comes from the caller and indexes m_slots below, so it is brought into range here.
    if (slot < 0 || slot >= kSlots) slot = fighter->m_side == 0 ? 0 : 3;
    std::string file = fighterArmatureFile(fighter);
    // A fighter without an animation file gets no display at all.
    if (file.empty()) {
        tw::Log("FightScene: no animation for hero %u", fighter->m_heroId);
        return;
    }
    eng::Armature* a = loadArmature(this, file, armatureName(file), record);
    if (!a) return;
    // A boss has its own card file, the others share the common card. The comma makes holdCardFile
    // run before the common card is created.
    eng::Armature* card = boss ? loadArmature(this, kBossCardFile, kBossCard, record)
                               : (holdCardFile(), KroUI::createCommonCharacterArm());
    if (card) {
        // The block marks face the side's enemies.
        for (const char* bone : {"ui_hurtview_gedang1", "ui_hurtview_gedang1_l"})
            changeCardBg(card, bone, fighter->m_side == 1 ? 1 : 0);
        // The fighter's pictures go from the body to the card, while the "andvance" pictures go
        // from the card to the body. This must come before the loop below, because changeCardBg
        // ignores an index the bone has no display for yet.
        copyDisplays(a, "character", card, "character");
        if (eng::Bone* pictured = card->getBone("character")) pictured->setVisible(false);
        copyDisplays(a, "character11", card, "character11");
        copyDisplays(card, "andvance", a, "andvance");
    }
    // Body and card get the same place, tag, fighter and callbacks, so whichever of them plays,
    // the events reach the controller under the same fighter.
    for (eng::Armature* arm : {a, card}) {
        if (!arm) continue;
        arm->setPosition(m_slots[slot]);
        if (!boss) {
            for (const char* bone : {"card", "card_1", "card_2", "card_3"})
                changeCardBg(arm, bone, fighter->getQuality());
            changeCardBg(arm, "andvance", static_cast<int>(fighter->m_grade));
        }
        changeCardBg(arm, "star", fighter->m_star);
        arm->setTag(slot + kFighterTagBase);
        arm->setUserData(fighter);
        arm->getAnimation()->setMovementEventCallFunc(
            [this, fighter](eng::Armature*, eng::MovementEventType type, const std::string& movement) {
                // Only the end of a movement is passed on; the other movement events are dropped.
                if (type == eng::MovementEventType::COMPLETE) onFighterMovementComplete(fighter, movement);
            });
        arm->getAnimation()->setFrameEventCallFunc(
            [this, fighter](eng::Bone*, const std::string& payload, int, int) {
                onFighterFrameEvent(fighter, payload);
            });
        layer->addChild(arm, fighter->m_seat + 1);
    }
    a->setName("fighter" + std::to_string(slot));
    // Side 1 faces the other way. Only the body is mirrored, so the card's picture is not flipped.
    if (fighter->m_side == 1) a->setScaleX(-1.0f);
    if (card) {
        card->setName("card" + std::to_string(slot));
        // The card shows only while its fighter plays its card movement.
        card->setVisible(false);
    }
    Display d;
    d.fighter = fighter;
    d.armature = a;
    d.card = card;
    d.slot = slot;
    d.hpBar = CHpProgress::create(slot > 2 ? 1 : 0);
    if (d.hpBar) {
        d.hpBar->setPosition(m_slots[slot] + eng::Vec2(slot > 2 ? kHpBarDx : -kHpBarDx, kHpBarDy));
        d.hpBar->setName("hp" + std::to_string(slot));
        // A maximum of zero or less counts as 1 to avoid a division by zero.
        int max = fighter->m_maxHp > 0 ? fighter->m_maxHp : 1;
        d.hpBar->setPercentage(fighter->getCurHp() * 100 / max, false);
        d.hpBar->setVisible(hpVisible);
        // Starting from the current HP keeps the first refreshHpBars from showing a number for HP
        // the fighter already had.
        d.shownHp = fighter->getCurHp();
        layer->addChild(d.hpBar, fighter->m_seat + 2);
    }
    if (boss) {
        if ((d.light = loadArmature(this, kBossLightFile, kBossLight, record))) {
            d.light->setName(kBossLight);
            d.light->setPosition(m_slots[slot]);
            // Depth 0 puts the light behind the body and card, which stand at seat + 1.
            layer->addChild(d.light, 0);
            d.light->getAnimation()->playWithIndex(0, -1, -1);
        }
    }
    // The entry must be in the list before the status tip is added: setTouchBuff makes the same
    // call and then expects to find the tip's widget in the entry.
    m_displays.push_back(d);
    addStatusTip(fighter, a);
}

eng::Armature* FightScene::cardOf(const CCharacterData* fighter) const {
    for (const Display& d : m_displays)
        if (d.fighter == fighter) return d.card;
    return nullptr;
}

// Body and card always share one depth. The HP bar is left out and keeps its own, one above the
// resting depth.
void FightScene::setZOrder(const CCharacterData* fighter, int z) {
    for (Display& d : m_displays) {
        if (d.fighter != fighter) continue;
        d.armature->setLocalZOrder(z);
        if (d.card) d.card->setLocalZOrder(z);
    }
}

// Stacks the fighter's icons at its bar. k counts only this fighter's entries that have an icon,
// so the stack has no gaps, and it follows the order of m_shownBuffs. Call it again after the bar
// moves.
void FightScene::updateBuffIconPosition(const CCharacterData* fighter) {
    CHpProgress* bar = hpBarOf(fighter);
    if (!bar) return;
    int k = 0;
    for (const ShownBuff& s : m_shownBuffs) {
        if (s.fighter != fighter || !s.icon) continue;
        s.icon->setPosition(
            eng::Vec2(bar->getPositionX(),
                      BattleEffectRules::buffIconY(bar->getPositionY(), bar->getContentSize().height,
                                                   s.icon->getContentSize().height, k)));
        ++k;
    }
}

// Moves every part of a display to another slot at once, without a walk. The fighter's seat must
// already be the new one, because the depths are taken from it.
void FightScene::moveToSlot(Display& d, int slot) {
    // The shift is taken between the two slots before d.slot is overwritten. The touch widget and
    // the light rely on it alone and so keep their offset from the slot.
    eng::Vec2 by = m_slots[slot] - m_slots[d.slot];
    d.slot = slot;
    for (eng::Node* n : {static_cast<eng::Node*>(d.armature), static_cast<eng::Node*>(d.card),
                         static_cast<eng::Node*>(d.hpBar), static_cast<eng::Node*>(d.touch),
                         static_cast<eng::Node*>(d.light)}) {
        if (!n) continue;
        n->stopActionByTag(kWalkTag);
        n->setPosition(n->getPosition() + by);
        if (n != d.hpBar && n != d.touch && n != d.light) n->setTag(slot + kFighterTagBase);
    }
    // Body and card may have been stopped halfway through a walk, where the shift alone would
    // leave them beside the slot, so they are set to it exactly.
    if (d.armature) d.armature->setPosition(m_slots[slot]);
    if (d.card) d.card->setPosition(m_slots[slot]);
    if (d.hpBar) d.hpBar->setPosition(m_slots[slot] + eng::Vec2(slot > 2 ? kHpBarDx : -kHpBarDx, kHpBarDy));
    setZOrder(d.fighter, d.fighter->m_seat + 1);
    if (d.hpBar) d.hpBar->setLocalZOrder(d.fighter->m_seat + 2);
    updateBuffIconPosition(d.fighter);
}

// Going out, the fighter heads for its first target and rises above the others; coming back, it
// heads for its own slot and drops to its resting depth only on arrival.
void FightScene::walk(CCharacterData* fighter, bool out) {
    for (Display& d : m_displays) {
        if (d.fighter != fighter) continue;
        eng::Vec2 to = m_slots[d.slot];
        if (out) {
            CCharacterData* target = fighter->m_targets.empty() ? nullptr : fighter->m_targets[0];
            eng::Armature* at = armatureOf(target);
            // Also covers an empty target list: armatureOf finds nothing for null, so target is
            // not null when its side is read below.
            if (!at) return;
            // The attacker stops on the side facing its own line. A side 1 target at x 700 is met
            // at 590, a side 0 target at x 200 at 310.
            to = at->getPosition() + eng::Vec2(target->m_side == 1 ? -kWalkStop : kWalkStop, 0);
            setZOrder(fighter, kAttackerZ);
        }
        // Both walk together, though only one is visible, so that a switch between body and card
        // in play does not make the fighter jump.
        for (eng::Node* n : {static_cast<eng::Node*>(d.armature), static_cast<eng::Node*>(d.card)}) {
            if (!n) continue;
            n->stopActionByTag(kWalkTag);
            eng::Action* move =
                out ? static_cast<eng::Action*>(eng::MoveTo::create(kWalkSeconds, to))
                    : eng::Sequence::createWithTwoActions(eng::MoveTo::create(kWalkSeconds, to),
                                                          eng::CallFunc::create([this, fighter] {
                                                              setZOrder(fighter, fighter->m_seat + 1);
                                                          }));
            move->setTag(kWalkTag);
            n->runAction(move);
        }
        return;
    }
}

// The controller works with movement codes, so the name is translated here. Without a controller
// the event is dropped.
void FightScene::onFighterMovementComplete(CCharacterData* fighter, const std::string& movement) {
    if (m_controller) m_controller->onMovementComplete(fighter, movementCode(movement));
}

// Takes all parts of the display off the layer and erases its entry, which makes references into
// m_displays invalid. A fighter without a display is ignored.
void FightScene::removeDisplay(const CCharacterData* fighter) {
    for (size_t i = 0; i < m_displays.size(); ++i) {
        if (m_displays[i].fighter != fighter) continue;
        // Its buff icons go with it (its bones go with its armature).
        for (size_t b = m_shownBuffs.size(); b-- > 0;) {
            if (m_shownBuffs[b].fighter != fighter) continue;
            if (m_shownBuffs[b].icon) m_shownBuffs[b].icon->removeFromParent();
            m_shownBuffs.erase(m_shownBuffs.begin() + static_cast<std::ptrdiff_t>(b));
        }
        if (eng::ui::Widget* touch = m_displays[i].touch) {
            touch->removeFromParent();
            m_statusTips.erase(
                std::remove_if(m_statusTips.begin(), m_statusTips.end(),
                               [touch](const eng::RefPtr<TouchTip>& t) { return t->getWidget() == touch; }),
                m_statusTips.end());
        }
        m_displays[i].armature->removeFromParent();
        if (m_displays[i].card) m_displays[i].card->removeFromParent();
        if (m_displays[i].light) m_displays[i].light->removeFromParent();
        if (m_displays[i].hpBar) m_displays[i].hpBar->removeFromParent();
        // Erased last, since the steps above still read the entry, and the loop ends here because
        // the later entries have moved down.
        m_displays.erase(m_displays.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// Brings the displays in line with the teams in three steps: fighters that left go, new ones are
// added, and those with a changed seat move. It can be called again at any time, since a display
// that already fits is not touched.
void FightScene::placeFighters() {
    if (!m_controller) return;
    // Fighters that left the line (an earlier wave's enemies) leave the screen.
    for (size_t i = m_displays.size(); i-- > 0;) {
        Display& d = m_displays[i];
        const auto& line = m_controller->team(d.fighter->m_side).m_roles;
        if (std::find(line.begin(), line.end(), d.fighter) != line.end()) continue;
        // The assist is not in m_roles but still belongs to its team, so its display stays.
        if (m_controller->team(d.fighter->m_side).m_assist == d.fighter) continue;
        // d refers to an erased entry after this call and must not be used again in this round.
        removeDisplay(d.fighter);
    }
    for (int side = 0; side < 2; ++side)
        for (CCharacterData* f : m_controller->team(side).m_roles)
            if (!armatureOf(f)) addRoleArmature(f, slotOf(f), true);
    // A line shuffle gave fighters new seats: their displays take the new slots.
    for (Display& d : m_displays)
        if (slotOf(d.fighter) != d.slot && (d.fighter->m_heroId < static_cast<unsigned>(kBossHeroId)))
            moveToSlot(d, slotOf(d.fighter));
}

// Only gains need a sign added, as %d already writes the minus: 12 gives "+12", -7 gives "-7" and
// 0 gives "0".
std::string FightScene::hpEffectText(int value) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%s%d", value > 0 ? "+" : "", value);
    return buf;
}

// Shows one floating number near the fighter, which removes itself when its animation ends. kind
// picks the font from g_strDamageFonts, so a value outside that table is refused along with a
// fighter that has no display.
void FightScene::addHpEffect(const CCharacterData* fighter, int value, int kind) {
    eng::ui::Widget* layer = find("cardlayer");
    eng::Armature* a = armatureOf(fighter);
    if (!layer || !a || kind < 0 || kind >= battlenames::HpKinds) return;
    auto* view = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kHpNumberLayout));
    if (!view) return;
    view->setTag(kHpNumberTag);
    view->setName("hp_number");
    if (auto* label = eng::ui::Helper::seekByName<eng::ui::TextBMFont*>(view, "BitmapLabel_1")) {
        label->setFntFile(battlenames::g_strDamageFonts[kind]);
        label->setString(hpEffectText(value));
    }
    // Numbers scatter a little (the display's own draws, never the battle's sequence).
    float x =
        a->getPositionX() - view->getContentSize().width / 2 - 20 + static_cast<float>(Tools::getRand(40));
    float y = a->getPositionY() - 20 + static_cast<float>(Tools::getRand(40));
    view->setPosition(eng::Vec2(x, y));
    view->setRotation(static_cast<float>(Tools::getRand(20) - 10));
    layer->addChild(view, kHpNumberZ);
    eng::ui::ActionTimeline* timeline = eng::ui::LayoutReader::createTimeline(kHpNumberLayout);
    // Without a timeline no end callback would come, so the number is removed right away instead
    // of staying on screen.
    if (!timeline) {
        view->runAction(eng::RemoveSelf::create());
        return;
    }
    view->runAction(timeline);
    // The view runs the timeline that makes this call, so it leaves through an action of its own
    // rather than being removed inside the callback. The callback is set before play so that the
    // end is not missed.
    timeline->setAnimationEndCallFunc("Animation2", [view] { view->runAction(eng::RemoveSelf::create()); });
    timeline->play("Animation2", false);
    if (kind == battlenames::HpPoison) {
        if (eng::Armature* mark =
                addArmEffect("ui_hurt_view", a->getPosition() + eng::Vec2(0, 100), 1.0f, -1, 0))
            mark->setLocalZOrder(1001);
    }
}

// Chooses the look of an HP change, and the first match wins: healing, poison, critical, block,
// then plain damage. A loss that is both critical and blocked therefore shows as critical.
int FightScene::hpKindOf(const CCharacterData* fighter, int delta) const {
    if (delta > 0) return battlenames::HpHealing;
    CCharacterData* actor = m_controller ? m_controller->actor() : nullptr;
    int v = 0;
    // Poison bites the actor as its action starts, before it strikes anyone.
    if (actor == fighter && m_controller->mainState() != StateCardPlayed && fighter->isPoisoning(v))
        return battlenames::HpPoison;
    // A blow of the skill running now: its flags say how it landed.
    bool struck = false;
    // Looks for the fighter among the targets of everyone who is not idle, on both sides. Unless
    // it is found there, its hit flags are not consulted and the loss counts as plain damage.
    for (int side = 0; side < 2 && m_controller && !struck; ++side)
        for (CCharacterData* f : m_controller->team(side).m_roles)
            if (f->m_state != RolesActionIdle)
                for (CCharacterData* t : f->m_targets) struck = struck || t == fighter;
    if (struck && fighter->m_bHit && fighter->m_bCritical) return battlenames::HpCritical;
    if (struck && fighter->m_bHit && fighter->m_bBlocked) return battlenames::HpBlock;
    return battlenames::HpDamage;
}

// Adds or removes the status tip of a fighter on screen. Asking for the state it already has
// changes nothing.
void FightScene::setTouchBuff(CCharacterData* fighter, bool on) {
    for (Display& d : m_displays) {
        if (d.fighter != fighter) continue;
        if (on && !d.touch) {
            addStatusTip(fighter, d.armature);
            if (d.touch) d.touch->setPosition(m_slots[d.slot]);
        } else if (!on && d.touch) {
            eng::ui::Widget* touch = d.touch;
            // The entry lets go of the widget first, so the display no longer points to it once it
            // is removed.
            d.touch = nullptr;
            m_statusTips.erase(
                std::remove_if(m_statusTips.begin(), m_statusTips.end(),
                               [touch](const eng::RefPtr<TouchTip>& t) { return t->getWidget() == touch; }),
                m_statusTips.end());
            touch->runAction(eng::RemoveSelf::create());
        }
        return;
    }
}

// Compares the HP on screen with the fighters' own and shows what changed since the last call.
// Several changes between two calls appear as one number with their sum.
void FightScene::refreshHpBars() {
    // A fallen fighter's buffs are gone: its status tip goes with them, and comes back with it.
    for (size_t i = 0; i < m_displays.size(); ++i) {
        Display& d = m_displays[i];
        // A living fighter should have a tip and a dead one none. Both sides are equal when that
        // already holds: dead without a tip, or alive with one.
        if (d.fighter->isDead() == (d.touch == nullptr)) continue;
        setTouchBuff(d.fighter, !d.fighter->isDead());
    }
    for (Display& d : m_displays) {
        int now = d.fighter->getCurHp();
        if (now != d.shownHp) {
            // Only the step from above zero to zero or below counts as a fall, so a fighter that
            // stays down does not trigger the check again.
            if (d.shownHp > 0 && now <= 0) checkFinalBlow(d.fighter->m_side);
            addHpEffect(d.fighter, now - d.shownHp, hpKindOf(d.fighter, now - d.shownHp));
            // The raw value is kept, while the bar below stops at zero: going from 20 to -5 shows
            // -25 with the bar at 0.
            d.shownHp = now;
        }
        if (!d.hpBar) continue;
        int max = d.fighter->m_maxHp > 0 ? d.fighter->m_maxHp : 1;
        int hp = std::max(now, 0);
        // The product is taken in 64 bits, because 100 times an HP above 21,474,836 does not fit
        // an int. The division rounds down: 50 of 120 gives 41.
        int percent = static_cast<int>(static_cast<long long>(hp) * 100 / max);
        if (percent != d.hpBar->percentage()) d.hpBar->setPercentage(percent, true);
    }
}

bool FightScene::play(CCharacterData* fighter, FighterMovement movement, int loop) {
    return play(fighter, movementName(movement), loop);
}

// Plays a movement and shows whichever of body and card it runs on. A fighter without a display is
// given one first. It returns false when there is still no body or the animation refuses the
// movement, and then visibility, walk and effect stay as they were.
bool FightScene::play(CCharacterData* fighter, const std::string& movement, int loop) {
    if (!fighter) return false;
    eng::Armature* a = armatureOf(fighter);
    if (!a) {
        addRoleArmature(fighter, slotOf(fighter), true);
        a = armatureOf(fighter);
    }
    if (!a) return false;
    // The card movement plays on the fighter's card when the card has it; all others on the body.
    eng::Armature* card = cardOf(fighter);
    bool onCard = movement == "skill-1" && card && card->getArmatureData()->findMovement(movement);
    eng::Armature* on = onCard ? card : a;
    if (!on->getAnimation()->play(movement, -1, loop)) return false;
    a->setVisible(!onCard);
    if (card) card->setVisible(onCard);
    // An attacker walks up to its target, and back home after its blow.
    if (movement == "move") walk(fighter, fighter->m_state != kReturningState);
    const CSkill* skill = fighter->getDoingSkill();
    // The effect belongs to the movement of the skill itself, so other movements played during
    // that skill do not start it.
    if (skill && movement == skill->m_action) addCardLayerEffect(fighter, static_cast<int>(skill->m_id));
    return true;
}

// The skill id selects the picture on three bones: 3045 gives index 0 and 3047 gives index 2.
// Skills outside the range return null and show nothing.
eng::Armature* FightScene::addCardLayerEffect(CCharacterData* fighter, int skillId) {
    if (skillId < kCardLayerFirstSkill || skillId > kCardLayerLastSkill) return nullptr;
    eng::ui::Widget* layer = find("cardlayer");
    if (!layer) return nullptr;
    eng::Size size = layer->getContentSize();
    eng::Armature* a =
        playOnce(kCardLayerEffect, layer, eng::Vec2(size.width / 2, size.height / 2), kEffectZ);
    if (!a) return nullptr;
    a->setTag(kCardLayerTag);
    a->setUserData(fighter);
    for (const char* bone : {"b2027-1w", "b2027-2w", "b2027-3w"})
        changeCardBg(a, bone, skillId - kCardLayerFirstSkill);
    // Started from the beginning once the pictures are chosen.
    a->getAnimation()->playWithIndex(0, -1, 0);
    m_seen.saw(BattleSightings::HitEffects);
    return a;
}

// Plays the knock-out once the whole side is down, including its assist. It is skipped in story
// mode, and showsKnockOut decides by the winning side, 1 - side, and the wave.
void FightScene::checkFinalBlow(int side) {
    if (m_knockOutShown || !m_controller || m_mode == FightModeStory) return;
    const __CBattleTeam& team = m_controller->team(side);
    for (CCharacterData* f : team.m_roles)
        if (f && !f->isDead()) return;
    if (team.m_assist && !team.m_assist->isDead()) return;
    if (!BattleEffectRules::showsKnockOut(1 - side, m_controller->wave(), m_controller->waveCount())) return;
    // Set before the delay, so that a second fall in the same refresh cannot start another
    // knock-out.
    m_knockOutShown = true;
    setTimeScale(0.2f);
    runAction(eng::Sequence::createWithTwoActions(
        eng::DelayTime::create(0.3f), eng::CallFunc::create([this] {
            // Normal speed comes back first, ahead of the early returns below, so a missing
            // armature file cannot leave the fight in slow motion.
            setTimeScale(1.0f);
            playSound("sound/KO4.mp3");
            std::string file = std::string(kKnockOut) + ".csb";
            eng::ArmatureDataManager* m = eng::ArmatureDataManager::getInstance();
            if (!eng::FileUtils::getInstance()->isFileExist(file + ".json")) return;
            if (!m->isArmatureFileLoaded(file)) {
                if (!m->addArmatureFileInfo(file)) return;
                addArmResNames(file);
            }
            if (eng::Armature* ko = eng::Armature::create(kKnockOut)) {
                ko->setName(kKnockOut);
                ko->setPosition(
                    eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
                m_root->addChild(ko, kKnockOutZ);
                m_seen.saw(BattleSightings::KnockOuts);
                ko->getAnimation()->playWithIndex(0, -1, -1);
            }
        })));
}
