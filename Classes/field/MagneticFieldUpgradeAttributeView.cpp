/*
 * Runs the activation popup of a single field attribute. The index given to create() picks the
 * attribute, whose level is copied from the player record at opening. A button sends a command and
 * changes nothing on screen; the answer arrives over the update bus, where its gain is added to
 * the local copy and the display is redrawn with a floating text. The detail view listens to the
 * same event and keeps its own copy of the values, so each view applies the gain for itself.
 */
#include "Classes/field/MagneticFieldUpgradeAttributeView.h"

#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/data/Formation.h"
#include "Classes/field/FieldRules.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/ui/actions/BarActions.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/Text.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr float kBarTime = 0.5f, kRiseTime = 0.5f, kHoldTime = 0.3f, kFadeTime = 0.2f, kRise = 50;
constexpr float kFloatSize = 32;
}  // namespace

MagneticFieldUpgradeAttributeView* MagneticFieldUpgradeAttributeView::create(int index) {
    auto* view = new MagneticFieldUpgradeAttributeView();
    if (!view->init(index)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool MagneticFieldUpgradeAttributeView::init(int index) {
    // The index is checked before it is stored, since value() and reLoad() use it on m_values
    // without a further test.
    if (!PopBox::init() || index < 0 || index >= tw::Kro::KroPlayerInfo::kFieldAttributeCount) return false;
    m_index = index;
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    if (Widget* content = Helper::seekWidgetByName(m_root, "Image_1")) addTouchEventListener(m_root, content);
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    // Both buttons share one handler, which reads the chosen option from the button's name.
    for (const char* name : {"Button_jifa1", "Button_jifa2"})
        if (Widget* w = Helper::seekWidgetByName(m_root, name)) w->addTouchEventListener(press);
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    if (tw::Kro::KroPlayerInfo* info = net ? net->getKroPlayerInfo() : nullptr)
        for (int i = 0; i < tw::Kro::KroPlayerInfo::kFieldAttributeCount; ++i)
            m_values[i] = info->fieldAttributeLevels[i];
    // The first fill has no gain to announce, so it asks for no floating text.
    reLoad(0, false);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, Ev::EventTypeFieldUpgradeAttribute, [](void* target, UpdateListenerEvent& e) {
            static_cast<MagneticFieldUpgradeAttributeView*>(target)->onUpdate(e);
        });
    setName("MagneticFieldUpgradeAttributeView");
    return true;
}

MagneticFieldUpgradeAttributeView::~MagneticFieldUpgradeAttributeView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Stores the fresh field information before the redraw, because reLoad() reads its three numbers
// from the handler. The gain goes to the attribute named in the answer, after a range check, and a
// gain of 0 still redraws to show the failure text.
void MagneticFieldUpgradeAttributeView::onUpdate(UpdateListenerEvent& event) {
    auto* e = static_cast<tw::Kro::KroFieldUpgradeAttributeEvent*>(event.data);
    if (!e) return;
    if (KroNetworkHandler* net = KroNetworkHandler::getInstance()) net->setFieldInfo(e->info);
    if (e->resultA < tw::Kro::KroPlayerInfo::kFieldAttributeCount) m_values[e->resultA] += e->resultValue;
    reLoad(e->resultValue, true);
}

void MagneticFieldUpgradeAttributeView::reLoad(unsigned gained, bool animate) {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* info = net ? net->getKroPlayerInfo() : nullptr;
    const Formation* row = info ? Formation::getData(info->fieldFormationId) : nullptr;
    // A formation row can be found only through a handler with a player record, so past this line
    // net is not null and is used without another test.
    if (!row) return;
    const unsigned v = m_values[m_index];
    // The value array and the formation's bonuses are bounded by different constants, so the index
    // is tested again here; an attribute without a bonus column gets a cap of 0.
    const unsigned cap = m_index < field::kAttributes ? row->m_bonus[m_index] : 0;
    if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_skill_icon"))
        icon->loadTexture(field::attributeIcon(m_index));
    NamedWidgets::setText(m_root, "Label_name", field::attributeName(m_index));
    auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(m_root, "ProgressBar_39");
    // Animates from wherever the bar stands now, so a gain moves it on from its present fill.
    if (bar) bar->runAction(LoadingBarTo::create(kBarTime, field::barPercent(v, cap)));
    NamedWidgets::setText(m_root, "BitmapLabel_22", std::to_string(v) + "/" + std::to_string(cap));
    // The field information is there: the popup opens only from a row, built once it arrived.
    const tw::Ref<tw::Kro::KroFieldInfo>& fi = net->getFieldInfo();
    NamedWidgets::setText(m_root, "BitmapLabel_48", std::to_string(fi ? fi->value1 : 0));
    NamedWidgets::setText(m_root, "BitmapLabel_49", std::to_string(fi ? fi->value2 : 0));
    NamedWidgets::setText(m_root, "BitmapLabel_50", std::to_string(fi ? fi->value3 : 0));
    BagItems* bag = BagItems::getInstance();
    NamedWidgets::setText(m_root, "BitmapLabel_51",
                          std::to_string(bag ? bag->getItemCountById(kActivationItem, 0) : 0));
    // The floating text becomes a child of the bar, so without a bar there is nothing to hang it
    // on.
    if (!animate || !bar) return;
    // Gained is unsigned, so less than 1 means exactly 0, which is shown as a failed activation.
    const bool failed = gained < 1;
    eng::ui::Text* text =
        eng::ui::Text::create(failed ? kFailed : "+" + std::to_string(gained), "hk.TTF", kFloatSize);
    text->setName("Label_gain");
    // Anchored at its left middle and placed at the bar's right end, the text starts just beyond
    // the bar and grows away from it.
    text->setAnchorPoint(eng::Vec2(0, 0.5f));
    text->setNormalizedPosition(eng::Vec2(1, 0.5f));
    text->setColor(failed ? eng::Color3B(255, 0, 0) : eng::Color3B(255, 255, 255));
    bar->addChild(text);
    // A failure rises for 0.5 s and vanishes. A gain rises for 0.5 s, holds for 0.3 s and fades
    // for 0.2 s, 1 s in total. Both end by removing the text, so repeated activations do not pile
    // up labels under the bar.
    if (failed)
        text->runAction(eng::Sequence::create(eng::MoveBy::create(kRiseTime, eng::Vec2(0, kRise)),
                                              eng::RemoveSelf::create(), nullptr));
    else
        text->runAction(eng::Sequence::create(
            eng::MoveBy::create(kRiseTime, eng::Vec2(0, kRise)), eng::DelayTime::create(kHoldTime),
            eng::FadeOut::create(kFadeTime), eng::RemoveSelf::create(), nullptr));
}

// Sends the attribute index with option 1 for the second button and 0 for the first. Values stay
// as they are until the answer reaches onUpdate().
void MagneticFieldUpgradeAttributeView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || type != Widget::TouchEventType::ENDED) return;
    const std::string& name = widget->getName();
    if (name != "Button_jifa1" && name != "Button_jifa2") return;
    if (KroNetworkHandler* net = KroNetworkHandler::getInstance())
        net->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerFieldUpgradeAttributeCommand(
                static_cast<uint8_t>(m_index), name == "Button_jifa2" ? 1 : 0)),
            true, 1.0f);
}
