/*
 * Builds the boss popup in one pass from the hero definition behind the boss's id. init loads the
 * marks, name plate and figure through WorldBossPictures and WorldBossRules, then fillSkills
 * clones one row of the layout for each known skill. Missing pictures or widgets leave gaps but do
 * not stop the popup; a missing definition or layout does. Afterwards only a tap on the plate,
 * handled by onButtonTouchEvent, leads on to another popup.
 */
#include "Classes/tour/WorldBossInfo.h"

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/Tools.h"
#include "Classes/hero/CharacterJobIntro.h"
#include "Classes/shell/GameApp.h"
#include "Classes/tour/WorldBossPictures.h"
#include "Classes/tour/WorldBossRules.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "Classes/ui/widgets/SkillTipText.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"

using eng::ui::Helper;
using eng::ui::Widget;

WorldBossInfo* WorldBossInfo::create(unsigned bossHeroId) {
    auto* box = new WorldBossInfo();
    if (!box->init(bossHeroId)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool WorldBossInfo::init(unsigned bossHeroId) {
    if (!PopBox::init()) return false;
    // Looked up before the layout is built, since everything below draws on the definition.
    const CCharacterDataBase* hero = CCharacterDataBase::getCharacterBase(static_cast<int>(bossHeroId));
    if (!hero) return false;
    setName("WorldBossInfo");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    addTouchEventListener(m_root, Helper::seekWidgetByName(m_root, "Image_1"));
    if (Widget* close = Helper::seekWidgetByName(m_root, "Button_guanbi")) registerBtnClose(close);
    NamedWidgets::loadImage(m_root, "Image_job",
                            Tools::getFormatString("touxiang/job-s%d.png", hero->m_role));
    // Class values above 2 share one mark, so 7 loads zy-3.png. PLIST means the name is a sprite
    // frame, not a file of its own.
    if (auto* mark = Helper::seekByName<eng::ui::ImageView*>(m_root, "Image_zy"))
        mark->loadTexture(Tools::getFormatString("zy-%u.png", WorldBossRules::classMark(hero->m_jobClass)),
                          Widget::TextureResType::PLIST);
    // Turns 10 degrees each 0.1 seconds without end, a full turn in 3.6 seconds.
    if (Widget* light = Helper::seekWidgetByName(m_root, "Image_light"))
        light->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.1f, 10.0f)));
    // The name plate goes by the id passed in, the figure by the definition's own m_heroId. Both
    // calls accept a missing widget and their results are ignored, so a boss without pictures
    // still gets its popup.
    WorldBossPictures::loadNamePlate(Helper::seekWidgetByName(m_root, "Image_name"), bossHeroId);
    WorldBossPictures::loadFigure(Helper::seekWidgetByName(m_root, "Image_char"), hero->m_heroId,
                                  kFigureScale);
    fillSkills(hero->m_skillIds);
    if (Widget* plate = Helper::seekWidgetByName(m_root, "Image_namebg")) {
        plate->setTouchEnabled(true);
        plate->addTouchEventListener(
            [this](eng::Ref* s, Widget::TouchEventType t) { onButtonTouchEvent(s, t); });
    }
    return true;
}

// Expects at least kSkillRows ids in the array. The panel in the layout serves as the pattern that
// is cloned, and is hidden at the end.
void WorldBossInfo::fillSkills(const unsigned* skillIds) {
    auto* list = Helper::seekByName<eng::ui::ListView*>(m_root, "ListView_144");
    Widget* row = Helper::seekWidgetByName(m_root, "Panel_145");
    if (!list || !row) return;
    list->removeAllItems();
    // The gap is worked out for all four rows, even if fewer follow: a list 400 high with rows of
    // 85 gives (400 - 340) / 3 = 20.
    list->setItemsMargin(
        WorldBossRules::skillGap(list->getContentSize().height, row->getContentSize().height, kSkillRows));
    // Shown before cloning so that the copies come out visible.
    row->setVisible(true);
    for (int i = 0; i < kSkillRows; ++i) {
        // An id of 0 marks an empty skill place and is not looked up. Empty or unknown skills take
        // no row, so the later ones move up.
        const CSkill* skill = skillIds[i] ? CSkill::getSkill(static_cast<int>(skillIds[i])) : nullptr;
        if (!skill) continue;
        Widget* item = row->clone();
        NamedWidgets::loadImage(item, "Image_146", "icon/" + skill->m_image + ".png");
        NamedWidgets::setText(item, "Label_147", skill->m_name);
        NamedWidgets::setText(item, "Label_148", SkillTipText::describe(*skill));
        list->pushBackCustomItem(item);
    }
    row->setVisible(false);
}

void WorldBossInfo::onButtonTouchEvent(eng::Ref* sender, Widget::TouchEventType type) {
    auto* widget = dynamic_cast<Widget*>(sender);
    // Acts when the finger lifts, not on press or move, so one tap opens one introduction.
    if (type != Widget::TouchEventType::ENDED || !widget || widget->getName() != "Image_namebg") return;
    if (CharacterJobIntro* intro = CharacterJobIntro::create())
        GameApp::getInstance()->showPopBox(intro, true);
}
