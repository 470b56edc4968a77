#include "Classes/hero/UpgradeGradeSucPopBox.h"

#include <cstdio>

#include "Classes/app/services/SoundService.h"
#include "Classes/hero/HeroGrowth.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/popups/TipMessagePopBox.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Text.h"

namespace {

const char* const kLayout = "peopledetail.csb";
const float kFadeIn = 0.3f;
const float kMaterialHeight = 50;
const float kMaterialRow = 55;

using eng::ui::Helper;

std::string number(long long v) { return HeroGrowth::numberText("%lld", v); }

}  // namespace

UpgradeGradeSucPopBox* UpgradeGradeSucPopBox::create(CharacterItem* hero, CharUpgradeType type) {
    auto* box = new UpgradeGradeSucPopBox();
    if (!box->init(hero, type)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool UpgradeGradeSucPopBox::init(CharacterItem* hero, CharUpgradeType type) {
    if (!PopBox::init() || !hero) return false;
    if (SoundService* sound = SoundService::getInstance())
        sound->playEffect("sound/" + hero->m_image + "_2.mp3", false);
    setName("UpgradeGradeSucPopBox");  // scripts reach its rows by this name
    m_hero = hero;
    m_type = type;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_plist = "cards/" + hero->m_image + ".plist";
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(m_plist);
    if (eng::ui::Widget* row = Helper::seekWidgetByName(m_root, "Panel_34")) row->setVisible(false);
    if (eng::ui::Widget* ok = Helper::seekWidgetByName(m_root, "Button_queding")) registerBtnClose(ok);
    showProInfo();
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) {
                UiGuide* g = UiGuide::get();
                if (g && step && !flag && g->getStepType(step) == kStepConfirm)
                    if (eng::ui::Widget* ok = Helper::seekWidgetByName(m_root, "Button_queding"))
                        g->showStep(step, ok);
                return false;
            });
    return true;
}

UpgradeGradeSucPopBox::~UpgradeGradeSucPopBox() {
    if (UiGuide* guide = UiGuide::get()) {
        const auto& current = GameAppHooks::get().guide.currentGuideType;
        if (current && current() == kGrowthGuide) guide->doStep(kStepConfirm, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
    if (!m_plist.empty()) eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(m_plist);
}

tw::Ref<CharacterItem> UpgradeGradeSucPopBox::beforeCopy() const {
    tw::Ref<CharacterItem> copy = m_hero->clone();
    if (m_type == Advance) {
        if (copy->m_grade != 0) copy->m_grade -= 1;
    } else if (copy->m_star > 0) {
        copy->m_star -= 1;
    }
    return copy;
}

void UpgradeGradeSucPopBox::showProInfo() {
    eng::ui::Widget* model = Helper::seekWidgetByName(m_root, "Panel_34");
    eng::ui::Widget* holder = Helper::seekWidgetByName(m_root, "Image_3");
    if (!model || !holder) return;
    tw::Ref<CharacterItem> before = beforeCopy();
    float delay = kFirstRowDelay;
    float stacked = 0;
    for (const HeroGrowth::GainRow& r : HeroGrowth::gainRows(*before, *m_hero)) {
        eng::ui::Widget* row = model->clone();
        row->setOpacity(0);
        row->setVisible(true);
        row->runAction(
            eng::Sequence::create(eng::DelayTime::create(delay), eng::FadeIn::create(kFadeIn), nullptr));
        delay += kRowStep;
        auto* left = Helper::seekByName<eng::ui::Text*>(row, "Label_left");
        auto* right = Helper::seekByName<eng::ui::Text*>(row, "Label_right");
        auto* gain = Helper::seekByName<eng::ui::Text*>(row, "Label_right_1");
        if (!left || !right || !gain) continue;
        left->setString(CommonUIS::getCharacterProName(static_cast<CharacterProType>(r.proType)) + ":");
        right->setString(number(r.before));
        gain->setString(" +" + number(r.gain));
        const float height = row->getContentSize().height;
        row->setPositionY(row->getPositionY() - stacked);
        stacked += height;
        holder->addChild(row);
    }
    model->setVisible(false);
}

PopBox* UpgradeGradeSucPopBox::createMaterials(const std::vector<tw::Ref<ItemValue>>& items) {
    return TipMessagePopBox::create(
        "附魔材料返还",
        [items](TipMessagePopBox*, eng::ui::Widget* container) -> eng::Node* {
            eng::ui::Layout* layout = eng::ui::Layout::create();
            float y = 0;
            for (const tw::Ref<ItemValue>& item : items) {
                BagItemIconWidget* icon = BagItemIconWidget::create(item.Get());
                if (!icon) continue;
                const float h = icon->getContentSize().height;
                const float scale = h > 0 ? kMaterialHeight / h : 1.0f;
                icon->setScale(scale);
                icon->setAnchorPoint(eng::Vec2(0, 0.5f));
                icon->setPosition(eng::Vec2(0, y + 25));
                layout->addChild(icon);
                const std::string name = item->getItem() ? item->getItem()->m_name : "";
                auto* text = eng::ui::Text::create(name + "x" + number(item->m_count), "hk.TTF", 25);
                text->setAnchorPoint(eng::Vec2(0, 0.5f));
                text->setPosition(eng::Vec2(icon->getContentSize().width * scale + 10, y + 25));
                layout->addChild(text);
                y += kMaterialRow;
            }
            const float width = container ? container->getContentSize().width - 20 : 0;
            layout->setContentSize(eng::Size(width, y));
            layout->setPosition(eng::Vec2(10, 0));
            return layout;
        },
        nullptr);
}
