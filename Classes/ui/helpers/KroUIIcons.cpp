/*
 * Turns ids and item values into picture paths and finished nodes for player heads, hero heads,
 * item icons and currency icons. An item's main type picks the way its icon is built: a named
 * file, a cropped hero head, a picture clipped to the fragment shape, or an entry of the currency
 * table. The clip helpers do the shared work, and the members above them add backgrounds, frames
 * and scale. Names read from the data tables are checked before they become part of a path. A
 * missing record or picture comes out as an empty path or a null icon, which the caller has to
 * test for.
 */
#include <cstdio>
#include <string>

#include "Classes/app/ItemBase.h"
#include "Classes/app/ItemValue.h"
#include "Classes/data/CCharacterDataBase.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/TouchWiget.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/base/Log.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/scene/ClippingNode.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ImageView.h"

using eng::ClippingNode;
using eng::Node;
using eng::Sprite;
using eng::Vec2;

namespace {

const int kDefaultPlayerHead = 13;       // head 0 is shown as this one
const unsigned kSecondHeroIdBase = 500;  // ids from here name the same hero as id - 500
const float kHeroIconWidth = 86.0f;
// Set on an equipment fragment's clip only; hero fragments pass 0 and stay untagged.
const int kEquipFragmentClipTag = 6548;
const char kHeadStencil[] = "common/touxiang-kuang.png";
const char kFragmentStencil[] = "common/touxiang-suipian.png";

const char* const kMagneticFrames[] = {"field-bai.png", "field-lv.png", "field-lan.png", "field-zi.png",
                                       "field-huang.png"};
// Follows the table, so the clamp in pathMagneticFrame still holds when a frame is added.
const int kMagneticFrameCount = sizeof kMagneticFrames / sizeof kMagneticFrames[0];

// The resource bars' icons: currency number and item main type of each.
struct MoneyIcon {
    int currency;  // -1: no currency of the shops
    int mainType;
    const char* path;
};
// Both lookups at the end scan this table and take the first match. Energy carries -1, so it can
// be found by main type but not by currency number.
const MoneyIcon kMoneyIcons[] = {
    {0, tw::Kro::KroPlayerItemTypeGold, "common/map-mainbutton-jinbi.png"},
    {1, tw::Kro::KroPlayerItemTypeDiamond, "common/map-mainbutton-zuanshi.png"},
    {-1, tw::Kro::KroPlayerItemTypeEnergy, "common/map-mainbutton-tili.png"},
    {2, tw::Kro::KroPlayerItemTypeCourageBadge, "common/map-mainbutton-ranking.png"},
    {3, tw::Kro::KroPlayerItemTypeHonourBadge, "common/map-mainbuttonpvp.png"},
    {4, tw::Kro::KroPlayerItemTypePowerBadge, "common/map-mainbuttontour.png"},
    {5, tw::Kro::KroPlayerItemTypeProtectionFee, "common/jinbi_gonghui.png"},
    {6, tw::Kro::KroPlayerItemTypeTeamBadge, "common/map-mainbutton-dpk.png"},
};

// Item icons of the currency pseudo-items, by main type from gold on.
const char* const kCurrencyItemIcons[] = {
    "icon/item/money_icon_jinbi.png", "icon/item/money_icon_zuanshi.png",
    "icon/item/money_icon_tili.png",  "icon/item/money_icon_zhanduiexp.png",
    "icon/item/money_icon_rank.png",  "icon/item/money_icon_pvp.png",
    "icon/item/money_icon_tour.png",  "icon/item/money_icon_jinbigonghui.png",
    "icon/item/money_icon_dpk.png",
};
// createItemIcon indexes the table with main type minus gold. A type added between gold and team
// badge without its icon would read past the end, and this stops the build instead.
static_assert(sizeof kCurrencyItemIcons / sizeof kCurrencyItemIcons[0] ==
                  tw::Kro::KroPlayerItemTypeTeamBadge - tw::Kro::KroPlayerItemTypeGold + 1,
              "one icon per currency kind");

// A name from the tables used in a path: a plain base name or nothing.
bool usableName(const std::string& name) {
    return tw::IsPlainBaseName(name.c_str(), static_cast<int>(name.size()));
}

// The hero's head as a square from its top, 86 points wide; null without a picture.
Sprite* squareHeroHead(unsigned heroId) {
    const std::string path = KroUI::pathIconCharacterById(heroId);
    // The path is empty when the hero is unknown or its image name is refused.
    if (path.empty()) return nullptr;
    Sprite* head = Sprite::create(path);
    if (!head) return nullptr;
    const float w = head->getContentSize().width;
    // A picture without width cannot be scaled, since the division below would be by zero.
    if (w <= 0.0f) return head;
    // Cuts a w by w square from the top, so a taller picture loses its lower part. With a width of
    // 172 the scale becomes 0.5 and the square shows 86 by 86.
    head->setTextureRect(eng::Rect(0, 0, w, w));
    head->setScale(kHeroIconWidth / w);
    return head;
}

// The fragment-shaped clip around a picture (anchor at its top centre).
ClippingNode* fragmentClip(Node* picture, const eng::Size& size, int tag) {
    Sprite* stencil = Sprite::create(kFragmentStencil);
    ClippingNode* clip = ClippingNode::create(stencil);
    if (tag) clip->setTag(tag);
    clip->setContentSize(size);
    clip->setAlphaThreshold(0.5f);
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    picture->setAnchorPoint(Vec2(0.5f, 1.0f));
    // The position is a share of the clip's content size, so the picture stays at the top centre
    // when the clip is resized later, as the hero fragment branch does.
    picture->setNormalizedPosition(Vec2(0.5f, 1.0f));
    clip->addChild(picture);
    return clip;
}

// The head picture clipped to the round head stencil; logs and stays empty without the picture.
ClippingNode* clippedPlayerHead(int headId) {
    // pathPlayerHead makes the same replacement; doing it here as well lets the log line name the
    // head that was really looked for.
    const int id = headId == 0 ? kDefaultPlayerHead : headId;
    Sprite* stencil = Sprite::create(kHeadStencil);
    ClippingNode* clip = ClippingNode::create(stencil);
    if (stencil) {
        const eng::Size s = stencil->getContentSize();
        // The clip takes the stencil's size and the stencil sits in its middle, so the head's
        // normalized position below is measured against the stencil's area.
        stencil->setPosition(Vec2(s.width / 2, s.height / 2));
        clip->setContentSize(s);
    }
    clip->setAlphaThreshold(0.0f);
    clip->setAnchorPoint(Vec2(0.5f, 0.5f));
    clip->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // Opacity set on a parent reaches the head only if the clip passes it on.
    clip->setCascadeOpacityEnabled(true);
    const std::string path = KroUI::pathPlayerHead(id);
    // Checked before the sprite is made, so a missing head leaves a log line with its number. The
    // empty clip is still returned, and the callers put their background and frame around it.
    if (!eng::FileUtils::getInstance()->isFileExist(path)) {
        eng::log("KroUI::createPlayerHeadImage head no exist[%d]", id);
        return clip;
    }
    if (Sprite* head = Sprite::create(path)) {
        head->setAnchorPoint(Vec2(0.5f, 1.0f));
        head->setNormalizedPosition(Vec2(0.5f, 1.0f));
        clip->addChild(head);
    }
    return clip;
}

Sprite* centred(const std::string& path) {
    Sprite* s = Sprite::create(path);
    if (s) s->setNormalizedPosition(Vec2(0.5f, 0.5f));
    return s;
}

}  // namespace

std::string KroUI::pathIconCharacterById(unsigned heroId) {
    // Id 512 becomes 12. The test comes first because the id is unsigned and a smaller one would
    // wrap round to a huge number.
    if (heroId >= kSecondHeroIdBase) heroId -= kSecondHeroIdBase;
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(heroId));
    if (!hero || !usableName(hero->m_image)) return std::string();
    return "icon/item/head-" + hero->m_image + ".png";
}

std::string KroUI::pathIconCharacterQuality(unsigned quality) {
    (void)quality;
    return std::string();
}

std::string KroUI::pathPlayerHead(int headId) {
    char path[48];
    // The number is padded to three digits: head 7 gives head-p007.png and head 0 gives
    // head-p013.png.
    std::snprintf(path, sizeof path, "icon/item/head-p%03d.png", headId == 0 ? kDefaultPlayerHead : headId);
    return path;
}

std::string KroUI::pathMagneticFrame(int kind) {
    // Kinds outside the table take the nearest end: -2 gives the first frame and 9 the last.
    if (kind < 0) kind = 0;
    if (kind >= kMagneticFrameCount) kind = kMagneticFrameCount - 1;
    return std::string("common/") + kMagneticFrames[kind];
}

eng::ui::Widget* KroUI::createPlayerHeadImage(int headId, float scale, int kind) {
    (void)kind;
    ClippingNode* clip = clippedPlayerHead(headId);
    clip->setScale(0.85f);
    Sprite* back = centred("common/team-touxiang.png");
    // An empty sprite stands in for a missing background, so the clip and the frame still have a
    // parent.
    if (!back) back = Sprite::create();
    back->addChild(clip);
    if (Sprite* frame = centred("common/map-playerbutton-kuang.png")) back->addChild(frame);
    back->setCascadeOpacityEnabled(true);
    back->setScale(scale);

    eng::ui::Widget* inner = eng::ui::Widget::create();
    const eng::Size s = back->getContentSize();
    // The content size does not include the node's own scale, so it is multiplied in by hand. A
    // background 100 wide at scale 0.5 gets a touch area 50 wide.
    inner->setContentSize(eng::Size(s.width * scale, s.height * scale));
    TouchWiget* wrapper = TouchWiget::create(inner);
    if (!wrapper) return nullptr;
    wrapper->addChild(back);
    wrapper->setNormalizedPosition(Vec2(0.5f, 0.5f));
    // Touches go on to whatever else listens, so a head placed in a scrolling list does not block
    // the scrolling.
    wrapper->setSwallowTouches(false);
    return wrapper;
}

eng::ui::ImageView* KroUI::createPlayerHeadImageForMagnetic(int headId, float scale, int kind) {
    ClippingNode* clip = clippedPlayerHead(headId);
    eng::ui::ImageView* backing = eng::ui::ImageView::create("common/field-black.png");
    backing->setNormalizedPosition(Vec2(0.5f, 0.5f));
    backing->addChild(clip);
    if (Sprite* frame = centred(pathMagneticFrame(kind))) {
        frame->setCascadeOpacityEnabled(true);
        backing->addChild(frame);
    }
    // The head and the frame are children of the backing, so this one scale resizes all three
    // together.
    backing->setScale(scale);
    return backing;
}

Node* KroUI::createItemIcon(ItemValue* item) {
    if (!item) return nullptr;
    // May be null when the item has no table record; the branches below test it before reading
    // from it.
    const ItemBase* base = item->getItem();
    const int mainType = item->getItemMainType();
    switch (mainType) {
        case tw::Kro::KroPlayerItemTypeEquipment:
            // Equipment icon names carry their extension.
            return base && usableName(base->m_iconName) ? Sprite::create("icon/item/" + base->m_iconName)
                                                        : nullptr;
        case tw::Kro::KroPlayerItemTypeHeroFragment: {
            // The hero comes from the fragment's target id, while a hero card uses its own id as
            // the hero's.
            Sprite* head = base ? squareHeroHead(base->m_targetId) : nullptr;
            if (!head) return nullptr;
            // Starts with no size, because the size is taken from the stencil just below.
            ClippingNode* clip = fragmentClip(head, eng::Size(), 0);
            if (Node* stencil = clip->getStencil()) {
                const eng::Size s = stencil->getContentSize();
                stencil->setPosition(Vec2(s.width / 2, s.height / 2));
                clip->setContentSize(s);
            }
            return clip;
        }
        case tw::Kro::KroPlayerItemTypeEquipmentFragment: {
            char path[48];
            // These pictures are named by item id and not by icon name: id 1203 gives
            // icon/item/e1203.png.
            std::snprintf(path, sizeof path, "icon/item/e%u.png", base ? base->m_id : 0u);
            Sprite* picture = Sprite::create(path);
            if (!picture) return nullptr;
            ClippingNode* clip = fragmentClip(picture, picture->getContentSize(), kEquipFragmentClipTag);
            if (Node* stencil = clip->getStencil()) {
                // Here the picture sets the clip's size and the stencil is centred on it, the
                // reverse of the hero fragment.
                const eng::Size s = clip->getContentSize();
                stencil->setPosition(Vec2(s.width / 2, s.height / 2));
            }
            return clip;
        }
        case tw::Kro::KroPlayerItemTypeHeroCard:
            return base ? squareHeroHead(base->m_id) : nullptr;
        default:
            break;
    }
    // Currencies need no table record, only their main type. Gold gives index 0, and the range
    // test keeps the index inside the table.
    if (mainType >= static_cast<int>(tw::Kro::KroPlayerItemTypeGold) &&
        mainType <= static_cast<int>(tw::Kro::KroPlayerItemTypeTeamBadge)) {
        return Sprite::create(kCurrencyItemIcons[mainType - tw::Kro::KroPlayerItemTypeGold]);
    }
    if (!base || !usableName(base->m_iconName)) return nullptr;
    // Other items name their picture without an extension, unlike equipment, so it is added here.
    return Sprite::create("icon/item/" + base->m_iconName + ".png");
}

std::string KroUI::getMoneyIconWithCurrencyType(int currency) {
    for (const MoneyIcon& icon : kMoneyIcons) {
        // The sign is tested first, so asking for -1 does not return the energy icon.
        if (icon.currency >= 0 && icon.currency == currency) return icon.path;
    }
    return std::string();
}

std::string KroUI::getMoneyIconPath(int itemMainType) {
    for (const MoneyIcon& icon : kMoneyIcons) {
        if (icon.mainType == itemMainType) return icon.path;
    }
    // A main type that is no currency, such as equipment, ends here with an empty path.
    return std::string();
}
