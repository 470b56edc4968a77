/*
 * Shows the saved settings as check boxes and writes each change straight into the SettingData
 * that SaveDatas holds, so there is nothing to confirm or cancel. init fills the boxes from that
 * object and gives them tags; the shared listener uses the tag to choose the fields to set. Sound
 * and music changes also reach SoundService at once, while saving and GameApp::initSetting wait
 * for onExit.
 */
#include "Classes/city/SettingView.h"

#include "Classes/app/model/SaveDatas.h"
#include "Classes/app/model/SettingData.h"
#include "Classes/app/services/SoundService.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/shell/GameApp.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {
struct Box {
    const char* name;
    int tag;
};
// The order must match the selected array in init, which is read with the same index: a swap would
// show one setting's state on another's box.
const Box kBoxes[] = {{"CheckBox_kaiguan_0", SettingView::TagEffect},
                      {"CheckBox_kaiguan_1", SettingView::TagMusic},
                      {"CheckBox_kaiguan", SettingView::TagMeals},
                      {"CheckBox_kaiguan_2", SettingView::TagShop},
                      {"CheckBox_kaiguan_7", SettingView::TagEnergyFull}};
}  // namespace

SettingView* SettingView::create() {
    auto* view = new SettingView();
    if (!view->init()) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool SettingView::init() {
    if (!PopBox::init()) return false;
    SaveDatas* saves = SaveDatas::getInstance();
    // Borrowed from SaveDatas, not owned. Without it the page has nothing to edit, so creation
    // fails.
    m_settings = saves ? saves->m_settingData : nullptr;
    if (!m_settings) return false;
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    const SettingData& s = *m_settings;
    showPair("Label_effect_open", "Label_effect_close", s.m_bSound);
    showPair("Label_music_open", "Label_music_close", s.m_bMusic);
    // Meals and shop have three flags each but one box, so the first flag stands for its group.
    const bool selected[] = {s.m_bSound, s.m_bMusic, s.m_bAward12, s.m_bStore9, s.m_bEnergyFull};
    for (size_t i = 0; i < sizeof kBoxes / sizeof kBoxes[0]; ++i) {
        auto* box = dynamic_cast<eng::ui::CheckBox*>(CityWidgets::seek(m_root, kBoxes[i].name));
        if (!box) continue;
        box->setSelected(selected[i]);
        // onCheckBoxSelectEvent switches on this tag; a value outside its cases would make the
        // press change nothing.
        box->setTag(kBoxes[i].tag);
        box->addEventListener([this](eng::Ref* sender, eng::ui::CheckBox::EventType type) {
            onCheckBoxSelectEvent(sender, type);
        });
    }
    setName("SettingView");
    addTouchEventListener(m_root, CityWidgets::seek(m_root, "Image_dakuang"));
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    return true;
}

// Shows one label of the pair and hides the other; a label absent from the layout is skipped.
void SettingView::showPair(const char* onLabel, const char* offLabel, bool on) {
    if (eng::ui::Widget* w = CityWidgets::seek(m_root, onLabel)) w->setVisible(on);
    if (eng::ui::Widget* w = CityWidgets::seek(m_root, offLabel)) w->setVisible(!on);
}

void SettingView::onCheckBoxSelectEvent(eng::Ref* sender, eng::ui::CheckBox::EventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node || !m_settings) return;
    const bool on = type == eng::ui::CheckBox::EventType::SELECTED;
    SettingData& s = *m_settings;
    SoundService* sound = SoundService::getInstance();
    switch (node->getTag()) {
        case TagEffect:
            showPair("Label_effect_open", "Label_effect_close", on);
            s.m_bSound = on;
            if (sound) sound->setEffectEnable(on);
            break;
        case TagMusic:
            showPair("Label_music_open", "Label_music_close", on);
            s.m_bMusic = on;
            if (sound) sound->setMusicEnable(on);
            break;
        // Tags 3 to 5 set all three meal flags together, and 6 to 8 below do the same for the
        // shop.
        case TagMeals:
        case TagMeals + 1:
        case TagMeals + 2:
            s.m_bAward12 = s.m_bAward18 = s.m_bAward21 = on;
            break;
        case TagShop:
        case TagShop + 1:
        case TagShop + 2:
            s.m_bStore9 = s.m_bStore18 = s.m_bStore21 = on;
            break;
        case TagEnergyFull:
            s.m_bEnergyFull = on;
            break;
        default:
            break;
    }
}

void SettingView::onExit() {
    PopBox::onExit();
    // Saved before initSetting runs, so the new values are already written by then.
    if (SaveDatas* saves = SaveDatas::getInstance()) saves->writeSettingData();
    GameApp::initSetting();
}
