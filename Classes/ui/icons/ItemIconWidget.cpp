/*
 * Draws one item as a cell with a quality frame, a picture and a count, and bounces it when
 * pressed. init builds the hidden parts and remembers the item but does not draw it; updateData
 * fills the parts in and can be called again for another item. The base class creates the picture
 * without attaching it, and the derived icons add it where they want it after calling the base
 * updateData. The wish to show the count is stored apart from the count, so visibility can be
 * worked out again for each item.
 */
#include "Classes/ui/icons/ItemIconWidget.h"

#include <cstdio>

#include "Classes/app/AppShell.h"
#include "Classes/data/CEquipItemData.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/IconRules.h"
#include "Classes/ui/icons/IconTemplates.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionEase.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/scene/Sprite.h"

namespace {

// One step of the press bounce: a duration and the scale reached, relative to the base scale.
struct BounceStep {
    float duration;
    float scaleX;
    float scaleY;
};

const BounceStep kPressBounce[] = {
    {0.08f, 0.95f, 0.9f}, {0.04f, 0.975f, 0.975f}, {0.04f, 0.925f, 0.925f}, {0.04f, 0.95f, 0.95f}};
// The release rests a little above the base scale, as the bounce was drawn.
const BounceStep kReleaseBounce[] = {
    {0.08f, 1.05f, 1.05f}, {0.04f, 0.975f, 0.975f}, {0.04f, 1.025f, 1.025f}, {0.04f, 1.01f, 1.01f}};
// Taken off the base scale, not multiplied with it: a base of 0.5 goes to 0.45.
const float kPressedWithoutTouch = 0.05f;

template <size_t N>
void runBounce(eng::Node* node, const BounceStep (&steps)[N], float base) {
    eng::Vector<eng::FiniteTimeAction*> actions;
    for (const BounceStep& s : steps)
        actions.pushBack(
            eng::EaseBounceInOut::create(eng::ScaleTo::create(s.duration, s.scaleX * base, s.scaleY * base)));
    // A bounce still running would work against the new one on the same scale. This also ends any
    // other action on the node.
    node->stopAllActions();
    node->runAction(eng::Sequence::create(actions));
}

// The equipment quality a fragment is framed with: its equipment's when the table has it.
int fragmentQuality(const ItemValue& item) {
    int q = item.getItem()->m_quality;
    // The fragment's item id is looked up directly in the equipment table; without a match the
    // fragment's own quality stays.
    if (item.isEquipFargment()) {
        if (CEquipItemData* equip = CEquipItemData::getEquipItemData(static_cast<int>(item.getItemId())))
            q = static_cast<int>(equip->m_quality);
    }
    return q;
}

}  // namespace

ItemIconWidget::ItemIconWidget() {}

ItemIconWidget::~ItemIconWidget() {}

bool ItemIconWidget::init(ItemValue* item) {
    if (!eng::ui::Widget::init()) return false;
    m_item = item;
    // The user data repeats m_item, so the two must be changed together, as updateData does.
    setUserData(item);
    setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    setEnabled(true);
    // Zero if the templates are not loaded yet; nothing here sets the size again later.
    setContentSize(IconTemplates::iconCellSize());
    if ((m_frame = IconTemplates::cloneIconFrame())) {
        m_frame->setVisible(false);
        addChild(m_frame.get());
    }
    if ((m_countLabel = IconTemplates::cloneCountLabel())) {
        m_countLabel->setVisible(false);
        addChild(m_countLabel.get());
    }
    showCount(false);
    setCustomScale(1.0f);
    return true;
}

void ItemIconWidget::updateData(ItemValue* item) {
    m_item = item;
    setUserData(item);
    // Without an item or its table record the cell is emptied: no picture, no count text, no
    // frame.
    if (!item || !item->getItem()) {
        if (m_icon) {
            m_icon->removeFromParent();
            m_icon = nullptr;
        }
        if (m_countLabel) m_countLabel->setString("");
        if (m_frame) m_frame->setVisible(false);
        return;
    }
    // A fragment of quality 2 asks for frame 7. A quality out of range gives an index the table
    // answers with null.
    int frameIndex = IconRules::itemFrameIndex(
        item->isFargment() ? fragmentQuality(*item) : item->getItem()->m_quality, item->isFargment());
    if (m_frame) {
        eng::SpriteFrame* frame = IconTemplates::equipQualityFrame(frameIndex);
        // A quality the frame table does not know draws no frame rather than a wrong one.
        bool visible = showQualityBg() && frame;
        m_frame->setVisible(visible);
        // Derived icons attach the picture at order 5, so a frame at 0 lies under it and a
        // fragment's frame at 100 lies over it.
        m_frame->setLocalZOrder(IconRules::itemFrameZOrder(item->getItemMainType()));
        // The frame is loaded by name from the sprite sheets, and only when visible, because the
        // pointer may be null otherwise.
        if (visible) m_frame->loadTexture(frame->getName(), eng::ui::Widget::TextureResType::PLIST);
    }
    if (m_countLabel) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(item->m_count));
        m_countLabel->setString(text);
    }
    if (m_icon) {
        // The old picture may hang on this widget or on a slot's mark; detaching it from whichever
        // parent it has keeps it from staying on screen beside the new one.
        m_icon->removeFromParent();
        m_icon = nullptr;
    }
    m_icon = createIcon();
    // The failure is reported but the update goes on with no picture, so code that attaches or
    // colours m_icon has to test it.
    if (!m_icon) {
        char text[48];
        std::snprintf(text, sizeof text, "createIcon() error [%u]", item->getItemId());
        AppShell::get()->showMessage(text, 15);
    } else {
        m_icon->setNormalizedPosition(eng::Vec2(0.5f, kIconY));
    }
    // Applies the stored wish to the new item: with the wish on, a count of 1 stays hidden and 2
    // shows.
    showCount(m_countShown);
}

// The rule for when a count is worth showing; enchanting materials replace it with one that also
// shows a count of 1.
bool ItemIconWidget::isCountShown(bool show, unsigned count) const {
    return IconRules::countShown(show, count);
}

void ItemIconWidget::showCount(bool show) {
    m_countShown = show;
    // Without an item the count is taken as 0, which hides the label under both rules.
    if (m_countLabel) m_countLabel->setVisible(isCountShown(show, m_item ? m_item->m_count : 0));
}

eng::Node* ItemIconWidget::createIcon() { return m_item ? KroUI::createItemIcon(m_item.Get()) : nullptr; }

// Game currencies are drawn without a quality frame.
bool ItemIconWidget::showQualityBg() { return m_item && !m_item->isGameCurrency(); }

void ItemIconWidget::setCustomScale(float scale) {
    setScale(scale);
    // The press animations return to this value, so a scale set with setScale alone would be lost
    // at the next press.
    m_baseScale = scale;
}

void ItemIconWidget::setIconGray(bool gray, bool onlyIfChanged) {
    if (!m_icon) return;
    // Changing the colouring builds a new shader program each time, so a caller can ask to skip it
    // when the state is the same.
    if (onlyIfChanged && gray == m_gray) return;
    m_gray = gray;
    KroUI::setGrayWithNode(m_icon.get(), gray);
}

void ItemIconWidget::onPressStateChangedToPressed(bool byTouch) {
    if (byTouch) {
        runBounce(this, kPressBounce, m_baseScale);
    } else {
        setScale(m_baseScale - kPressedWithoutTouch);
    }
}

void ItemIconWidget::onPressStateChangedToNormal(bool byTouch) {
    if (byTouch) {
        runBounce(this, kReleaseBounce, m_baseScale);
    } else {
        // Ends a running bounce first; otherwise its next step would overwrite the scale set here.
        stopAllActions();
        setScale(m_baseScale);
    }
}

void ItemIconWidget::onPressStateChangedToDisabled() { setScale(m_baseScale); }

// ---- list icons ----

BagItemIconWidget* BagItemIconWidget::create(ItemValue* item) {
    auto* w = new BagItemIconWidget();
    if (!w->init(item)) {
        // Not yet given to autorelease, so the failed widget has no other owner and is destroyed
        // directly.
        delete w;
        return nullptr;
    }
    w->autorelease();
    return w;
}

bool BagItemIconWidget::init(ItemValue* item) {
    if (!ItemIconWidget::init(item)) return false;
    // The base init only stores the item, so the first drawing happens here, once the frame and
    // label exist.
    if (item) updateData(item);
    return true;
}

void BagItemIconWidget::updateData(ItemValue* item) {
    ItemIconWidget::updateData(item);
    // m_icon is null when the item has no record or its picture could not be made.
    if (m_item && m_icon) addChild(m_icon.get(), 5);
}

// ---- enchanting materials ----

EnchanningItemIcon* EnchanningItemIcon::create(ItemValue* item) {
    auto* w = new EnchanningItemIcon();
    if (!w->init(item)) {
        delete w;
        return nullptr;
    }
    w->autorelease();
    return w;
}

bool EnchanningItemIcon::init(ItemValue* item) {
    if (!ItemIconWidget::init(item)) return false;
    if (item) updateData(item);
    return true;
}

void EnchanningItemIcon::updateData(ItemValue* item) {
    ItemIconWidget::updateData(item);
    // The base update has just detached the old picture and made this one, which has no parent
    // until now.
    if (m_item && m_icon) addChild(m_icon.get(), 5);
}

bool EnchanningItemIcon::isCountShown(bool show, unsigned count) const {
    return IconRules::materialCountShown(show, count);
}

void EnchanningItemIcon::showCount(bool show) { ItemIconWidget::showCount(show); }

void EnchanningItemIcon::setUsedCount(unsigned used) {
    // Without an item there is no owned count to show: the label stays as it is.
    if (!m_item || !m_countLabel) {
        // Kept as given, without the limit to the owned number that applies below.
        m_usedCount = used;
        return;
    }
    IconRules::UsedCount c = IconRules::materialUsedCount(used, m_item->m_count, getContentSize().width);
    // The limited number is stored: asking for 8 of 5 owned keeps 5.
    m_usedCount = c.used;
    // The anchor and x belong together: 1.0 puts the label's right edge at x, 0.5 its centre.
    m_countLabel->setAnchorPoint(eng::Vec2(c.anchorX, 0.5f));
    m_countLabel->setPositionX(c.x);
    m_countLabel->setString(c.text);
    // Must follow setString, because the width measured is that of the new text. A label 115 wide
    // is scaled by 92 / 115 = 0.8, and one up to 92 keeps its full size.
    m_countLabel->setScale(c.used == 0 ? 1.0f
                                       : IconRules::materialCountScale(m_countLabel->getContentSize().width));
}
