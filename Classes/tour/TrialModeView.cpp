/*
 * Fills the difficulty popup from the trial section the network handler has selected and turns a
 * tap on a difficulty into a message, a question or the stage popup. init builds the layout, calls
 * reLoad for a first filling and registers on the update bus, so newly arrived trial info runs
 * reLoad again. reLoad and onButtonTouchEvent both get their stage from trialStage, which writes
 * into a shared table row, so each looks it up anew instead of relying on an earlier result. The
 * verdict on a tap comes from TrialRules::entry; this code carries it out.
 */
#include "Classes/tour/TrialModeView.h"

#include <cstdlib>

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/campaign/InstanceChapter.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/TextTables.h"
#include "Classes/data/Tools.h"
#include "Classes/protocol/KroPveBattle.h"
#include "Classes/shell/GameApp.h"
#include "Classes/tour/TrialRules.h"
#include "Classes/ui/base/MessageTipBox.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"

using eng::ui::Helper;
using eng::ui::Widget;

namespace {
const int kToastTenths = 15;
const char* const kLevelFormat = g_strMessages[3];

// Gives the section at index m_trialRoom of the handler's trial record, or null without a handler,
// without a record or with an index past the end. A non-null result therefore also proves that the
// handler exists, which reLoad and onButtonTouchEvent rely on when they use it unchecked.
const tw::Kro::KroTrialSection* selectedTrial() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    const tw::Kro::KroTrialInfo* record = handler ? handler->getTrialInfo().Get() : nullptr;
    if (!record || handler->m_trialRoom >= record->sections.size()) return nullptr;
    return record->sections[handler->m_trialRoom].Get();
}

// Without player data the level counts as 0, so just the stages that require level 0 are open.
uint32_t playerLevel() {
    PlayerDatas* player = PlayerDatas::getInstance();
    return player ? player->m_level : 0;
}
}  // namespace

TrialModeView* TrialModeView::create() {
    auto* view = new TrialModeView();
    // A view whose init failed was never handed to the autorelease pool, so it is deleted
    // directly. After success the pool holds it, and the caller must show or retain it.
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool TrialModeView::init() {
    if (!PopBox::init()) return false;
    setName("TrialModeView");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    // Needs m_root, since reLoad looks up its labels and buttons there. With no trial selected yet
    // it changes nothing, and the bus listener below fills the popup later.
    reLoad();
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_2"));
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_close")) registerBtnClose(close);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->addListener(this, [this](void*, UpdateListenerEvent&) { reLoad(); }, {kUpdateTrialInfoArrived});
    return true;
}

// The bus callback captures this view, so it must be gone from the bus before the view is. This
// also runs when init failed before registering.
TrialModeView::~TrialModeView() {
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
}

// Stamps the trial and the difficulty into the table's own row and returns that row. Two trials
// that share a stage overwrite each other's values, so the result describes the latest call.
const CChapterSection* TrialModeView::trialStage(unsigned stageId, unsigned trialId, unsigned difficulty) {
    CChapterSection* row = ChapterData::getTrialSection(stageId);
    if (!row) return nullptr;
    row->m_chapterId = trialId;
    row->m_index = difficulty;
    return row;
}

void TrialModeView::reLoad() {
    const tw::Kro::KroTrialSection* entry = selectedTrial();
    if (!entry) return;
    // Publishes the section through the handler, where TrialTipsView reads it back with a cast to
    // this same type.
    KroNetworkHandler::getInstance()->m_trialMode = entry;
    NamedWidgets::setText(m_root, "BitmapLabel_44", Tools::getFormatString("%d", entry->countA));
    NamedWidgets::setText(m_root, "BitmapLabel_45", Tools::getFormatString("%d", entry->countB));
    for (int i = 0; i < TrialRules::kDifficulties; ++i) {
        Widget* button = Helper::seekWidgetByName(m_root, Tools::getFormatString("Button_lv%d", i));
        if (!button) continue;
        // Set before the stage is known, so a button without a stage stays bright although a tap
        // on it does nothing.
        button->setBright(true);
        button->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
        const CChapterSection* stage =
            trialStage(entry->trialValues[i], entry->sectionId, static_cast<unsigned>(i));
        // Stored even when null: this clears a pointer from an earlier filling, and
        // onButtonTouchEvent takes null as no stage to enter.
        button->setUserData(const_cast<CChapterSection*>(stage));
        if (!stage) continue;
        const bool open = TrialRules::difficultyOpen(playerLevel(), stage->m_needLevel);
        // A closed difficulty is only dimmed. Its touch listener stays, so a tap can still tell
        // the player which level is needed.
        button->setBright(open);
        NamedWidgets::show(button, "Image_mode", open);
        NamedWidgets::show(button, "Image_not_open", !open);
    }
}

void TrialModeView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* button = dynamic_cast<Widget*>(sender);
    // The prefix "Button_lv" has 9 characters, the same 9 skipped below to reach the number:
    // "Button_lv3" gives difficulty 3.
    if (type != Widget::TouchEventType::ENDED || !button || button->getName().compare(0, 9, "Button_lv") != 0)
        return;
    const tw::Kro::KroTrialSection* entry = selectedTrial();
    if (!button->getUserData() || !entry) return;
    // Looked up again: the tables may have been read anew since the buttons were filled, and a
    // stage shared by two trials carries the one entered now.
    const int difficulty = std::atoi(button->getName().c_str() + 9);
    if (difficulty < 0 || difficulty >= TrialRules::kDifficulties) return;
    const CChapterSection* stage =
        trialStage(entry->trialValues[difficulty], entry->sectionId, static_cast<unsigned>(difficulty));
    button->setUserData(const_cast<CChapterSection*>(stage));
    if (!stage) return;
    GameApp* app = GameApp::getInstance();
    PlayerDatas* player = PlayerDatas::getInstance();
    switch (TrialRules::entry(playerLevel(), stage->m_needLevel, entry->countA,
                              player ? player->m_vipLevel : 0)) {
        case TrialRules::Entry::LevelTooLow:
            // Levels count from 0 in the data and from 1 on screen, so a required level of 29 is
            // shown as 30.
            app->showMessage(Tools::getFormatString(kLevelFormat, static_cast<int>(stage->m_needLevel + 1)),
                             kToastTenths);
            return;
        case TrialRules::Entry::AskVip: {
            // The callback captures nothing and fetches the app itself, so it does not depend on
            // this view still being there when the player answers.
            MessageTipBox* box = MessageTipBox::createQuery(
                kVipQuestion, [](MessageTipBox*, MessageTipBox::MessageBoxEvent e) {
                    if (e == MessageTipBox::MessageBoxEventConfirm)
                        GameApp::getInstance()->jumpView(PlayerDatas::ViewVip, true, false);
                    return true;
                });
            if (box) app->showPopBox(box, true);
            return;
        }
        case TrialRules::Entry::DailyLimit:
            app->showMessage(kLimitText, kToastTenths);
            return;
        case TrialRules::Entry::Enter:
            break;
    }
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    // The battle kind is set in both places before the stage popup is created.
    handler->m_battleKind = TrialRules::kTrialBattleKind;
    handler->setCurrentInstanceKind(static_cast<int>(TrialRules::kTrialBattleKind));
    ChapterSectionItem* item = ChapterSectionItem::create(stage);
    if (!item) return;
    item->m_stars = ChapterSectionItem::kStarsNotTracked;
    item->m_trial = 1;
    item->m_trialKind = static_cast<uint8_t>(m_lineUp);
    item->m_open = 0;
    if (SectionView* view = SectionView::create(item, false)) {
        // Difficulty 0 takes the picture train/t_level1.png, difficulty 5 takes
        // train/t_level6.png.
        view->setTitleImage(Tools::getFormatString("train/t_level%u.png", stage->m_index + 1));
        app->showPopBox(view, false);
    }
}
