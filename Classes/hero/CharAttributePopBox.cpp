/*
 * Everything happens once in init, so the popup shows the hero as it was on opening. Plain texts
 * and pictures go into named widgets of the layout, and a widget the layout lacks is skipped. The
 * rows from HeroGrowth::sheetRows become elements of one rich text, which is laid out, measured
 * and then hung in the scroll view through a layer of the same size. create returns an
 * autoreleased box, or null when init fails, so the opener has to show or retain it at once.
 */
#include "Classes/hero/CharAttributePopBox.h"

#include <cstdio>

#include "Classes/data/Tools.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/ui/base/CommonUIS.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/ScrollView.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kLayout = "playerdatan.csb";
const char* const kFont = "hk.TTF";
const float kFontSize = 30;
const eng::Color3B kNameColour(116, 163, 190);
const eng::Color3B kValueColour(255, 255, 255);
const eng::Color3B kEquipColour(0, 255, 0);

using eng::ui::Helper;

}  // namespace

CharAttributePopBox* CharAttributePopBox::create(CharacterItem* hero) {
    auto* box = new CharAttributePopBox();
    if (!box->init(hero)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool CharAttributePopBox::init(CharacterItem* hero) {
    if (!PopBox::init() || !hero) return false;
    m_hero = hero;
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    if (auto* t = Helper::seekByName<eng::ui::Text*>(root, "Label_29")) t->setString(hero->m_desc);
    if (auto* t = Helper::seekByName<eng::ui::Text*>(root, "Label_3")) t->setString(hero->m_desc2);
    // The number is padded to three digits: hero 7 loads "icon/item/name-p007.png".
    if (auto* i = Helper::seekByName<eng::ui::ImageView*>(root, "Image_name"))
        i->loadTexture(HeroGrowth::numberText("icon/item/name-p%03lld.png", hero->m_heroId));
    if (auto* i = Helper::seekByName<eng::ui::ImageView*>(root, "Image_sxkuang"))
        i->loadTexture(HeroGrowth::numberText("name-kuang-%lld.png", hero->getQuality()),
                       eng::ui::Widget::TextureResType::PLIST);
    if (auto* i = Helper::seekByName<eng::ui::ImageView*>(root, "Image_job"))
        i->loadTexture(HeroGrowth::numberText("touxiang/job-s%lld.png", hero->m_role));
    // Job classes above 2 share one picture: class 2 gives "zy-2.png", while 3 and 5 both give
    // "zy-3.png".
    if (auto* i = Helper::seekByName<eng::ui::ImageView*>(root, "Image_zy"))
        i->loadTexture(HeroGrowth::numberText("zy-%lld.png", hero->m_jobClass > 2 ? 3 : hero->m_jobClass),
                       eng::ui::Widget::TextureResType::PLIST);

    if (auto* scroll = Helper::seekByName<eng::ui::ScrollView*>(root, "ScrollView_26")) {
        const eng::Size size = scroll->getContentSize();
        eng::ui::RichText* rich = eng::ui::RichText::create();
        // Must be off before the size is set, so that the text keeps the scroll view's width and
        // wraps there instead of sizing itself to its content.
        rich->ignoreContentAdaptWithSize(false);
        rich->setContentSize(size);
        // Runs on across all rows so that no two elements share a tag. A row with an equipment
        // part takes four numbers (name, value, equipment, line break), one without takes three.
        int tag = 0;
        auto add = [&](const std::string& text, const eng::Color3B& colour) {
            rich->pushBackElement(
                eng::ui::RichElementText::create(tag++, colour, 255, text, kFont, kFontSize));
        };
        for (const HeroGrowth::SheetRow& row : HeroGrowth::sheetRows(*hero)) {
            add(CommonUIS::getCharacterProName(static_cast<CharacterProType>(row.proType)) + ": ",
                kNameColour);
            add(row.value, kValueColour);
            if (!row.equip.empty()) add(row.equip, kEquipColour);
            rich->pushBackElement(eng::ui::RichElementNewLine::create(tag++, kValueColour, 255));
        }
        // Has to run before the size is read back: the layer's size and position and the
        // scrollable height all come from the measured text.
        rich->formatText();
        const eng::Size textSize = rich->getContentSize();
        eng::Layer* layer = eng::Layer::create();
        layer->setContentSize(textSize);
        layer->setPosition(eng::Vec2(0, size.height - textSize.height));
        layer->addChild(rich);
        scroll->setInnerContainerSize(eng::Size(size.width, textSize.height));
        scroll->addChild(layer);
    }
    setName("CharAttributePopBox");
    if (eng::ui::Widget* close = Helper::seekWidgetByName(root, "Button_6")) registerBtnClose(close);
    return true;
}
