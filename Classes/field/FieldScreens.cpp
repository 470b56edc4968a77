#include "Classes/field/FieldScreens.h"

#include "Classes/field/MagneticFieldView.h"
#include "Classes/shell/GameApp.h"

void registerFieldScreens() {
    GameApp::setPopupFactory(GameApp::PopupMagneticField,
                             [](int) -> PopBox* { return MagneticFieldView::create(); });
}
