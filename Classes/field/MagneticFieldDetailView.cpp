/*
 * Shows a popup with one list that holds either attribute rows or team bonus rows, chosen by the
 * mode. Opening it clears the stored field information and sends a request; the answer comes back
 * over the update bus, is stored and triggers the building of the rows. Later activation answers
 * add their gain to a local copy of the attribute levels and move the bars without a rebuild.
 * Touches on the row buttons, the level-up button and the guide's catcher meet in one handler,
 * which tells them apart by widget name and opens the matching popup or advances the guide.
 */
#include "Classes/field/MagneticFieldDetailView.h"

#include <cstdio>
#include <string>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/city/MainMenuHosts.h"
#include "Classes/data/Formation.h"
#include "Classes/field/FieldRules.h"
#include "Classes/field/MagneticFieldTeamView.h"
#include "Classes/field/MagneticFieldUpgradeAttributeView.h"
#include "Classes/field/MagneticFieldUpgradeView.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/protocol/KroWorldBossReplies.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/actions/BarActions.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/LoadingBar.h"

using eng::ui::Helper;
using eng::ui::Widget;
using Ev = tw::Kro::KroNetworkServiceEvent;

namespace {
constexpr float kBarTime = 1.2f, kTurnTime = 0.1f, kTurnAngle = 10;
constexpr int kToastTenths = 15;
constexpr int kStepLevelUp = 77, kStepTapAnywhere = 16;
constexpr int kCatcherZ = 24557;
const char* const kCatcher = "click_any_place";

// Gives null while there is no network handler or no player record, so callers have to test the
// result before reading a level or formation id.
tw::Kro::KroPlayerInfo* record() {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    return net ? net->getKroPlayerInfo() : nullptr;
}
}  // namespace

MagneticFieldDetailView* MagneticFieldDetailView::create() {
    auto* view = new MagneticFieldDetailView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool MagneticFieldDetailView::init() {
    if (!PopBox::init()) return false;
    // The cast gives null both when no node was created and when the root is not a widget. Init
    // then fails and create() deletes the view.
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    MainMenuHosts::attach(MainMenuHosts::HostFieldDetail, this);
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    if (Widget* content = Helper::seekWidgetByName(m_root, "Image_1")) addTouchEventListener(m_root, content);
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    if (Widget* up = Helper::seekWidgetByName(m_root, "Button_level_up")) up->addTouchEventListener(press);
    if (Widget* team = Helper::seekWidgetByName(m_root, "Panel_team_item")) team->setVisible(false);
    // The row template stays in the layout, hidden, as the source that initMagneticBuff() clones
    // its rows from.
    m_template = Helper::seekWidgetByName(m_root, "Image_item_panel");
    if (m_template) m_template->setVisible(false);
    m_list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_19");
    // Each 0.1 s step turns the light by 10 degrees, so a full turn takes 3.6 s, and it repeats
    // without end.
    if (Widget* light = Helper::seekWidgetByName(m_root, "Image_light"))
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(kTurnTime, kTurnAngle)));
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        auto relay = [](void* target, UpdateListenerEvent& e) {
            static_cast<MagneticFieldDetailView*>(target)->onUpdate(e);
        };
        // The bus hands the view back as an untyped pointer, which the relay casts to this class,
        // so the target registered here has to be this view. The destructor unregisters it, as a
        // later event would otherwise reach a deleted object.
        bus->addListener(this, relay, Ev::EventTypeFieldUpgradeInfo, Ev::EventTypeFieldUpgradeAttribute,
                         kUpdateMagneticDetail10041, kUpdateMagneticDetailUpgraded);
    }
    if (KroNetworkHandler* net = KroNetworkHandler::getInstance()) {
        // Dropping the old information before asking makes reLoadMagneticBuff() treat it as
        // missing until the answer to this request is stored by onUpdate().
        net->setFieldInfo(tw::Ref<tw::Kro::KroFieldInfo>());
        net->SendCommand(
            tw::Ref<tw::Kro::KroGameServerCommand>(new tw::Kro::KroGameServerFieldUpgradeInfoCommand()), true,
            1.0f);
    }
    // The button depends on the player record and the formation table, not on the requested field
    // information, so it can be set before the answer arrives.
    updateLevelUp();
    setName("MagneticFieldDetailView");
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool onlyAsked) { return doGuideStep(step, onlyAsked); });
    return true;
}

MagneticFieldDetailView::~MagneticFieldDetailView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
}

// Points the guide at a widget for the two step types this popup knows. A call with onlyAsked set
// changes nothing, and the result is false on every path, even after a step was shown. The
// m_catcher test keeps a repeated tap-anywhere step from stacking a second catcher.
bool MagneticFieldDetailView::doGuideStep(GuideStep* step, bool onlyAsked) {
    UiGuide* guide = UiGuide::get();
    if (!guide || onlyAsked) return false;
    const int type = guide->getStepType(step);
    if (type == kStepLevelUp) {
        if (Widget* up = Helper::seekWidgetByName(m_root, "Button_level_up")) guide->showStep(step, up);
    } else if (type == kStepTapAnywhere && !m_catcher) {
        // A catcher over the whole popup: any tap goes on.
        Widget* catcher = Widget::create();
        // onButtonTouchEvent() recognises the catcher by this name, so both have to use the same
        // constant.
        catcher->setName(kCatcher);
        catcher->setContentSize(m_root->getContentSize());
        catcher->setPosition(
            eng::Vec2(m_root->getContentSize().width / 2, m_root->getContentSize().height / 2));
        catcher->setTouchEnabled(true);
        catcher->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        m_root->addChild(catcher, kCatcherZ);
        m_catcher = catcher;
        guide->showStep(step, catcher);
    }
    return false;
}

// Choosing the mode already shown does nothing, which spares a rebuild; a real change replaces the
// rows of the list.
void MagneticFieldDetailView::selectIndex(int mode) {
    if (mode == m_mode) return;
    m_mode = mode;
    reLoad();
}

// Fills the shared list with team bonus rows in place of the attribute rows. The template is made
// visible just for the cloning, so that the copies show while the template itself ends up hidden
// again. Without a fighter each row shows the text for 0.
void MagneticFieldDetailView::reLoadTeamBuff() {
    Widget* rowTemplate = Helper::seekWidgetByName(m_root, "Panel_team_item");
    if (!m_list || !rowTemplate) return;
    m_list->removeAllItems();
    if (m_template) m_template->setVisible(false);
    tw::Ref<CCharacterData> fighter = CCharacterData::create();  // stands for the whole field
    rowTemplate->setVisible(true);
    for (int i = 0; i < field::kTeamBonuses; ++i) {
        const field::TeamBonus& bonus = field::teamBonus(i);
        Widget* row = rowTemplate->clone();
        if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(row, "Image_skill_icon"))
            icon->loadTexture("icon/attribute/att-" + std::to_string(bonus.icon) + ".png");
        NamedWidgets::setText(row, "Label_name", bonus.name);
        NamedWidgets::setText(row, "Label_83",
                              field::bonusText(fighter ? MagneticFieldTeamView::bonusValue(*fighter, i) : 0));
        m_list->pushBackCustomItem(row);
    }
    rowTemplate->setVisible(false);
}

// A next level exists when the formation table has a row for the current id plus one: with id 3,
// row 4 is looked up. If that row or the player record is missing, the button is both hidden and
// closed to touches.
void MagneticFieldDetailView::updateLevelUp() {
    tw::Kro::KroPlayerInfo* info = record();
    const bool next = info && Formation::getData(info->fieldFormationId + 1u);
    if (Widget* up = Helper::seekWidgetByName(m_root, "Button_level_up")) {
        up->setVisible(next);
        up->setTouchEnabled(next);
    }
}

// Takes the four update types registered in init(). Field information rebuilds the list, an
// attribute answer adjusts one value and refreshes the rows, a plain detail update refreshes them
// with no gain, and a finished level-up closes the popup.
void MagneticFieldDetailView::onUpdate(UpdateListenerEvent& event) {
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    if (event.type == Ev::EventTypeFieldUpgradeInfo) {
        auto* e = static_cast<tw::Kro::KroFieldUpgradeInfoEvent*>(event.data);
        if (net && e) net->setFieldInfo(e->info);
        reLoad();
    } else if (event.type == Ev::EventTypeFieldUpgradeAttribute) {
        auto* e = static_cast<tw::Kro::KroFieldUpgradeAttributeEvent*>(event.data);
        if (!e) return;
        if (net) net->setFieldInfo(e->info);
        // The index comes from the answer, so it is checked against the array size before use. The
        // answer carries a gain and not a new total: a value of 120 with a result of 5 becomes
        // 125.
        if (e->resultA < tw::Kro::KroPlayerInfo::kFieldAttributeCount) m_values[e->resultA] += e->resultValue;
        reLoadMagneticBuff(e->resultValue);
    } else if (event.type == kUpdateMagneticDetail10041) {
        reLoadMagneticBuff(0);
    } else if (event.type == kUpdateMagneticDetailUpgraded) {
        // Returns at once, so the button refresh at the end does not run on a popup that is being
        // closed.
        close(true);
        return;
    }
    updateLevelUp();
}

// In attribute mode the order matters: initMagneticBuff() creates the rows and copies the levels,
// then reLoadMagneticBuff() finds the rows by position and fills them.
void MagneticFieldDetailView::reLoad() {
    if (m_mode == ModeTeamBonuses) {
        reLoadTeamBuff();
        return;
    }
    initMagneticBuff();
    reLoadMagneticBuff(0);
}

// Builds empty attribute rows and takes the levels from the player record into m_values, which
// onUpdate() then advances by each gain. Without a record the earlier values stay.
void MagneticFieldDetailView::initMagneticBuff() {
    if (!m_list || !m_template) return;
    m_list->removeAllItems();
    if (Widget* team = Helper::seekWidgetByName(m_root, "Panel_team_item")) team->setVisible(false);
    // Emptying the template's bar before cloning lets the new rows start from an empty bar.
    if (auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(m_template, "ProgressBar_39"))
        bar->setPercent(0);
    if (tw::Kro::KroPlayerInfo* info = record())
        for (int i = 0; i < tw::Kro::KroPlayerInfo::kFieldAttributeCount; ++i)
            m_values[i] = info->fieldAttributeLevels[i];
    auto press = [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); };
    m_template->setVisible(true);
    for (int i = 0; i < field::kAttributes; ++i) {
        Widget* row = m_template->clone();
        if (Widget* button = Helper::seekWidgetByName(row, "Button_jifa")) {
            // The tag carries the attribute index to onButtonTouchEvent(), which passes it on to
            // the activation popup.
            button->setTag(i);
            button->addTouchEventListener(press);
        }
        m_list->pushBackCustomItem(row);
    }
    m_template->setVisible(false);
}

// Writes the current values into existing rows and creates none. Gained is the amount just added,
// 0 for a plain refresh, and takes part in where the bar animation starts.
void MagneticFieldDetailView::reLoadMagneticBuff(unsigned gained) {
    // In team mode the same list holds rows with other widgets, so attribute data must not be
    // written into them.
    if (m_mode != ModeAttributes) return;
    KroNetworkHandler* net = KroNetworkHandler::getInstance();
    if (!net || !net->getFieldInfo()) {
        if (GameApp* app = GameApp::getInstance()) app->showMessage(kNoInfo, kToastTenths);
        return;
    }
    tw::Kro::KroPlayerInfo* info = record();
    const Formation* row = info ? Formation::getData(info->fieldFormationId) : nullptr;
    if (!row || !m_list) return;
    for (int i = 0; i < field::kAttributes; ++i) {
        Widget* item = m_list->getItem(i);
        // Stops at the first missing row, as when an update comes before the list was built.
        if (!item) break;
        // The cap belongs to the current formation level, so it is read anew on each refresh. A
        // value of 120 under a cap of 300 is shown as (120/300).
        const unsigned v = m_values[i], cap = row->m_bonus[i];
        if (auto* icon = Helper::seekByName<eng::ui::ImageView*>(item, "Image_skill_icon"))
            icon->loadTexture(field::attributeIcon(i));
        NamedWidgets::setText(item, "Label_name", field::attributeName(i));
        if (auto* bar = Helper::seekByName<eng::ui::LoadingBar*>(item, "ProgressBar_39"))
            bar->runAction(LoadingBarFromTo::create(kBarTime, field::barPercent(v, cap, gained),
                                                    field::barPercent(v, cap)));
        NamedWidgets::setText(item, "BitmapLabel_22",
                              "(" + std::to_string(v) + "/" + std::to_string(cap) + ")");
    }
}

// Acts when a touch ends on the widget, so the began and moved phases of the same touch do not
// open a popup as well.
void MagneticFieldDetailView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget || type != Widget::TouchEventType::ENDED) return;
    GameApp* app = GameApp::getInstance();
    if (!app) return;
    // The tag is used as an attribute index, so a button whose tag lies outside the range opens
    // nothing.
    if (widget->getName() == "Button_jifa" && widget->getTag() >= 0 &&
        widget->getTag() < tw::Kro::KroPlayerInfo::kFieldAttributeCount) {
        app->showPopBox(MagneticFieldUpgradeAttributeView::create(widget->getTag()), true);
    } else if (widget->getName() == "Button_level_up") {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepLevelUp, UiGuide::kFlagAdvance);
        app->showPopBox(MagneticFieldUpgradeView::create(), true);
    } else if (widget->getName() == kCatcher) {
        if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepTapAnywhere, UiGuide::kFlagAdvance);
        // Removal runs as an action, so the catcher outlives this call; switching its touch off
        // first keeps a second tap from advancing the guide again. Clearing m_catcher lets a later
        // step create a new one.
        widget->setTouchEnabled(false);
        widget->runAction(eng::RemoveSelf::create());  // not from inside its own touch
        m_catcher = nullptr;
    }
}
