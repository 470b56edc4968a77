/*
 * Plays a roulette draw as a chest opening and shows what came out. A button sends the request and
 * marks the reveal busy; the reply in onUpdate() stores the rewards and starts the chest through
 * openBox(). When the opening movement ends the chest shrinks and onOpen() tells m_reveal, whose
 * steps, polled by a timer, launch the icons one by one, waiting while a hero card is open.
 * restorePanels() then brings the buttons back and ends the draw. m_current is the roulette on
 * show; showing a map roulette already sends a draw.
 */
#include "Classes/recruit/HerosLotteryView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/hero/GetCharacterPopBox.h"
#include "Classes/protocol/KroFriendReplies.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/recruit/RouletteRules.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/pickers/CharacterSelectPopBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
const char* const kDrawOne = "Button_zhaomu1";
const char* const kDrawTen = "Button_zhaomu10";
const char* const kDrawMap = "Button_map_zhaomu";
const char* const kArrowRight = "Image_arrow_right";
const char* const kArrowLeft = "Image_arrow_left";
const char* const kGoldIcon = "common/map-mainbutton-jinbi.png";
const char* const kDiamondIcon = "common/map-mainbutton-zuanshi.png";
const char* const kIconFile = "ui_chouqu_icon.csb";
const char* const kChestFile = "ui_chouqu.csb";
constexpr float kPanelsOut = 0.4f, kPanelsIn = 0.2f, kChestShrink = 0.5f;
constexpr int kChestZ = 10, kIconGlowZ = 1000;
constexpr int kMovementIdle = 0, kMovementOpen = 1, kMovementBurst = 2, kMovementGlow = 3;
// The newbie guide's steps on the popup.
constexpr int kStepFirstDraw = 13, kStepDraw = 15, kStepRevealed = 85, kStepMapRevealed = 18, kStepBack = 86;

void guideStep(int step) {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(step, UiGuide::kFlagAdvance);
}

// The star armature's bones past this name carry the two skins.
const char* const kStarSkinBones = "ui_chouqu_aa_";

// Makes one layer of the chest effect: each call creates a fresh copy of the same armature,
// centred on the chest image, and z decides what covers what. As children of the image the layers
// also follow its scale.
eng::Armature* onChest(Widget* chest, int z) {
    eng::Armature* a = eng::Armature::create(HerosLotteryView::kChest);
    if (!a || !chest) return a;
    a->setPosition(eng::Vec2(chest->getContentSize().width / 2, chest->getContentSize().height / 2));
    chest->addChild(a, z);
    return a;
}

void showBone(eng::Armature* a, const char* bone, int display) {
    if (!a) return;
    if (eng::Bone* b = a->getBone(bone)) b->changeDisplayWithIndex(display, true);
}
}  // namespace

HerosLotteryView* HerosLotteryView::create(const tw::Kro::KroRouletteData* roulette) {
    auto* view = new HerosLotteryView();
    if (!view->init(roulette)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool HerosLotteryView::init(const tw::Kro::KroRouletteData* roulette) {
    if (!roulette || !PopBox::init()) return false;
    setName("HerosLotteryView");
    m_current = *roulette;
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    m_root = root;
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kChestFile);
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kIconFile);
    m_chestImage = widget("Image_baoxiang01");
    MainMenuHosts::attach(MainMenuHosts::HostRoulette, this);
    // The chest sits at z 10 and the star, burst and glow at 0, so those three are drawn behind
    // it. The burst and glow stay hidden until a frame event of the chest brings them out.
    m_chest = onChest(m_chestImage, kChestZ);
    if (m_chest) {
        m_chest->getAnimation()->setMovementEventCallFunc(
            [this](eng::Armature*, eng::MovementEventType t, const std::string& m) {
                onMovementEvent(t, m);
            });
        m_chest->getAnimation()->setFrameEventCallFunc(
            [this](eng::Bone*, const std::string& e, int, int) { onFrameEvent(e); });
        m_chest->getAnimation()->playWithIndex(kMovementIdle, -1, 1);
    }
    if ((m_star = onChest(m_chestImage, 0))) m_star->getAnimation()->play("star");
    if ((m_burst = onChest(m_chestImage, 0))) {
        m_burst->getAnimation()->playWithIndex(kMovementIdle);
        m_burst->setVisible(false);
    }
    if ((m_glow = onChest(m_chestImage, 0))) {
        m_glow->getAnimation()->playWithIndex(kMovementGlow);
        m_glow->setVisible(false);
    }
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    for (const char* name : {kDrawOne, kDrawTen, kDrawMap, "Button_back", "Button_preview", "Button_chongzhi",
                             kArrowRight, kArrowLeft})
        if (Widget* w = widget(name)) w->addTouchEventListener(press);
    schedule([this](float dt) { onOpenUpdate(dt); }, "reveal");
    schedule([this](float) { resumeFreeLabels(); }, 1.0f, "freeCountdown");
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        auto relay = [](void* target, UpdateListenerEvent& e) {
            static_cast<HerosLotteryView*>(target)->onUpdate(e);
        };
        // A card popup closed without its OK code still ends with its destruction code.
        bus->addListener(this, relay, Ev::EventTypeRoulette, kUpdateHeroCardClosed, kUpdateHeroPopClosed);
    }
    // Needs the armatures above to skin them, and the bus listener in place, since for a map
    // roulette it sends a draw at once whose reply must be caught.
    updateRouletteData(m_current);
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool onlyAsked) { return doGuideStep(step, onlyAsked); });
    return true;
}

// Answers true for the steps this popup owns, and points at the button only when it isn't merely
// asked. Both draw steps, 13 and 15, lead to the single-draw button.
bool HerosLotteryView::doGuideStep(GuideStep* step, bool onlyAsked) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !m_root) return false;
    Widget* target = nullptr;
    switch (guide->getStepType(step)) {
        case kStepBack:
            target = widget("Button_back");
            break;
        case kStepDraw:
        case kStepFirstDraw:
            target = widget(kDrawOne);
            break;
        default:
            return false;
    }
    if (!onlyAsked && target) guide->showStep(step, target);
    return true;
}

HerosLotteryView::~HerosLotteryView() {
    unscheduleAllCallbacks();
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kChestFile);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kIconFile);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    guideStep(kStepBack);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

Widget* HerosLotteryView::widget(const char* name) const { return Helper::seekWidgetByName(m_root, name); }

uint64_t HerosLotteryView::countdown() const {
    static const uint64_t kNone[2] = {0, 0};
    PlayerDatas* player = PlayerDatas::getInstance();
    return recruit::countdownOf(m_current.rouletteType, player ? player->m_barCountdown : kNone);
}

bool HerosLotteryView::isFreeOk() const { return recruit::isFreeOk(m_current, countdown()); }

void HerosLotteryView::setDrawButtonsTouch(bool on) {
    for (const char* name : {kDrawOne, kDrawTen, kDrawMap})
        if (Widget* w = widget(name)) w->setTouchEnabled(on);
}

void HerosLotteryView::setArrows(bool on) {
    for (const char* name : {kArrowRight, kArrowLeft})
        if (Widget* w = widget(name)) {
            w->setVisible(on);
            w->setTouchEnabled(on);
        }
}

// Puts a roulette on show from scratch, for init() and for the arrows. It swaps m_current first,
// since the skin, prices and labels below are all read from it, then returns the chest to its idle
// look: icons gone, burst and glow hidden, scale back to 1 after an earlier shrink.
void HerosLotteryView::updateRouletteData(const tw::Kro::KroRouletteData& roulette) {
    m_current = roulette;
    const uint32_t id = m_current.rouletteType;
    const bool standard = recruit::isStandard(id);
    setArrows(standard);
    if (Widget* w = widget("Panel_bottom")) w->setVisible(standard);
    if (Widget* w = widget("Panel_map")) w->setVisible(!standard);
    auto show = [this](const char* name, bool on) {
        if (Widget* w = widget(name)) w->setVisible(on);
    };
    const bool gold = recruit::isGold(id);
    show("Image_map", !gold && !standard);
    show("Image_zuanshi", !gold && standard);
    show("Image_47", !gold && standard);
    show("Image_jinbi", gold);
    if (standard) {
        for (int i = 0; i < 3; ++i)
            if (auto* icon =
                    dynamic_cast<eng::ui::ImageView*>(widget(("Image_jinbi" + std::to_string(i)).c_str())))
                icon->loadTexture(gold ? kGoldIcon : kDiamondIcon);
    } else {
        NamedWidgets::setText(m_root, "Label_map_cost", std::to_string(recruit::singlePrice(m_current)));
        // Opening a map roulette is its first draw.
        if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
            handler->onReqRoulette(id, 1, false);
    }
    skinChest();
    resumeFreeLabels();
    resumeCostLabels();
    clearIcons();
    if (m_burst) m_burst->setVisible(false);
    if (m_glow) m_glow->setVisible(false);
    if (m_chest) m_chest->getAnimation()->playWithIndex(kMovementIdle, -1, 1);
    if (m_star) m_star->setVisible(true);
    if (m_chestImage) m_chestImage->setScale(1.0f);
    show("Button_preview", standard && !m_current.ids.empty());
}

void HerosLotteryView::skinChest() {
    // Gold takes display 0 and every other roulette display 1. Layer1 has its displays the other
    // way round, so it gets 1 - skin: 1 for gold, 0 for the rest.
    const int skin = recruit::isGold(m_current.rouletteType) ? 0 : 1;
    for (const char* bone : {"contest_rank_box_eft2_4_open", "contest_rank_box_eft2_4", "ui_chouqu_a_1_b"})
        showBone(m_chest, bone, skin);
    showBone(m_chest, "Layer1", 1 - skin);
    showBone(m_glow, "Layer1", 1 - skin);
    if (!m_star) return;
    // The test is plain string order, not a prefix match: ui_chouqu_aa_1 is longer than the
    // constant and sorts after it, while a name starting with s sorts before it and keeps its
    // display. A bone renamed to sort later would be skinned too.
    for (const auto& entry : m_star->getBoneDic())
        if (entry.first > kStarSkinBones) entry.second->changeDisplayWithIndex(skin, true);
}

// Runs every second as well as after each change. The countdown comes from the shared player data
// each time, so no time is counted here; freeLabels() decides what is shown, and the time text is
// written only while its panel is visible.
void HerosLotteryView::resumeFreeLabels() {
    const recruit::FreeLabels l = recruit::freeLabels(m_current, countdown());
    auto show = [this](const char* name, bool on) {
        if (Widget* w = widget(name)) w->setVisible(on);
    };
    show("Panel_free_countdown", l.countdown);
    show("Label_free_over", l.freeOver);
    if (l.countdown) NamedWidgets::setText(m_root, "Label_time", l.countdownText);
    show("Label_39", l.freeNow);
    show("BitmapLabel_46", l.price);
    NamedWidgets::setText(m_root, "BitmapLabel_46", l.priceText);
    show("Panel_free_cout", true);
    NamedWidgets::setText(m_root, "BitmapLabel_48", l.freeCountText);
}

void HerosLotteryView::resumeCostLabels() {
    NamedWidgets::setText(m_root, "BitmapLabel_47", std::to_string(recruit::tenPrice(m_current)));
}

void HerosLotteryView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // Covers every button, the back button and the arrows too: during a reveal a tap could
    // otherwise replace m_current or the rewards while their icons are still being launched.
    if ((handler && handler->isConnecting()) || m_reveal.busy()) return;
    if (type != Widget::TouchEventType::ENDED) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    const std::string name = w->getName();
    const uint32_t id = m_current.rouletteType;
    GameApp* app = GameApp::getInstance();
    if (name == kDrawOne) {
        PlayerDatas* player = PlayerDatas::getInstance();
        // BuyDiamonds offers the purchase and sends nothing, SendFree sends the draw marked as
        // free, and any other outcome sends it unmarked. Missing player data counts as 0 diamonds.
        const recruit::SingleDraw draw =
            recruit::singleDraw(m_current, countdown(), player ? player->m_diamond : 0);
        if (draw == recruit::SingleDraw::BuyDiamonds) {
            if (app) app->queryBuyDiamond(false);
            return;
        }
        // Busy is set before the request goes out, which shuts out a second tap until the reply. A
        // refused reply clears it; after a successful one the draw runs on until restorePanels()
        // ends it.
        m_reveal.setBusy(true);
        guideStep(kStepDraw);
        if (handler) handler->onReqRoulette(id, 1, draw == recruit::SingleDraw::SendFree);
    } else if (name == kDrawTen || name == kDrawMap) {
        m_reveal.setBusy(true);
        if (handler) handler->onReqRoulette(id, name == kDrawTen ? 10 : 1, false);
    } else if (name == kArrowRight || name == kArrowLeft) {
        next();
    } else if (name == "Button_back") {
        close(false);
    } else if (name == "Button_preview") {
        goPreView();
    } else if (name == "Button_chongzhi") {
        if (app) app->jumpView(PlayerDatas::ViewVip, true, false);
    }
}

void HerosLotteryView::onUpdate(UpdateListenerEvent& event) {
    if (event.type == kUpdateHeroCardClosed || event.type == kUpdateHeroPopClosed) {
        // Drops a code that comes when no card is awaited, such as the second of the two when one
        // popup sends both its OK and its destruction code.
        if (!m_reveal.waitingForHero()) return;
        m_reveal.heroPopupClosed();
        if (m_glow) m_glow->setOpacity(255);
        return;
    }
    // Of the events registered in init() only the roulette reply gets this far, which is what
    // makes the cast right. A new event type needs its own branch above.
    auto* reply = static_cast<tw::Kro::KroRouletteEvent*>(static_cast<Ev*>(event.data));
    if (!reply) return;
    if (reply->result != 0) {
        m_reveal.setBusy(false);
        return;
    }
    if (recruit::isStandard(m_current.rouletteType)) {
        recruit::applyDraw(m_current, *reply);
        // The arrows show the list's records: keep the drawn one current there too.
        for (tw::Kro::KroRouletteData& r : m_roulettes)
            if (r.rouletteType == m_current.rouletteType) r = m_current;
        resumeFreeLabels();
        resumeCostLabels();
    }
    m_rewards = reply->rewards;
    m_newFlags = reply->newFlags;
    // launch() checks its index against m_rewards alone and then reads m_newFlags with it, so both
    // must have the same length. Ten rewards with eight flags leave the last two counted as new;
    // surplus flags are cut off.
    m_newFlags.resize(m_rewards.size(), true);
    openBox(static_cast<int>(m_rewards.size()));
}

void HerosLotteryView::clearIcons() {
    for (BagItemIconWidget* icon : m_icons) icon->removeFromParent();
    m_icons.clear();
}

// Clears what the last draw left behind, a chest at half scale with burst and glow showing, then
// starts the opening movement. From here the animation drives the flow: its completion leads on
// through onMovementEvent().
void HerosLotteryView::openBox(int count) {
    clearIcons();
    m_reveal.begin(count);
    // A fade changes only the opacity, so buttons in a faded panel would still take touches
    // without this.
    setDrawButtonsTouch(false);
    setArrows(false);
    for (const char* panel : {"Panel_bottom", "Panel_map"})
        if (Widget* w = widget(panel)) w->runAction(eng::FadeOut::create(kPanelsOut));
    if (m_chestImage) m_chestImage->setScale(1.0f);
    if (m_burst) m_burst->setVisible(false);
    if (m_glow) m_glow->setVisible(false);
    if (m_chest) m_chest->getAnimation()->playWithIndex(kMovementOpen);
    if (m_star) m_star->setVisible(false);
    if (SoundService* sound = SoundService::getInstance())
        sound->playEffect("sound/sound_open_chest1.mp3", false);
}

void HerosLotteryView::onFrameEvent(const std::string& event) {
    // The burst shows at once, but the glow starts at opacity 0, so its movement is already
    // running unseen when onOpen() raises it to 255.
    if (event == "touch_2") {
        if (m_burst) {
            m_burst->setVisible(true);
            m_burst->getAnimation()->playWithIndex(kMovementBurst);
        }
        if (m_glow) {
            m_glow->setOpacity(0);
            m_glow->setVisible(true);
            m_glow->getAnimation()->playWithIndex(kMovementGlow);
        }
    } else if (event == "sound") {
        if (SoundService* sound = SoundService::getInstance())
            sound->playEffect("sound/sound_open_chest2.mp3", false);
    }
}

void HerosLotteryView::onMovementEvent(eng::MovementEventType type, const std::string& movement) {
    // Only the completed opening may go on; the idle movement plays on the same armature, and
    // reacting to it would start a reveal without a draw.
    if (type != eng::MovementEventType::COMPLETE || movement != kChestMovementOpen || !m_chestImage) return;
    m_chestImage->setScale(1.0f);
    // The chest shrinks from 1.0 to 0.5 in half a second, and only then may the icons come out.
    m_chestImage->runAction(eng::Sequence::create(eng::ScaleTo::create(kChestShrink, 0.5f),
                                                  eng::CallFunc::create([this] { onOpen(); }), nullptr));
}

void HerosLotteryView::onOpen() {
    m_reveal.opened();
    if (m_glow) m_glow->setOpacity(255);
}

void HerosLotteryView::onOpenUpdate(float dt) {
    // The sequencer holds the timing and answers with one step per call. After the last launch the
    // panels start to fade in at once, without waiting for that icon to land; Restore brings them
    // back in a call that launches nothing.
    switch (m_reveal.step(dt)) {
        case recruit::RevealSequencer::Step::Launch:
            launch(m_reveal.index());
            if (m_reveal.last()) restorePanels(true);
            break;
        case recruit::RevealSequencer::Step::Restore:
            restorePanels(false);
            break;
        case recruit::RevealSequencer::Step::Wait:
            break;
    }
}

void HerosLotteryView::launch(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_rewards.size() || !m_chestImage) return;
    const tw::Kro::KroMailAttachment& reward = m_rewards[static_cast<size_t>(index)];
    tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(reward);
    BagItemIconWidget* icon = item ? BagItemIconWidget::create(item.Get()) : nullptr;
    Widget* area = widget("Image_5");
    if (!icon || !area) {
        m_reveal.arrived(false);  // nothing to fly: the reveal goes on
        return;
    }
    icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    icon->showCount(true);
    icon->showTouchTip(true);
    const eng::Vec2 chest = m_chestImage->getPosition();
    icon->setPosition(chest);
    icon->setScale(0.1f);
    icon->setRotation(180);
    area->addChild(icon);
    m_icons.push_back(icon);
    const recruit::RevealSpot to =
        recruit::revealTarget(index, static_cast<int>(m_rewards.size()), {chest.x, chest.y},
                              area->getContentSize().width, icon->getContentSize().height);
    // A hero card's popup is made now but shown only on landing, so it travels as the icon's user
    // object. A flag of false means the hero is already owned, and the card is then also given the
    // icon. If no popup can be made, the reward lands like an ordinary item.
    if (item->getItemMainType() == tw::Kro::KroPlayerItemTypeHeroCard) {
        if (GetCharacterPopBox* card = GetCharacterPopBox::create(reward.id)) {
            card->alreadyOwned = !m_newFlags[static_cast<size_t>(index)];
            if (card->alreadyOwned) card->rewardIcon = icon;
            icon->setUserObject(card);
        }
    }
    icon->runAction(eng::Sequence::create(
        eng::Spawn::create(eng::MoveTo::create(kFly, eng::Vec2(to.x, to.y)), eng::ScaleTo::create(kFly, 1.0f),
                           eng::RotateTo::create(kFly, 0), nullptr),
        eng::CallFunc::create([this, icon] { arrived(icon); }), nullptr));
}

void HerosLotteryView::arrived(BagItemIconWidget* icon) {
    if (auto* card = dynamic_cast<GetCharacterPopBox*>(icon->getUserObject())) {
        // Clearing the user object drops the icon's reference, which may be the last, so the card
        // is retained first and released once it has been shown.
        card->retain();
        // From now on the scene alone keeps the card: however it is closed it goes, and its
        // destruction code lets the reveal go on.
        icon->setUserObject(nullptr);
        // Waiting starts before the popup is shown, so that a close code can't come too early and
        // be dropped by onUpdate().
        m_reveal.arrived(true);
        if (GameApp* app = GameApp::getInstance()) app->showPopBox(card, true);
        card->release();
        return;
    }
    const ItemValue* item = icon->getItemValue();
    const ItemBase* base = item ? item->getItem() : nullptr;
    // Quality 2 and up gets a glow, quality 1 none. As a child of the icon it goes when
    // clearIcons() removes the icon.
    if (base && base->m_quality > 1) {
        if (eng::Armature* glow = eng::Armature::create(kIconGlow)) {
            glow->setPosition(eng::Vec2(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
            glow->getAnimation()->playWithIndex(0);
            icon->addChild(glow, kIconGlowZ);
        }
    }
    m_reveal.arrived(false);
}

void HerosLotteryView::restorePanels(bool) {
    for (const char* panel : {"Panel_bottom", "Panel_map"})
        if (Widget* w = widget(panel)) w->runAction(eng::FadeIn::create(kPanelsIn));
    // The draw is over once the panels are back.
    runAction(eng::Sequence::create(
        eng::DelayTime::create(kPanelsIn), eng::CallFunc::create([this] {
            for (int step : {kStepFirstDraw, kStepDraw, kStepRevealed, kStepMapRevealed}) guideStep(step);
            m_reveal.finished();
        }),
        nullptr));
    // Touches come back at once, while m_reveal.finished() comes 0.2 seconds later, after the
    // fade; a tap in between is dropped by onButtonTouchEvent() if the sequencer is still busy.
    setDrawButtonsTouch(true);
    if (recruit::isStandard(m_current.rouletteType)) setArrows(true);
}

// Both arrows lead here, since there is just one other standard roulette to switch to. When the
// list doesn't hold it, the popup stays as it is.
void HerosLotteryView::next() {
    const tw::Kro::KroRouletteData* other = recruit::otherStandard(m_roulettes, m_current);
    if (!other) return;
    const tw::Kro::KroRouletteData copy = *other;
    updateRouletteData(copy);
}

void HerosLotteryView::goPreView() {
    std::vector<recruit::PreviewHero> order;
    // Ids without character data are left out; the others carry their starting star into
    // sortPreview() and later onto the hero shown.
    for (uint32_t id : m_current.ids)
        if (const CCharacterDataBase* d = CCharacterDataBase::getCharacterBase(static_cast<int>(id)))
            order.push_back({id, static_cast<int>(d->m_startStar)});
    recruit::sortPreview(order);
    m_preview.clear();
    std::vector<CCharacterData*> heroes;
    for (const recruit::PreviewHero& h : order) {
        tw::Ref<CharacterItem> hero = CharacterItem::create();
        if (!hero || !hero->init(CCharacterDataBase::getCharacterBase(static_cast<int>(h.id)))) continue;
        hero->m_star = h.star;
        // The popup is given plain pointers and the local Ref ends with each pass, so m_preview
        // keeps the references. They are let go only when the next preview is built or the view
        // goes.
        m_preview.push_back(hero);
        heroes.push_back(hero.Get());
    }
    CharacterSelectPopBox* box = CharacterSelectPopBox::create(
        heroes, [](CCharacterData*) {}, 0);
    if (!box) return;
    box->showLevel(false);
    box->showTipsInfo(true);
    if (GameApp* app = GameApp::getInstance()) app->showPopBox(box, true);
}
