/*
 * Builds and adjusts small interface pieces: a waiting layer that takes touches, an edit box put
 * in place of a text field, pairs of normal and selected pictures, and rows and refreshes of list
 * views. The parts stand apart from each other, except that checkInButton works through
 * selectedBtn, which finds its pictures with findChildByLastString. What they share is the widget
 * tree itself: no state is kept here, and a waiting list refresh is known by its tag on the list.
 */
#include "Classes/ui/KroUI.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/input/EventDispatcher.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/EditBox.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextField.h"

namespace {

const char* const kLoadingFile = "ui_loading.csb";
const char* const kLoadingArmature = "ui_loading";
const char* const kEditBoxBackground = "MianScene/equipment-empty.png";
const char* const kLoadingRowText = "loadName";
const float kLoadingRowHeight = 30.0f;
const float kListRefreshDelay = 0.01f;
// The tag of a waiting refresh on its list.
const int kListRefreshTag = 0x4C52;

}  // namespace

eng::Layer* KroUI::netWaittingLayerCreate() {
    eng::Layer* layer = eng::Layer::create();
    auto* listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // Returning true claims the touch; together with swallowing, this keeps it from the widgets
    // behind the layer. The two empty handlers take the rest of the claimed touch.
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    listener->onTouchMoved = [](eng::Touch*, eng::Event*) {};
    listener->onTouchEnded = [](eng::Touch*, eng::Event*) {};
    layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);

    eng::ui::Layout* layout = eng::ui::Layout::create();
    layout->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    layout->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    // The armature's data must be registered before it can be created by name. If that yields no
    // armature, the layer still blocks touches, just without a spinner.
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kLoadingFile);
    if (eng::Armature* spinner = eng::Armature::create(kLoadingArmature)) {
        spinner->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        spinner->getAnimation()->playWithIndex(0);
        layout->addChild(spinner);
    }
    layer->addChild(layout);
    return layer;
}

eng::ui::EditBox* KroUI::createEditBox(eng::ui::TextField* field) {
    if (!field) return nullptr;
    // The box takes over the field's size, font, colours, order, place and placeholder, so it
    // looks the same on the screen.
    eng::ui::EditBox* box = eng::ui::EditBox::create(field->getContentSize(), kEditBoxBackground);
    if (!box) return nullptr;
    box->setFontName(field->getFontName().c_str());
    box->setFontSize(static_cast<int>(field->getFontSize()));
    box->setLocalZOrder(field->getLocalZOrder());
    box->setAnchorPoint(field->getAnchorPoint());
    box->setFontColor(eng::Color3B(field->getTextColor()));
    box->setContentSize(field->getContentSize());
    box->setPosition(field->getPosition());
    box->setPlaceholderFontSize(static_cast<int>(field->getFontSize()));
    box->setPlaceHolder(field->getPlaceHolder().c_str());
    box->setReturnType(eng::ui::EditBox::KeyboardReturnType::DONE);
    // Replaces the field under the same parent. This comes last because the removal may free the
    // field, so everything has to be read from it before, and a caller must not use its pointer
    // afterwards. A field without a parent stays as it is, and the box is returned unattached.
    if (eng::Node* parent = field->getParent()) {
        parent->addChild(box);
        field->removeFromParent();
    }
    return box;
}

eng::ui::Widget* KroUI::findChildByLastString(eng::ui::Widget* widget, std::string text) {
    if (!widget) return nullptr;
    for (eng::Node* child : widget->getChildren()) {
        // The text may stand anywhere in the name, not just at its end: "btn_normal_1" matches
        // "normal". Only direct children are looked at, and a match that is no widget is passed
        // over.
        if (child->getName().find(text) == std::string::npos) continue;
        if (auto* found = dynamic_cast<eng::ui::Widget*>(child)) return found;
    }
    return nullptr;
}

void KroUI::selectedBtn(eng::ui::Widget* widget, bool selected) {
    eng::ui::Widget* normal = findChildByLastString(widget, "normal");
    eng::ui::Widget* chosen = findChildByLastString(widget, "selected");
    // Either picture may be missing; the other is still switched.
    if (chosen) chosen->setVisible(selected);
    if (normal) normal->setVisible(!selected);
}

// Selects one button and deselects the others. Any index outside the list, such as -1, deselects
// them all.
void KroUI::checkInButton(int index, const std::vector<eng::ui::Widget*>& buttons) {
    for (size_t i = 0; i < buttons.size(); ++i)
        selectedBtn(buttons[i], index >= 0 && static_cast<size_t>(index) == i);
}

void KroUI::listFreshInsertItem(eng::ui::ListView* list) {
    if (!list) return;
    // One refresh waiting lays out every row inserted before it: a burst of rows adds no more.
    if (list->getActionByTag(kListRefreshTag)) return;
    // Runs as an action on the very list it captures.
    auto* relayout = eng::CallFunc::create([list]() {
        list->requestDoLayout();
        list->requestRefreshView();
        list->refreshView();
    });
    eng::Action* refresh =
        eng::Sequence::create(eng::DelayTime::create(kListRefreshDelay), relayout, nullptr);
    // The tag belongs on the whole sequence, since that is the action the list runs and the one
    // the test above looks for. Once it has finished, the next insert starts a new refresh.
    refresh->setTag(kListRefreshTag);
    list->runAction(refresh);
}

// Appends a grey row with an empty, named text, which the caller can find by that name and fill.
// The result is the row's index in 16 bits; 0 stands for the first row as well as for a null list.
uint16_t KroUI::listPushBackLoadingItem(eng::ui::ListView* list,
                                        const eng::ui::Widget::ccWidgetTouchCallback& callback) {
    if (!list) return 0;
    eng::ui::Layout* row = eng::ui::Layout::create();
    row->setContentSize(eng::Size(list->getContentSize().width, kLoadingRowHeight));
    row->setTouchEnabled(true);
    row->setBackGroundColorType(eng::ui::Layout::BackGroundColorType::SOLID);
    row->setBackGroundColor(eng::Color3B(200, 200, 200));
    row->setBackGroundColorOpacity(50);
    eng::ui::Text* text = eng::ui::Text::create();
    text->setFontSize(30);
    text->setName(kLoadingRowText);
    text->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    row->addChild(text);
    list->pushBackCustomItem(row);
    row->addTouchEventListener(callback);
    // The index can be asked for only now that the row is in the list.
    return static_cast<uint16_t>(list->getIndex(row));
}
