/*
 * Shows one hero's details and four relationships, judged against either the player's own field or
 * another player's. init stores the hero and the field type first, since inField, kindInField and
 * showPartners all choose their data source by them, and then reLoad fills the widgets. For
 * another player the field is read from the hero's m_opponentData, so the caller has to link it
 * before opening the panel. In the player's own field the panel also listens to the guide, and its
 * take-out button announces the request on the update bus.
 */
#include "Classes/field/RoleShipInfoView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/model/PkFormationData.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/RelationShip.h"
#include "Classes/data/Tools.h"
#include "Classes/field/RelationRules.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "framework/io/PlatformFiles.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
constexpr int kStepPartners = 74, kStepClosed = 85;
constexpr float kPartnerScale = 0.65f;
constexpr int kCardZ = 2;
const eng::Color3B kInField(255, 255, 255), kOutside(128, 128, 128), kInactive(128, 128, 128);

// Uses a normalized position, so the child stays centred even if the parent's size changes later;
// addArmature below computes a fixed point from the holder's size at the time of the call.
void place(eng::Node* child, eng::Node* parent) {
    child->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    child->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    parent->addChild(child);
}

// The movement is an index into the armature's animations, which lets one armature file serve
// several holders. A missing holder is skipped.
void addArmature(const char* name, Widget* holder, int movement) {
    if (!holder) return;
    if (eng::Armature* a = eng::Armature::create(name)) {
        a->setPosition(eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
        a->getAnimation()->playWithIndex(movement);
        holder->addChild(a);
    }
}

// Null when there is no network handler, so callers check the result before asking about the
// field.
tw::Kro::KroPlayerInfo* record() {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    return net ? net->getKroPlayerInfo() : nullptr;
}

// Null for a missing hero, for one without opponent data and for opponent data of another type.
// Callers then treat the field as having nobody in it.
const PkFormationData* otherField(const CCharacterData* hero) {
    return hero ? dynamic_cast<const PkFormationData*>(hero->m_opponentData.Get()) : nullptr;
}
}  // namespace

// Returns null if the hero is null or the layout can't be loaded; otherwise the panel is
// autoreleased and the caller has to attach it.
RoleShipInfoView* RoleShipInfoView::create(CCharacterData* hero, PlayerType type) {
    auto* view = new RoleShipInfoView();
    if (!view->init(hero, type)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool RoleShipInfoView::init(CCharacterData* hero, PlayerType type) {
    if (!PopBox::init() || !hero) return false;
    m_type = type;
    // Takes a reference before anything else uses the hero, because a caller such as the other
    // player's field view drops its own once the panel is created.
    m_hero = tw::Ref<CCharacterData>(hero);
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    setName("RoleShipInfoView");
    if (Widget* people = Helper::seekWidgetByName(m_root, "Image_people")) {
        // The sprite starts without a picture; reLoad gives it a frame when the hero's card sheet
        // can be loaded.
        m_card = eng::Sprite::create();
        m_card->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        people->addChild(m_card, kCardZ);
    }
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    armatures->addArmatureFileInfo(std::string(kCircleArmature) + ".csb");
    // The same armature is used twice, with movement 1 in the first holder and movement 0 in the
    // second.
    addArmature(kCircleArmature, Helper::seekWidgetByName(m_root, "Image_quan_bg"), 1);
    addArmature(kCircleArmature, Helper::seekWidgetByName(m_root, "Image_quan_front"), 0);
    if (auto* step = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_grade_count")) {
        const int grade = hero->getQualityGrade();
        CommonUIS* ui = CommonUIS::getInstance();
        step->setVisible(grade != 0);
        // Grades count from 1 and the frame array from 0, so grade 1 takes entry 0. Grade 0 hides
        // the image, and a grade past the last frame leaves the layout's own texture in place.
        if (grade >= 1 && grade <= CommonUIS::kCardQualityFrames && ui && ui->cardQualityFrames[grade - 1])
            step->loadTexture(ui->cardQualityFrames[grade - 1]->getName(), Widget::TextureResType::PLIST);
    }
    armatures->addArmatureFileInfo(std::string(kLineArmature) + ".csb");
    addArmature(kLineArmature, Helper::seekWidgetByName(m_root, "Image_67"), 0);
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    if (Widget* content = Helper::seekWidgetByName(m_root, "Image_1")) addTouchEventListener(m_root, content);
    if (Widget* takeOut = Helper::seekWidgetByName(m_root, "Button_changed")) {
        // Depends on m_type and m_hero being set already, as inField reads both. Visibility is
        // decided once here, and reLoad doesn't revise it.
        takeOut->setVisible(field::showsTakeOut(m_type == PlayerOther, inField(hero->m_heroId)));
        takeOut->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    reLoad();
    // Only the player's own panel takes part in the guide. The callbacks capture this, so the
    // destructor has to remove the listener.
    if (m_type == PlayerSelf)
        if (UiGuide* guide = UiGuide::get())
            guide->pushListener(
                this, [](NewhandGuide*) { return false; },
                [this](GuideStep* step, bool onlyAsked) { return doGuideStep(step, onlyAsked); });
    return true;
}

RoleShipInfoView::~RoleShipInfoView() {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    armatures->removeArmatureFileInfo(std::string(kCircleArmature) + ".csb");
    armatures->removeArmatureFileInfo(std::string(kLineArmature) + ".csb");
    if (UiGuide* guide = UiGuide::get()) {
        // The listener goes before the closing step is reported, so that advancing the guide can't
        // call back into a panel that is being destroyed.
        guide->removeListener(this);
        guide->doStep(kStepClosed, UiGuide::kFlagAdvance);
    }
}

bool RoleShipInfoView::doGuideStep(GuideStep* step, bool onlyAsked) {
    UiGuide* guide = UiGuide::get();
    // With onlyAsked set, the call returns before any widget is changed.
    if (!guide || onlyAsked || guide->getStepType(step) != kStepPartners) return false;
    if (Widget* partners = Helper::seekWidgetByName(m_root, "Image_sx1")) {
        partners->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        partners->setTouchEnabled(true);
        // The tag is how onButtonTouchEvent tells the guide's tap from the take-out button. Touch
        // is switched on here as well, so the area can receive that tap.
        partners->setTag(kGuideTag);
        guide->showStep(step, partners);
    }
    return false;
}

void RoleShipInfoView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || type != Widget::TouchEventType::ENDED) return;
    // The tag is tested before the name, so a widget tagged for the guide only advances the step
    // and never reaches the take-out branch.
    if (widget->getTag() == kGuideTag) {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepPartners, UiGuide::kFlagAdvance);
    } else if (widget->getName() == "Button_changed") {
        // Nothing after close reads a member, so the dispatch doesn't depend on the panel still
        // being alive. The hero isn't removed here: that is left to the listeners of the update.
        close(false);
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->dispatchListener(kUpdateMagneticFieldChange);
    }
}

// Answers for the field the panel was opened on. If that field's data is missing the answer is
// false, which shows partners as outside and hides the take-out button.
bool RoleShipInfoView::inField(unsigned heroId) const {
    if (m_type == PlayerOther) {
        const PkFormationData* other = otherField(m_hero.Get());
        return other && other->isInRelationShip(heroId);
    }
    tw::Kro::KroPlayerInfo* info = record();
    return info && info->isInRelationShip(heroId);
}

// Counts from opposite ends: for another player it walks the formation and looks up each hero's
// class, while for the player it walks the owned heroes of the kind and keeps those standing in
// the field.
unsigned RoleShipInfoView::kindInField(unsigned kind) const {
    unsigned count = 0;
    if (m_type == PlayerOther) {
        const PkFormationData* other = otherField(m_hero.Get());
        if (!other) return 0;
        for (const tw::Kro::KroPkFormationChar& entry : other->getRecord()->formation)
            if (tw::Ref<CCharacterData> base =
                    CCharacterData::createRoleById(static_cast<int>(entry.characterId)))
                count += base->m_jobClass == kind;
        return count;
    }
    Characters* roster = Characters::getInstance();
    if (!roster) return 0;
    Characters::List heroes;
    roster->getHasCharacters(heroes, static_cast<int>(kind));
    for (const auto& h : heroes) count += h && inField(h->m_heroId);
    return count;
}

// Fills up to three seats under the holder. A partner id of 0 means the relationship asks for no
// hero there, and that seat is left as it is.
void RoleShipInfoView::showPartners(Widget* holder, const unsigned (&partners)[3]) {
    for (int j = 0; j < field::kRelationPartners; ++j) {
        if (partners[j] == 0) continue;
        Widget* seat = Helper::seekWidgetByName(holder, "Image_tou" + std::to_string(j + 1));
        if (!seat) continue;
        tw::Ref<CCharacterData> partner;
        if (m_type == PlayerSelf) {
            Characters* roster = Characters::getInstance();
            partner = roster ? roster->getCharacter(partners[j]) : nullptr;
        } else {
            // Another player's partner starts as the base hero and takes level, star and grade
            // from the formation only if it stands there; otherwise the base values are kept.
            partner = CCharacterData::createRoleById(static_cast<int>(partners[j]));
            const PkFormationData* other = otherField(m_hero.Get());
            if (partner && other)
                if (const tw::Kro::KroPkFormationChar* entry = other->getRecord()->getCharById(partners[j])) {
                    partner->m_level = entry->values[0];
                    partner->m_star = static_cast<int>(entry->values[1]);
                    partner->m_grade = entry->values[2];
                }
        }
        if (!partner) continue;
        RoleIconLayer* icon = RoleIconLayer::create(partner.Get());
        if (!icon) continue;
        place(icon, seat);
        icon->showTouchTip(true, false);
        icon->showLevel(false);
        // The colour multiplies the picture: white leaves it unchanged, while 128 of 255 darkens
        // it to about half for a partner who isn't in the field.
        icon->setColor(inField(partners[j]) ? kInField : kOutside);
        icon->setScale(kPartnerScale);
    }
}

void RoleShipInfoView::reLoad() {
    if (!m_root || !m_hero) return;
    const CCharacterData& hero = *m_hero;
    if (auto* plate = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_name_bg")) {
        // Removes the name picture of an earlier call first; otherwise a second reLoad would lay a
        // new one on top of it.
        plate->removeChildByTag(kNameTag);
        plate->loadTexture(Tools::getFormatString("name-kuang-%d.png", hero.getQuality()),
                           Widget::TextureResType::PLIST);
        // The id is padded to three digits, so hero 7 looks for "name-p007.png". If that picture
        // can't be loaded, the plate stays without a name.
        if (eng::Sprite* name = eng::Sprite::create(
                Tools::getFormatString("icon/item/name-p%03d.png", static_cast<int>(hero.m_heroId)))) {
            name->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
            plate->addChild(name, 0, kNameTag);
        }
    }
    if (auto* job = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_job"))
        job->loadTexture(Tools::getFormatString("touxiang/job-s%d.png", static_cast<int>(hero.m_role)));
    if (auto* kind = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_zy"))
        kind->loadTexture(Tools::getFormatString("zy-%d.png", field::heroKindIcon(hero.m_jobClass)),
                          Widget::TextureResType::PLIST);
    // The stored star counts from 0, so a value of 2 shows Image_s1 to Image_s3 and hides the
    // other two.
    for (int i = 0; i < field::kStarMarks; ++i)
        NamedWidgets::show(m_root, "Image_s" + std::to_string(i + 1), i <= hero.m_star);
    // The image name becomes part of a file path, so it is used only if it is a plain base name.
    // If it isn't, the card keeps whatever it showed before.
    if (m_card && tw::IsPlainBaseName(hero.m_image.c_str(), static_cast<int>(hero.m_image.size()))) {
        const std::string sheet = "cards/" + hero.m_image + ".plist";
        eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
        // The sheet has to be loaded before its frame can be found by name, and its existence is
        // checked before loading.
        if (eng::FileUtils::getInstance()->isFileExist(sheet) && frames->addSpriteFramesWithFile(sheet))
            if (eng::SpriteFrame* art = frames->getSpriteFrameByName(hero.m_image + "-1.png"))
                m_card->setSpriteFrame(art);
    }
    for (int i = 0; i < field::kRelationSlots; ++i) {
        const RelationShip* rel = RelationShip::getRelationShipData(hero.m_relationIds[i]);
        const CSkill* skill = rel ? CSkill::getSkill(static_cast<int>(rel->m_skillId)) : nullptr;
        Widget* panel = Helper::seekWidgetByName(m_root, "Panel_6" + std::to_string(i + 1));
        // A relationship without data, skill or panel is skipped and its panel stays as the layout
        // made it; the others are still filled.
        if (!skill || !panel) continue;
        NamedWidgets::setText(panel, "Label_59", skill->m_name);
        // An inactive relationship loses its Image_60 and gets a grey name, but its requirement is
        // still filled in below, so the player can see what it asks for.
        if (!hero.isOpenRelationShip(i)) {
            NamedWidgets::show(panel, "Image_60", false);
            if (Widget* name = Helper::seekWidgetByName(panel, "Label_59")) name->setColor(kInactive);
        }
        Widget* stars = Helper::seekWidgetByName(panel, "Image_sx4");
        Widget* kinds = Helper::seekWidgetByName(panel, "Image_game_type");
        // The meaning of the parameters depends on the kind: here m_param1 is the hero kind and
        // m_param2 the number needed, for stars m_param1 is the number of stars, and for partners
        // all three are hero ids.
        if (rel->m_kind == field::RelationTypeKindCount) {
            if (stars) stars->setVisible(false);
            if (!kinds) continue;
            kinds->setVisible(true);
            if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(kinds, "Image_game_type_zy"))
                icon->loadTexture(Tools::getFormatString("zy-%d.png", field::relationKindIcon(rel->m_param1)),
                                  Widget::TextureResType::PLIST);
            // With two heroes of the kind in the field and three needed, the skill text is
            // followed by "2/3".
            NamedWidgets::setText(
                kinds, "Label_sx4",
                field::kindCountText(skill->m_text, kindInField(rel->m_param1), rel->m_param2));
        } else if (rel->m_kind == field::RelationTypeStars) {
            if (kinds) kinds->setVisible(false);
            if (!stars) continue;
            stars->setVisible(true);
            NamedWidgets::setText(stars, "Label_sx4", skill->m_text);
            const field::StarMarks marks = field::starMarks(rel->m_param1, hero.m_star);
            for (int s = 0; s < field::kStarMarks; ++s) {
                const std::string n = std::to_string(s + 1);
                // The frame and the lit mark are separate widgets: star 3 uses "Image_star3_3" for
                // the frame and "Image_star3" for the lit mark. Both are set on each pass, so
                // marks from an earlier call don't linger.
                NamedWidgets::show(stars, "Image_star" + n + "_" + n, marks.frame[s]);
                NamedWidgets::show(stars, "Image_star" + n, marks.lit[s]);
            }
        } else if (rel->m_kind == field::RelationTypePartners) {
            // The holder's number follows the relationship's place, so the first one uses
            // "Image_sx1", the same name doGuideStep looks for.
            if (Widget* holder = Helper::seekWidgetByName(panel, "Image_sx" + std::to_string(i + 1))) {
                const unsigned partners[3] = {rel->m_param1, rel->m_param2, rel->m_param3};
                showPartners(holder, partners);
            }
        }
    }
}
