#include "Classes/campaign/InstanceBaseView.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/GamePlayerData.h"
#include "Classes/app/model/PlayerDatas.h"
#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/app/net/KroNetworkUitls.h"
#include "Classes/campaign/GameInstanceChapters.h"
#include "Classes/campaign/InstanceMapOwner.h"
#include "Classes/campaign/InstanceMapRules.h"
#include "Classes/campaign/SectionView.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"
#include "Classes/guide/NewhandGuideService.h"
#include "Classes/protocol/KroGameServerCommands.h"
#include "Classes/shell/GameApp.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/feedback/ChangeButton.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/armature/Armature.h"
#include "platform/engine/armature/ArmatureAnimation.h"
#include "platform/engine/armature/ArmatureDataManager.h"
#include "platform/engine/armature/Bone.h"
#include "platform/engine/core/Director.h"
#include "platform/engine/core/Scheduler.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"
#include "platform/engine/ui/PageView.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Widget;
using tw::Kro::KroPlayerInfo;

constexpr int kToastTenths = 15;
const char* const kArmatureFiles[] = {InstanceBaseView::kBoxArmatureFile, InstanceBaseView::kStarArmatureFile,
                                      InstanceBaseView::kEliteOpenArmatureFile,
                                      InstanceBaseView::kArrowArmatureFile,
                                      InstanceBaseView::kMarkerArmatureFile};
const char* const kArrowImage = "chapter/map_arrow.png";
const char* const kStageLocked = "chapter/pve_sl03.png";
const char* const kStageOpen = "chapter/pve_sl01.png";
const char* const kStagePassed = "chapter/pve_sl04.png";
const eng::Size kPageSize(560, 764);
const eng::Vec2 kStarOffsets[] = {eng::Vec2(-24, 2), eng::Vec2(0, 0), eng::Vec2(24, 2)};
constexpr int kMarkerZ = 20;
constexpr int kPageLayoutZ = 10;
constexpr int kRewardPopupZ = 100;
constexpr int kClickAnyPlaceZ = 24557;
constexpr float kRewardScale = 0.85f;
constexpr float kRewardRowGap = 5.0f;
constexpr float kRewardPopupPadding = 47.0f;
// The guide steps the map shows or reports.
constexpr GuideType kGuideFirstMap = 4;
constexpr GuideType kGuideElite = 34;
constexpr GuideStepType kStepSkipOnMap = 2;
constexpr GuideStepType kStepStage = 3;
constexpr GuideStepType kStepBox = 10;
constexpr GuideStepType kStepAnyPlace = 16;
constexpr GuideStepType kStepElite = 83;
constexpr GuideStepType kStepBack = 86;
constexpr GuideStepType kStepBoxDone = 87;
const GuideType kBackGuides[] = {4, 10, 201, 202, 203};

Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

void setText(eng::Node* root, const std::string& name, const std::string& text) {
    Widget* w = seek(root, name);
    if (auto* t = dynamic_cast<eng::ui::Text*>(w))
        t->setString(text);
    else if (auto* b = dynamic_cast<eng::ui::TextBMFont*>(w))
        b->setString(text);
    else if (auto* a = dynamic_cast<eng::ui::TextAtlas*>(w))
        a->setString(text);
}

eng::Vec2 topCentre(eng::Node* node) {
    const eng::Size& s = node->getContentSize();
    return eng::Vec2(s.width / 2, s.height);
}

tw::Kro::KroPlayerInfo* playerRecord() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    return handler ? handler->getKroPlayerInfo() : nullptr;
}

NewhandGuideService* guideService() { return NewhandGuideService::peekInstance(); }

void reportStep(GuideStepType step, GuideFlag flag) {
    if (NewhandGuideService* guide = guideService()) guide->doStep(step, flag);
}

}  // namespace

// ---- the two campaigns ----

NormalInstanceView* NormalInstanceView::create() {
    auto* view = new NormalInstanceView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void NormalInstanceView::onInit() {
    m_instanceType = KroPlayerInfo::InstanceNormal;
    InstanceBaseView::onInit();
}

HardInstanceView* HardInstanceView::create() {
    auto* view = new HardInstanceView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

void HardInstanceView::onInit() {
    m_instanceType = KroPlayerInfo::InstanceElite;
    InstanceBaseView::onInit();
}

// ---- set-up ----

InstanceBaseView::~InstanceBaseView() {
    m_layoutCache.clear();
    reportStep(kStepBack, GuideFlagAdvance);
    if (NewhandGuideService* guide = guideService()) guide->removeListener(this);
    if (m_listening) {
        if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
            bus->removeListenerByTarget(this);
    }
    for (const char* file : kArmatureFiles)
        eng::ArmatureDataManager::getInstance()->removeArmatureFileInfo(file);
    eng::Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
}

bool InstanceBaseView::init() {
    if (!eng::Layer::init()) return false;
    const int64_t start = Tools::getCurrentTime();
    onInit();
    if (!m_root) return false;
    Tools::LOG("InstanceBaseView::onInit time%lld", static_cast<long long>(Tools::getCurrentTime() - start));
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance()) {
        m_listening = true;
        bus->addListener(this, kUpdatePlayerInfo, [this](void*, UpdateListenerEvent&) {
            onResumeEnergy();
            playHardOpenAnimi();
        });
    }
    if (NewhandGuideService* guide = guideService()) {
        guide->pushListener(
            this,
            [](NewhandGuide* g) { return g && (g->m_type == kGuideFirstMap || g->m_type == kGuideElite); },
            [this](GuideStep* step, bool) {
                onGuideStep(step);
                return false;
            });
    }
    return true;
}

void InstanceBaseView::onInit() {
    eng::ArmatureDataManager* armatures = eng::ArmatureDataManager::getInstance();
    for (const char* file : {kBoxArmatureFile, kEliteOpenArmatureFile, kMarkerArmatureFile})
        armatures->addArmatureFileInfo(file);
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return;
    m_root->setCascadeOpacityEnabled(true);
    m_root->setTouchEnabled(true);
    m_marker = eng::Armature::create("ui_renwudidian");

    bindHandler(m_root.get());
    for (const char* name : {"Button_1", "Button_tili", "Button_box1", "Button_box2", "Button_box3"})
        bindHandler(seek(m_root.get(), name));
    m_starBar = dynamic_cast<eng::ui::LoadingBar*>(seek(m_root.get(), "ProgressBar_44"));
    m_starCount = seek(m_root.get(), "BitmapLabel_60");
    m_pageView = dynamic_cast<eng::ui::PageView*>(seek(m_root.get(), "PageView_3"));
    if (m_pageView) {
        m_pageView->setContentSize(kPageSize);
        m_pageView->setTouchEnabled(false);
        m_pageView->addEventListener([this](eng::Ref* sender, eng::ui::PageView::EventType type) {
            onPageViewEvent(sender, static_cast<int>(type));
        });
    }
    m_right = seek(m_root.get(), "mapselect_right");
    m_left = seek(m_root.get(), "mapselect_left");
    armatures->addArmatureFileInfo(kArrowArmatureFile);
    for (Widget* button : {m_right, m_left}) {
        if (!button) continue;
        bindHandler(button);
        if (eng::Armature* arrow = eng::Armature::create("ui_mapselect-jiantou")) {
            const eng::Size& s = button->getContentSize();
            arrow->setPosition(eng::Vec2(s.width / 2, s.height / 2));
            if (button == m_left) arrow->setScaleX(-1);
            arrow->getAnimation()->playWithIndex(0);
            button->addChild(arrow);
        }
    }
    m_normalSelector = ChangeButton::create(seek(m_root.get(), "Button_normal"));
    m_eliteSelector = ChangeButton::create(seek(m_root.get(), "Button_hard"));
    for (ChangeButton* selector : {m_normalSelector.get(), m_eliteSelector.get()}) {
        if (selector)
            selector->m_callback = [this](eng::Ref* sender, Widget::TouchEventType type) {
                onButtonTouchEvent(sender, type);
            };
    }
    if (Widget* team = seek(m_root.get(), "Button_team")) team->setVisible(false);

    m_arrow = eng::ui::ImageView::create();
    m_arrow->loadTexture(kArrowImage);
    m_title = dynamic_cast<eng::ui::ImageView*>(seek(m_root.get(), "title"));
    m_rewardPopup = seek(m_root.get(), "Image_reward");
    if (m_rewardPopup) {
        m_rewardItem = seek(m_rewardPopup.get(), "Panel_item");
        if (m_rewardItem) m_rewardItem->removeFromParent();
        m_rewardPopup->removeFromParent();
        m_rewardPopup->setVisible(false);
    }
    onResumeEnergy();
    addChild(m_root.get());
    Tools::LOG("InstanceBaseView init = %ld", static_cast<long>(0));
}

void InstanceBaseView::bindHandler(Widget* widget) {
    if (!widget) return;
    widget->addTouchEventListener(
        [this](eng::Ref* sender, Widget::TouchEventType type) { onButtonTouchEvent(sender, type); });
}

void InstanceBaseView::onEnterTransitionDidFinish() {
    eng::Layer::onEnterTransitionDidFinish();
    if (!m_firstShow) return;
    m_firstShow = false;
    eng::Director::getInstance()->getScheduler()->schedule([this](float dt) { updateLoading(dt); }, this,
                                                           kLoadInterval, false,
                                                           "InstanceBaseView::updateLoading");
    reLoad();
    onInitData();
    Tools::LOG("onEnterTransitionDidFinish end = %ld", static_cast<long>(0));
}

// ---- chapters and pages ----

const eng::Vector<InstanceChapter*>& InstanceBaseView::chapters() const {
    static const eng::Vector<InstanceChapter*> none;
    GameInstanceChapters* model = GameInstanceChapters::getInstance();
    return model ? model->getChapters(static_cast<unsigned>(m_instanceType)) : none;
}

InstanceChapter* InstanceBaseView::chapterAt(int index) const {
    const auto& list = chapters();
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
    return list.at(static_cast<size_t>(index));
}

void InstanceBaseView::reLoad() {
    Tools::LOG("InstanceBaseView::reLoad start =======");
    if (!m_pageView) return;
    reportStep(kStepStage, GuideFlagReset);
    m_pageView->removeAllPages();
    const auto& list = chapters();
    m_pageCount = static_cast<int>(list.size());
    for (InstanceChapter* chapter : list) {
        eng::ui::Layout* page = eng::ui::Layout::create();
        page->setContentSize(m_pageView->getContentSize());
        page->setUserObject(chapter);
        page->setTouchEnabled(false);
        m_pageView->addPage(page);
    }
    m_chaptersToLoad = m_pageCount - 2;
    reloadChapter(m_pageCount - 1);
    Tools::LOG("InstanceBaseView::reLoad = %llu", static_cast<unsigned long long>(list.size()));
}

void InstanceBaseView::updateLoading(float) {
    if (m_chaptersToLoad < 0) return;
    reloadChapter(m_chaptersToLoad--);
}

void InstanceBaseView::reloadChapter(int index) {
    InstanceChapter* chapter = chapterAt(index);
    Widget* page = m_pageView ? m_pageView->getPage(index) : nullptr;
    if (!chapter || !page) return;
    const std::string file = chapter->m_name + ".csb";
    Widget* layout = dynamic_cast<Widget*>(page->getChildByTag(kChapterLayoutTag));
    if (!layout) {
        auto cached = m_layoutCache.find(file);
        if (cached != m_layoutCache.end()) {
            layout = cached->second.get();
        } else {
            layout = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(file));
            if (!layout) return;
            layout->setTouchEnabled(false);
            layout->setTag(kChapterLayoutTag);
            m_layoutCache[file] = layout;
        }
        // A cached layout shown by another page moves here.
        if (layout->getParent()) layout->removeFromParent();
        page->addChild(layout, kPageLayoutZ);
    }
    const int reachSection =
        PlayerDatas::getInstance()
            ? static_cast<int>(PlayerDatas::getInstance()->m_progressSection[m_instanceType])
            : 0;
    const bool last = index == static_cast<int>(chapters().size()) - 1;
    int k = 0;
    for (ChapterSectionItem* item : chapter->m_sections) {
        auto* button = dynamic_cast<eng::ui::Button*>(seek(layout, item->m_name));
        if (!button) {
            ++k;
            continue;
        }
        button->setUserObject(item);
        bindHandler(button);
        button->setLocalZOrder(k);
        initSection(button, item);
        if (m_markerPending && item->m_mainStage && m_marker) {
            m_marker->removeFromParent();
            m_marker->setPosition(topCentre(button));
            button->addChild(m_marker.get(), kMarkerZ);
            m_marker->getAnimation()->playWithIndex(0);
            m_marker->setVisible(true);
            m_markerPending = false;
        }
        if (last && k == reachSection && m_arrow) {
            m_arrow->removeFromParent();
            m_arrow->stopAllActions();
            m_arrow->setPosition(topCentre(button));
            button->addChild(m_arrow.get(), kMarkerZ);
            m_arrow->setVisible(true);
            m_arrow->runAction(eng::RepeatForever::create(
                eng::Sequence::create(eng::MoveBy::create(0.2f, eng::Vec2(0, 10)),
                                      eng::MoveBy::create(0.2f, eng::Vec2(0, -10)), nullptr)));
            if (!item->m_mainStage) {
                m_markerPending = true;
            } else if (!item->m_passed && m_marker) {
                m_arrow->setVisible(false);
                m_marker->removeFromParent();
                m_marker->setPosition(topCentre(button));
                button->addChild(m_marker.get(), kMarkerZ);
                m_marker->getAnimation()->playWithIndex(0);
                m_marker->setVisible(true);
            }
        }
        ++k;
    }
}

void InstanceBaseView::initSection(eng::ui::Button* button, ChapterSectionItem* item) {
    if (!button || !item) return;
    if (!item->m_open) {
        button->setTouchEnabled(false);
        button->setBright(false);
        if (!item->m_mainStage) {
            button->loadTextureDisabled(kStageLocked);
        } else {
            for (int n = 1; n <= 3; ++n) {
                if (Widget* star = seek(button, Tools::getFormatString("star0%d", n)))
                    star->setVisible(false);
            }
            KroUI::setGrayWithNode(button, true);
        }
        return;
    }
    button->setVisible(true);
    button->setTouchEnabled(true);
    button->setBright(true);
    if (!item->m_mainStage) {
        if (!item->m_passed) {
            button->loadTextureNormal(kStageOpen);
        } else {
            button->loadTextureNormal(kStagePassed);
            button->setTouchEnabled(false);
        }
    } else {
        KroUI::setGrayWithNode(button, false);
        for (int n = 1; n <= 3; ++n) {
            if (Widget* star = seek(button, Tools::getFormatString("star0%d", n)))
                star->setVisible(item->m_passed && n == item->m_stars);
        }
    }
}

void InstanceBaseView::onInitData() {
    const auto& list = chapters();
    m_knownChapters = static_cast<int>(list.size());
    const bool elite = m_instanceType == KroPlayerInfo::InstanceElite;
    if (m_normalSelector) {
        m_normalSelector->selected(!elite);
        m_normalSelector->setTouchEnabled(elite);
    }
    if (m_eliteSelector) {
        GameInstanceChapters* model = GameInstanceChapters::getInstance();
        const bool none = !model || model->getChapters(KroPlayerInfo::InstanceElite).empty();
        m_eliteSelector->setVisible(!none);
        m_eliteSelector->setTouchEnabled(!none && !elite);
        m_eliteSelector->selected(elite);
    }
    onChapterSelect(m_knownChapters - 1, true);
    playHardOpenAnimi();
}

void InstanceBaseView::onChapterSelect(int index, bool scroll) {
    reLoadStarBox(index);
    const auto& list = chapters();
    const size_t table = ChapterData::getChapters().size();
    InstanceChapter* current = chapterAt(m_currentChapter);
    const ChapterSectionItem* lastStage =
        current && !current->m_sections.empty() ? current->m_sections.back() : nullptr;
    InstanceMapRules::PageAsk ask;
    ask.index = index;
    ask.current = m_currentChapter;
    ask.built = list.size();
    ask.tableChapters = table;
    ask.lastStageOpen = lastStage && lastStage->m_open;
    // The next chapter row's first number is the team level it needs.
    const DataList<ChapterData> rows = ChapterData::getChapters();
    if (index >= 0 && static_cast<size_t>(index) < rows.size()) ask.nextChapterLevel = rows[index]->m_a;
    ask.playerLevel = PlayerDatas::getInstance() ? PlayerDatas::getInstance()->m_level : 0;
    const InstanceMapRules::PageDecision d = InstanceMapRules::decidePage(ask);
    GameApp* app = GameApp::getInstance();
    switch (d.what) {
        case InstanceMapRules::Page::Select: {
            m_currentChapter = index;
            if (m_title) m_title->loadTexture(Tools::getFormatString("chapter/title_pve%02d.png", index + 1));
            if (scroll && m_pageView) m_pageView->scrollToPage(index);
            InstanceChapter* chosen = chapterAt(index);
            const bool lastHasStars =
                chosen && !chosen->m_sections.empty() && chosen->m_sections.back()->m_stars != 0;
            const bool right = InstanceMapRules::rightButtonShown(index, list.size(), table, lastHasStars);
            if (m_right) {
                m_right->setVisible(right);
                m_right->setEnabled(right);
            }
            if (m_left) {
                m_left->setVisible(index > 0);
                m_left->setEnabled(index > 0);
            }
            break;
        }
        case InstanceMapRules::Page::NeedLevel:
            app->showMessage(Tools::getFormatString("战队等级达到%d级可进入", static_cast<int>(d.level)),
                             kToastTenths);
            break;
        case InstanceMapRules::Page::NotCleared:
            app->showMessage("本章节还未通关！", kToastTenths);
            break;
        case InstanceMapRules::Page::LastChapter:
            app->showMessage("当前是最后一章！", kToastTenths);
            break;
        case InstanceMapRules::Page::Stay:
            break;
    }
}

// ---- the star bar and the boxes ----

unsigned InstanceBaseView::chapterStars(int index) const {
    unsigned total = 0;
    if (InstanceChapter* chapter = chapterAt(index)) {
        for (const ChapterSectionItem* item : chapter->m_sections) total += item->m_stars;
    }
    return total;
}

const tw::Kro::KroChapterBox* InstanceBaseView::boxRecord(int chapter, int box) const {
    tw::Kro::KroPlayerInfo* info = playerRecord();
    // The record keeps boxes for its fixed number of chapters only.
    if (!info || chapter < 0 || chapter >= KroPlayerInfo::kChapterCount || box < 0 || box >= kBoxCount)
        return nullptr;
    return &info->chapterBoxes[m_instanceType][chapter][box];
}

unsigned InstanceBaseView::boxNeeded(int chapter, int box) const {
    const tw::Kro::KroChapterBox* record = boxRecord(chapter, box);
    return record ? record->state : 0;
}

bool InstanceBaseView::boxTaken(int chapter, int box) const {
    const tw::Kro::KroChapterBox* record = boxRecord(chapter, box);
    return record && record->accepted != 0;
}

bool InstanceBaseView::isBoxCanAward(int box) const {
    return InstanceMapRules::canAward(chapterStars(m_currentChapter), boxNeeded(m_currentChapter, box));
}

void InstanceBaseView::reLoadStarBox(int index) {
    if (!chapterAt(index)) return;
    const unsigned total = chapterStars(index);
    const unsigned full = boxNeeded(index, kBoxCount - 1);
    const float percent = InstanceMapRules::starPercent(total, full);
    if (m_starBar) m_starBar->setPercent(percent);
    if (m_starCount)
        setText(m_root.get(), "BitmapLabel_60",
                Tools::getFormatString("%u", InstanceMapRules::starsShown(total, full)));
    for (int n = 0; n < kBoxCount; ++n) {
        Widget* button = seek(m_root.get(), Tools::getFormatString("Button_box%d", n + 1));
        if (!button) continue;
        const unsigned needed = boxNeeded(index, n);
        setText(button, "BitmapLabel_74", Tools::getFormatString("x%u", needed));
        button->setTag(kBoxTagBase + n);
        auto* box = dynamic_cast<eng::Armature*>(button->getChildByTag(kBoxTagBase + n));
        if (!box) {
            box = eng::Armature::create("ui_box");
            if (!box) continue;
            box->setTag(kBoxTagBase + n);
            const eng::Size& s = button->getContentSize();
            box->setPosition(eng::Vec2(s.width / 2, s.height / 2));
            button->addChild(box);
            button->setUserData(box);
        }
        eng::Bone* open = box->getBone("ui_box_1_b_open");
        eng::Bone* closed = box->getBone("ui_box_1_b");
        if (open) open->changeDisplayWithIndex(2 * n + 1, false);
        switch (InstanceMapRules::boxState(total, needed, boxTaken(index, n))) {
            case InstanceMapRules::Box::Locked:
                if (open) open->setVisible(false);
                if (closed) closed->changeDisplayWithIndex(2 * n, false);
                box->getAnimation()->playWithIndex(0);
                box->getAnimation()->stop();
                break;
            case InstanceMapRules::Box::Ready:
                if (open) open->setVisible(true);
                if (closed) closed->changeDisplayWithIndex(2 * n, false);
                box->getAnimation()->playWithIndex(0);
                break;
            case InstanceMapRules::Box::Taken:
                if (closed) closed->changeDisplayWithIndex(2 * n + 1, false);
                box->getAnimation()->stop();
                break;
        }
    }
    // The stars a battle just added drop into the bar, one after another.
    InstanceMapOwner* owner = m_owner;
    InstanceChapter* chapter = chapterAt(index);
    if (!owner || owner->m_lastBattleChapter != index || owner->m_lastBattleStage < 0) return;
    const size_t stage = static_cast<size_t>(owner->m_lastBattleStage);
    if (stage < chapter->m_sections.size() && chapter->m_sections.at(stage)->m_mainStage) {
        ChapterSectionItem* item = chapter->m_sections.at(stage);
        Widget* page = m_pageView ? m_pageView->getPage(index) : nullptr;
        Widget* layout = page ? dynamic_cast<Widget*>(page->getChildByTag(kChapterLayoutTag)) : nullptr;
        Widget* button = seek(layout, item->m_name);
        Widget* star = seek(button, "star03");
        const eng::Vec2 from = star ? star->convertToWorldSpace(topCentre(star) * 0.5f) : eng::Vec2();
        const int before = owner->m_starsBeforeBattle;
        for (int j = 0; before + j < static_cast<int>(item->m_stars); ++j) {
            const int number = before + j + 1;
            runAction(eng::Sequence::create(
                eng::DelayTime::create(0.1f * static_cast<float>(j)),
                eng::CallFunc::create([this, from, number]() { addStarEffect(from, number); }), nullptr));
        }
    }
    owner->setLastBattle(-1, -1, 0);
}

void InstanceBaseView::addStarEffect(eng::Vec2 worldPosition, int star) {
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kStarArmatureFile);
    eng::Armature* effect = eng::Armature::create("ui_star_diaoluo");
    if (!effect || !m_root) return;
    effect->setName("ui_star_diaoluo");
    const eng::Vec2 offset = kStarOffsets[(star >= 1 && star <= 3) ? star - 1 : 1];
    const eng::Vec2 start = m_root->convertToNodeSpace(worldPosition) + offset;
    effect->setPosition(start);
    m_root->addChild(effect);
    effect->getAnimation()->playWithIndex(0);
    eng::Vec2 end = start;
    const float percent = m_starBar ? m_starBar->getPercent() : 0.0f;
    if (m_starBar) {
        const eng::Vec2 bar =
            m_root->convertToNodeSpace(m_starBar->convertToWorldSpace(topCentre(m_starBar) * 0.5f));
        end = eng::Vec2(bar.x + m_starBar->getContentSize().width * (percent / 100.0f - 0.5f), bar.y);
    }
    const float side = static_cast<float>(100 + Tools::getRand(50));
    eng::BezierConfig curve;
    curve.controlPoint_1 = start;
    curve.controlPoint_2 = eng::Vec2(star == 1 ? start.x - side : start.x + side,
                                     start.y + static_cast<float>(50 + Tools::getRand(100)));
    curve.endPosition = end;
    eng::ui::Widget* glow = seek(m_root.get(), "ProgressBar_jindutiao");
    effect->runAction(
        eng::Sequence::create(eng::DelayTime::create(0.4f), eng::BezierTo::create(1.2f, curve),
                              eng::CallFunc::create([glow, percent]() {
                                  if (auto* bar = dynamic_cast<eng::ui::LoadingBar*>(glow)) {
                                      bar->setPercent(percent);
                                      bar->runAction(eng::Sequence::create(
                                          eng::FadeIn::create(0.4f), eng::FadeOut::create(0.5f), nullptr));
                                  }
                              }),
                              eng::DelayTime::create(0.4f), eng::RemoveSelf::create(), nullptr));
}

void InstanceBaseView::showBoxInfo(int box, bool show) {
    if (!m_rewardPopup) return;
    m_rewardPopup->setVisible(show);
    m_rewardPopup->setScale(kRewardScale);
    if (!show || !m_rewardItem) return;
    m_rewardPopup->removeFromParent();
    // Only the rows: an image's own picture is a child too.
    for (Widget* row : m_rewardRows) row->removeFromParent();
    m_rewardRows.clear();
    const tw::Kro::KroChapterBox* record = boxRecord(m_currentChapter, box);
    const float rowHeight = m_rewardItem->getContentSize().height;
    float y = m_rewardItem->getPosition().y;
    int rows = 0;
    if (record) {
        for (const tw::Kro::KroMailAttachment& reward : record->rewards) {
            tw::Ref<ItemValue> item = KroNetworkUitls::createItemValue(reward);
            if (!item) continue;
            auto* row = dynamic_cast<Widget*>(m_rewardItem->clone());
            if (!row) continue;
            row->setPosition(eng::Vec2(m_rewardItem->getPosition().x, y));
            if (Widget* slot = seek(row, "Image_reward")) {
                if (BagItemIconWidget* icon = BagItemIconWidget::create(item.Get())) {
                    icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
                    const eng::Size& s = slot->getContentSize();
                    icon->setPosition(eng::Vec2(s.width / 2, s.height / 2));
                    slot->addChild(icon);
                }
            }
            const std::string name = item->m_item ? item->m_item->m_name : std::string();
            setText(row, "Label_name",
                    Tools::getFormatString("%s %s%d", name.c_str(), "×", static_cast<int>(item->m_count)));
            m_rewardPopup->addChild(row);
            m_rewardRows.pushBack(row);
            y += rowHeight + kRewardRowGap;
            ++rows;
        }
    }
    const eng::Size size = m_rewardPopup->getContentSize();
    m_rewardPopup->setContentSize(
        eng::Size(size.width, rows * (rowHeight + kRewardRowGap) + kRewardPopupPadding));
    if (Widget* button = seek(m_root.get(), Tools::getFormatString("Button_box%d", box + 1))) {
        m_rewardPopup->setAnchorPoint(eng::Vec2(0.5f, 0));
        m_rewardPopup->setPosition(topCentre(button));
        button->addChild(m_rewardPopup.get(), kRewardPopupZ);
    }
}

// ---- after a battle, energy, elite opening ----

void InstanceBaseView::onResumeChapters() {
    if (!chapterAt(m_currentChapter)) return;
    if (GameInstanceChapters* model = GameInstanceChapters::getInstance()) model->loadInstances();
    int index = m_currentChapter;
    const int count = static_cast<int>(chapters().size());
    if (count > m_knownChapters) {
        m_knownChapters = count;
        index = std::min(m_currentChapter + 1, count - 1);
    }
    if (m_pageCount == count) {
        reloadChapter(index);
    } else {
        reLoad();
    }
    // Selecting the same chapter again only refreshes its star bar.
    const int current = m_currentChapter;
    if (index == current) {
        reLoadStarBox(index);
    } else {
        onChapterSelect(index, true);
    }
}

void InstanceBaseView::onResumeEnergy() {
    PlayerDatas* player = PlayerDatas::getInstance();
    if (!player || !m_root) return;
    setText(m_root.get(), "AtlasLabel_34_0", Tools::getFormatString("%u", player->m_energy));
    setText(m_root.get(), "AtlasLabel_34", Tools::getFormatString("%u", player->m_energyMax));
}

void InstanceBaseView::playHardOpenAnimi() {
    PlayerDatas* player = PlayerDatas::getInstance();
    SaveDatas* saves = SaveDatas::getInstance();
    GamePlayerData* shown = saves ? saves->m_gamePlayerData : nullptr;
    if (!player || !shown || !player->checkViewOpen(InstanceMapOwner::kEliteFeature, false)) return;
    if (shown->isViewOpen(InstanceMapOwner::kEliteFeature)) return;
    shown->openView(InstanceMapOwner::kEliteFeature);
    Widget* button = m_eliteSelector ? m_eliteSelector->m_widget : nullptr;
    if (!button) return;
    eng::ArmatureDataManager::getInstance()->addArmatureFileInfo(kEliteOpenArmatureFile);
    if (eng::Armature* opening = eng::Armature::create("ui_jiesuo_kunnan")) {
        opening->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        opening->getAnimation()->playWithIndex(0);
        button->addChild(opening, kRewardPopupZ);
    }
}

void InstanceBaseView::onInstanceDifSelect(int type) {
    if (m_owner) m_owner->onChangeInstance(type);
}

// ---- touches ----

void InstanceBaseView::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    if (!widget) return;
    eng::RefPtr<InstanceBaseView> keep = this;
    const std::string name = widget->getName();
    const bool isBox = widget->getTag() >= kBoxTagBase && widget->getTag() < kBoxTagBase + kBoxCount &&
                       name.rfind("Button_box", 0) == 0;
    const int box = widget->getTag() - kBoxTagBase;
    if (isBox && type == Widget::TouchEventType::BEGAN) {
        reportStep(kStepBox, GuideFlagAdvance);
        m_touchedBox = static_cast<eng::Armature*>(widget->getUserData());
        if (boxTaken(m_currentChapter, box)) {
            reportStep(kStepBoxDone, GuideFlagForce);
        } else if (!isBoxCanAward(box)) {
            showBoxInfo(box, true);
            reportStep(kStepBoxDone, GuideFlagForce);
        }
        return;
    }
    if (isBox && (type == Widget::TouchEventType::ENDED || type == Widget::TouchEventType::CANCELED)) {
        if (m_rewardPopup) {
            m_rewardPopup->setVisible(false);
            m_rewardPopup->setScale(kRewardScale);
        }
        if (type == Widget::TouchEventType::ENDED && isBoxCanAward(box) && !boxTaken(m_currentChapter, box)) {
            if (KroNetworkHandler* handler = KroNetworkHandler::getInstance())
                handler->SendCommand(new tw::Kro::KroGameServerPveAcceptTrophyCommand(
                                         static_cast<uint8_t>(m_instanceType),
                                         static_cast<uint32_t>(m_currentChapter), static_cast<uint8_t>(box)),
                                     true, 1.0f);
        }
        return;
    }
    if (type != Widget::TouchEventType::ENDED) return;
    const int page = m_pageView ? static_cast<int>(m_pageView->getCurrentPageIndex()) : m_currentChapter;
    if (widget == m_left) {
        onChapterSelect(page - 1, true);
    } else if (widget == m_right) {
        onChapterSelect(page + 1, true);
    } else if (name == "Button_normal") {
        onInstanceDifSelect(KroPlayerInfo::InstanceNormal);
    } else if (name == "Button_hard") {
        reportStep(kStepElite, GuideFlagAdvance);
        PlayerDatas* player = PlayerDatas::getInstance();
        if (player && player->checkViewOpen(InstanceMapOwner::kEliteFeature, true))
            onInstanceDifSelect(KroPlayerInfo::InstanceElite);
    } else if (name == "click_any_place") {
        reportStep(kStepAnyPlace, GuideFlagAdvance);
        widget->removeFromParent();
    } else if (name.rfind("level_", 0) == 0 && widget->getUserObject()) {
        reportStep(kStepStage, GuideFlagAdvance);
        onPassSelect(static_cast<ChapterSectionItem*>(widget->getUserObject()));
    } else if (name == "Button_1") {
        GameApp::getInstance()->gobackScene();
    } else if (name == "Button_tili") {
        GameApp::getInstance()->queryBuyEnergy();
    } else if (widget == m_root.get()) {
        const float dx = widget->getTouchEndPosition().x - widget->getTouchBeganPosition().x;
        if (dx > kSwipe) onChapterSelect(m_currentChapter - 1, true);
        if (dx < -kSwipe) onChapterSelect(m_currentChapter + 1, true);
    }
}

void InstanceBaseView::onPageViewEvent(eng::Ref*, int) {
    if (m_pageView) onChapterSelect(static_cast<int>(m_pageView->getCurrentPageIndex()), false);
}

void InstanceBaseView::onPassSelect(ChapterSectionItem* item) {
    if (!item || (item->m_passed && !item->m_mainStage)) return;
    Tools::LOG("InstanceBaseView::onPassSelect %s", item->m_name.c_str());
    if (SectionView* view = SectionView::create(item, item->m_mainStage != 0))
        GameApp::getInstance()->showPopBox(view, false);
}

// ---- the guide ----

void InstanceBaseView::onGuideStep(GuideStep* step) {
    NewhandGuideService* guide = guideService();
    if (!guide || !step || step->m_shown || m_firstShow || !m_root) return;
    NewhandGuide* owner = step->m_owner;
    const GuideType type = owner ? owner->m_type : 0;
    switch (step->m_type) {
        case kStepSkipOnMap:
            if (type == kGuideFirstMap) guide->doStep(kStepSkipOnMap, GuideFlagForce);
            break;
        case kStepStage: {
            onChapterSelect(0, false);
            PlayerDatas* player = PlayerDatas::getInstance();
            if (!player || !m_pageView) break;
            Widget* page = m_pageView->getPage(static_cast<ssize_t>(player->m_progressChapter[0]));
            Widget* layout = page ? dynamic_cast<Widget*>(page->getChildByTag(kChapterLayoutTag)) : nullptr;
            Widget* button =
                seek(layout, Tools::getFormatString("level_%02d", player->m_progressSection[0] + 1));
            if (button) step->show(button, true, eng::Vec2(), eng::Vec2());
            break;
        }
        case kStepBox:
            if (Widget* button = seek(m_root.get(), "Button_box1"))
                step->show(button, true, eng::Vec2(), eng::Vec2(0, 300));
            break;
        case kStepAnyPlace: {
            eng::ui::Layout* any = eng::ui::Layout::create();
            any->setName("click_any_place");
            any->setContentSize(m_root->getContentSize());
            any->setTouchEnabled(true);
            bindHandler(any);
            m_root->addChild(any, kClickAnyPlaceZ);
            step->show(any, false, eng::Vec2(), eng::Vec2());
            break;
        }
        case kStepElite:
            if (Widget* button = seek(m_root.get(), "Button_hard"))
                step->show(button, true, eng::Vec2(), eng::Vec2());
            break;
        case kStepBack:
            for (GuideType t : kBackGuides) {
                if (t != type) continue;
                if (Widget* button = seek(m_root.get(), "Button_1"))
                    step->show(button, true, eng::Vec2(), eng::Vec2());
            }
            break;
        default:
            break;
    }
}
