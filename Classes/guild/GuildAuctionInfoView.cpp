/*
 * Shows the guild's auction parcels in a popup and lets the player bid on an item or allot it to a
 * member. A request goes out when the view opens; its answer replaces m_parcels, and timed actions
 * then build one list row per parcel, tagged with the parcel's index. The selection is held as an
 * item key in m_selected, not as a pointer, and is looked up afresh whenever it is needed, so it
 * survives new answers. Bids and allotments are sent as commands, and the view changes its items
 * when the matching event arrives. A per-frame update counts the parcels down, asks again when one
 * runs out and finishes a confirmed allotment.
 */
#include "Classes/guild/GuildAuctionInfoView.h"

#include <algorithm>
#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/ItemBase.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildMemberListView.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRecordListView.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/social/SocialEvents.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/HelpTipPopBox.h"
#include "framework/core/Time.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/RichText.h"

namespace {

using E = tw::Kro::KroNetworkServiceEvent;

constexpr float kRowStep = 0.05f;
// Counted from reload like the row delays, so with more than three parcels the first item is
// selected while later rows are still to be built.
constexpr float kSelectDelay = 0.1f;
constexpr int kOverlayZ = 9998;
constexpr int kOverlayTag = 9998;
constexpr int kOverlayImageTag = 9999;
constexpr int kLargeIconTag = 20;
const eng::Color4B kOverlayColour(36, 34, 52, 136);
constexpr const char* kIconName = "item_icon";
// The buttons that fillDetail enables or disables together, depending on whether the player can
// afford the item's price.
constexpr const char* kPriceButtons[] = {"Button_47", "Button_48", "Button_50", "Button_max"};
// The marker is added beside the icons in their container, not inside an icon, so this order is
// among the icons, while the overlay values are among an icon's children.
constexpr int kMarkerZ = 10000;

// The key of the item an icon stands for, kept on the icon: a later answer replaces the entries.
class AuctionKey : public eng::Ref {
  public:
    explicit AuctionKey(uint32_t k) : key(k) {}
    const uint32_t key;
};

// 0 stands for an icon without a key, just as m_selected 0 stands for no selection.
uint32_t keyOf(const eng::Node* icon) {
    auto* k = dynamic_cast<const AuctionKey*>(icon ? icon->getUserObject() : nullptr);
    return k ? k->key : 0;
}

// Drops the part of a second, so 1999 ms shows as 1 second. Times below 0 become 0 first; cast
// straight to unsigned they would turn into huge values.
std::string timeText(int64_t ms) {
    return Tools::getTimeDownString(static_cast<uint64_t>(ms > 0 ? ms / 1000 : 0));
}

}  // namespace

// Returns null if init fails. On success the view is autoreleased, so the caller has to add it to
// the scene or retain it to keep it.
GuildAuctionInfoView* GuildAuctionInfoView::create() {
    auto* view = new GuildAuctionInfoView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildAuctionInfoView::init() {
    if (!PopBox::init()) return false;
    setName("GuildAuctionInfoView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (eng::ui::Widget* back = CityWidgets::seek(m_root, "Button_back")) registerBtnClose(back);
    m_template = CityWidgets::seek(m_root, "Image_kuang");
    m_list = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_wupin"));
    // The row template and the list are required, as later methods use them without a null check.
    // Other widgets may be absent and are tested where they are used.
    if (!m_template || !m_list) return false;
    // The template stays hidden in the layout; buildRow makes each clone visible again.
    m_template->setVisible(false);
    if (eng::ui::Widget* detail = CityWidgets::seek(m_root, "Image_4")) detail->setVisible(false);
    ScrollBar::create(m_list);
    // These buttons share one handler that tells them apart by name, so renaming one in the layout
    // means changing onButton as well.
    for (const char* name : {"Button_tankuang", "Button_?", "Button_47", "Button_48", "Button_max",
                             "Button_50", "Button_feipei"}) {
        eng::ui::Widget* b = CityWidgets::seek(m_root, name);
        if (!b) continue;
        b->addTouchEventListener([this, b](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(b);
        });
    }
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->addListener(this, [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); },
                         {E::EventTypeGuildAuctionInfo, E::EventTypeGuildAuctionBid,
                          E::EventTypeGuildAuctionAllot, kUpdatePlayerInfo, kUpdateAuctionReceiver});
    }
    // The armature file has to be registered before the marker can be created from it; the
    // destructor removes it again.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kMarkerFile);
    m_marker = eng::Armature::create(kMarker);
    scheduleUpdate();
    // Asked last, when the listener for the answer is already in place.
    ask();
    return true;
}

GuildAuctionInfoView::~GuildAuctionInfoView() {
    // The listener holds a raw pointer to this view, so it must be gone before the view is.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kMarkerFile);
}

void GuildAuctionInfoView::ask() { GuildNet::send(new tw::Kro::KroGameServerGuildAuctionInfoCommand()); }

// A negative balance or a missing player record counts as 0; a cast of -5 to unsigned would give
// over four billion points to bid with.
uint32_t GuildAuctionInfoView::balance() const {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
    const int32_t dkp = record ? record->getCoin(tw::Kro::KroCurrencyGuildPoints) : 0;
    return dkp > 0 ? static_cast<uint32_t>(dkp) : 0;
}

// Finds the selected item again by its key. The pointers lead into m_parcels and hold only until
// that list or the parcel's items change. parcel is written only when an item is found, so callers
// start it at null.
tw::Kro::KroAuctionItem* GuildAuctionInfoView::selectedItem(tw::Kro::KroAuctionInfo** parcel) {
    if (m_selected == 0) return nullptr;
    const GuildRules::AuctionPlace at = GuildRules::findAuctionItem(m_parcels, m_selected);
    if (at.parcel < 0) return nullptr;
    if (parcel) *parcel = m_parcels[at.parcel].Get();
    return &m_parcels[at.parcel]->items[at.entry];
}

// Empties the list and plans the rows anew, 0.05 seconds apart: the first at 0, the second at
// 0.05, the third at 0.1. selectFirst also opens the first item's detail.
void GuildAuctionInfoView::reload(bool selectFirst) {
    m_list->removeAllItems();
    if (eng::ui::Widget* box = CityWidgets::seek(m_root, "Image_dkp_kuang"))
        CityWidgets::setNumber(box, "BitmapLabel_46", balance());
    // Cancels the row builds still waiting from an earlier reload, which would otherwise append
    // their rows to the new list. It also stops other actions run on the view itself.
    stopAllActions();
    for (size_t i = 0; i < m_parcels.size(); ++i) {
        const int index = static_cast<int>(i);
        runAction(
            eng::Sequence::createWithTwoActions(eng::DelayTime::create(kRowStep * index),
                                                eng::CallFunc::create([this, index] { buildRow(index); })));
    }
    if (!selectFirst) return;
    runAction(eng::Sequence::createWithTwoActions(eng::DelayTime::create(kSelectDelay),
                                                  eng::CallFunc::create([this] {
                                                      // Tested when the delay is over, not when it is
                                                      // planned, as the parcels may have changed in
                                                      // between.
                                                      if (!m_parcels.empty() && !m_parcels[0]->items.empty())
                                                          showDetail(m_parcels[0]->items[0].lotId);
                                                  })));
}

void GuildAuctionInfoView::buildRow(int index) {
    // The call comes from a delayed action, so the index is checked against the parcels present
    // now.
    if (index < 0 || index >= static_cast<int>(m_parcels.size())) return;
    const tw::Kro::KroAuctionInfo& parcel = *m_parcels[index];
    eng::ui::Widget* row = m_template->clone();
    row->setVisible(true);
    // The tag ties the row to its parcel: update, reloadSectionItems and allowSuccess all use it
    // as an index into m_parcels.
    row->setTag(index);
    row->setName("section_" + std::to_string(index));
    CityWidgets::setNumber(row, "Label_6", parcel.flagA + 1);
    if (ChapterData* chapter = ChapterData::getChapter(parcel.flagA)) {
        const RowList<CChapterSection>& stages = chapter->m_sections[ChapterData::GuildList];
        // The numbers count from 0, so flagA 2 with flagB 4 is shown as "3-5". If the chapter or
        // stage is unknown, the template's own label texts stay.
        if (parcel.flagB < stages.size()) {
            CityWidgets::setText(row, "Label_2",
                                 std::to_string(parcel.flagA + 1) + "-" + std::to_string(parcel.flagB + 1));
            CityWidgets::setText(row, "Label_3", stages[parcel.flagB]->m_name);
        }
    }
    CityWidgets::setText(row, "Label_4", parcel.mode == 1 ? kAllotted : kAuctioned);
    CityWidgets::setText(row, "Label_shijian", timeText(static_cast<int64_t>(parcel.timeLeftMs)));
    // The row has to be in the list before its icons are filled, because placeMarker, called at
    // the end of that step, searches the rows of m_list.
    m_list->pushBackCustomItem(row);
    reloadSectionItems(row);
}

// Throws away a row's icons and builds them from the parcel's present items, so it can be called
// again after an item changed state or was removed.
void GuildAuctionInfoView::reloadSectionItems(eng::ui::Widget* row) {
    auto* icons = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(row, "ListView_icon"));
    const int index = row ? row->getTag() : -1;
    if (!icons || index < 0 || index >= static_cast<int>(m_parcels.size())) return;
    // Without clipping, parts of an icon or of the marker that reach over the list's edge are
    // still drawn.
    icons->setClippingEnabled(false);
    icons->removeAllItems();
    const tw::Kro::KroAuctionInfo& parcel = *m_parcels[index];
    for (const tw::Kro::KroAuctionItem& item : parcel.items) {
        tw::Ref<ItemValue> value =
            KroNetworkUitls::createItemValue(tw::Kro::KroMailAttachment{item.kind, item.id, item.count});
        BagItemIconWidget* icon = value ? BagItemIconWidget::create(value.Get()) : nullptr;
        // An entry for which no item value or icon can be made is left out of the row; the others
        // are still shown.
        if (!icon) continue;
        icon->showCount(true);
        icon->setTag(index);
        icon->setName(kIconName);
        icon->setTouchEnabled(true);
        // The item's key stands for its entry: a later answer replaces the entries.
        const uint32_t key = item.lotId;
        auto* held = new AuctionKey(key);
        icon->setUserObject(held);
        // Gives back the reference that new started with, so the key object lives as long as the
        // icon holds it.
        held->release();
        // The key is captured by value, since item belongs to a parcel that may be gone by the
        // time the icon is touched.
        icon->addTouchEventListener([this, key](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) showDetail(key);
        });
        // An allotted parcel gets its own overlay whatever the item's state; the bid overlay
        // appears only in the other modes.
        updateBagItem(icon, parcel.mode == 1 ? OverlayAllot : item.state != 0 ? OverlayBid : OverlayNone);
        icons->pushBackCustomItem(icon);
    }
    // The rows are rebuilt after every answer: the marker follows the selected item's new icon.
    placeMarker();
}

// Moves the single marker to the selected item's icon. If nothing is selected or the icon is not
// built yet, the marker stays detached, and the next call tries again.
void GuildAuctionInfoView::placeMarker() {
    if (!m_marker) return;
    m_marker->getAnimation()->stop();
    // A node can have one parent at a time, so the marker is taken off its old place before it is
    // added to the new one.
    if (m_marker->getParent()) m_marker->removeFromParent();
    if (m_selected == 0) return;
    for (eng::ui::Widget* row : m_list->getItems()) {
        auto* icons = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(row, "ListView_icon"));
        if (!icons) continue;
        for (eng::ui::Widget* icon : icons->getItems()) {
            if (keyOf(icon) != m_selected || !icon->getParent()) continue;
            // Icons just added stand where the list puts them only after its layout.
            icons->forceDoLayout();
            m_marker->setPosition(icon->getPosition());
            m_marker->getAnimation()->playWithIndex(0);
            icon->getParent()->addChild(m_marker.get(), kMarkerZ);
            return;
        }
    }
}

// Puts a tint and a picture over an icon. The state is kept as the layer's name: the same state
// leaves the overlay alone, another replaces it. OverlayNone adds nothing and removes nothing,
// which is enough for the freshly built icons it is used on.
void GuildAuctionInfoView::updateBagItem(BagItemIconWidget* icon, unsigned char state) {
    if (!icon || state == OverlayNone) return;
    eng::Node* present = icon->getChildByTag(kOverlayTag);
    if (present && present->getName() == std::to_string(state)) return;
    if (present) present->removeFromParent();
    if (eng::Node* image = icon->getChildByTag(kOverlayImageTag)) image->removeFromParent();
    eng::LayerColor* layer =
        eng::LayerColor::create(kOverlayColour, icon->getContentSize().width, icon->getContentSize().height);
    layer->setTag(kOverlayTag);
    layer->setName(std::to_string(state));
    icon->addChild(layer, kOverlayZ);
    // If the picture cannot be loaded, the icon keeps just the tint.
    if (eng::Sprite* mark = eng::Sprite::create(state == OverlayBid ? "common/guild_yichujia.png"
                                                                    : "common/guild_kefenpei.png")) {
        mark->setPosition(eng::Vec2(icon->getContentSize().width / 2, icon->getContentSize().height / 2));
        mark->setTag(kOverlayImageTag);
        icon->addChild(mark, kOverlayZ + 1);
    }
}

void GuildAuctionInfoView::showDetail(uint32_t key) {
    fillDetail(key);
    // Placed after fillDetail because that step may clear the selection, in which case the marker
    // has to disappear.
    placeMarker();
}

// Selects the key and fills the detail panel. A key that is 0, no longer offered or without item
// data clears the selection and hides the panel, so showDetail(0) is the way to deselect.
void GuildAuctionInfoView::fillDetail(uint32_t key) {
    m_selected = key;
    // Bidding stays off unless the end of this method is reached, so the early returns for
    // allotted or already bid items leave the price buttons without effect.
    m_pricing = false;
    tw::Kro::KroAuctionInfo* parcel = nullptr;
    tw::Kro::KroAuctionItem* item = selectedItem(&parcel);
    eng::ui::Widget* detail = CityWidgets::seek(m_root, "Image_4");
    tw::Ref<ItemValue> value =
        item ? KroNetworkUitls::createItemValue(tw::Kro::KroMailAttachment{item->kind, item->id, item->count})
             : tw::Ref<ItemValue>();
    if (!item || !value || !value->getItem()) {
        m_selected = 0;
        if (detail) detail->setVisible(false);
        return;
    }
    if (!detail) return;
    detail->setVisible(true);
    CityWidgets::setText(detail, "Label_name", value->getItem()->m_name);
    CityWidgets::setNumber(detail, "BitmapLabel_5", value->getItem()->m_sellPrice);
    fillItemDetail(detail, value.Get());
    eng::ui::Widget* normal = CityWidgets::seek(detail, "Panel_normal");
    eng::ui::Widget* allot = CityWidgets::seek(m_root, "Button_feipei");
    // Allotted parcels take no bids: the price panel is hidden, and the allot button appears only
    // if the parcel's section is 1.
    if (parcel->mode == 1) {
        if (normal) normal->setVisible(false);
        if (allot) {
            // The record's first byte is the allot flag.
            allot->setVisible(parcel->section == 1);
            allot->setTouchEnabled(parcel->section == 1);
        }
        return;
    }
    if (allot) allot->setVisible(false);
    // State 0 means the item can still be bid on; onUpdate sets it to 1 after a bid, which hides
    // the panel from then on.
    if (normal) normal->setVisible(item->state == 0);
    // Picking an item starts the bid at its price, dropping whatever was set for the item before.
    m_price = item->price;
    reloadPrice();
    if (item->state != 0) return;
    // An item priced 300 with a balance of 250 leaves pricing off; with exactly 300 it is on.
    m_pricing = item->price <= balance();
    for (const char* name : kPriceButtons) {
        eng::ui::Widget* b = CityWidgets::seek(m_root, name);
        if (!b) continue;
        b->setTouchEnabled(m_pricing);
        if (std::string(name) == "Button_50" || std::string(name) == "Button_max")
            KroUI::setGrayWithNode(b, !m_pricing);
    }
}

// Expects a value whose getItem() is not null, which fillDetail has checked before the call.
void GuildAuctionInfoView::fillItemDetail(eng::ui::Widget* detail, ItemValue* value) {
    // Equipment and its fragments name the team level the piece needs.
    const CEquipItemData* equip = value->isEquip() || value->isEquipFargment()
                                      ? CEquipItemData::getEquipItemData(static_cast<int>(value->getItemId()))
                                      : nullptr;
    if (eng::ui::Widget* level = CityWidgets::seek(detail, "Label_need_lv")) {
        level->setVisible(equip != nullptr);
        if (equip) CityWidgets::setNumber(detail, "Label_need_lv", equip->m_needLevel);
    }
    if (eng::ui::Widget* holder = CityWidgets::seek(detail, "Image_28")) {
        // The large icon is made once and found again by its tag; later selections just give it
        // new data.
        if (auto* icon = dynamic_cast<BagItemIconWidget*>(holder->getChildByTag(kLargeIconTag))) {
            icon->updateData(value);
        } else if (BagItemIconWidget* made = BagItemIconWidget::create(value)) {
            made->setPosition(
                eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
            holder->addChild(made, 0, kLargeIconTag);
        }
    }
    const BagItems* bag = BagItems::peekInstance();
    CityWidgets::setNumber(
        detail, "BitmapLabel_23",
        bag ? bag->getItemCountById(value->getItemId(), static_cast<uint32_t>(value->getItemMainType())) : 0);
    eng::ui::Widget* desc = CityWidgets::seek(detail, "Label_desc_2");
    if (!desc) return;
    // Removes the attribute lines left by an equipment shown before, which would otherwise stand
    // on top of the new text.
    desc->removeAllChildren();
    CityWidgets::setText(detail, "Label_desc_2", "");
    // Ordinary items show their description in the label itself. Equipment leaves the label empty
    // and lays a rich text over it.
    if (!value->isEquip()) {
        CityWidgets::setText(detail, "Label_desc_2", value->getItem()->m_desc);
        return;
    }
    eng::ui::RichText* lines = eng::ui::RichText::create();
    // Fitting to the content is switched off first so that the text keeps the label's size set
    // next.
    lines->ignoreContentAdaptWithSize(false);
    lines->setContentSize(desc->getContentSize());
    lines->setPosition(eng::Vec2(desc->getContentSize().width / 2, desc->getContentSize().height / 2));
    KroUI::getRichElementsByItem(lines, value);
    desc->addChild(lines);
}

// Looks inside Panel_normal because the name BitmapLabel_5 is also used in the detail for the
// item's sell price.
void GuildAuctionInfoView::reloadPrice() {
    if (eng::ui::Widget* normal = CityWidgets::seek(m_root, "Panel_normal"))
        CityWidgets::setNumber(normal, "BitmapLabel_5", m_price);
}

// Second half of an allotment: the event just sets m_allotted, and the next update comes here to
// take the item out. The flag is cleared first, so one event is handled once.
void GuildAuctionInfoView::allowSuccess() {
    if (!m_allotted) return;
    m_allotted = false;
    tw::Kro::KroAuctionInfo* parcel = nullptr;
    if (!selectedItem(&parcel)) {
        showDetail(0);
        return;
    }
    // Copied because showDetail(0) below clears m_selected.
    const uint32_t key = m_selected;
    auto& items = parcel->items;
    items.erase(std::remove_if(items.begin(), items.end(),
                               [key](const tw::Kro::KroAuctionItem& i) { return i.lotId == key; }),
                items.end());
    for (eng::ui::Widget* row : m_list->getItems()) {
        const int at = row->getTag();
        // Finds the row by comparing parcel pointers, since the tag alone says which index a row
        // has, not whether it is the changed parcel.
        if (at < 0 || at >= static_cast<int>(m_parcels.size()) || m_parcels[at].Get() != parcel) continue;
        if (items.empty()) {
            // Only the row goes, while the emptied parcel stays in m_parcels. Erasing it would
            // shift the indexes that the other rows carry as tags.
            m_list->removeItem(m_list->getIndex(row));
            m_list->requestDoLayout();
        } else {
            reloadSectionItems(row);
        }
        // The list may just have lost a row, so the loop must not go on over it.
        break;
    }
    showDetail(0);
    // The local removal shows the result at once; the new answer then brings the server's own
    // state.
    ask();
}

// Runs each frame. Parcels are reached through their rows, so one whose row is not built yet is
// not counted down here.
void GuildAuctionInfoView::update(float) {
    const int64_t now = tw::GetCurrentTimeMillis();
    for (eng::ui::Widget* row : m_list->getItems()) {
        const int index = row->getTag();
        if (index < 0 || index >= static_cast<int>(m_parcels.size())) continue;
        tw::Kro::KroAuctionInfo& parcel = *m_parcels[index];
        // Signed copies let the remaining time fall below 0; as unsigned it would wrap to a huge
        // value. The results are written back to the parcel for the next frame.
        int64_t left = static_cast<int64_t>(parcel.timeLeftMs);
        int64_t last = static_cast<int64_t>(parcel.countdownBaseMs);
        // Skips parcels that have run out, so the request below is not sent again every frame
        // while the answer is on its way.
        if (left <= 0) continue;
        const bool ended = GuildRules::countDown(left, last, now);
        parcel.timeLeftMs = static_cast<uint64_t>(left);
        parcel.countdownBaseMs = static_cast<uint64_t>(last);
        // Once when it runs out: an expired parcel stays at or below 0 until the answer replaces it.
        if (ended) {
            ask();
            break;
        }
        CityWidgets::setText(row, "Label_shijian", timeText(left));
    }
    // Comes after the loop because it may remove or rebuild rows, which must not happen while they
    // are being walked.
    allowSuccess();
}

void GuildAuctionInfoView::onButton(eng::ui::Widget* sender) {
    const std::string& name = sender->getName();
    if (name == "Button_tankuang") {
        CityWidgets::show(GuildRecordListView::create(), true);
    } else if (name == "Button_?") {
        CityWidgets::show(HelpTipPopBox::createForHelp(kHelpKey), true);
    } else if (name == "Button_feipei") {
        // The price buttons work only with pricing on and an item still offered. The names above
        // are tested first, so those buttons work without a selection.
        CityWidgets::show(GuildMemberListView::create(GuildMemberListView::StateAllot), true);
    } else if (m_pricing && selectedItem()) {
        const tw::Kro::KroAuctionItem& item = *selectedItem();
        if (name == "Button_47") m_price = GuildRules::bidDown(m_price, item.price);
        if (name == "Button_48") m_price = GuildRules::bidUp(m_price, balance());
        if (name == "Button_max") m_price = balance();
        if (name == "Button_50") {
            GuildNet::send(new tw::Kro::KroGameServerGuildAuctionBidCommand(item.lotId, m_price));
            // The bid is just sent here; the item is marked when the bid event comes back.
            return;
        }
        reloadPrice();
    }
}

void GuildAuctionInfoView::onUpdate(void*, UpdateListenerEvent& event) {
    if (auto* answer = serviceEventAs<tw::Kro::KroGuildAuctionInfoEvent>(event)) {
        m_parcels.clear();
        if (answer->groups.empty()) {
            // An empty answer closes the view and leaves a message, as there is nothing left to
            // list.
            close(true);
            CityWidgets::toast(kEmpty);
            return;
        }
        m_parcels = answer->groups;
        // The selection by key: kept when the item is still offered, else cleared.
        const uint32_t selected = m_selected;
        // Has to come before reload: it clears m_selected if the item is gone, and that decides
        // whether reload selects the first item. The marker finds its new icon later, as the rows
        // are built.
        showDetail(selected);
        reload(m_selected == 0);
    } else if (event.type == E::EventTypeGuildAuctionBid) {
        if (tw::Kro::KroAuctionItem* item = selectedItem()) {
            // The selected item is marked locally without a new request. The rows are then rebuilt
            // for the overlay, and the detail is filled again to hide the price panel.
            item->state = 1;
            for (eng::ui::Widget* row : m_list->getItems()) reloadSectionItems(row);
            showDetail(m_selected);
        }
    } else if (event.type == E::EventTypeGuildAuctionAllot) {
        // Just notes the success; update carries out the removal through allowSuccess.
        m_allotted = true;
    } else if (event.type == kUpdatePlayerInfo) {
        if (eng::ui::Widget* box = CityWidgets::seek(m_root, "Image_dkp_kuang"))
            CityWidgets::setNumber(box, "BitmapLabel_46", balance());
    } else if (event.type == kUpdateAuctionReceiver) {
        KroNetworkHandler* handler = KroNetworkHandler::getInstance();
        // The allot button merely opens the member list; the command goes out here, once a
        // receiver has been reported, for the item selected at that moment.
        if (tw::Kro::KroAuctionItem* item = selectedItem())
            if (handler)
                GuildNet::send(
                    new tw::Kro::KroGameServerGuildAuctionAllotCommand(item->lotId, handler->m_guildValue));
    }
}
