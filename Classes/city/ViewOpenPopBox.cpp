/*
 * Works out which views the gained levels unlocked and builds one row for each from the layout's
 * model row. The level comes from the network handler's player record, and LevelUpSummary turns it
 * into the list in m_views. init stacks the rows, then stretches the background to hold them. A
 * press on a row's button ends the current guide, closes the popup and returns to the main city,
 * whichever view the row shows.
 */
#include "Classes/city/ViewOpenPopBox.h"

#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/city/LevelUpSummary.h"
#include "Classes/data/Tools.h"
#include "Classes/data/ViewOpenData.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/shell/GameApp.h"
#include "Classes/shell/GameAppHooks.h"
#include "Classes/ui/base/UiGuide.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {
const char* const kFingerFile = "publish/ui_effect/ui_guide.csb";
const int kFingerMovement = 2;
bool hasFinger(unsigned view) {
    return view == PlayerDatas::ViewMission || view == PlayerDatas::ViewActivities;
}
}  // namespace

ViewOpenPopBox* ViewOpenPopBox::create(unsigned levelsGained) {
    auto* box = new ViewOpenPopBox();
    if (!box->init(levelsGained)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool ViewOpenPopBox::init(unsigned levels) {
    if (!PopBox::init()) return false;
    setLocalZOrder(kZOrder);
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
    // Without a handler or a record the level counts as 0.
    m_views = LevelUpSummary::unlockedViews(record ? record->level : 0, levels);
    eng::ui::Widget* list = CityWidgets::seek(m_root, "Image_1");
    // The counted reference keeps the model alive after it leaves its parent, because rows are
    // cloned from it and its height is read after the loop.
    eng::RefPtr<eng::ui::Widget> model(CityWidgets::seek(list, "Image_item"));
    if (!list || !model) return false;
    model->removeFromParent();
    const float y0 = model->getPositionY();
    float offset = 0;
    bool finger = false;
    // Runs backwards with a growing offset: the last view takes the model's own position and the
    // first gets the largest y.
    for (auto it = m_views.rbegin(); it != m_views.rend(); ++it) {
        const unsigned view = *it;
        const ViewOpenData row = ViewOpenData::getData(view);
        // A single view uses the model itself; several need a copy each, since a node can have
        // only one parent.
        eng::ui::Widget* item = m_views.size() == 1 ? model.get() : model->clone();
        const std::string icon =
            Tools::getFormatString("publish/icon/unlock/view_icon_%d.png", static_cast<int>(view));
        auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(item, "Image_7"));
        if (eng::FileUtils::getInstance()->isFileExist(icon)) {
            if (image) image->loadTexture(icon);
        } else {
            CityWidgets::toast(Tools::getFormatString("unlock img error [%d]", static_cast<int>(view)));
        }
        CityWidgets::setText(item, "Label_8", row.m_text2);
        if (eng::ui::Widget* button = CityWidgets::seek(item, "Button_3")) {
            button->setTag(static_cast<int>(view));
            button->addTouchEventListener([this, button](eng::Ref*, eng::ui::Widget::TouchEventType type) {
                if (type == eng::ui::Widget::TouchEventType::ENDED) onButtonTouchEvent(button);
            });
            if (hasFinger(view)) {
                eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kFingerFile);
                // Set only once the animation exists, so a failed load does not leave the popup
                // waiting for its button.
                if (CityWidgets::addArmature("ui_guide", kFingerMovement, button)) finger = true;
            }
        }
        item->setPositionY(y0 + offset);
        list->addChild(item);
        offset += item->getContentSize().height + kRowGap;
    }
    // init still succeeds here, so create returns a valid but hidden popup that is already
    // closing.
    if (m_views.empty()) {
        setVisible(false);
        close(true);
        return true;
    }
    // Takes off one row, for which the background already has room. Three rows 90 high with the
    // gap of 10 give 300 - 100 = 200 of extra height.
    offset -= model->getContentSize().height + kRowGap;
    list->setContentSize(eng::Size(list->getContentSize().width, list->getContentSize().height + offset));
    // With a finger the popup closes only through its button.
    addTouchEventListener(m_root, list);
    m_keepOpen = finger;
    return true;
}

void ViewOpenPopBox::onButtonTouchEvent(eng::ui::Widget*) {
    const auto& closeGuide = GameAppHooks::get().guide.closeCurrentGuide;
    // The hook is a std::function that may be unset, and calling an empty one would throw.
    if (closeGuide) closeGuide();
    close(false);
    if (GameApp* app = GameApp::peekInstance()) app->gobackToGameMainCityView();
}
