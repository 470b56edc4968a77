/*
 * Builds picture names from a hero id and loads them into image widgets, checking that files and
 * frames exist first so that a boss without art yields false.
 */
#include "Classes/tour/WorldBossPictures.h"

#include "Classes/data/Tools.h"
#include "Classes/tour/WorldBossRules.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/ImageView.h"

namespace WorldBossPictures {

std::string namePlate(unsigned heroId) { return Tools::getFormatString("icon/bossname/boss-%u.png", heroId); }

bool loadNamePlate(eng::ui::Widget* image, unsigned heroId) {
    auto* plate = dynamic_cast<eng::ui::ImageView*>(image);
    const std::string file = namePlate(heroId);
    if (!plate || !eng::FileUtils::getInstance()->isFileExist(file)) return false;
    return plate->loadTexture(file);
}

bool loadFigure(eng::ui::Widget* image, unsigned heroId, float scale) {
    auto* figure = dynamic_cast<eng::ui::ImageView*>(image);
    const std::string name = WorldBossRules::figureName(heroId);
    if (!figure) return false;
    // Applied before the figure is looked for, so the scale changes even when false is returned.
    figure->setScale(scale);
    if (name.empty()) return false;
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    // Hero 612 has the figure name p112: the sheet is cards/p112.plist and the frame p112-1.png.
    // The sheet must be added first, as the frame is then found in the cache by name.
    const std::string sheet = "cards/" + name + ".plist";
    if (!eng::FileUtils::getInstance()->isFileExist(sheet) || !frames->addSpriteFramesWithFile(sheet))
        return false;
    const std::string frame = name + "-1.png";
    if (!frames->getSpriteFrameByName(frame)) return false;
    return figure->loadTexture(frame, eng::ui::Widget::TextureResType::PLIST);
}

}  // namespace WorldBossPictures
