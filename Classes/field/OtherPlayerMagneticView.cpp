/*
 * Builds a read-only popup from one record: init fills the header, the bonus and attribute labels
 * and the slots, and a tap on a filled slot opens the relationship panel for that hero. The record
 * is kept in m_record because slot images carry raw pointers to its entries and the tap handler
 * reads them later. Both the bonus labels and a tapped hero get their field through
 * PkFormationData, built from the same record and set as m_opponentData while m_playerData is
 * cleared.
 */
#include "Classes/field/OtherPlayerMagneticView.h"

#include <string>

#include "Classes/app/model/PkFormationData.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/data/Formation.h"
#include "Classes/field/FieldRules.h"
#include "Classes/field/MagneticFieldTeamView.h"
#include "Classes/field/MagneticFieldView.h"
#include "Classes/field/RoleShipInfoView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
constexpr float kSlotHeadScale = 0.8f;
constexpr int kToastTenths = 15;

// Pads to two digits to match the label names in the layout: 1 gives "Label_01" and 12 gives
// "Label_12".
std::string twoDigits(int n) { return (n < 10 ? "Label_0" : "Label_") + std::to_string(n); }
}  // namespace

// Returns null when init fails, for example on a null record or a missing layout. A view that
// succeeds is autoreleased, so the caller has to add it to a parent or retain it.
OtherPlayerMagneticView* OtherPlayerMagneticView::create(
    const tw::Ref<tw::Kro::KroOtherPlayerMagneticData>& record) {
    auto* view = new OtherPlayerMagneticView();
    if (!view->init(record)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

// Slots count from 0 and the layout's images from 1, so slot 0 is "Image_1_0". The search starts
// inside the board image rather than the root, and gives null when either is missing.
Widget* OtherPlayerMagneticView::slotImage(int slot) const {
    Widget* field = m_root ? Helper::seekWidgetByName(m_root, "Image_cichang") : nullptr;
    return field ? Helper::seekWidgetByName(field, "Image_" + std::to_string(slot + 1) + "_0") : nullptr;
}

bool OtherPlayerMagneticView::init(const tw::Ref<tw::Kro::KroOtherPlayerMagneticData>& record) {
    if (!PopBox::init() || !record) return false;
    m_record = record;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    setName("OtherPlayerMagneticView");
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_cha")) registerBtnClose(close);
    if (Widget* content = Helper::seekWidgetByName(m_root, "Image_1")) addTouchEventListener(m_root, content);
    if (Widget* head = Helper::seekWidgetByName(m_root, "Image_touxiang")) {
        if (Widget* picture = KroUI::createPlayerHeadImage(static_cast<int>(record->headId), 1.0f, 0)) {
            picture->setPosition(
                eng::Vec2(head->getContentSize().width / 2, head->getContentSize().height / 2));
            head->addChild(picture);
        }
        NamedWidgets::setText(head, "Label_name", record->name.c_str());
        // The stored level counts from 0, so a stored 4 is shown as 5; the formation id below is
        // shifted in the same way.
        NamedWidgets::setText(head, "Label_player_lv", std::to_string(record->level + 1));
        NamedWidgets::setText(head, "Label_mp", std::to_string(record->fieldValue));
    }
    NamedWidgets::setText(m_root, "Label_91", std::to_string(record->formationId + 1));
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(kCoreArmature) + ".csb");
    if (Widget* core = Helper::seekWidgetByName(m_root, "Image_109"))
        if (eng::Armature* stone = eng::Armature::create(kCoreArmature)) {
            stone->setPosition(
                eng::Vec2(core->getContentSize().width / 2, core->getContentSize().height / 2));
            stone->getAnimation()->playWithIndex(0);
            core->addChild(stone);
        }
    const Formation* row = Formation::getData(record->formationId);
    if (!row) {
        if (GameApp* app = GameApp::getInstance())
            app->showMessage("Formation data [" + std::to_string(record->formationId) + "] is NULL",
                             kToastTenths);
        // Without the formation row there is no slot count, so the popup still opens with its
        // header but skips the bonuses, attributes and slots.
        return true;
    }
    // A blank fighter standing for that player's field, not for the player's own.
    tw::Ref<CCharacterData> fighter = CCharacterData::create();
    if (fighter) {
        fighter->m_playerData = nullptr;
        fighter->m_opponentData = PkFormationData::create(tw::Ref<tw::Kro::KroPlayerPkData>(record.Get()));
    }
    if (Widget* bonuses = Helper::seekWidgetByName(m_root, "Image_shujukuang"))
        for (int i = 0; i < field::kTeamBonuses; ++i)
            if (Widget* label = Helper::seekWidgetByName(bonuses, twoDigits(i + 1))) {
                // If no fighter could be made, each bonus is shown as 0 instead of keeping the
                // layout's placeholder text.
                const int x = fighter ? MagneticFieldTeamView::bonusValue(*fighter, i) : 0;
                NamedWidgets::setText(bonuses, twoDigits(i + 1), field::bonusText(x));
                label->setColor(MagneticFieldTeamView::bonusColour(x));
            }
    if (Widget* values = Helper::seekWidgetByName(m_root, "Image_dikuang"))
        for (int i = 0; i < field::kAttributes; ++i)
            NamedWidgets::setText(values, twoDigits(i + 1), "+" + std::to_string(record->header[i]));
    const int open = static_cast<int>(row->m_slotCount);
    for (int s = 0; s < kMaxSlots; ++s) {
        Widget* image = slotImage(s);
        // Images are taken in order, and the first missing one ends the loop, so a gap in the
        // layout would hide the slots after it.
        if (!image) break;
        image->setTag(s);
        // Touch is off for each slot at first and is turned on again below only where a hero
        // stands, so empty and closed slots don't react.
        image->setTouchEnabled(false);
        image->addTouchEventListener(
            [this](eng::Ref* sender, Widget::TouchEventType type) { onButtonTouchEvent(sender, type); });
        if (Widget* badge = Helper::seekWidgetByName(image, "Image_lv")) badge->setVisible(false);
        const FormationPoint* point = Formation::getPoint(s);
        // Slots at or past the row's count are closed: with a count of 6, slots 0 to 5 go on to be
        // dressed, while 6 to 15 only lose their badge and touch.
        if (s >= open || !point) continue;
        MagneticFieldView::dressSlot(image, point->m_needGrade);
        const tw::Kro::KroPkFormationChar* entry = record->getCharByPos(static_cast<uint8_t>(s));
        if (!entry) continue;
        image->setTouchEnabled(true);
        // The widget doesn't own this pointer. It stays usable because m_record holds the record
        // for as long as the view lives; replacing m_record would mean setting it again on each
        // slot.
        image->setUserData(const_cast<tw::Kro::KroPkFormationChar*>(entry));
        // The head's quality comes from the grade the slot requires, not from the hero's own
        // grade.
        if (eng::ui::ImageView* head = KroUI::createPlayerHeadImageForMagnetic(
                static_cast<int>(entry->characterId), kSlotHeadScale,
                field::gradeQuality(static_cast<int>(point->m_needGrade)))) {
            head->setPosition(
                eng::Vec2(image->getContentSize().width / 2, image->getContentSize().height / 2));
            image->addChild(head);
        }
    }
    return true;
}

void OtherPlayerMagneticView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    // rfind with position 0 is a prefix test: only widgets whose name starts with "Image_" and
    // only a finished touch get through.
    if (!widget || type != Widget::TouchEventType::ENDED || widget->getName().rfind("Image_", 0) != 0) return;
    const auto* entry = static_cast<const tw::Kro::KroPkFormationChar*>(widget->getUserData());
    if (!entry) return;
    // The record holds only an id and a few values, so the hero is made from its base data and
    // then given this player's level, star and grade from values 0, 1 and 2.
    tw::Ref<CCharacterData> hero = CCharacterData::createRoleById(static_cast<int>(entry->characterId));
    if (!hero) return;
    hero->m_playerData = nullptr;
    hero->m_opponentData = PkFormationData::create(tw::Ref<tw::Kro::KroPlayerPkData>(m_record.Get()));
    hero->m_level = entry->values[0];
    hero->m_star = static_cast<int>(entry->values[1]);
    hero->m_grade = entry->values[2];
    if (GameApp* app = GameApp::getInstance())
        app->showPopBox(RoleShipInfoView::create(hero.Get(), RoleShipInfoView::PlayerOther), true);
}

OtherPlayerMagneticView::~OtherPlayerMagneticView() {
    // Balances the addArmatureFileInfo call in init, so the file name has to be built the same way
    // in both places.
    eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(std::string(kCoreArmature) + ".csb");
}
