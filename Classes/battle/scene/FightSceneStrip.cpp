// The card strip on screen: the container under "bottom", a card sprite per deck position near the
// front, the touch layer, and each frame's layout from the strip's state (CardStrip).
#include <algorithm>

#include "Classes/battle/scene/BattleNames.h"
#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/battle/scene/FightScene.h"
#include "Classes/data/CSkill.h"
#include "framework/core/Log.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/input/Touch.h"

namespace {
// Draws the hand of cards from the numbers kept in m_strip and turns touches into swipes, lifts
// and plays. initScroll builds the container and touch layer once and deals the first cards;
// refreshStrip tops them up as the battle uses them. Touch handlers change m_strip, and
// updateStrip reads it each frame to move, fade and grey the sprites. m_cards is indexed by deck
// position and may hold nulls, so each use tests the entry. onStateEntered ties this to the
// battle's states, ending rolls, setting the glow and marking the strip for a new deal.
constexpr float kContainerWidth = 640.0f;
constexpr float kContainerHeight = 370.0f;
constexpr float kSlideDown = 400.0f;
constexpr float kSlideSeconds = 0.3f;
constexpr float kSpringSeconds = 0.3f;
// Depth of the centre card; cards to its right step down from here, so each one lies under the
// card before it.
constexpr int kFrontZ = 1000;
constexpr int kFaceShownAbove = 5;
// Shadow added per card of distance from the centre: 3 cards away gives 75, and from 11 away the
// sum of 275 is capped at 255.
constexpr int kShadowStep = 25;
// Cards from this many places right of the centre are hidden, so the last one shown is 15 places
// on.
constexpr int kVisibleRight = 16;
constexpr int kCardEffectTag = 10000;
}  // namespace

// Null when the index is outside the dealt cards, and also when that deck position has no sprite.
CActionCardSprite* FightScene::centreCard() const {
    int c = m_strip.current();
    return c >= 0 && static_cast<size_t>(c) < m_cards.size() ? m_cards[static_cast<size_t>(c)] : nullptr;
}

void FightScene::createCardEffects() {
    m_cardEffects.clear();
    for (const char* name : battlenames::g_strCardEffectNames) {
        eng::Armature* a = eng::Armature::create(name);
        if (a) {
            a->setTag(kCardEffectTag);
            a->setName(name);
            a->setPosition(eng::Vec2(0, 0));
            a->setVisible(false);
        }
        // A failed animation still takes its place as a null. playActionCardEffect finds an effect
        // by its position, so leaving one out would shift the ones after it to the wrong colour.
        m_cardEffects.emplace_back(a);
    }
}

void FightScene::playActionCardEffect(CActionCardSprite* card) {
    // The animations are shared by the cards, so they must leave the old card before being added
    // to a new one. It also means that a null card or an unknown skill simply ends the glow.
    stopActionCardEffect();
    const CSkill* skill = card ? CSkill::getSkill(card->cardId()) : nullptr;
    if (!skill) return;
    size_t colour = static_cast<size_t>(battlenames::cardColour(skill->m_image.c_str()));
    eng::Size size = card->getContentSize();
    for (size_t k = 0; k < 2; ++k) {
        // Each colour owns two neighbouring entries: colour 2 uses 4 and 5. The first is added at
        // depth 1 and the second at 0, beneath it.
        size_t i = 2 * colour + k;
        eng::Armature* a = i < m_cardEffects.size() ? m_cardEffects[i].get() : nullptr;
        // A package without the glow's animation shows the card without it.
        if (!a) continue;
        a->setPosition(eng::Vec2(size.width / 2, size.height / 2));
        a->setVisible(true);
        card->addChild(a, k == 1 ? 0 : 1);
        a->getAnimation()->playWithIndex(0, -1, 1);
    }
    // Set even when neither animation exists, because the target arrows are up and updateStrip
    // uses this to know there is something to clear.
    m_glowCard = card;
    showTargetArrows(card);
}

// Takes the glow off its card and hides it. m_cardEffects still holds references, so the
// animations live on for the next card. Call it before removing card sprites, since m_glowCard
// points at one and the animations are its children.
void FightScene::stopActionCardEffect() {
    m_glowCard = nullptr;
    clearTargetArrows();
    for (const eng::RefPtr<eng::Armature>& a : m_cardEffects) {
        if (!a) continue;
        a->stopAllActions();
        a->removeFromParent();
        a->setVisible(false);
    }
}

// Can be called again for a new deal: the container, listener and slide-in are made the first time
// alone, while the cards are thrown away and dealt from deck position 0 each time.
void FightScene::initScroll(bool slideIn) {
    int deck = static_cast<int>(m_setup.deck.size());
    m_strip.reset(deck);
    m_nextDeckIndex = 0;
    eng::ui::Widget* bottom = find("bottom");
    if (!m_stripContainer && bottom) {
        m_stripContainer = eng::ui::Widget::create();
        m_stripContainer->setAnchorPoint(eng::Vec2(0, 0));
        m_stripContainer->setPosition(eng::Vec2(0, 0));
        m_stripContainer->setContentSize(eng::Size(kContainerWidth, kContainerHeight));
        m_stripContainer->setName("strip");
        bottom->setVisible(true);
        bottom->addChild(m_stripContainer, 0);
        if (slideIn) {
            eng::Vec2 at = bottom->getPosition();
            // The resting place is read first, then the whole bottom bar drops 400 below it and
            // glides back in 0.3 seconds.
            bottom->setPosition(at - eng::Vec2(0, kSlideDown));
            bottom->runAction(eng::MoveTo::create(kSlideSeconds, at));
        }
        eng::Layer* touchLayer = eng::Layer::create();
        touchLayer->setName("strip_touch");
        m_stripContainer->addChild(touchLayer, kTouchLayerZ);
        auto* listener = eng::EventListenerTouchOneByOne::create();
        // Touches are passed on, so widgets under the strip's layer can still react to them.
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [this, touchLayer](eng::Touch* t, eng::Event*) {
            return onStripTouchBegan(touchLayer->convertToNodeSpace(t->getLocation()));
        };
        listener->onTouchMoved = [this, touchLayer](eng::Touch* t, eng::Event*) {
            onStripTouchMoved(touchLayer->convertToNodeSpace(t->getLocation()));
        };
        listener->onTouchEnded = [this](eng::Touch*, eng::Event*) { onStripTouchEnded(); };
        // A touch the system cancels is ended like a lift; otherwise the strip would go on
        // thinking a finger holds it.
        listener->onTouchCancelled = [this](eng::Touch*, eng::Event*) { onStripTouchEnded(); };
        eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            listener, touchLayer);
    }
    if (!m_stripContainer) return;
    stopActionCardEffect();
    for (CActionCardSprite* c : m_cards)
        if (c) c->removeFromParent();
    m_cards.clear();
    initActionCard(kStripCards);
    updateScrollPage(0, 5);
}

// Deals n + 1 more cards, or as many as the deck has left: from position 0 with n = 5 and a deck
// of 12 it makes positions 0 to 5, and the next call starts at 6. Callers check that
// m_stripContainer exists first.
void FightScene::initActionCard(int n) {
    int deck = static_cast<int>(m_setup.deck.size());
    int end = std::min(m_nextDeckIndex + n + 1, deck);
    for (int i = m_nextDeckIndex; i < end; ++i) {
        int cardId = m_setup.deck[static_cast<size_t>(i)];
        const CSkill* skill = CSkill::getSkill(cardId);
        CActionCardSprite* card =
            skill ? CActionCardSprite::createWithImage(CActionCardSprite::imagePath(skill->m_image))
                  : nullptr;
        if (card) {
            card->setSkillId(cardId, skill);
            float x = m_strip.cardX(i);
            float y = CardStrip::cardY(x);
            card->setPosition(eng::Vec2(x, y));
            card->setScale(CardStrip::cardScale(x));
            card->setRotation(CardStrip::cardAngle(x, y));
            // Earlier cards lie in front at first; updateActionCardPostion sets the depth again
            // around the current centre.
            m_stripContainer->addChild(card, kFrontZ - i);
        } else {
            tw::Log("FightScene: no card for id %d at %d", cardId, i);
        }
        // The index stays the deck position, also for a card that could not be made.
        m_cards.push_back(card);
    }
    // When the deck is already used up, end can be lower than the start, and the maximum keeps the
    // index from going back and dealing a position twice.
    m_nextDeckIndex = std::max(m_nextDeckIndex, end);
}

// The page's grey is set on each sprite, then the layout sets it again by its own test for the
// cards in view, so this first value lasts just for those out of view.
void FightScene::updateScrollPage(int first, int span) {
    m_strip.updatePage(first, span);
    for (size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i])
            m_cards[i]->setGrayMode(m_strip.isGrayInPage(static_cast<int>(i)) ? CActionCardSprite::GrayOn
                                                                              : CActionCardSprite::GrayOff);
    updateActionCardPostion();
}

// Called with the battle's first free card and centre. Topping up deals as far as freeIndex +
// kStripCards, or to the deck's end, and does nothing while enough cards are already dealt.
void FightScene::refreshStrip(int freeIndex, int centreIndex, int pages) {
    if (!m_stripContainer) return;
    // A live battle rebuilt from the server's state deals its strip again from its new deck.
    if (m_rebuildStrip) {
        m_rebuildStrip = false;
        stopActionCardEffect();
        for (CActionCardSprite* card : m_cards)
            if (card) card->removeFromParent();
        m_cards.clear();
        m_nextDeckIndex = 0;
        m_strip.reset(static_cast<int>(m_setup.deck.size()));
    }
    // Cards the battle consumed are topped up from where the strip stopped.
    if (freeIndex + kStripCards >= m_nextDeckIndex) initActionCard(freeIndex + kStripCards - m_nextDeckIndex);
    updateScrollPage(freeIndex, pages);
    // The layout is run again after this, because which cards show and how they overlap depend on
    // the centre.
    m_strip.setCurrent(centreIndex);
    updateActionCardPostion();
}

void FightScene::rollStrip(int steps, float seconds) { m_strip.startRoll(steps, seconds); }

bool FightScene::onStripTouchBegan(const eng::Vec2& p) {
    // While the live link is rebuilt the strip takes no touch at all.
    bool resync = m_controller && m_controller->mainState() == StatePvpResync;
    bool turn = m_controller && m_controller->mainState() == StatePlayerTurn;
    // The strip is told whether it is the player's turn and decides whether to take the touch. Its
    // answer goes back to the listener, and a false means no move or lift follows for this finger.
    return m_strip.touchBegan(p.x, p.y, turn, resync);
}

void FightScene::onStripTouchMoved(const eng::Vec2& p) {
    if (!m_controller || m_controller->mainState() != StatePlayerTurn) return;
    // Read before the move is applied, so the glow is stopped once, on the very move that turns
    // the touch into a swipe.
    bool swiping = m_strip.isDraggingHorizontally();
    m_strip.touchMoveDrag(p.x, p.y);
    // A swipe takes the centre card's glow and arrows away until the strip settles again.
    if (!swiping && m_strip.isDraggingHorizontally()) stopActionCardEffect();
}

void FightScene::onStripTouchEnded() {
    // Both are read before the release is handled, so paging started by it can't change which card
    // is meant.
    int centre = m_strip.current();
    int first = m_strip.first();
    CardStrip::Release r = m_strip.touchUpDrag();
    CActionCardSprite* card = centre >= 0 && static_cast<size_t>(centre) < m_cards.size()
                                  ? m_cards[static_cast<size_t>(centre)]
                                  : nullptr;
    if (r == CardStrip::ReleaseSpringBack && card) {
        card->runAction(eng::EaseSineOut::create(eng::MoveTo::create(
            kSpringSeconds, eng::Vec2(CardStrip::kCentreX, CardStrip::cardY(CardStrip::kCentreX)))));
    } else if (r == CardStrip::ReleasePlay && m_controller) {
        // Set before: the battle takes the card within the call.
        m_playedByTouch = true;
        // The battle counts cards from the strip's first one: centre 7 with first 5 plays number
        // 2. If the battle refuses, the touch mark is taken back so that it doesn't stick to a
        // later card.
        if (!m_controller->playCard(centre - first)) {
            m_playedByTouch = false;
            tw::Log("FightScene: the card at %d was not played", centre);
        }
    }
}

bool FightScene::releaseStripTouch() {
    if (!m_strip.isDraggingHorizontally() && !m_strip.isDraggingVertically()) return false;
    // As the finger's lift would: a swipe pages or settles, a lift plays or springs back. The
    // finger's own later lift finds nothing held.
    onStripTouchEnded();
    return true;
}

// The finger being gone is not enough, since a released swipe may still be paging and a roll may
// still be running.
bool FightScene::isStripAtRest() const {
    return !m_strip.isActive() && !m_strip.isDraggingHorizontally() && !m_strip.isRolling() &&
           m_strip.paging() == CardStrip::PagingIdle;
}

void FightScene::updateActionCardPostion() {
    int c = m_strip.current();
    int n = static_cast<int>(m_cards.size());
    for (int i = 0; i < n; ++i) {
        CActionCardSprite* card = m_cards[static_cast<size_t>(i)];
        if (!card) continue;
        // Two cards left of the centre stay in view: with the centre at 5, positions 3 to 20 are
        // shown and the rest are hidden without being laid out.
        if (i <= c - 3 || i >= c + kVisibleRight) {
            card->setVisible(false);
            continue;
        }
        float x = m_strip.cardX(i);
        float y = getActionCardY(x);
        card->setPosition(eng::Vec2(x, y));
        card->setScale(getActionCardScale(x));
        card->setRotation(getActionCardAngle(eng::Vec2(x, y)));
        // Cards left of the centre go far beneath it, rising towards it. With the centre at 5,
        // positions 3 and 4 get 9 and 10, 5 gets 1000 and 6 gets 999.
        card->setLocalZOrder(i < c ? 11 - (c - i) : kFrontZ - (i - c));
        card->setVisible(true);
        card->setGrayMode(m_strip.isGrayInLayout(i) ? CActionCardSprite::GrayOn : CActionCardSprite::GrayOff);
    }
}

float FightScene::getActionCardY(float x) { return CardStrip::cardY(x); }
float FightScene::getActionCardScale(float x) { return CardStrip::cardScale(x); }
float FightScene::getActionCardAngle(const eng::Vec2& p) { return CardStrip::cardAngle(p.x, p.y); }
int FightScene::getActionCardAlpha(float x) { return CardStrip::faceOpacity(x); }
// One card per full 1000 of power: 3500 gives 3, and no team gives 0. Unlike litBlocks it has no
// upper limit.
int FightScene::getActionCardScrollNum(const __CBattleTeam* team) {
    return team ? team->m_actionPower / 1000 : 0;
}
void FightScene::updateActionCardVisible() {}

void FightScene::updateActionCardShadow() {
    int c = m_strip.current();
    for (int i = std::max(c - 2, 0); i < static_cast<int>(m_cards.size()); ++i) {
        CActionCardSprite* card = m_cards[static_cast<size_t>(i)];
        if (!card) continue;
        card->setShadowAlpha(static_cast<unsigned char>(std::min(255, kShadowStep * std::abs(i - c))));
        if (eng::Node* face = card->face()) {
            // The face fades by where the card stands on screen, and is hidden outright at an
            // opacity of 5 or less. The card itself stays.
            int opacity = getActionCardAlpha(card->getPositionX());
            face->setOpacity(static_cast<uint8_t>(opacity));
            face->setVisible(opacity > kFaceShownAbove);
        }
    }
}

void FightScene::updateStrip(float dt) {
    if (!m_stripContainer) return;
    if (m_strip.isRolling()) {
        if (m_controller && m_controller->mainState() == StateRoll) {
            m_strip.advanceRoll(dt);
        } else {
            // The battle has left the roll state while the strip was still moving, so the roll is
            // ended at the controller's centre instead of running on.
            m_strip.endRoll(m_controller ? m_controller->centreIndex() : m_strip.current());
        }
        updateActionCardPostion();
    }
    if (m_strip.isDraggingHorizontally()) {
        m_strip.followDrag();
        updateActionPower();
    }
    // A lift moves the centre card alone, straight to the finger's offset. Shadows and faces keep
    // their last values meanwhile.
    if (m_strip.isDraggingVertically() && !m_strip.isDraggingHorizontally()) {
        int c = m_strip.current();
        if (c >= 0 && static_cast<size_t>(c) < m_cards.size() && m_cards[static_cast<size_t>(c)])
            m_cards[static_cast<size_t>(c)]->setPosition(
                eng::Vec2(CardStrip::kCentreX + m_strip.offset(),
                          CardStrip::cardY(CardStrip::kCentreX) + m_strip.lift()));
    } else {
        updateActionCardShadow();
    }
    // Runs on after the finger is gone, until paging is idle, so the cards and the blinking blocks
    // follow the strip to its stop.
    if (m_strip.isDraggingHorizontally() || m_strip.paging() != CardStrip::PagingIdle) {
        updateActionCardPostion();
        updateActionPower();
    }
    if (m_strip.updateDragPage()) {
        playActionCardEffect(centreCard());
        // The controller's centre follows the swipe (the guide waits for its card there).
        if (m_controller) m_controller->onStripSettled(m_strip.current());
    }
    // Checked last, so a glow put on earlier in the frame is also removed if a swipe is under way.
    // m_glowCard spares the call when there is nothing to clear.
    if (m_glowCard && m_strip.isDraggingHorizontally()) stopActionCardEffect();
}

void FightScene::onStateEntered(int state) {
    // Entering any state but the roll finishes a roll at once, so the card lookups below work on a
    // strip that already stands at the battle's centre.
    if (state != StateRoll && m_strip.isRolling()) {
        m_strip.endRoll(m_controller ? m_controller->centreIndex() : m_strip.current());
        updateActionCardPostion();
    }
    if (state == StatePlayerTurn || state == StateAutoChoice) {
        // A new choice may start the time's pulse again.
        m_timePulsing = false;
        setActionPower();
    }
    // The card about to be played glows while the player chooses.
    if (state == StatePlayerTurn) {
        playActionCardEffect(centreCard());
    } else if (state == StateCardTaken && m_controller) {
        // The card taken is found by the controller's centre, not the strip's. A position without
        // a sprite passes null on.
        int c = m_controller->centreIndex();
        addCardEffect(c >= 0 && static_cast<size_t>(c) < m_cards.size() ? m_cards[static_cast<size_t>(c)]
                                                                        : nullptr);
    } else if (state == StateRoll) {
        // The glow sits on one card, and would travel away with it as the strip rolls.
        stopActionCardEffect();
    } else if (state == StatePvpResync) {
        // Just marked here; the next refreshStrip throws the old sprites away and deals from the
        // deck held by then.
        m_rebuildStrip = true;
    }
}
