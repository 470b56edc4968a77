/*
 * Builds two popups from their layout files: one announces received energy with an armature
 * effect, the other that a hidden shop has opened. Each static create() runs init() and hands back
 * an autoreleased popup, or null when init() fails. init() loads the shared art the popup needs
 * and the destructor unloads it, so a change to one side needs the matching change on the other.
 */
#include "Classes/shop/EconomyPopups.h"

#include <string>

#include "Classes/shop/ShopCatalog.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {

// Fractions of the holder's size: in a 200 by 100 holder the effect sits at (100, 95), centred
// near the top edge.
const eng::Vec2 kGlowPlace(0.5f, 0.95f);
constexpr int kGlowZ = 2;

// Returns null when the armature cannot be created, so a caller that goes on to use the result
// must check it.
eng::Armature* glow(Widget* holder, int movement) {
    eng::Armature* a = eng::Armature::create(EnergyGotPopBox::kArmature);
    if (!a) return nullptr;
    a->setScale(1.0f);
    a->setNormalizedPosition(kGlowPlace);
    holder->addChild(a, kGlowZ);
    a->getAnimation()->playWithIndex(movement);
    return a;
}

}  // namespace

EnergyGotPopBox* EnergyGotPopBox::create(unsigned short amount) {
    auto* box = new EnergyGotPopBox();
    if (!box->init(amount)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EnergyGotPopBox::init(unsigned short amount) {
    if (!PopBox::init()) return false;
    setName("EnergyGotPopBox");
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    if (Widget* close = Helper::seekWidgetByName(root, "Button_7")) registerBtnClose(close);
    m_amount = amount;
    // Has to come before the glow() calls below, which create the armature by name from this
    // file's data.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kArmatureFile);
    if (Widget* frame = Helper::seekWidgetByName(root, "Image_kuang_0")) {
        glow(frame, 2);
        if (eng::Armature* burst = glow(frame, 0)) {
            // The burst gives way to the lasting glow once it has played.
            burst->getAnimation()->setMovementEventCallFunc(
                [frame](eng::Armature* a, eng::MovementEventType type, const std::string&) {
                    // The callback also hears of movements starting or looping; acting on those
                    // would cut the burst short.
                    if (type != eng::MovementEventType::COMPLETE) return;
                    a->removeFromParent();
                    glow(frame, 1);
                });
        }
    }
    NamedWidgets::setText(root, "Label_name", "体力x" + std::to_string(amount));
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_kuang_0"));
    return true;
}

EnergyGotPopBox::~EnergyGotPopBox() {
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kArmatureFile);
}

BlakMarketOpen* BlakMarketOpen::create(unsigned short shopId) {
    auto* box = new BlakMarketOpen();
    if (!box->init(shopId)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool BlakMarketOpen::init(unsigned short shopId) {
    if (!PopBox::init()) return false;
    setName("BlakMarketOpen");
    auto* root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    if (Widget* close = Helper::seekWidgetByName(root, "Button_2")) registerBtnClose(close);
    // For another shop id the text and pictures of the layout file stay as they are.
    if (shopId == ShopCatalog::kSmugglerShopId) {
        NamedWidgets::setText(root, "Label_7", "走私贩出现啦~赶紧去看看！");
        // The PLIST texture set on Image_5 below is looked up among the loaded frames, so the
        // sheet must be in the cache first.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kFrames);
        m_framesLoaded = true;
        NamedWidgets::loadImage(root, "Image_4", "StoreScene/store-lab9.png");
        if (auto* image = Helper::seekByName<eng::ui::ImageView*>(root, "Image_5"))
            image->loadTexture("main_menu_013.png", Widget::TextureResType::PLIST);
    }
    addTouchEventListener(root, Helper::seekWidgetByName(root, "Image_di"));
    return true;
}

BlakMarketOpen::~BlakMarketOpen() {
    // A popup opened for another shop loaded no frames and must not take them from the shared
    // cache.
    if (m_framesLoaded) eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kFrames);
}
