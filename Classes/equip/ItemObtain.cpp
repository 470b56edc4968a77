/*
 * Asks the bag whether an item is equipment without fragments, picks one of two popups by the
 * answer, and passes the result to the app to show.
 */
#include "Classes/equip/ItemObtain.h"

#include "Classes/app/model/BagItems.h"
#include "Classes/equip/EquipTipBox.h"
#include "Classes/equip/ItemGetPopBox.h"
#include "Classes/shell/GameApp.h"

namespace ItemObtain {

PopBox* create(ItemValue* item) {
    if (!item) return nullptr;
    BagItems* bag = BagItems::peekInstance();
    // Without a bag the tip box is built for any item.
    if (bag && bag->isEquipNoneFargment(item)) return ItemGetPopBox::create(item);
    return EquipTipBox::create(item);
}

void show(ItemValue* item) {
    GameApp* app = GameApp::peekInstance();
    if (!app) return;
    if (PopBox* box = create(item)) app->showPopBox(box, true);
}

}  // namespace ItemObtain
