/*
 * Popup for one item and its fragment form, with a merge frame and a sources frame of which one is
 * shown at a time. init pairs the item with its fragment, loads the layout, subscribes to bus
 * events and picks the first frame through changeDisplay, which calls showMerge or showSources.
 * Those two set up their widgets once and rewrite the counts on every call. The merge button only
 * sends a request; onUpdate later recounts from the bag and redraws the current frame, or
 * announces the merge.
 */
#include "Classes/equip/EquipTipBox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/SubString.h"
#include "Classes/data/Tools.h"
#include "Classes/equip/EquipFragmentPair.h"
#include "Classes/equip/ItemSourceButton.h"
#include "Classes/equip/ItemSources.h"
#include "Classes/protocol/KroNetworkServiceEvent.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Widget;
using NamedWidgets::setText;

const char kLayout[] = "equipinfo.csb";
const char kEffectFile[] = "ui_equipinfo.csb";
const char kEffectName[] = "ui_equipinfo";
const char* const kMapSheets[] = {"chapter/map1.plist", "chapter/map2.plist"};
constexpr int kBagChanged = 10005;
constexpr int kIgnored = 10026;
constexpr int kEffectZ = 10;
constexpr int kEffectTag = 100;
constexpr int kToastTenths = 15;
// The merge toast's formatted text is kept within this many bytes (cut on a character boundary).
constexpr unsigned kToastBytes = 50;

Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

// Empties the holder first, so repeated calls do not pile up icons. For the same reason it must
// not be used on the holder that carries the merge effect.
void putIconIn(Widget* holder, ItemValue* item, bool touchable) {
    if (!holder || !item) return;
    holder->removeAllChildren();
    if (BagItemIconWidget* icon = NamedWidgets::putIcon(holder, item)) {
        icon->setTouchEnabled(touchable);
        if (touchable) icon->showTouchTip(true);
    }
}

// At most `size` - 1 bytes of the text, ending on a character boundary.
std::string cutToBytes(const std::string& text, unsigned size) {
    // Without this guard size - 1 would wrap round to the largest unsigned value and lift the
    // limit.
    if (size == 0) return std::string();
    size_t end = 0;
    while (end < text.size()) {
        const size_t next =
            end + static_cast<size_t>(SubString::charLength(static_cast<unsigned char>(text[end])));
        // Stops before a character that would cross the limit or that the text itself cuts short.
        // With size 50 at most 49 bytes are kept: sixteen three-byte characters fill 48, and a
        // seventeenth would need 51.
        if (next > size - 1 || next > text.size()) break;
        end = next;
    }
    return text.substr(0, end);
}

// An item without a record gives an empty name here and a piece count of 0 below, so callers need
// no null checks.
std::string nameOf(const ItemValue* item) { return item && item->m_item ? item->m_item->m_name : ""; }
uint32_t piecesOf(const ItemValue* item) { return item && item->m_item ? item->m_item->m_pieceCount : 0; }

}  // namespace

// A failed init deletes the half-built box, so the destructor must cope with members that were
// never set. On success the box is autoreleased, and whoever shows it has to keep it alive.
EquipTipBox* EquipTipBox::create(ItemValue* entry) {
    auto* box = new EquipTipBox();
    if (!box->init(entry)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The bus callbacks capture this, so they have to be removed before the object is gone.
EquipTipBox::~EquipTipBox() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kEffectFile);
}

// Asks the bag by id and main type each time, so the answer is current; a missing bag or item
// counts as 0.
uint32_t EquipTipBox::heldOf(const ItemValue* item) const {
    BagItems* bag = BagItems::peekInstance();
    if (!bag || !item) return 0;
    return bag->getItemCountById(item->getItemId(), static_cast<uint32_t>(item->getItemMainType()));
}

bool EquipTipBox::init(ItemValue* entry) {
    if (!entry || !PopBox::init()) return false;
    setName("EquipTipBox");
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kEffectFile);
    for (const char* sheet : kMapSheets) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    BagItems* bag = BagItems::getInstance();
    if (!bag) return false;
    // Copies: the popup's counts never write into the bag's entries.
    EquipFragmentPair pair = EquipFragmentPair::find(entry, *bag);
    // Equipment is required, and later code uses m_equip without a null check. A missing fragment
    // is accepted and leaves only the sources frame usable.
    if (!pair.equipment) return false;
    m_entry = entry->clone();
    m_equip = pair.equipment;
    m_fragment = pair.fragment;
    // The merge check and both count labels read this copy's count, so it has to match the bag
    // from the start.
    if (m_fragment) m_fragment->m_count = heldOf(m_fragment.Get());

    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    Widget* root = m_root.get();
    KroUI::setTextShadowByName("Label_28", root, eng::Color4B(0, 0, 0, 150), eng::Size(0, -2), 2);
    putIconIn(seek(root, "img_eqiupicon_01"), m_equip.Get(), false);
    setText(root, "Label_eqiupname", nameOf(m_equip.Get()));
    setText(root, "BitmapLabel_eqnum", std::to_string(heldOf(m_equip.Get())));
    // Equipment shows its attributes as rich text, anything else its plain description.
    if (Widget* values = seek(root, "Label_shuzhi")) {
        if (m_equip->isEquip()) {
            setText(root, "Label_shuzhi", "");
            eng::ui::RichText* lines = eng::ui::RichText::create();
            lines->ignoreContentAdaptWithSize(false);
            // The label's size is copied before the label shrinks to 1 by 1 below; in the other
            // order the rich text would get the shrunken size.
            lines->setContentSize(values->getContentSize());
            KroUI::getRichElementsByItem(lines, m_equip.Get());
            values->addChild(lines);
            values->setContentSize(eng::Size(1, 1));
        } else {
            setText(root, "Label_shuzhi", m_equip->m_item ? m_equip->m_item->m_desc : "");
        }
    }
    m_sourcesFrame = seek(root, "frame_sphd");
    m_mergeFrame = seek(root, "frame_hecheng");
    // Both frames start hidden and disabled; the changeDisplay call at the end of init turns one
    // of them on.
    for (Widget* frame : {m_sourcesFrame, m_mergeFrame})
        if (frame) {
            frame->setVisible(false);
            frame->setEnabled(false);
        }
    addTouchEventListener(root, seek(root, "frame_eqiupinfo"));
    // The lookup starts at the merge frame, and the effect becomes a child of the icon holder
    // there, placed at its centre.
    if (Widget* holder = seek(m_mergeFrame, "img_eqiupicon_03")) {
        m_effect = eng::Armature::create(kEffectName);
        if (m_effect) {
            m_effect->setVisible(false);
            eng::Armature* effect = m_effect;
            // When playback completes the effect hides itself, and onUpdate makes it visible again
            // for the next merge.
            m_effect->getAnimation()->setMovementEventCallFunc(
                [effect](eng::Armature*, eng::MovementEventType type, const std::string&) {
                    if (type == eng::MovementEventType::COMPLETE) effect->setVisible(false);
                });
            m_effect->setPosition(
                eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
            holder->addChild(m_effect, kEffectZ, kEffectTag);
        }
    }
    if (Widget* close = seek(root, "Button_close_0_1"))
        close->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onTipBoxButtonTouchEvent(s, t); });
    // One handler receives these codes and tells them apart by event.type.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        for (int code :
             {static_cast<int>(tw::Kro::KroNetworkServiceEvent::EventTypeForgeEquip), kBagChanged, kIgnored})
            bus->addListener(this, code, [this](void*, UpdateListenerEvent& e) { onUpdate(e); });
    // Opens on the merge frame when there is a fragment. Without one showMerge would return at
    // once, so the sources frame is used.
    changeDisplay(m_fragment ? FlagMerge : FlagSources);
    return true;
}

// Switches frames and also serves as the refresh: onUpdate passes the current flag back in to
// rewrite the counts without changing the view.
void EquipTipBox::changeDisplay(EquipTipBoxFlag flag) {
    const bool merge = flag == FlagMerge;
    if (m_sourcesFrame) {
        m_sourcesFrame->setVisible(!merge);
        m_sourcesFrame->setEnabled(!merge);
    }
    if (m_mergeFrame) {
        m_mergeFrame->setVisible(merge);
        m_mergeFrame->setEnabled(merge);
    }
    if (merge)
        showMerge();
    else
        showSources();
    m_flag = flag;
}

void EquipTipBox::showSources() {
    Widget* frame = m_sourcesFrame;
    if (!frame) return;
    // Buttons and listeners are set up on the first showing only; the name, icon and count further
    // down are written each time.
    if (!m_sourcesReady) {
        m_sourcesReady = true;
        if (Widget* back = seek(frame, "Button_back")) {
            // Going back leads to the merge frame, which needs a fragment, so the button is hidden
            // and untouchable without one.
            back->setVisible(m_fragment != nullptr);
            back->setTouchEnabled(m_fragment != nullptr);
            back->addTouchEventListener(
                [this](eng::Ref* s, Widget::TouchEventType t) { onGetButtonTouchEvent(s, t); });
        }
        // Each button starts hidden, and only a source id classified as a stage is passed to
        // fillStage. m_sources must hold at least kSources entries, since it is indexed directly.
        for (int i = 0; i < kSources; ++i) {
            Widget* button = seek(frame, "Button_tz_" + std::to_string(i));
            if (!button) continue;
            button->setVisible(false);
            const uint32_t id = m_fragment && m_fragment->m_item ? m_fragment->m_item->m_sources[i] : 0;
            if (ItemSources::classify(id) == ItemSourceKind::Stage) ItemSourceButton::fillStage(button, id);
        }
    }
    // Falls back to the equipment when there is no fragment; init guarantees that it exists.
    ItemValue* shown = m_fragment ? m_fragment.Get() : m_equip.Get();
    setText(frame, "Label_chipname", nameOf(shown));
    putIconIn(seek(frame, "img_eqiupicon_02"), shown, false);
    setText(frame, "BitmapLabel_num", Tools::getFormatString("%u/%u", shown->m_count, piecesOf(shown)));
}

void EquipTipBox::showMerge() {
    Widget* frame = m_mergeFrame;
    if (!frame || !m_fragment) return;
    // Icons, listeners and the gold cost do not change while the popup is open, so they are set
    // once.
    if (!m_mergeReady) {
        m_mergeReady = true;
        setText(frame, "Label_eqname", nameOf(m_equip.Get()));
        Widget* pieces = seek(frame, "img_eqiupicon_02");
        putIconIn(pieces, m_fragment.Get(), false);
        for (Widget* w : {pieces, seek(frame, "Button_hecheng")})
            if (w) {
                w->setTouchEnabled(true);
                w->addTouchEventListener(
                    [this](eng::Ref* s, Widget::TouchEventType t) { onMergeButtonTouchEvent(s, t); });
            }
        if (Widget* holder = seek(frame, "img_eqiupicon_03")) {
            // The merge effect stays: only the icon is replaced.
            if (BagItemIconWidget* icon = NamedWidgets::putIcon(holder, m_equip.Get())) {
                icon->setTouchEnabled(true);
                icon->showTouchTip(true);
            }
        }
        // The merge cost comes from the fragment's record, not the equipment's; a missing record
        // shows 0.
        const uint32_t gold = m_fragment->m_item ? m_fragment->m_item->m_extraValue : 0;
        setText(frame, "BitmapLabel_num_cion", std::to_string(gold));
    }
    // Outside the one-time block because the held count moves with the bag. With 7 held and 10
    // needed it reads 7/10.
    setText(frame, "BitmapLabel_chipnum",
            Tools::getFormatString("%u/%u", m_fragment->m_count, piecesOf(m_fragment.Get())));
}

// Serves two widgets and tells them apart by name: the fragment icon leads to the sources frame,
// the other sender asks for the merge.
void EquipTipBox::onMergeButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* w = dynamic_cast<Widget*>(sender);
    if (type != Widget::TouchEventType::ENDED || !w) return;
    if (w->getName() == "img_eqiupicon_02") {
        changeDisplay(FlagSources);
        return;
    }
    if (!m_fragment) return;
    // With 7 pieces of 10 the player gets a toast and no request is sent; with exactly 10 the
    // merge goes ahead.
    if (m_fragment->m_count < piecesOf(m_fragment.Get())) {
        if (GameApp* app = GameApp::peekInstance())
            app->showMessage(Tools::getFormatString("[%s]碎片不足", nameOf(m_fragment.Get()).c_str()),
                             kToastTenths);
        return;
    }
    // No count is changed here. The fragments shown drop only when the bag event reaches onUpdate.
    if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
        handler->onReqForgeEquip(m_fragment->getItemId());
}

void EquipTipBox::onGetButtonTouchEvent(eng::Ref*, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::ENDED && m_fragment) changeDisplay(FlagMerge);
}

void EquipTipBox::onTipBoxButtonTouchEvent(eng::Ref*, Widget::TouchEventType type) {
    if (type == Widget::TouchEventType::ENDED) close(false);
}

void EquipTipBox::onUpdate(UpdateListenerEvent& event) {
    // Refreshes both held counts before redrawing, since showMerge and showSources read the stored
    // fragment count and do not ask the bag.
    if (event.type == kBagChanged) {
        setText(m_root.get(), "BitmapLabel_eqnum", std::to_string(heldOf(m_equip.Get())));
        if (m_fragment) m_fragment->m_count = heldOf(m_fragment.Get());
        changeDisplay(m_flag);
        return;
    }
    // Only the forge event goes on to the toast and effect; other subscribed codes end here.
    if (event.type != tw::Kro::KroNetworkServiceEvent::EventTypeForgeEquip) return;
    if (GameApp* app = GameApp::peekInstance())
        app->showMessage(
            cutToBytes(Tools::getFormatString("恭喜您，%s合成成功!", nameOf(m_entry.Get()).c_str()),
                       kToastBytes),
            kToastTenths);
    // The effect is null when the layout has no holder for it or it could not be created. It is
    // made visible before it plays, as it hid itself after the last run.
    if (m_effect) {
        m_effect->setVisible(true);
        m_effect->getAnimation()->playWithIndex(0);
    }
}
