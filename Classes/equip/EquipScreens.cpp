/*
 * Registers factories and a view hook that let other code open the equipment screens through
 * GameApp. A popup request carries one integer, which each popup factory decodes into a hero, a
 * hero and slot, or an item entry before it builds the box. When decoding finds nothing the
 * factory returns null. The item source popup can also be opened through a hook that takes the
 * entry itself instead of an integer.
 */
#include "Classes/equip/EquipScreens.h"

#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/bag/BagPopups.h"
#include "Classes/equip/EquipLoadPopBox.h"
#include "Classes/equip/EquipTipBox.h"
#include "Classes/equip/GodWeaponPopBox.h"
#include "Classes/equip/ItemDetailsPopBox.h"
#include "Classes/equip/ItemGetPopBox.h"
#include "Classes/equip/SkillPopBox.h"
#include "Classes/equip/SmithyView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

namespace {

// Zero and negative ids are refused before the cast, because a negative int would become a very
// large unsigned id.
CharacterItem* heroOf(int heroId) {
    Characters* roster = Characters::getInstance();
    return roster && heroId > 0 ? roster->getCharacter(static_cast<uint32_t>(heroId)) : nullptr;
}

// The entry an item popup's arg names: the bag's own when it has one, else a new one of count 0.
tw::Ref<ItemValue> entryOf(int arg) {
    if (arg < 0) return nullptr;
    const uint32_t type = BagPopups::mainTypeOf(arg), id = BagPopups::idOf(arg);
    // A held entry is handed out itself, not as a copy, so a popup that changes it has to clone it
    // first, as EquipTipBox and ItemDetailsPopBox do.
    if (BagItems* bag = BagItems::peekInstance())
        if (ItemValue* held = bag->getItemById(id, type)) return held;
    tw::Ref<ItemValue> made = ItemValue::createByType(type, id);
    if (made) made->m_count = 0;
    return made;
}

}  // namespace

void registerEquipScreens() {
    GameApp::setSceneFactory(SCENE_SMITHY, []() -> eng::Scene* { return SmithyView::create(); });
    // arg: the hero id.
    GameApp::setPopupFactory(GameApp::PopupSkillUpgrade, [](int arg) -> PopBox* {
        CharacterItem* hero = heroOf(arg);
        return hero ? SkillPopBox::create(hero) : nullptr;
    });
    GameApp::setPopupFactory(GameApp::PopupGodWeapon, [](int arg) -> PopBox* {
        CharacterItem* hero = heroOf(arg);
        return hero ? GodWeaponPopBox::create(hero) : nullptr;
    });
    // arg: hero id * 10 + slot.
    GameApp::setPopupFactory(GameApp::PopupEquipLoading, [](int arg) -> PopBox* {
        // Refused before the split, since the remainder of a negative number is not a valid slot.
        if (arg < 0) return nullptr;
        // An arg of 123 gives slot 3 of hero 12; a last digit of kSlots or more is rejected below.
        const unsigned slot = static_cast<unsigned>(arg % 10);
        CharacterItem* hero = heroOf(arg / 10);
        if (!hero || slot >= static_cast<unsigned>(CharacterItem::kSlots)) return nullptr;
        return EquipLoadPopBox::create(hero, slot);
    });
    // arg: the entry's main type and id (BagPopups).
    GameApp::setPopupFactory(GameApp::PopupEquipMerge, [](int arg) -> PopBox* {
        // This reference keeps a newly made entry alive during create; after the return, only what
        // the popup itself holds remains.
        tw::Ref<ItemValue> entry = entryOf(arg);
        return entry ? EquipTipBox::create(entry.Get()) : nullptr;
    });
    GameApp::setPopupFactory(GameApp::PopupItemSource, [](int arg) -> PopBox* {
        tw::Ref<ItemValue> entry = entryOf(arg);
        return entry ? ItemGetPopBox::create(entry.Get()) : nullptr;
    });
    GameApp::setPopupFactory(GameApp::PopupItemDetail, [](int arg) -> PopBox* {
        tw::Ref<ItemValue> entry = entryOf(arg);
        return entry ? ItemDetailsPopBox::create(entry.Get()) : nullptr;
    });
    GameAppHooks::get().views.showItemSource = [](ItemValue* entry) {
        GameApp* app = GameApp::peekInstance();
        if (!app || !entry) return;
        if (PopBox* box = ItemGetPopBox::create(entry)) app->showPopBox(box, true);
    };
}
