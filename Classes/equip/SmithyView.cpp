/*
 * Runs the smithy screen: the player picks a hero, then a worn piece, then materials, and sends
 * the upgrade. m_calc holds the choices and the rules, while the grid badges and the cost label
 * are rewritten after each change to it. The experience bar is driven separately: update compares
 * the calculator's target with m_animTarget and lets m_roll move the shown value there, band by
 * band. A success event selects the same slot again and rebuilds the material list from the bag.
 * Grid cells, their tags and m_materials share one index, so they have to be rebuilt together.
 */
#include "Classes/equip/SmithyView.h"

#include <algorithm>
#include <cstdio>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/EnchatItem.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/EquipUpgradeData.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/CharacterItemIcon.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/list/FTableView.h"
#include "Classes/ui/pickers/CharacterSelectPopBox.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Widget;

const char kLayout[] = "factory.csb";
const char kEffectFile[] = "ui_equip_1.csb";
const char kEffectName[] = "ui_equip_1";
const char kRemoveImage[] = "upgrate/up-no.png";
constexpr int kSlots = CharacterItem::kSlots;
constexpr int kGuideStepHero = 62;
constexpr int kEffectMovement = 1;
constexpr int kEffectZ = 100;
// Opacities of the slot images: normal, a piece whose grade has no upgrade steps, and the slots
// left unselected while another one is picked.
constexpr uint8_t kOpaque = 255, kNotUpgradable = 155, kOtherSlot = 125;
constexpr float kCellScale = 0.85f;
// The "+exp" of a piece fed: over the equipment, rising as it fades.
constexpr float kGainFontSize = 30;
constexpr float kGainScale = 2.0f;
constexpr float kGainAbove = 20;
constexpr float kGainRise = 50;
const eng::Color3B kGainColour(90, 221, 1);
// The new enchant marks light one after another.
constexpr float kMarkFirst = 0.5f;
constexpr float kMarkStep = 0.3f;
constexpr float kMarkGrow = 0.3f;
constexpr uint8_t kMarkDim = 155;
constexpr float kMarkScale = 1.4f;
constexpr unsigned kMarks = 5;
constexpr int kIconsPerRow = 5;
const eng::Color3B kRed(255, 0, 0);
const eng::Color3B kWhite(255, 255, 255);

// A null root gives null, so a caller can pass on the result of a failed lookup, as flyPiece does
// with its cell.
Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

// The layout mixes plain and bitmap-font labels, so both types are tried. A missing widget or one
// of another type is skipped without an error.
void setText(eng::Node* root, const std::string& name, const std::string& text) {
    Widget* w = seek(root, name);
    if (auto* t = dynamic_cast<eng::ui::Text*>(w))
        t->setString(text);
    else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(w))
        b->setString(text);
}

void setShown(eng::Node* root, const std::string& name, bool shown) {
    if (Widget* w = seek(root, name)) w->setVisible(shown);
}

void setBar(eng::Node* root, const std::string& name, float percent) {
    if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(seek(root, name))) bar->setPercent(percent);
}

// The equipment grade is the definition's quality.
unsigned gradeOf(const ItemValue* item) { return item && item->m_item ? item->m_item->m_quality : 0; }

// Slots count from 0 in the code and from 1 in the layout: slot 0 is "Image_empty_1".
std::string slotName(int slot) { return "Image_empty_" + std::to_string(slot + 1); }

std::string pairText(uint64_t a, uint64_t b) {
    // Two 64-bit numbers take at most 20 digits each, so with the slash and the terminator 42
    // characters are enough.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%llu/%llu", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return buffer;
}

}  // namespace

SmithyView* SmithyView::create() {
    auto* view = new SmithyView();
    if (!view->init()) {
        // A failed init deletes the view directly because it is not in the autorelease pool yet.
        // The destructor therefore also runs on a half-built view.
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// The listeners registered in init capture this, so they have to be gone before the object is.
// Both singletons are tested first, since either may be absent by then.
SmithyView::~SmithyView() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kEffectFile);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

bool SmithyView::init() {
    if (!KroScene::init()) return false;
    setName("SmithyView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    MainMenuHosts::attach(MainMenuHosts::HostSmithy, this);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        for (int code : {static_cast<int>(tw::Kro::KroNetworkServiceEvent::EventTypeUpgradeEquip), 10001})
            bus->addListener(this, code,
                             [this](void* target, UpdateListenerEvent& event) { onUpdate(target, event); });
    }
    // Frames can arrive before setUpWidgets has run. update copes because it draws nothing without
    // a hero and a piece.
    scheduleUpdate();
    if (UiGuide* guide = UiGuide::get()) {
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) {
                // Points the guide at the hero picker, but only for this screen's own step and
                // while the view is running.
                UiGuide* g = UiGuide::get();
                if (g && step && !flag && isRunning() && g->getStepType(step) == kGuideStepHero)
                    g->showStep(step, seek(m_root.get(), "Image_question"));
                return false;
            });
    }
    return true;
}

void SmithyView::onEnter() {
    KroScene::onEnter();
    GameAppHooks::attachBanner(this);
}

void SmithyView::onEnterTransitionDidFinish() {
    KroScene::onEnterTransitionDidFinish();
    // The engine calls this each time the scene is entered, also on the way back from another one.
    // Without the flag a second grid and a second effect would be built.
    if (m_widgetsReady) return;
    setUpWidgets();
    m_widgetsReady = true;
}

void SmithyView::setUpWidgets() {
    Widget* root = m_root.get();
    if (Widget* panel = seek(root, "Panel_48")) {
        m_grid = FTableView::create();
        m_grid->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
        m_grid->setSizeType(Widget::SizeType::PERCENT);
        m_grid->setSizePercent(eng::Vec2(1, 1));
        m_grid->setContentSize(panel->getContentSize());
        m_grid->setClippingEnabled(true);
        panel->addChild(m_grid);
    }
    // All of these widgets share one handler, which tells them apart by name. A widget renamed in
    // the layout stops reacting, and a name added here also needs a branch in onButtonTouchEvent.
    std::vector<std::string> buttons = {"Image_question", "Button_choose", "Button_autochoose", "Button_34",
                                        "Button_7"};
    for (int i = 0; i < kSlots; ++i) buttons.push_back(slotName(i));
    for (const std::string& name : buttons) {
        if (Widget* w = seek(root, name)) {
            w->setTouchEnabled(true);
            w->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        }
    }
    for (const char* name : {"Label_anti", "Label_35", "Label_plus"}) {
        setText(root, name, "");
        setShown(root, name, false);
    }
    for (const char* name : {"Label_professional", "Label_senior", "Label_specially"})
        setText(root, name, "");
    // The effect's data must be registered before the armature can be created from it; the
    // destructor removes it again.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kEffectFile);
    m_effect = eng::Armature::create(kEffectName);
    const eng::Size offset(0, -2);
    KroUI::setTextShadowByName("Label_autochoose", root, eng::Color4B(0, 0, 0, 150), offset, 2);
    KroUI::setTextShadowByName("Label_hero", root, eng::Color4B(255, 255, 255, 150), offset, 2);
    KroUI::setTextShadowByName("Label_35", root, eng::Color4B(255, 255, 255, 150), offset, 2);
    // Comes last because it fills the widgets prepared above. With no hero yet it leaves the
    // screen in its empty state.
    onResetData();
}

void SmithyView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::ENDED) return;
    auto* w = dynamic_cast<Widget*>(sender);
    if (!w) return;
    const std::string& name = w->getName();
    if (name == "Image_question") {
        // The guide step is reported before the picker opens. "Button_choose" opens the same
        // picker without touching the guide.
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kGuideStepHero, UiGuide::kFlagAdvance);
        onClickSelectChar();
    } else if (name == "Button_choose") {
        onClickSelectChar();
    } else if (name == "Button_autochoose") {
        autoSelectItems();
    } else if (name == "Button_34") {
        sendUpgrade();
    } else if (name == "Button_7") {
        if (GameApp* app = GameApp::peekInstance()) app->gobackScene();
    } else {
        for (int i = 0; i < kSlots; ++i)
            if (name == slotName(i)) onSelectedEquip(i);
    }
}

void SmithyView::onClickSelectChar() {
    Characters* roster = Characters::getInstance();
    GameApp* app = GameApp::peekInstance();
    if (!roster || !app) return;
    // The list of references keeps the heroes alive while their raw pointers are collected and
    // handed to the popup.
    Characters::List owned;
    roster->fliterItems(owned, [](CharacterItem* c) { return c && c->isHas(); });
    std::vector<CCharacterData*> heroes;
    for (const tw::Ref<CharacterItem>& c : owned) heroes.push_back(c.Get());
    CharacterSelectPopBox* box = CharacterSelectPopBox::create(
        heroes, [this](CCharacterData* hero) { onSelectedChar(dynamic_cast<CharacterItem*>(hero)); }, 0);
    if (box) app->showPopBox(box, true);
}

void SmithyView::onSelectedChar(CharacterItem* hero) {
    if (!hero) return;
    m_hero = hero;
    // Clears the state of the previous hero before anything is built. The material list does not
    // depend on the hero, so it is built for the first one only; later heroes just get its badges
    // cleared, and onEnchatSuccess rebuilds it when the bag has changed.
    onResetData();
    if (!m_listBuilt) {
        onResumeItemListView();
        m_listBuilt = true;
    }
}

// Gives null without a hero and for an index outside the slots. That includes the -1 m_slot holds
// while no piece is picked, so callers can pass m_slot unchecked.
ItemValue* SmithyView::slotItem(int slot) const {
    if (!m_hero || slot < 0 || slot >= kSlots) return nullptr;
    return m_hero->m_wornItems[slot].Get();
}

void SmithyView::onResetData() {
    Widget* root = m_root.get();
    // The piece is dropped first: the redraw of the property panel at the end tests m_equip and
    // must leave the panel empty. A fresh calculator has no piece selected and so refuses
    // materials until onSelectedEquip runs.
    m_equip = nullptr;
    m_slot = -1;
    m_calc = SmithyCalculator();
    m_animTarget = m_shown = 0;
    m_shownLevel = 0;
    Widget* head = seek(root, "Image_question");
    // Icons are found again by tag and removed before a new one is added, otherwise each reset
    // would stack another on top.
    if (head) head->removeChildByTag(kTagIcon);
    setText(root, "BitmapLabel_33", "0");
    for (const char* name :
         {"BitmapLabel_22", "Label_flute", "Label_professional", "Label_senior", "Label_specially"})
        setText(root, name, "");
    setShown(root, "Image_dingji", false);
    for (int i = 0; i < kSlots; ++i)
        if (Widget* s = seek(root, slotName(i))) s->setOpacity(kOpaque);
    if (m_hero && head) {
        if (RoleIconLayer* icon = RoleIconLayer::create(m_hero.Get())) {
            icon->setPosition(eng::Vec2(head->getContentSize().width / 2, head->getContentSize().height / 2));
            head->addChild(icon, 0, kTagIcon);
        }
        Widget* sizer = seek(root, "Image_equip");
        // Icons are taken as 96 wide and scaled to the equipment frame: a frame of 72 gives 0.75.
        const float scale = sizer ? sizer->getContentSize().width / 96.f : 1.f;
        for (int i = 0; i < kSlots; ++i) {
            Widget* s = seek(root, slotName(i));
            if (!s) continue;
            ItemValue* item = slotItem(i);
            // Maximum level 0 means the grade has no steps. onSelectedEquip refuses such a piece,
            // and the dimming shows that beforehand. An empty slot keeps full opacity.
            if (item && item->m_item && EquipUpgradeData::getEquipUpgradeMaxLevel(gradeOf(item)) == 0)
                s->setOpacity(kNotUpgradable);
            s->removeChildByTag(kTagIcon);
            if (item && item->m_count != 0) {
                if (CharacterItemIcon* icon = CharacterItemIcon::create(item, nullptr)) {
                    icon->setScale(scale);
                    icon->setPosition(
                        eng::Vec2(s->getContentSize().width / 2, s->getContentSize().height / 2));
                    s->addChild(icon, 0, kTagIcon);
                }
            }
        }
    }
    onUpdateItemProLayer();
    flushItemListView();
    setBar(root, "ProgressBar_26", 0);
    setBar(root, "ProgressBar_7", 0);
}

void SmithyView::onSelectedEquip(int slot) {
    ItemValue* item = slotItem(slot);
    // Tapping the current piece again changes nothing and keeps the chosen materials. For the same
    // reason onEnchatSuccess has to clear m_equip before it selects the slot again.
    if (!item || !item->m_item || item->m_count == 0 || item == m_equip) return;
    const SmithyGrade grade = SmithyGrade::fromTable(gradeOf(item));
    if (grade.maxLevel == 0) return;
    m_slot = slot;
    m_equip = item;
    setText(m_root.get(), "Label_flute", item->m_item->m_name);
    for (int i = 0; i < kSlots; ++i)
        if (Widget* s = seek(m_root.get(), slotName(i))) s->setOpacity(i == slot ? kOpaque : kOtherSlot);
    m_calc.select(grade, item->m_item->m_enchantLevel, item->m_item->m_enchantExp);
    // Target and shown value both start at the piece's own experience, so the bar appears in place
    // instead of rolling over from the previous piece. They must be set before onUpdateExpBar,
    // which starts the roll from them.
    m_animTarget = m_shown = m_calc.startValue();
    m_shownLevel = m_calc.startLevel();
    // select has already emptied the choices; this call also takes the counts and remove buttons
    // off the grid cells.
    flushItemListView();
    onUpdateExpBar();
    calcUpgrade();
}

void SmithyView::onResumeItemListView() {
    m_materials.clear();
    // The choices refer to the old entries, so they are dropped together with them.
    m_calc.clearChoices();
    if (BagItems* bag = BagItems::getInstance()) {
        bag->fliterItems(m_materials, [](ItemValue* v) {
            return v && SmithyCalculator::acceptsMaterial(v->getItemMainType(), v->getItemSubType());
        });
    }
    // The calculator sorts plain values; the entries follow the same order.
    std::vector<SmithyMaterial> order;
    // materialAt reads m_materials, so the plain values are taken before the list is reordered.
    // Sorted values are then matched back by item id and main type, the same pair the calculator
    // uses to recognise a material.
    for (size_t i = 0; i < m_materials.size(); ++i) order.push_back(materialAt(i));
    SmithyCalculator::sortMaterials(order);
    std::vector<tw::Ref<ItemValue>> sorted;
    for (const SmithyMaterial& m : order) {
        for (const tw::Ref<ItemValue>& v : m_materials)
            if (v->getItemId() == m.itemId && v->getItemMainType() == m.mainType) sorted.push_back(v);
    }
    m_materials.swap(sorted);
    if (!m_grid) return;
    m_grid->removeAllItems();
    const float iconWidth = 96.f;
    // Spreads the width left by five scaled icons over the four gaps: a grid 500 wide leaves 500 -
    // 408 = 92, so 23 a gap, less 2 gives 21. A grid too narrow for five gets 0, not a negative
    // margin.
    m_grid->setItemsMargin(
        eng::Vec2(std::max(0.f, (m_grid->getContentSize().width - kIconsPerRow * kCellScale * iconWidth) /
                                        (kIconsPerRow - 1) -
                                    2),
                  5));
    for (size_t i = 0; i < m_materials.size(); ++i) {
        EnchanningItemIcon* icon = EnchanningItemIcon::create(m_materials[i].Get());
        if (!icon) continue;
        const eng::Size size = icon->getContentSize();
        // Scaling a node leaves its content size as it was, so the icon sits in a scaled inner
        // layout inside a cell of the reduced size. For an icon 96 wide the cell is 81.6 and the
        // inner layout is centred at 40.8; without the cell the grid would space the icons at full
        // size.
        eng::ui::Layout* inner = eng::ui::Layout::create();
        inner->setContentSize(size);
        inner->setScale(kCellScale);
        inner->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        inner->setPosition(eng::Vec2(size.width * kCellScale / 2, size.height * kCellScale / 2));
        icon->setName("icon");
        icon->showCount(true);
        icon->setTouchEnabled(true);
        icon->setTag(static_cast<int>(i));
        icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        icon->setPosition(eng::Vec2(size.width / 2, size.height / 2));
        // The index is captured by value and points into the sorted m_materials. It stays right
        // because the cells are rebuilt whenever that list is.
        icon->addTouchEventListener([this, i](eng::Ref*, Widget::TouchEventType t) {
            if (t == Widget::TouchEventType::ENDED) onAddEnchatItem(static_cast<int>(i), true, true);
        });
        inner->addChild(icon);
        eng::ui::Button* remove = eng::ui::Button::create(kRemoveImage);
        remove->setName("btn");
        remove->setAnchorPoint(eng::Vec2(1, 1));
        remove->setPosition(eng::Vec2(size.width, size.height));
        remove->setVisible(false);
        remove->setTag(static_cast<int>(i));
        remove->addTouchEventListener([this, i](eng::Ref*, Widget::TouchEventType t) {
            if (t == Widget::TouchEventType::ENDED) onAddEnchatItem(static_cast<int>(i), false);
        });
        // Drawn above the icon, whose corner it covers, so that a tap there removes a piece
        // instead of adding one.
        inner->addChild(remove, 10);
        eng::ui::Layout* cell = eng::ui::Layout::create();
        cell->setContentSize(eng::Size(size.width * kCellScale, size.height * kCellScale));
        cell->addChild(inner);
        m_grid->pushBackCustomItem(cell);
    }
}

SmithyMaterial SmithyView::materialAt(size_t index) const {
    SmithyMaterial m;
    // A bad index gives an empty material with nothing owned, which the calculator's add refuses.
    if (index >= m_materials.size() || !m_materials[index]) return m;
    const ItemValue* v = m_materials[index].Get();
    m.itemId = v->getItemId();
    m.mainType = v->getItemMainType();
    m.subType = v->getItemSubType();
    // The owned count is read from the bag entry at each call, not remembered from when the list
    // was built.
    m.owned = v->m_count;
    m.exp = v->m_item ? v->m_item->m_expValue : 0;
    return m;
}

Widget* SmithyView::gridCell(size_t index) const {
    if (!m_grid || index >= m_grid->getItems().size()) return nullptr;
    return m_grid->getItems().at(index);
}

// Badges and choices are cleared together, since a cell showing a count the calculator no longer
// holds would mislead. The choices are cleared even when there is no grid.
void SmithyView::flushItemListView() {
    if (m_grid) {
        for (Widget* cell : m_grid->getItems()) {
            setShown(cell, "btn", false);
            if (auto* icon = dynamic_cast<EnchanningItemIcon*>(seek(cell, "icon"))) icon->setUsedCount(0);
        }
    }
    m_calc.clearChoices();
}

void SmithyView::onAddEnchatItem(int index, bool add, bool animate) {
    if (!m_hero || !m_equip || index < 0 || static_cast<size_t>(index) >= m_materials.size()) return;
    const SmithyMaterial m = materialAt(static_cast<size_t>(index));
    // The calculator decides whether a piece may be added or taken back. When it refuses, for
    // example at the owned count or at the maximum level, neither badges nor animation follow.
    const bool changed = add ? m_calc.add(m) : m_calc.remove(m);
    if (!changed) return;
    // The count is read back from the calculator, so adding and removing share the same display
    // code. At 0 the remove button disappears.
    const uint32_t count = m_calc.chosenCount(m);
    if (Widget* cell = gridCell(static_cast<size_t>(index))) {
        setShown(cell, "btn", count != 0);
        if (auto* icon = dynamic_cast<EnchanningItemIcon*>(seek(cell, "icon"))) icon->setUsedCount(count);
    }
    if (add && animate) flyPiece(index, m.exp);
    // Only the cost is refreshed here. The bar follows on its own once update sees that the target
    // value has moved.
    calcUpgrade();
}

void SmithyView::flyPiece(int index, uint32_t exp) {
    Widget* cell = gridCell(static_cast<size_t>(index));
    Widget* from = seek(cell, "icon");
    Widget* to = seek(m_root.get(), "Image_18");
    if (!from || !to) return;
    eng::Node* root = m_root.get();
    // The icon and the target sit under different parents, and the grid scrolls. Both positions go
    // through world space into the root's space, where the flying piece is added.
    const eng::Vec2 target = root->convertToNodeSpace(to->getWorldPosition());
    if (BagItemIconWidget* piece = BagItemIconWidget::create(m_materials[static_cast<size_t>(index)].Get())) {
        piece->setName("FlyingPiece");
        piece->setPosition(root->convertToNodeSpace(from->getWorldPosition()));
        piece->runAction(eng::Sequence::create(eng::Spawn::create(eng::MoveTo::create(kFlySeconds, target),
                                                                  eng::ScaleTo::create(kFlySeconds, 0.1f),
                                                                  eng::FadeOut::create(kFlySeconds), nullptr),
                                               eng::RemoveSelf::create(), nullptr));
        root->addChild(piece, kFlyZ);
    }
    char text[16];
    // The largest 32-bit value needs 12 characters with sign and terminator, so 16 are enough.
    std::snprintf(text, sizeof text, "+%u", static_cast<unsigned>(exp));
    eng::ui::Text* gain = eng::ui::Text::create(text, "", kGainFontSize);
    gain->setName("PieceExp");
    gain->enableOutline(eng::Color4B(0, 0, 0, 255), 1);
    gain->setColor(kGainColour);
    gain->setScale(kGainScale);
    gain->setVisible(false);
    gain->setPosition(target + eng::Vec2(0, kGainAbove));
    // The text waits as long as the flight takes, so it appears when the piece lands, then rises
    // and fades. Both nodes remove themselves at the end, and nothing else keeps track of them.
    gain->runAction(eng::Sequence::create(eng::DelayTime::create(kFlySeconds), eng::Show::create(),
                                          eng::EaseQuarticActionIn::create(eng::Spawn::create(
                                              eng::MoveBy::create(kFlySeconds, eng::Vec2(0, kGainRise)),
                                              eng::FadeOut::create(kFlySeconds), nullptr)),
                                          eng::RemoveSelf::create(), nullptr));
    root->addChild(gain, kFlyZ);
}

void SmithyView::autoSelectItems() {
    if (!m_hero || !m_equip || !m_equip->m_item) return;
    std::vector<SmithyMaterial> list;
    // Built in grid order, so one index serves the list and the cells. The order also decides what
    // is used up first: plain materials before equipment, the weakest first.
    for (size_t i = 0; i < m_materials.size(); ++i) list.push_back(materialAt(i));
    // Works on top of pieces already chosen by hand and adds only what is still needed to reach
    // the maximum. A piece flagged as not enchantable takes nothing, and the screen then stays as
    // it is.
    if (m_calc.autoChoose(list, m_equip->m_item->m_bEnchantable != 0) == 0) return;
    for (size_t i = 0; i < list.size(); ++i) {
        const uint32_t count = m_calc.chosenCount(list[i]);
        if (Widget* cell = gridCell(i)) {
            setShown(cell, "btn", count != 0);
            if (auto* icon = dynamic_cast<EnchanningItemIcon*>(seek(cell, "icon"))) icon->setUsedCount(count);
        }
    }
    calcUpgrade();
}

void SmithyView::calcUpgrade() {
    Widget* cost = seek(m_root.get(), "BitmapLabel_33");
    if (!m_hero || !m_equip) {
        setText(m_root.get(), "BitmapLabel_33", "0");
        return;
    }
    const SmithyPreview p = m_calc.preview();
    setText(m_root.get(), "BitmapLabel_33", std::to_string(p.cost));
    PlayerDatas* player = PlayerDatas::getInstance();
    const uint64_t gold = player ? player->m_gold : 0;
    // Red when the gold falls short: 500 against a cost of 820 turns red, an exact match stays
    // white. Without player data the gold counts as 0, so any cost above 0 is red.
    if (cost) cost->setColor(gold < p.cost ? kRed : kWhite);
}

void SmithyView::onUpdateExpBar() {
    Widget* root = m_root.get();
    const unsigned level = m_calc.startLevel(), top = m_calc.maxLevel();
    m_shownLevel = level;
    // At the maximum level the badge takes the place of the experience numbers.
    setShown(root, "Image_dingji", level >= top);
    setShown(root, "BitmapLabel_22", level < top);
    setText(root, "Label_professional", SmithyCalculator::enchantGradeName(level));
    const bool below = level < top;
    // Below the maximum, level + 1 is a level the piece can reach, so the pair reads as current
    // and next grade. At the maximum update fills in these two labels.
    if (below) {
        setText(root, "Label_senior", SmithyCalculator::enchantGradeName(level));
        setText(root, "Label_specially", SmithyCalculator::enchantGradeName(level + 1));
    }
    setShown(root, "Label_professional", below);
    setShown(root, "Label_senior", below);
    onNextExpAnimi();
}

void SmithyView::onNextExpAnimi() {
    // Continues from the value last shown, not from the piece's start, so a choice changed in the
    // middle of a roll does not make the bar jump back.
    m_roll.next(m_calc.cumulative(), m_animTarget, m_shown, m_shownLevel);
    onUpdateItemProLayer();
}

void SmithyView::onUpdateItemProLayer() {
    Widget* panel = seek(m_root.get(), "Panel_5");
    if (!panel) return;
    // The panel is rebuilt from scratch each time, and with no piece selected it stays empty.
    panel->removeAllChildren();
    if (!m_equip) return;
    // A copy at the shown level: the worn piece keeps its own.
    tw::Ref<ItemValue> copy = m_equip->clone();
    if (!copy || !copy->m_item) return;
    // The property text is generated from the item's level, so the copy carries the level the bar
    // is showing and the text changes along with the roll. That level is at most 5, so the cast
    // loses nothing.
    copy->m_item->m_enchantLevel = static_cast<uint8_t>(m_shownLevel);
    eng::ui::RichText* text = eng::ui::RichText::create();
    // Without this the text would size itself to its content and ignore the panel's width.
    text->ignoreContentAdaptWithSize(false);
    text->setContentSize(panel->getContentSize());
    text->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    text->setPosition(eng::Vec2(panel->getContentSize().width / 2, panel->getContentSize().height / 2));
    KroUI::getRichElementsByItem2Enchat(text, copy.Get());
    panel->addChild(text);
}

void SmithyView::update(float dt) {
    Widget* root = m_root.get();
    // The value reached in the last frame is taken over before the roll moves on. The call to next
    // further down starts from m_shown, so the reverse order would roll a finished band again.
    if (m_roll.takeChanged() && m_hero && m_equip) {
        m_shown = m_roll.shownValue();
        m_shownLevel = m_calc.levelOfValue(m_shown);
        const unsigned top = m_calc.maxLevel();
        // The second bar is visible only while the chosen pieces add experience.
        setShown(root, "ProgressBar_7", m_calc.targetValue() != m_calc.startValue());
        if (m_shownLevel < top) {
            setText(root, "BitmapLabel_22", pairText(m_roll.current(), m_roll.span()));
            setBar(root, "ProgressBar_26", static_cast<float>(m_roll.percent()));
            setBar(root, "ProgressBar_7", static_cast<float>(m_roll.percent()));
            setText(root, "Label_senior", SmithyCalculator::enchantGradeName(m_shownLevel));
            setText(root, "Label_specially", SmithyCalculator::enchantGradeName(m_shownLevel + 1));
        } else {
            // At the top there is no next step to show, so the last one appears as full: with
            // maximum 2 and a last step of 300 it reads "300/300". The labels then name that
            // step's two grades. The test for top guards top - 1 against wrapping below zero.
            const uint64_t last = top ? m_calc.stepWidth(top - 1) : 0;
            setText(root, "BitmapLabel_22", pairText(last, last));
            setBar(root, "ProgressBar_26", 100);
            setBar(root, "ProgressBar_7", 100);
            setText(root, "Label_senior", SmithyCalculator::enchantGradeName(top ? m_shownLevel - 1 : 0));
            setText(root, "Label_specially", SmithyCalculator::enchantGradeName(m_shownLevel));
        }
        onUpdateItemProLayer();
    }
    // One roll covers a single band, so a gain over several levels is chained here: each finished
    // band hands over to the next until the target is reached.
    if (m_roll.done()) m_roll.next(m_calc.cumulative(), m_animTarget, m_shown, m_shownLevel);
    m_roll.update(dt);
    // Compared each frame, so adding, removing and automatic choice all move the bar without
    // having to tell it.
    if (m_equip && m_animTarget != m_calc.targetValue()) {
        m_animTarget = m_calc.targetValue();
        onNextExpAnimi();
    }
}

void SmithyView::sendUpgrade() {
    // A selected piece implies a valid m_slot, because onSelectedEquip sets both. An empty choice
    // sends nothing.
    if (!m_hero || !m_equip || m_calc.choices().empty()) return;
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    if (!handler) return;
    EnchatItemList list;
    for (const SmithyChoice& c : m_calc.choices())
        list.pushBack(EnchatItem::create(c.itemId, static_cast<uint32_t>(c.mainType), c.count, c.exp));
    // Piece, choices and bar stay as they are after the request; they change when the success
    // event arrives.
    handler->onReqEquipUpgrade(m_hero->m_heroId, static_cast<uint8_t>(m_slot), list);
}

void SmithyView::onUpdate(void*, UpdateListenerEvent& event) {
    if (event.type == tw::Kro::KroNetworkServiceEvent::EventTypeUpgradeEquip) onEnchatSuccess();
}

void SmithyView::onEnchatSuccess() {
    const int slot = m_slot;
    const unsigned from = m_calc.startLevel();
    // Has to run first, with the start level read before it: the effect needs m_equip still set,
    // and selecting the slot again replaces the calculator's start level with the new one.
    playEnchatAnimi(from);
    m_equip = nullptr;
    m_calc.clearChoices();
    // A neutral roll over a band of width 1, so no value of the finished upgrade is left in it if
    // no piece gets selected again.
    m_roll.init(0, 0, 1, 0);
    m_shown = m_animTarget = 0;
    m_shownLevel = 0;
    setBar(m_root.get(), "ProgressBar_26", 0);
    setText(m_root.get(), "BitmapLabel_33", "");
    // Reads the new level and experience from the worn item and writes the cost label again as
    // "0". If the slot no longer holds an upgradable piece, the view stays without one and the
    // label stays blank.
    onSelectedEquip(slot);
    // The upgrade used up materials, so the grid is built anew from the bag.
    onResumeItemListView();
}

void SmithyView::playEnchatAnimi(unsigned fromLevel) {
    Widget* s = seek(m_root.get(), slotName(m_slot));
    if (!m_hero || !m_equip || !s || !m_effect) return;
    // One effect node is reused for each upgrade, and a node can have only one parent, so it is
    // detached before it is added again.
    if (m_effect->getParent()) m_effect->removeFromParent();
    m_effect->setPosition(s->getWorldPosition());
    if (m_effect->getAnimation()) m_effect->getAnimation()->playWithIndex(kEffectMovement);
    addChild(m_effect.get(), kEffectZ);
    lightLevelMarks(fromLevel);
}

void SmithyView::lightLevelMarks(unsigned fromLevel) {
    Widget* s = seek(m_root.get(), slotName(m_slot));
    auto* icon = s ? dynamic_cast<CharacterItemIcon*>(s->getChildByTag(kTagIcon)) : nullptr;
    const ItemBase* item = m_equip ? m_equip->getItem() : nullptr;
    if (!icon || !item) return;
    // Expects the worn item to hold its new level already; if it equals fromLevel, the loop lights
    // nothing.
    const unsigned upTo = std::min<unsigned>(item->m_enchantLevel, kMarks);
    float delay = kMarkFirst;
    // Mark k stands for the step from level k to k + 1. Going from 1 to 3 lights marks 1 and 2,
    // after 0.5 and 0.8 seconds. Each takes 0.3 seconds to settle, so one ends as the next begins.
    // A missing mark is skipped and leaves no gap in the timing.
    for (unsigned k = fromLevel; k < upTo; ++k) {
        Widget* mark = icon->getStar(static_cast<int>(k));
        if (!mark) continue;
        mark->setVisible(false);
        mark->setOpacity(kMarkDim);
        mark->setScale(kMarkScale);
        mark->runAction(eng::Sequence::create(eng::DelayTime::create(delay), eng::Show::create(),
                                              eng::Spawn::create(eng::ScaleTo::create(kMarkGrow, 1.0f),
                                                                 eng::FadeIn::create(kMarkGrow), nullptr),
                                              nullptr));
        delay += kMarkStep;
    }
}
