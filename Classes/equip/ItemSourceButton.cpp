/*
 * Fills one button layout in two ways and wires its tap. fillStage joins the table's section with
 * the player's progress, read through a campaign hook, and turns touch off for a stage that is not
 * open. fillFeature draws a row of the fixed feature table and leaves touch on even while the view
 * is closed, because openFeature decides at the moment of the tap what may open.
 */
#include "Classes/equip/ItemSourceButton.h"

#include <string>

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/campaign/InstanceChapter.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"
#include "Classes/equip/ItemSources.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/shell/GameAppScreens.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"

namespace ItemSourceButton {

namespace {

using eng::ui::Widget;
using NamedWidgets::setText;
using NamedWidgets::show;

constexpr unsigned kEliteKind = 1;
constexpr unsigned kEliteTries = 3;
const char kFeatureSheet[] = "zhujiemian/main_icon_jianzhu.plist";

// Acts on ENDED alone, so a press that is dragged off the button does nothing. The listener holds
// its own copy of the function, which outlives the caller's, and an empty one is skipped.
void setTap(Widget* button, const std::function<void()>& tap) {
    button->addTouchEventListener([tap](eng::Ref*, Widget::TouchEventType t) {
        if (t == Widget::TouchEventType::ENDED && tap) tap();
    });
}

void openStore(unsigned kind) {
    GameApp* app = GameApp::peekInstance();
    if (!app) return;
    if (PopBox* box = GameAppScreens::createPopup(GameApp::PopupStore, static_cast<int>(kind)))
        app->showPopBox(box, false);
}

// Without a player the view counts as closed. Drawing a button passes false for the tip, a tap
// passes true.
bool viewOpen(unsigned flag, bool tip) {
    PlayerDatas* player = PlayerDatas::getInstance();
    return player && player->checkViewOpen(flag, tip);
}

}  // namespace

void fillStage(Widget* button, uint32_t stageId, const std::function<void()>& beforeJump) {
    if (!button) return;
    const CChapterSection* section = ChapterData::getSection(static_cast<int>(stageId));
    const auto& progress = GameAppHooks::get().campaign.getInstanceSection;
    const ChapterSectionItem* item = progress ? progress(stageId) : nullptr;
    // A stage the player has no progress on yet reads as not open, no tries used.
    if (item && item->m_section) section = item->m_section;
    if (!section) {
        button->setVisible(false);
        return;
    }
    button->setVisible(true);
    const ChapterData* chapter = ChapterData::getChapter(static_cast<int>(section->m_chapterId));
    // Chapter indexes count from 0, so index 2 reads as chapter 3. A missing chapter reads as
    // chapter 1 with an empty name.
    setText(button, "Label_name",
            Tools::getFormatString("第%u章 %s", chapter ? chapter->m_index + 1 : 1u,
                                   chapter ? chapter->m_name.c_str() : ""));
    setText(button, "Label_31", section->m_name);
    NamedWidgets::loadImage(button, "Image_icon",
                            section->m_icon.empty() ? "" : "chapter/" + section->m_icon);
    const bool elite = section->m_kind == kEliteKind;
    show(button, "Label_35", elite);
    // Being open implies that item is not null, and the tries text below relies on it.
    const bool open = item && item->m_open;
    if (!open) {
        show(button, "BitmapLabel_tz", false);
        show(button, "Label_28", true);
        // An earlier tap handler may still be attached here; turning touch off is what keeps it
        // from running.
        button->setTouchEnabled(false);
        return;
    }
    show(button, "Label_28", false);
    show(button, "BitmapLabel_tz", elite);
    // Two tries used on an elite stage read as "2/3".
    if (elite) setText(button, "BitmapLabel_tz", Tools::getFormatString("%u/%u", item->m_tries, kEliteTries));
    button->setTouchEnabled(true);
    const unsigned kind = section->m_kind;
    // Captures plain values, not the section pointer, so the tap does not depend on the section
    // still being there. The kind is handed to the network handler before the jump starts.
    setTap(button, [stageId, kind, beforeJump] {
        if (beforeJump) beforeJump();
        if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
            handler->setCurrentInstanceKind(static_cast<int>(kind));
        if (const auto& jump = GameAppHooks::get().campaign.jumpToSection) jump(stageId);
    });
}

void fillFeature(Widget* button, uint32_t sourceId) {
    if (!button) return;
    // Hidden first, so that the early return for an unknown id leaves it hidden; the last line
    // shows it again.
    button->setVisible(false);
    const ItemFeatureSource* feature = ItemSources::feature(sourceId);
    if (!feature) return;
    // The icon is loaded by frame name from the cache, so its sheet has to be there first.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kFeatureSheet);
    setText(button, "Label_name", feature->name);
    show(button, "Label_31", false);
    if (auto* icon = eng::ui::Helper::seekByName<eng::ui::ImageView*>(button, "Image_icon"))
        icon->loadTexture(feature->icon, Widget::TextureResType::PLIST);
    show(button, "BitmapLabel_tz", false);
    show(button, "Label_35", false);
    // A closed view gets the mark but stays touchable, so that a tap can still bring up the tip.
    show(button, "Label_28", !viewOpen(static_cast<unsigned>(feature->viewFlag), false));
    button->setTouchEnabled(true);
    setTap(button, [sourceId] { openFeature(sourceId); });
    button->setVisible(true);
}

void openFeature(uint32_t sourceId) {
    const ItemFeatureSource* feature = ItemSources::feature(sourceId);
    GameApp* app = GameApp::peekInstance();
    if (!feature || !app) return;
    const unsigned flag = static_cast<unsigned>(feature->viewFlag);
    // The three shops guarded by viewOpen open nothing while their view is closed. Recruitment
    // jumps without that test, and the guild shop depends on membership instead.
    switch (feature->action) {
        case ItemFeatureSource::Recruit:
            app->jumpView(PlayerDatas::ViewHeroBar, true, false);
            break;
        case ItemFeatureSource::ArenaShop:
            if (viewOpen(flag, true)) openStore(1);
            break;
        case ItemFeatureSource::TourShop:
            if (viewOpen(flag, true)) openStore(3);
            break;
        case ItemFeatureSource::GuildShop: {
            PlayerDatas* player = PlayerDatas::getInstance();
            // A guild id of 0 means no guild: the player is taken to the guild view instead of the
            // shop.
            if (!player || player->m_guildId == 0)
                app->jumpView(PlayerDatas::ViewGuild, true, false);
            else
                openStore(7);
            break;
        }
        case ItemFeatureSource::LiveShop:
            if (viewOpen(flag, true)) openStore(2);
            break;
    }
}

}  // namespace ItemSourceButton
