/*
 * Shows the player's bag as a scene: tabs choose what is listed, a grid holds the entries and a
 * side panel describes the chosen one. A new tab or a change in the bag leads to resumeItemList,
 * which empties the grid and refills m_list; sortAllChildren then makes the cells in portions. A
 * cell carries its index in m_list as its tag, and that is how a touch finds the entry for
 * showDetail. m_selected remembers the choice across rebuilds, while m_buttonEntry is the entry
 * the panel's buttons act on.
 */
#include "Classes/bag/BagListView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/bag/BagPopups.h"
#include "Classes/bag/CharacterListForUseExpPopBox.h"
#include "Classes/bag/ItemSellPopbox.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/ChangeButton.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
// The guide's steps on this scene.
constexpr int kStepFirstTab = 32;
constexpr int kStepExpCell = 33;
constexpr int kStepRightButton = 34;
constexpr int kStepBack = 86;
constexpr int kIconTag = 20;
// The grid's margin is a quarter of what the panel has beyond its icons.
constexpr float kIconsWidth = 490.0f;
const char* const kBack = "Button_6";
const char* const kUseCaption = "common/use.png";
const char* const kCellIcon = "BagItemIcon";
const char* const kDetailButtons[] = {"Button_left", "Button_center", "Button_right"};

// Visibility and touch change together, so a hidden button does not stay pressable. A button the
// layout lacks is ignored.
void setButton(Widget* button, bool on) {
    if (!button) return;
    button->setVisible(on);
    button->setTouchEnabled(on);
}
}  // namespace

eng::Scene* BagListView::createScene() {
    BagListView* bag = create();
    if (!bag) return nullptr;
    bag->setRechargeSystemName("背包系统");
    bag->setName("BagListView");
    return bag;
}

BagListView* BagListView::create() {
    auto* bag = new BagListView();
    if (!bag->init()) {
        delete bag;
        return nullptr;
    }
    bag->autorelease();
    return bag;
}

bool BagListView::init() {
    if (!KroScene::init()) return false;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    // On this way out the grid, the panel and the guide listener are not set up, so other methods
    // have to test m_root, m_grid or m_detail before using them.
    if (!m_root) return true;  // an empty scene rather than none
    addChild(m_root);
    MainMenuHosts::attach(MainMenuHosts::HostBag, m_root);
    Widget* panel = Helper::seekWidgetByName(m_root, "Panel_16");
    m_grid = FTableView::create();
    if (m_grid && panel) {
        m_grid->setName("BagGrid");
        m_grid->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
        m_grid->setSizeType(Widget::SizeType::PERCENT);
        m_grid->setSizePercent(eng::Vec2(1.0f, 1.0f));
        // A panel 690 wide gives (690 - 490) * 0.25 = 50 between the items.
        m_grid->setItemsMargin((panel->getContentSize().width - kIconsWidth) * 0.25f);
        m_grid->setBounceEnabled(true);
        m_grid->setClippingEnabled(true);
        m_grid->setClippingType(eng::ui::Layout::ClippingType::SCISSOR);
        m_grid->addEventListener([this](eng::Ref* s, FTableViewEventType t) { onFTableListener(s, t); });
        panel->addChild(m_grid.get());
        ScrollBar::create(m_grid.get());
    }
    for (const char* name : {"Label_52", "Label_53"})
        KroUI::setTextShadowByName(name, m_root, eng::Color4B(255, 255, 255, 150), eng::Size(0, -2), 2);
    m_detail = Helper::seekWidgetByName(m_root, "Image_4");
    for (int i = 0; i < BagRules::kTabCount; ++i) {
        Widget* tab = Helper::seekWidgetByName(m_root, BagRules::kTabNames[i]);
        if (!tab) continue;
        // The tag is how onButtonTouchEvent gets from a pressed widget back to its tab, through
        // tabOfTag.
        tab->setTag(BagRules::kTabTagBase + i);
        m_tabs[i] = ChangeButton::create(tab);
        if (!m_tabs[i]) continue;
        tab->setUserObject(m_tabs[i]);
        m_tabs[i]->m_callback = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    }
    if (Widget* back = Helper::seekWidgetByName(m_root, kBack))
        back->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    // Fills the list for the first time. It has to come after the grid, the panel and the tabs are
    // found, and m_tab must not yet equal TabItems, or selectType would return without filling.
    selectType(BagRules::TabItems);
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) { return doGuideStep(step, flag); });
    return true;
}

// The back step is reported when the scene is destroyed, so it counts however the player left and
// not only after a press of the back button.
BagListView::~BagListView() {
    reportStep(kStepBack);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void BagListView::onEnter() {
    KroScene::onEnter();
    GameAppHooks::attachBanner(this);
    // The bag is listened to only between onEnter and onExit. The tips notice is sent before this
    // scene adds its own listener.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        bus->dispatchListener(kUpdateEquipTips);
        bus->addListener(this, kUpdateBagChanged, [](void* target, UpdateListenerEvent& e) {
            static_cast<BagListView*>(target)->onUpdate(nullptr, e);
        });
    }
}

void BagListView::onExit() {
    KroScene::onExit();
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

void BagListView::onEnterTransitionDidFinish() {
    KroScene::onEnterTransitionDidFinish();
    // Until the transition has finished doGuideStep refuses all steps, so the guide does not point
    // at widgets of a scene still moving in.
    m_entered = true;
}

void BagListView::onUpdate(eng::Ref*, UpdateListenerEvent& event) {
    if (event.type == kUpdateBagChanged) resumeItemList();
}

void BagListView::reportStep(int step) {
    if (UiGuide* guide = UiGuide::get()) guide->doStep(step, UiGuide::kFlagAdvance);
}

void BagListView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !widget) return;
    // The back button is told by its name before tags are considered; a widget whose tag belongs
    // to no tab does nothing.
    if (widget->getName() == kBack) {
        if (GameApp* app = GameApp::peekInstance()) app->gobackScene();
        return;
    }
    const int tab = BagRules::tabOfTag(widget->getTag());
    if (tab != BagRules::TabNone) selectType(tab);
}

void BagListView::selectType(BagItemTypeBtnFlag tab) {
    // Choosing the current tab again changes nothing, so the grid is not rebuilt and keeps its
    // position.
    if (tab == m_tab || tab < 0 || tab >= BagRules::kTabCount) return;
    if (tab == BagRules::TabItems) reportStep(kStepFirstTab);
    // On the first call there is no earlier tab to release. After that the old button takes
    // touches again, and the new one stops taking them while it is selected.
    if (m_tab >= 0 && m_tabs[m_tab]) {
        m_tabs[m_tab]->selected(false);
        m_tabs[m_tab]->setTouchEnabled(true);
    }
    if (m_tabs[tab]) {
        m_tabs[tab]->selected(true);
        m_tabs[tab]->setTouchEnabled(false);
    }
    // Set before the rebuild, because sortAllChildren looks at m_tab to decide whether the new
    // list needs sorting.
    m_tab = tab;
    // An x of 0 marks the list as fresh for resumeItemList, which then drops the old scroll
    // position.
    m_savedOffset.x = 0;
    resumeItemList();
}

// Without a bag the list is left empty, not with its old entries.
void BagListView::fillList() {
    m_list.clear();
    if (BagItems* bag = BagItems::peekInstance())
        bag->fliterItems(m_list, [this](ItemValue* entry) { return filterItem(entry); });
}

// Rebuilds the list and refreshes the panel. The grid is only emptied here; its cells follow in
// later calls of sortAllChildren, which start over because m_built returns to 0.
void BagListView::resumeItemList() {
    if (m_grid) {
        // Read before removeAllItems, while the position still belongs to the old cells.
        const eng::Vec2 inner = m_grid->getInnerContainerPosition();
        // After a tab change both values are 0, so no restore is planned. After a bag change in a
        // settled list the saved x is kNoRestore, not 0, so the current position is stored and
        // comes back once the cells exist.
        if (m_savedOffset.x == 0 && inner.x == 0)
            m_savedOffset.x = kNoRestore;  // a fresh list starts at the top
        else
            m_savedOffset = inner;
        m_grid->removeAllItems();
    }
    fillList();
    m_built = 0;
    BagItems* bag = BagItems::peekInstance();
    if (m_selected) {
        // The bag keeps an entry per definition, held or not: its current one counts.
        const int32_t main = m_selected->getItemMainType();
        // A negative main type cannot be looked up and ends the selection, as does a missing bag.
        m_selected = bag && main >= 0 ? bag->getItemById(m_selected->getItemId(), static_cast<uint32_t>(main))
                                      : nullptr;
    } else if (!m_list.empty()) {
        m_selected = m_list.front();
    }
    // Only an entry with a count above 0 is shown. When the last piece is sold, the count falls to
    // 0 and the panel hides.
    ItemValue* shown = m_selected && m_selected->m_count > 0 ? m_selected.Get() : nullptr;
    // showDetail(nullptr) clears m_selected, so the reference is held here to be put back
    // afterwards.
    tw::Ref<ItemValue> keep = m_selected;
    showDetail(shown);
    // A hidden panel keeps the selection: it shows again once the bag holds the entry.
    if (!shown) m_selected = keep;
}

// Uses the scene's sorting pass to make cells in small portions, so a large bag does not stall one
// frame. If kCellsPerFrame were 4, a list of 10 would be done in three calls with 4, 4 and 2
// cells.
void BagListView::sortAllChildren() {
    KroScene::sortAllChildren();
    if (!m_grid) return;
    // Sorted only before the first cell is made. A later sort would move entries away from the
    // indices already stored in the cells' tags.
    if (m_built == 0 && m_tab == BagRules::TabEquipFragments)
        BagRules::sortFragments(m_list, BagRules::equipQuality);
    const int total = static_cast<int>(m_list.size());
    // An entry whose icon cannot be made is still counted in both n and m_built, so the loop moves
    // on instead of trying it again.
    for (int n = 0; n < kCellsPerFrame && m_built < total; ++n, ++m_built) {
        ItemValue* entry = m_list[static_cast<size_t>(m_built)].Get();
        BagItemIconWidget* icon = BagItemIconWidget::create(entry);
        if (!icon) continue;
        auto* cell = eng::ui::Layout::create();
        cell->setContentSize(icon->getContentSize());
        icon->setName(kCellIcon);  // scripts tap a cell by its icon
        icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        icon->showCount(true);
        icon->setTouchEnabled(true);
        icon->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        cell->addChild(icon);
        cell->setTag(m_built);  // the entry's place in the list
        m_grid->pushBackCustomItem(cell);
    }
    // The jump waits for the last cell, since a part-filled grid may be too short for the old
    // position. refreshView comes first so that the new cells are laid out, and the reset makes
    // the jump happen once.
    if (m_built >= total && m_savedOffset.x > kNoRestore) {
        m_grid->refreshView();
        m_grid->jumpTo(m_savedOffset);
        m_savedOffset.x = kNoRestore;
    }
}

void BagListView::onFTableListener(eng::Ref*, FTableViewEventType type) {
    if (!m_grid) return;
    if (type == FTableViewEventType::ITEM_TOUCH_BEGAN) {
        m_savedOffset.x = kNoRestore;  // a touch cancels a pending restore
        return;
    }
    // Event types other than the touch's beginning all count as a choice. The entry is found by
    // the cell's tag and not by its place in the grid, and the tag is checked against the list
    // before use.
    Widget* cell = m_grid->getItem(m_grid->getCurSelectedIndex());
    const int index = cell ? cell->getTag() : -1;
    if (index >= 0 && index < static_cast<int>(m_list.size()))
        showDetail(m_list[static_cast<size_t>(index)].Get());
}

// Makes entry the selection and fills the panel from it. Null hides and disables the panel and
// clears the selection; without a panel in the layout only the selection is kept.
void BagListView::showDetail(ItemValue* entry) {
    m_selected = entry;
    if (!m_detail) return;
    if (!entry) {
        m_detail->setVisible(false);
        m_detail->setEnabled(false);
        return;
    }
    // Hidden first, so the level of an earlier piece does not stay. It returns only for equipment
    // or its fragments, and only if a record exists for the item's id.
    NamedWidgets::show(m_detail, "Label_need_lv", false);
    if (entry->isEquip() || entry->isEquipFargment())
        if (const CEquipItemData* record =
                CEquipItemData::getEquipItemData(static_cast<int>(entry->getItemId()))) {
            NamedWidgets::show(m_detail, "Label_need_lv", true);
            NamedWidgets::setText(m_detail, "Label_need_lv", std::to_string(record->m_needLevel));
        }
    m_detail->setVisible(true);
    m_detail->setEnabled(true);
    // Done for the first entry shown only. The button listeners read m_buttonEntry when pressed,
    // so they need no new binding for each entry.
    if (!m_detailReady) {
        m_detailReady = true;
        KroUI::setTextShadowByName("Label_name", m_detail, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), -2);
        NamedWidgets::setText(m_detail, "Label_desc_2", "");
        for (const char* name : kDetailButtons)
            if (Widget* button = Helper::seekWidgetByName(m_detail, name))
                button->addTouchEventListener(
                    [this](eng::Ref* s, Widget::TouchEventType t) { onButtonDetailTouchEvent(s, t); });
    }
    const BagRules::Buttons buttons = BagRules::buttonsFor(entry);
    Widget* left = Helper::seekWidgetByName(m_detail, "Button_left");
    Widget* center = Helper::seekWidgetByName(m_detail, "Button_center");
    Widget* right = Helper::seekWidgetByName(m_detail, "Button_right");
    setButton(left, buttons.left);
    setButton(center, buttons.center);
    setButton(right, buttons.right != BagRules::RightNone);
    // The three pictures share one button, and each is compared with a different value, so at most
    // one is visible.
    NamedWidgets::show(right, "Image_use", buttons.right == BagRules::RightUse);
    NamedWidgets::show(right, "Image_hecheng", buttons.right == BagRules::RightMerge);
    NamedWidgets::show(right, "Image_detail", buttons.right == BagRules::RightDetail);
    if (auto* caption = center ? Helper::seekByName<eng::ui::ImageView*>(center, "Image_26") : nullptr) {
        // The layout's own caption comes back for a sellable entry after a use-only one.
        if (!m_captionKept) {
            // Remembered before the first loadTexture below could replace it, which is why the
            // flag is set only once.
            m_captionKept = true;
            m_sellCaption = caption->getTextureFile();
        }
        // The conditional yields a temporary string in both cases, and binding it to a const
        // reference keeps it alive to the end of the block.
        const std::string& wanted = buttons.centerUses ? std::string(kUseCaption) : m_sellCaption;
        if (caption->getTextureFile() != wanted) caption->loadTexture(wanted);
    }
    Widget* holder = Helper::seekWidgetByName(m_detail, "Image_28");
    // An icon made earlier is found by its tag and given the new entry; a new one is made only
    // when the holder has none.
    if (auto* icon = holder ? dynamic_cast<ItemIconWidget*>(holder->getChildByTag(kIconTag)) : nullptr) {
        icon->updateData(entry);
    } else if (holder) {
        if (BagItemIconWidget* made = BagItemIconWidget::create(entry)) {
            made->setTag(kIconTag);
            made->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            holder->addChild(made);
        }
    }
    const ItemBase* item = entry->getItem();
    // An entry without item data is still shown, with empty texts and a price of 0.
    NamedWidgets::setText(m_detail, "Label_name", item ? item->m_name : std::string());
    NamedWidgets::setText(m_detail, "Label_desc_1", item ? item->m_desc : std::string());
    NamedWidgets::setText(m_detail, "BitmapLabel_5", std::to_string(item ? item->m_sellPrice : 0));
    NamedWidgets::setText(m_detail, "BitmapLabel_23", std::to_string(entry->m_count));
    if (Widget* desc = Helper::seekWidgetByName(m_detail, "Label_desc_2")) {
        // Cleared for each entry, so the attribute lines of a piece of equipment do not remain
        // under an ordinary item.
        desc->removeAllChildren();
        if (entry->isEquip()) {
            eng::ui::RichText* lines = eng::ui::RichText::create();
            // Keeps the text at the size of the description label instead of letting it follow its
            // content.
            lines->ignoreContentAdaptWithSize(false);
            lines->setContentSize(desc->getContentSize());
            lines->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            KroUI::getRichElementsByItem(lines, entry);
            desc->addChild(lines);
        }
    }
    // The buttons now act on this entry. The guide step is reported whenever an entry is shown,
    // including one chosen by resumeItemList rather than by a touch.
    m_buttonEntry = entry;
    reportStep(kStepExpCell);
}

void BagListView::onButtonDetailTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* button = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !button) return;
    tw::Ref<ItemValue> held = m_buttonEntry;  // a popup may change the panel meanwhile
    ItemValue* entry = held.Get();
    if (!entry) return;
    GameApp* app = GameApp::peekInstance();
    const std::string& name = button->getName();
    if (name == "Button_left" || name == "Button_center") {
        // The left and centre buttons do the same thing: an entry that can only be used is used
        // once, and another one opens the sale popup.
        if (entry->isOnlyUse()) {
            // What it yields arrives with the bag's item update.
            if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                handler->onReqUseItem(static_cast<tw::Kro::KroPlayerItemType>(entry->getItemMainType()),
                                      entry->getItemId(), 1);
        } else if (PopBox* box = ItemSellPopbox::create(entry)) {
            if (app) app->showPopBox(box, true);
        }
        return;
    }
    if (name != "Button_right") return;
    // Reported even if no popup opens for the entry.
    reportStep(kStepRightButton);
    openPopupFor(entry);
}

// The first matching kind wins, so fragments and experience items get their own popups before the
// general detail is considered. For the rest a main type of 0 or below opens nothing.
void BagListView::openPopupFor(ItemValue* entry) {
    GameApp* app = GameApp::peekInstance();
    if (!app) return;
    PopBox* box = nullptr;
    if (entry->isEquipFargment())
        box = GameAppScreens::createPopup(GameApp::PopupEquipMerge, BagPopups::argOf(entry));
    else if (entry->isAddCharacterExp())
        box = CharacterListForUseExpPopBox::create(entry);
    else if (entry->getItemMainType() > 0)
        box = GameAppScreens::createPopup(GameApp::PopupItemDetail, BagPopups::argOf(entry));
    if (box) app->showPopBox(box, true);
}

// Returns false while the scene is not ready or the step is not one of its own. For its own steps
// it returns true, even if the target is not there yet or flag keeps it from being shown.
bool BagListView::doGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !m_entered || !m_root) return false;
    eng::Node* target = nullptr;
    switch (guide->getStepType(step)) {
        case kStepFirstTab:
            target = Helper::seekWidgetByName(m_root, BagRules::kTabNames[0]);
            break;
        case kStepExpCell:
            // The experience items are looked for on the items tab only, and the search ends at
            // the first one.
            if (m_tab == BagRules::TabItems && m_grid)
                for (size_t i = 0; i < m_list.size(); ++i)
                    if (m_list[i]->isAddCharacterExp()) {
                        // The cell may not exist yet: entry 7 gives no target while m_built is 7,
                        // and is looked up in the grid once m_built reaches 8.
                        if (static_cast<int>(i) < m_built) target = m_grid->getItem(static_cast<long>(i));
                        break;
                    }
            break;
        case kStepRightButton:
            target = Helper::seekWidgetByName(m_root, "Button_right");
            break;
        case kStepBack:
            target = Helper::seekWidgetByName(m_root, kBack);
            break;
        default:
            return false;
    }
    if (!flag && target) guide->showStep(step, target);
    return true;
}
