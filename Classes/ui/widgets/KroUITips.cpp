/*
 * Builds the tip panels for an item, for the rewards of a box and for a skill. Each loads a
 * layout, finds its parts by name, fills them in and resizes the backgrounds to the text or the
 * number of rows. Item and box tips share the icon maker, which a caller can replace for the whole
 * process. A skill's touch tip builds its panel through createSkillTip from a callback, and
 * aimSkillTipArrow adds a step for when such a tip is shown.
 */
#include <algorithm>
#include <cstdio>

#include "Classes/app/model/ItemBase.h"
#include "Classes/app/model/ItemValue.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/Tools.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/TextWrap.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/widgets/SkillTipText.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kItemTipLayout = "item_tip.csb";
const char* const kBoxTipLayout = "box_reward_view.csb";
const char* const kSkillTipLayout = "jinengshuoming.csb";
const char* const kTipFont = "hk.TTF";
// The description of an item tip is given at least this height.
const float kItemInfoMinHeight = 50.0f;
const float kRowGap = 10.0f;

// The bag icon unless a caller (a test) puts another maker in its place.
KroUI::ItemIconMaker& iconMaker() {
    // Made on first use and returned by reference, so the setter and makeIcon work on the same
    // maker. An empty one means the bag icon.
    static KroUI::ItemIconMaker maker;
    return maker;
}

eng::ui::Widget* makeIcon(ItemValue* item) {
    if (iconMaker()) return iconMaker()(item);
    return BagItemIconWidget::create(item);
}

template <class T>
T seek(eng::Node* root, const char* name) {
    // A null root gives null, so a layout that failed to load can be passed straight in and tested
    // once at the result.
    return root ? eng::ui::Helper::seekByName<T>(root, name) : nullptr;
}

// The delta may be negative: the item tip shrinks its backgrounds when the description ends up
// lower than the label in the layout.
void growHeight(eng::Node* node, float delta) {
    if (!node) return;
    eng::Size size = node->getContentSize();
    node->setContentSize(eng::Size(size.width, size.height + delta));
}

// The bag icon of the item, in the middle of the holder.
void putIcon(eng::Node* holder, ItemValue* item) {
    if (!holder) return;
    eng::ui::Widget* icon = makeIcon(item);
    if (!icon) return;
    eng::Size size = holder->getContentSize();
    icon->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    holder->addChild(icon);
}

void setText(eng::ui::Text* label, const std::string& text) {
    if (label) label->setString(text);
}

}  // namespace

void KroUI::setItemIconMaker(const ItemIconMaker& maker) { iconMaker() = maker; }

eng::ui::Widget* KroUI::createItemTip(ItemValue* item) { return createItemTip(item, std::string()); }

eng::ui::Widget* KroUI::createItemTip(ItemValue* item, const std::string& extra) {
    // The tip needs both the item and its definition; without either there is no tip at all,
    // whereas a part the layout lacks is just left out.
    if (!item || !item->getItem()) return nullptr;
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kItemTipLayout));
    if (!root) return nullptr;
    ItemBase* definition = item->getItem();
    putIcon(seek<eng::Node*>(root, "Image_head"), item);
    auto* name = seek<eng::ui::Text*>(root, "Label_name");
    setText(name, definition->m_name);

    if (auto* level = seek<eng::ui::Text*>(root, "Label_lv")) {
        auto* equip = dynamic_cast<EquipItem*>(definition);
        // Both tests are needed: the item must count as equipment, and its definition must be of
        // the class that carries the level.
        if (item->isEquip() && equip) {
            level->setString(Tools::GBKToUTF("需求等级：") + std::to_string(equip->m_levelNeed));
        } else {
            level->setVisible(false);
        }
    }
    auto* money = seek<eng::ui::Text*>(root, "Label_money");
    // A price of zero hides the coin and the number together.
    if (definition->m_sellPrice != 0) {
        setText(money, std::to_string(definition->m_sellPrice));
    } else {
        if (auto* gold = seek<eng::Node*>(root, "Image_gold")) gold->setVisible(false);
        if (money) money->setVisible(false);
    }

    float delta = 0;
    auto* info = seek<eng::ui::Text*>(root, "Label_info");
    if (info) {
        // The layout's height has to be read before the new text changes it. A label 30 high whose
        // text wraps to 80 gives a delta of 50; a text only 20 high is raised to 50 and gives 20.
        float before = info->getContentSize().height;
        info->setString(definition->m_desc);
        wrapTextAt(info, info->getContentSize().width);
        float after = std::max(info->getContentSize().height, kItemInfoMinHeight);
        info->setContentSize(eng::Size(info->getContentSize().width, after));
        delta = after - before;
    }
    auto* infoBg = seek<eng::Node*>(root, "Image_info_bg");
    growHeight(infoBg, delta);
    // The extra line hangs below the description's background as its child, so it needs that
    // background and is dropped without it.
    if (!extra.empty() && infoBg) {
        eng::ui::Text* line = eng::ui::Text::create(extra, kTipFont, info ? info->getFontSize() : 20.0f);
        if (name) line->setTextColor(name->getTextColor());
        // With the anchor at the middle of its top edge, the line starts 10 below the background's
        // lower edge and grows downwards.
        line->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
        line->setPosition(eng::Vec2(infoBg->getContentSize().width / 2, -10));
        infoBg->addChild(line);
        // Added after the description's background has grown: the line lies outside it, so only
        // the outer background makes room.
        delta += line->getContentSize().height + 5;
    }
    growHeight(seek<eng::Node*>(root, "Image_bg"), delta);
    return root;
}

eng::ui::Widget* KroUI::createBoxItemTip(std::vector<tw::Kro::KroMailAttachment>& rewards) {
    eng::Node* layout = eng::ui::LayoutReader::createNode(kBoxTipLayout);
    auto* model = seek<eng::ui::Widget*>(layout, "Image_reward");
    if (!model) return nullptr;
    // The panel handed back is a clone, as are its rows; the row found in it serves as the pattern
    // for them.
    eng::ui::Widget* panel = model->clone();
    auto* row = seek<eng::ui::Widget*>(panel, "Panel_item");
    if (!row) return panel;
    float step = row->getContentSize().height + kRowGap;
    // An empty list keeps the panel as the layout has it: never a negative count of rows.
    size_t extraRows = rewards.empty() ? 0 : rewards.size() - 1;
    // The layout already has room for one row. With a step of 50, three rewards make the panel 100
    // higher, with rows at the pattern's height, 50 above it and 100 above it.
    growHeight(panel, step * static_cast<float>(extraRows));
    eng::Vec2 origin = row->getPosition();
    for (size_t i = 0; i < rewards.size(); ++i) {
        eng::ui::Widget* line = row->clone();
        line->setPosition(eng::Vec2(origin.x, origin.y + static_cast<float>(i) * step));
        panel->addChild(line);
        tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(rewards[i]);
        // A reward that gives no item keeps its row, without icon or name set, so the rows after
        // it stay at their places.
        if (!item || !item->getItem()) continue;
        putIcon(seek<eng::Node*>(line, "Image_icon"), item.Get());
        setText(seek<eng::ui::Text*>(line, "Label_name"),
                item->getItem()->m_name + "x" + std::to_string(item->m_count));
    }
    // The pattern goes only after the last clone is taken; left in, it would lie under the first
    // reward.
    row->removeFromParent();
    panel->setAnchorPoint(eng::Vec2::ZERO);
    panel->setPosition(eng::Vec2::ZERO);
    return panel;
}

eng::Node* KroUI::createSkillTip(const CSkill* skill) {
    if (!skill) return nullptr;
    eng::Node* root = eng::ui::LayoutReader::createNode(kSkillTipLayout);
    auto* background = seek<eng::Node*>(root, "Image_1");
    auto* title = seek<eng::ui::Text*>(root, "Label_2");
    auto* description = seek<eng::ui::Text*>(root, "Label_3");
    // Without all three parts nothing can be laid out, and the root goes back as loaded, which is
    // null if loading failed.
    if (!background || !title || !description) return root;
    // The title's distance from the background counts as the margin on both sides: a background
    // 300 wide with the title 20 further right leaves 260 for the text.
    float width =
        background->getContentSize().width - 2 * (title->getPositionX() - background->getPositionX());
    title->setString(skill->m_cardName);
    description->setString(SkillTipText::describe(*skill));
    wrapTextAt(title, width);
    wrapTextAt(description, width);
    // The heights are read after wrapping, since wrapping changes them. A title of 30 and a
    // description of 90 make the background 160 high.
    background->setContentSize(
        eng::Size(background->getContentSize().width,
                  title->getContentSize().height + description->getContentSize().height + 40));
    root->setPositionY(-20);
    return root;
}

void KroUI::aimSkillTipArrow(TouchTip* tip, eng::Node* icon, float shiftX) {
    if (!tip || !icon) return;
    // The icon is borrowed: the tip lives in the icon's user object or beside it.
    tip->m_shownCallback = [icon, shiftX](TouchTip*, eng::ui::Widget* tipWidget) {
        if (!tipWidget) return;
        // The tip moves first because the arrow is aimed from its final place. A tip at 100
        // shifted by 30 stands at 130; an icon at 150 then moves the arrow 20 to the right.
        tipWidget->setPositionX(tipWidget->getPositionX() + shiftX);
        eng::Node* parent = icon->getParent();
        const float iconX =
            parent ? parent->convertToWorldSpace(icon->getPosition()).x : icon->getPositionX();
        if (auto* arrow = eng::ui::Helper::seekByName<eng::ui::Widget*>(tipWidget, "Image_16"))
            arrow->setPositionX(arrow->getPositionX() + iconX - tipWidget->getPositionX());
    };
}

TouchTip* KroUI::createSkillTouchTip(eng::ui::Widget* widget, const CSkill* skill, int level) {
    // The tip holds the skill row so that a table reload cannot leave it pointing at a freed one;
    // counting does not change the row.
    tw::Ref<CSkill> held(const_cast<CSkill*>(skill));
    // The panel is built when the callback runs, so it shows the row's values at that moment. A
    // null skill makes the callback return null.
    return TouchTip::create(
        widget, [held](eng::ui::Widget*, unsigned) { return KroUI::createSkillTip(held.Get()); },
        static_cast<unsigned>(level));
}
