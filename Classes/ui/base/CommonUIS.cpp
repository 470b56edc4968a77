/*
 * Loads the shared icon templates, sprite frames and armature files once and keeps them for the
 * code that clones or shows them. The constructor publishes the object through s_instance, which
 * getInstance() returns without creating anything. loadRes() then takes widgets out of two
 * layouts, looks the frames up by generated names after their sheet is registered, and creates the
 * head effect after its armature file is. The name lookups and the common armature holds are
 * static and need no instance.
 */
#include "Classes/ui/base/CommonUIS.h"

#include <cstdarg>
#include <cstdio>

#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/SpriteFrame.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/Widget.h"

namespace {

// A plain pointer that owns nothing: whoever creates the store has to keep it alive.
CommonUIS* s_instance = nullptr;

const char* const kEquipLayout = "equip.csb";
const char* const kCardLayout = "CardScene.csb";
const char* const kQualitySheet = "common/qualtiy_char_item.plist";
const char* const kQualityTexture = "common/qualtiy_char_item.png";
const char* const kCommonCharArmature = CommonUIS::kCommonCharArmatureFile;
const char* const kHeadEffectFile = "ui_icon_touxiang.csb";
const char* const kHeadEffectArmature = "ui_icon_touxiang";
const char* const kArmatureFiles[] = {"ui_effect/ui-icon-gold.csb", "ui_effect/ui-icon-diamond.csb",
                                      "ui_effect/ui_icon-jitui.csb", kCommonCharArmature, kHeadEffectFile};

// Indexed directly by the value of CharacterProType, so the order and the number of entries must
// follow that enum.
const char* const kProNames[] = {"生命",       "攻击",       "攻击",       "拳术防御", "腿法防御",
                                 "生命恢复",   "暴击率",     "暴击伤害",   "暴击抗性", "格挡率",
                                 "初始行动力", "最大行动力", "行动力恢复", "战斗力"};

// The widget of that name in the layout, kept and taken out of it (templates stand alone).
eng::ui::Widget* takeTemplate(eng::Node* layout, const std::string& name) {
    if (!layout) return nullptr;
    auto* widget = eng::ui::Helper::seekByName<eng::ui::Widget*>(layout, name);
    if (widget && widget->getParent()) {
        // The parent may hold the last reference, so the widget is retained before removal. The
        // autorelease balances that, and the caller must store the result in a RefPtr before the
        // pool is drained.
        widget->retain();
        widget->removeFromParent();
        widget->autorelease();
    }
    return widget;
}

// Looks only in the cache, so the sheet holding the frame must have been added before.
eng::SpriteFrame* frame(const std::string& name) {
    return eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...) {
    // Longer results are cut to 63 characters; the names built here are far shorter.
    char buffer[64];
    va_list args;
    va_start(args, pattern);
    vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

}  // namespace

// The object constructed last becomes the instance.
CommonUIS::CommonUIS() { s_instance = this; }

CommonUIS::~CommonUIS() {
    // Clears the pointer only if it still refers to this object, so destroying an older store does
    // not hide a newer one.
    if (s_instance == this) s_instance = nullptr;
}

CommonUIS* CommonUIS::getInstance() { return s_instance; }

void CommonUIS::loadRes() {
    if (m_loaded) return;
    if (eng::Node* equip = eng::ui::LayoutReader::createNode(kEquipLayout)) {
        iconFrameTemplate = takeTemplate(equip, "equip_icon");
        countLabelTemplate = takeTemplate(equip, "BitmapLabel_count");
        selectedMarkTemplate = takeTemplate(equip, "image_xuanzhong");
        // The array counts from 0 and the widget names from 1: starTemplates[0] is Image_star_1.
        for (long i = 0; i < kStars; ++i)
            starTemplates[i] = takeTemplate(equip, format("Image_star_%ld", i + 1));
        noEquipTemplate = takeTemplate(equip, "noequip");
        cannotEquipTemplate = takeTemplate(equip, "donotequip");
        canEquipTemplate = takeTemplate(equip, "canequip");
        iconCellSize = equip->getContentSize();
    }
    // Has to come before the frame() calls below, which find names only in the cache.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kQualitySheet, kQualityTexture);
    for (int i = 0; i < kEquipQualityFrames; ++i)
        equipQualityFrames[i] = frame(format("equip_kuang_%s%d.png", i < 5 ? "" : "frag_", i % 5 + 1));
    for (long i = 0; i < kHeadQualityFrames; ++i)
        headQualityFrames[i] = frame(format("touxiang-%ld-d.png", i + 1));
    int grade = 0;
    // Quality q has q frames, so the running index matches Q(Q-1)/2 + K: touxiang-3-1.png lands at
    // 3 + 1 = 4, and the last, touxiang-5-4.png, at 14.
    for (int q = 1; q <= 5; ++q)
        for (int k = 0; k < q; ++k) headGradeFrames[grade++] = frame(format("touxiang-%d-%d.png", q, k));
    for (long i = 0; i < kCardQualityFrames; ++i)
        cardQualityFrames[i] = frame(format("0-selectplayer-kapian+%ld.png", i + 1));
    for (const char* file : kArmatureFiles)
        eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
    // Created by armature name, so the loop above must have registered its file already.
    headEffectArmature = eng::Armature::create(kHeadEffectArmature);
    if (eng::Node* card = eng::ui::LayoutReader::createNode(kCardLayout)) {
        roleIconTemplate = takeTemplate(card, "Panel_role_icon");
        deadMarkTemplate = takeTemplate(card, "Image_dead");
        bloodPanelTemplate = takeTemplate(card, "Panel_blood");
    }
    // Set even when a layout could not be created, so a later call does not try again.
    m_loaded = true;
}

void CommonUIS::addCommonCharArmature() {
    eng::ArmatureDataManager::getInstance()->retainArmatureFileInfo(kCommonCharArmature);
}

void CommonUIS::removeCommonCharArmature() {
    eng::ArmatureDataManager::getInstance()->releaseArmatureFileInfo(kCommonCharArmature);
}

std::string CommonUIS::getCharacterProName(CharacterProType type) {
    int index = static_cast<int>(type);
    // The enum is checked as an int because a cast can give it a value outside the table; such a
    // value yields an empty name.
    if (index < 0 || index >= static_cast<int>(sizeof kProNames / sizeof kProNames[0])) return std::string();
    return Tools::GBKToUTF(kProNames[index]);
}

std::string CommonUIS::getCharacterQualityName(int quality) {
    // Quality counts from 0, and a value outside the colour table gives an empty string instead of
    // reading past its end.
    if (quality < 0 || quality >= kro::kQualityColoursCount) return std::string();
    return Tools::GBKToUTF(g_strQualityColours[quality]);
}
