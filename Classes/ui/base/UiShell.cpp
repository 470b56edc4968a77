/*
 * Puts a popup on a scene, dimming first, and starts its entrance.
 */
#include "Classes/ui/base/UiShell.h"

#include "Classes/ui/base/PopBox.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/scene/Scene.h"

void UiShell::showPopBox(PopBox* box, bool animate) {
    if (!eng::Director::hasInstance()) return;
    showPopBox(eng::Director::getInstance()->getRunningScene(), box, animate);
}

void UiShell::showPopBox(eng::Scene* scene, PopBox* box, bool animate) {
    if (!scene || !box) return;
    if (box->isBackgroundAlpha()) {
        // Layer and popup share one z, so adding the layer first is what keeps it drawn beneath
        // the popup.
        if (eng::Node* layer = box->getBackgroundColorLayer())
            scene->addChild(layer, layer->getLocalZOrder());
    }
    scene->addChild(box, box->getLocalZOrder());
    box->runEnterAction(animate);
}
