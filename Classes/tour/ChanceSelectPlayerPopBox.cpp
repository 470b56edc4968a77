/*
 * Lets the player pick heroes for a chance card, sends the choice and reacts to the reply. After
 * init(), setMode() fills m_candidates from the roster and the tour record, sorts them and adds
 * one grid cell for each in the same order. A pick is therefore one index that fits both
 * m_candidates and the grid, and m_picked keeps these in picking order for the slots, the command
 * and the effect. Touches on cells and slot icons change m_picked. Confirm passes through
 * TourRules to send(); a successful reply goes through useSuccess() to useOver(), a failed one
 * just closes the box.
 */
#include "Classes/tour/ChanceSelectPlayerPopBox.h"

#include <algorithm>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroTour.h"
#include "Classes/shell/GameApp.h"
#include "Classes/tour/TourRules.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;
using tw::Kro::KroNetworkServiceEvent;

namespace {
const int kToastTenths = 15;
const char* const kUsedText = g_strMessages[13];
const char* const kPickFormat = g_strMessages[12];
const char* const kNotFullQuestion = g_strMessages[28];
}  // namespace

ChanceSelectPlayerPopBox* ChanceSelectPlayerPopBox::create() {
    auto* box = new ChanceSelectPlayerPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool ChanceSelectPlayerPopBox::init() {
    if (!PopBox::init()) return false;
    setName("ChanceSelectPlayerPopbox");
    // Never added to the box itself: it is the pattern that toggle() clones for each picked cell,
    // and the RefPtr keeps it alive meanwhile.
    m_mark = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kMarkLayout));
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root || !m_mark) return false;
    addChild(m_root);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_bg"));
    if (Widget* confirm = Helper::seekWidgetByName(m_root, "Button_confirm"))
        confirm->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    if (Widget* cancel = Helper::seekWidgetByName(m_root, "Button_cacel")) registerBtnClose(cancel);
    m_grid = FTableView::create();
    Widget* panel = Helper::seekWidgetByName(m_root, "Panel_17");
    if (!m_grid || !panel) return false;
    m_grid->setName(kGridName);
    m_grid->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    // Sized as a share of its parent, 1.0 by 1.0, so the grid fills the panel whatever the layout
    // makes of it.
    m_grid->setSizeType(Widget::SizeType::PERCENT);
    m_grid->setSizePercent(eng::Vec2(1.0f, 1.0f));
    m_grid->setItemsMargin(eng::Vec2(10, 5));
    m_grid->setBounceEnabled(true);
    panel->addChild(m_grid.get());
    ScrollBar::create(m_grid.get());
    m_grid->addEventListener([this](eng::Ref* s, FTableViewEventType t) { onFTableViewTouchListener(s, t); });
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent& event) { onUpdate(event); },
                         {KroNetworkServiceEvent::EventTypeTourUseChanceCard});
    return true;
}

// The bus callback captures this, so the listener must not outlive the box. The heal effect's data
// is dropped here and not in useOver(), which can run inside an effect's own completion callback.
ChanceSelectPlayerPopBox::~ChanceSelectPlayerPopBox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kReviveArmatureFile);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kHealArmatureFile);
}

// Starts over for a card kind. Cells, picks and candidates are cleared together because the picks
// are indices into the other two. Without a handler or a tour record there are no candidates and
// the grid stays empty.
void ChanceSelectPlayerPopBox::setMode(unsigned kind) {
    m_grid->removeAllItems();
    m_picked.clear();
    m_candidates.clear();
    m_kind = kind;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTourInfo* tour = handler ? handler->getTourInfo().Get() : nullptr;
    Characters::List owned;
    if (Characters* roster = Characters::getInstance()) roster->getHasCharacters(owned, -2);
    for (const tw::Ref<CharacterItem>& entry : owned) {
        if (!entry || !tour) continue;
        for (const tw::Ref<tw::Kro::KroTourCharacter>& t : tour->ownHeroes) {
            // Only heroes that are both in the roster and in the tour with hp left become
            // candidates. The break below ends the search at the first match, so a roster entry
            // yields at most one candidate.
            if (!t || t->characterId != entry->m_heroId || t->hp == 0) continue;
            // The roster's own entry keeps its figures: the tour's hp go on a copy.
            tw::Ref<CharacterItem> copy = CharacterItem::create();
            copy->clonePro(entry.Get());
            copy->m_maxHp = static_cast<int>(t->maxHp);
            copy->setCurHp(static_cast<int>(t->hp));
            m_candidates.push_back(copy);
            break;
        }
    }
    // Must come before the cells are made: cell 0 has to show candidate 0, and so on. The limit
    // also waits until here because pickLimit() is given the final number of candidates.
    sortChars(1);
    m_limit = TourRules::pickLimit(kind, m_candidates.size());
    for (const tw::Ref<CharacterItem>& hero : m_candidates) {
        // Each icon stands in a cell of the icon's size, which takes the grid's touches.
        Widget* cell = Widget::create();
        cell->setContentSize(eng::Size(kCellSize, kCellSize));
        cell->setAnchorPoint(eng::Vec2(0, 0));
        cell->setTouchEnabled(true);
        if (RoleIconLayer* icon = RoleIconLayer::create(hero.Get())) {
            icon->showHp(true);
            icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            icon->setPosition(eng::Vec2(kCellSize / 2, kCellSize / 2));
            cell->addChild(icon);
        }
        m_grid->pushBackCustomItem(cell);
    }
    resetSelectView();
}

// Sorts by the share of hp left. It moves m_candidates only, not the cells or m_picked, so calling
// it once the grid is filled would make the indices point at other heroes. Negative hp is raised
// to 0 first, since -1 cast to uint32_t would become 4294967295.
void ChanceSelectPlayerPopBox::sortChars(int order) {
    TourRules::sortByHp(m_candidates, order, [](const tw::Ref<CharacterItem>& h) {
        return TourRules::hpPercent(static_cast<uint32_t>(std::max(h->getCurHp(), 0)),
                                    static_cast<uint32_t>(std::max(h->m_maxHp, 0)));
    });
}

void ChanceSelectPlayerPopBox::onFTableViewTouchListener(eng::Ref*, FTableViewEventType type) {
    if (type != FTableViewEventType::ITEM_TOUCH_ENDED) return;
    toggle(m_grid->getCurSelectedIndex());
}

// The mark on a cell tells whether it is picked, so mark and m_picked must change together. With a
// limit of 2 and picks {4, 1}, touching 3 adds nothing; touching 4 leaves {1}, and touching 3 then
// gives {1, 3}. An index without a cell is ignored.
void ChanceSelectPlayerPopBox::toggle(int index) {
    Widget* item = m_grid->getItem(index);
    if (!item) return;
    if (item->getChildByName(kMarkName)) {
        unpick(index);
    } else if (static_cast<int>(m_picked.size()) < m_limit) {
        Widget* mark = m_mark->clone();
        mark->setName(kMarkName);
        mark->setAnchorPoint(eng::Vec2(1, 0));
        mark->setPosition(eng::Vec2(item->getContentSize().width, 0));
        item->addChild(mark);
        m_picked.push_back(index);
    }
    resetSelectView();
}

// Takes away the mark and the index; the other picks keep their order, and an index that is not
// picked changes nothing. The slots are not redrawn here: toggle() does so at once, a slot touch
// only later.
void ChanceSelectPlayerPopBox::unpick(int index) {
    if (Widget* item = m_grid->getItem(index))
        if (eng::Node* mark = item->getChildByName(kMarkName)) mark->removeFromParent();
    m_picked.erase(std::remove(m_picked.begin(), m_picked.end(), index), m_picked.end());
}

// Redraws the slots from m_picked. A limit of 1 uses slot 1 alone, otherwise slots 0 to 2 are
// used. With limit 1 and picks {4}, slot 1 shows candidate 4; with limit 2 and picks {4, 1}, slots
// 0 and 1 show candidates 4 and 1 and slot 2 is empty.
void ChanceSelectPlayerPopBox::resetSelectView() {
    const int first = m_limit == 1 ? 1 : 0;
    const int last = m_limit == 1 ? 1 : 2;
    for (int slot = first; slot <= last; ++slot) {
        Widget* holder = Helper::seekWidgetByName(m_root, Tools::getFormatString("Image_select_%d", slot));
        if (!holder) continue;
        // Removed before the check on the number of picks, so that a slot whose pick is gone ends
        // up empty.
        holder->removeChildByTag(kSlotIconTag);
        const size_t place = static_cast<size_t>(slot - first);
        if (place >= m_picked.size()) continue;
        const int index = m_picked[place];
        RoleIconLayer* icon = RoleIconLayer::create(m_candidates[static_cast<size_t>(index)].Get());
        if (!icon) continue;
        icon->setName("role_icon");
        // Its touch area is the slot's, whatever the icon's own panel measures.
        icon->setContentSize(holder->getContentSize());
        icon->setTag(kSlotIconTag);
        // The candidate index itself is stored in the pointer value, not an address;
        // onButtonTouchEvent() casts it back and must not dereference it.
        icon->setUserData(reinterpret_cast<void*>(static_cast<intptr_t>(index)));
        icon->setTouchEnabled(true);
        icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        const eng::Size s = holder->getContentSize();
        icon->setPosition(eng::Vec2(s.width / 2, s.height / 2));
        icon->addTouchEventListener(
            [this](eng::Ref* sender, Widget::TouchEventType t) { onButtonTouchEvent(sender, t); });
        holder->addChild(icon);
    }
}

// Serves both the slot icons and the confirm button and tells them apart by widget name, so the
// name given in resetSelectView() has to match the one tested here.
void ChanceSelectPlayerPopBox::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    if (widget->getName() == "role_icon") {
        unpick(static_cast<int>(reinterpret_cast<intptr_t>(widget->getUserData())));
        // The slot's icon is the sender: the slots are redrawn once its touch is over.
        runAction(eng::CallFunc::create([this] { resetSelectView(); }));
        return;
    }
    if (widget->getName() != "Button_confirm") return;
    switch (TourRules::confirm(m_kind, m_picked.size(), m_limit)) {
        case TourRules::Confirm::Send:
            send();
            break;
        case TourRules::Confirm::Ask: {
            MessageTipBox* box = MessageTipBox::createQuery(
                kNotFullQuestion, [this](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                    // The picks are read when send() runs, not when the question is put. Any other
                    // answer sends nothing and leaves them as they are.
                    if (e == MessageTipBox::MessageBoxEventConfirm) send();
                    return true;
                });
            if (box) GameApp::getInstance()->showPopBox(box, true);
            break;
        }
        case TourRules::Confirm::Refuse:
            GameApp::getInstance()->showMessage(Tools::getFormatString(kPickFormat, m_limit), kToastTenths);
            break;
    }
}

// Without a handler nothing is sent and the box stays open. After sending it also stays open,
// until the reply arrives in onUpdate().
void ChanceSelectPlayerPopBox::send() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    tw::Ref<tw::Kro::KroGameServerTourUseChanceCardCommand> command(
        new tw::Kro::KroGameServerTourUseChanceCardCommand(handler->m_tourStage, handler->m_tourChosenCard));
    // The command carries hero ids, since the indices mean something only in this box. Picks {4,
    // 1} send the id of candidate 4 first.
    for (int index : m_picked) command->heroes.push_back(m_candidates[static_cast<size_t>(index)]->m_heroId);
    handler->SendCommand(command, true, 1.0f);
}

void ChanceSelectPlayerPopBox::onUpdate(UpdateListenerEvent& event) {
    if (event.type != KroNetworkServiceEvent::EventTypeTourUseChanceCard || !event.data) return;
    auto* net = static_cast<UpdateTypeNetworkEventHandValue&>(event).getEvent();
    // A negative result closes the box without the used message; 0 and above count as success.
    if (net->result < 0) {
        close(false);
        return;
    }
    useSuccess();
}

// Cards without an effect, or an empty choice, finish at once. Otherwise the heal effect is put on
// each picked cell that can be found, and closing is left to its completion callback.
void ChanceSelectPlayerPopBox::useSuccess() {
    if (!TourRules::pickerPlaysEffect(m_kind) || m_picked.empty()) {
        useOver();
        return;
    }
    // Loaded before the loop because the armature is created by name from this data.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kHealArmatureFile);
    bool playing = false;
    for (int index : m_picked) {
        Widget* item = m_grid->getItem(index);
        eng::Armature* effect = item ? eng::Armature::create(kHealArmature) : nullptr;
        if (!effect) continue;
        const eng::Size s = item->getContentSize();
        effect->setPosition(eng::Vec2(s.width / 2, s.height / 2));
        item->addChild(effect);
        effect->getAnimation()->setMovementEventCallFunc(
            [this](eng::Armature*, eng::MovementEventType t, const std::string&) {
                if (t == eng::MovementEventType::COMPLETE) useOver();
            });
        effect->getAnimation()->playWithIndex(0);
        playing = true;
    }
    // If no effect could be created, no completion callback will come, so the box has to be
    // finished here.
    if (!playing) useOver();
}

// The message is shown by the shell, not by this box, and nothing after close() touches a member,
// so it does not depend on the box still being there.
void ChanceSelectPlayerPopBox::useOver() {
    close(false);
    GameApp::getInstance()->showMessage(kUsedText, kToastTenths);
}
