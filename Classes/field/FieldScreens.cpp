/*
 * Plugs the field popups into the app shell: a hook turns a non-null record of another player into
 * a popup and shows it, and a factory builds the magnetic field popup when the shell asks for that
 * popup type.
 */
#include "Classes/field/FieldScreens.h"

#include "Classes/field/MagneticFieldView.h"
#include "Classes/field/OtherPlayerMagneticView.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"

void registerFieldScreens() {
    GameAppHooks::get().views.showOtherPlayerMagnetic = [](tw::Kro::KroOtherPlayerMagneticData* record) {
        GameApp* app = GameApp::getInstance();
        OtherPlayerMagneticView* view =
            record ? OtherPlayerMagneticView::create(tw::Ref<tw::Kro::KroOtherPlayerMagneticData>(record))
                   : nullptr;
        if (app && view) app->showPopBox(view, true);
    };
    GameApp::setPopupFactory(GameApp::PopupMagneticField,
                             [](int) -> PopBox* { return MagneticFieldView::create(); });
}
