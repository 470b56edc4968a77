/*
 * Builds a popup from one layout for one entry and fills it again in place when the bag changes.
 * init loads the layout and sheets, calls reload, then registers with the event bus and the guide;
 * the destructor takes both registrations back. reload keeps a clone of the entry, hides what
 * belongs to heroes, branches to showHero or showItem, and then fills the source buttons. A bag
 * event reaches onUpdate, which repeats showHero for a hero and otherwise calls reload with the
 * bag's current entry.
 */
#include "Classes/equip/ItemGetPopBox.h"

#include "Classes/app/bus/SystemUpdateDispatcher.h"
#include "Classes/app/bus/UpdateListenerEvent.h"
#include "Classes/app/model/BagItems.h"
#include "Classes/app/model/Characters.h"
#include "Classes/data/Tools.h"
#include "Classes/equip/FragmentBar.h"
#include "Classes/equip/ItemSourceButton.h"
#include "Classes/equip/ItemSources.h"
#include "Classes/ui/KroUI.h"
#include "Classes/ui/base/CommonUIS.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/feedback/TouchTip.h"
#include "Classes/ui/icons/ItemIconWidget.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/LoadingBar.h"

namespace {

using eng::ui::Widget;
using NamedWidgets::setText;
using NamedWidgets::show;

const char kLayout[] = "source.csb";
// Added in init before the first reload and removed again in the destructor.
const char* const kMapSheets[] = {"chapter/map1.plist", "chapter/map2.plist"};
constexpr int kBagChanged = 10005;
// Listened for as well, but onUpdate returns on any type other than kBagChanged.
constexpr int kIgnored = 10026;
constexpr int32_t kHeroMainType = tw::Kro::KroPlayerItemTypeHeroCard;
constexpr unsigned kBarFloor = 5;
constexpr float kRoleIconScale = 0.85f;
constexpr float kPlainHeight = 700;
constexpr float kTipShift = 50;
const eng::Color3B kGray(166, 166, 166);

// A null root gives null, so the result of one search can be the root of the next without a check
// between them.
Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

// In the widget's own space, where a child's position is measured: a 200 by 100 widget gives (100,
// 50).
eng::Vec2 centreOf(const Widget* w) {
    return eng::Vec2(w->getContentSize().width / 2, w->getContentSize().height / 2);
}

}  // namespace

// Null when init fails. On success the box is autoreleased, so the caller has to add it to a
// parent or retain it before the pool is drained.
ItemGetPopBox* ItemGetPopBox::create(ItemValue* entry) {
    auto* box = new ItemGetPopBox();
    if (!box->init(entry)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

ItemGetPopBox::~ItemGetPopBox() {
    // The listeners capture this, so they have to be gone before the box is.
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        bus->removeListenerByTarget(this);
    if (UiGuide* guide = UiGuide::get()) {
        // Advancing the step here counts each way of removing the popup as closing it, not just a
        // tap on the button.
        guide->doStep(kStepClose, UiGuide::kFlagAdvance);
        guide->removeListener(this);
    }
    for (const char* sheet : kMapSheets)
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
}

bool ItemGetPopBox::init(ItemValue* entry) {
    if (!PopBox::init()) return false;
    setName("ItemGetPopBox");
    // The cast gives null when the layout does not load or its root is not a widget; init then
    // fails and create deletes the box.
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    for (const char* sheet : kMapSheets) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // With a null entry the popup still opens, showing the layout's own contents, and m_entry
    // stays null; onUpdate checks for that.
    reload(entry);
    if (SystemUpdateDispatcher* bus = SystemUpdateDispatcher::getInstance())
        for (int code : {kBagChanged, kIgnored})
            bus->addListener(this, code, [this](void*, UpdateListenerEvent& e) { onUpdate(e); });
    registerBtnClose(seek(m_root.get(), "Button_close"));
    addTouchEventListener(m_root.get(), seek(m_root.get(), "frame_rolechip"));
    if (UiGuide* guide = UiGuide::get())
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) { return doGuideStep(step, flag); });
    return true;
}

void ItemGetPopBox::reload(ItemValue* entry) {
    // Tested before anything is touched, so the entry shown earlier stays whole.
    if (!entry || !entry->m_item) return;
    // The popup's own copy: the hero screens hand a definition re-typed as its hero.
    m_entry = entry->clone();
    Widget* root = m_root.get();
    // One box can be filled many times. showHero turns these seven back on, and showItem leaves
    // them hidden.
    for (const char* name : {"Image_detail", "Image_progress_bg", "Image_37", "Image_job", "Image_zy",
                             "BitmapLabel_num", "Label_src_name"})
        show(root, name, false);
    setText(root, "Label_40", "");
    // Cleared before the branch because onUpdate tells a hero from an item by this pointer. It
    // also stays null when the roster lacks the hero.
    m_hero = nullptr;
    if (m_entry->getItemMainType() == kHeroMainType) {
        Characters* roster = Characters::getInstance();
        if (CharacterItem* hero = roster ? roster->getCharacter(m_entry->getItemId()) : nullptr)
            showHero(hero);
    } else {
        showItem(m_entry.Get());
    }
    // Slots count from 0 and button names from 1, so slot 0 fills Button_tz_1. The definition's
    // fourth source has no button here.
    for (unsigned i = 0; i < ItemSources::kShownSources; ++i) {
        Widget* button = seek(root, "Button_tz_" + std::to_string(i + 1));
        if (!button) continue;
        const uint32_t id = m_entry->m_item->m_sources[i];
        if (ItemSources::classify(id) == ItemSourceKind::Stage) {
            ItemSourceButton::fillStage(button, id, [] {
                if (UiGuide* guide = UiGuide::get()) guide->doStep(kStepSource, UiGuide::kFlagAdvance);
            });
        } else {
            // Empty slots and unknown ids come here along with the features; fillFeature leaves
            // the button hidden for those.
            button->setVisible(false);
            setText(root, "Label_40", "");
            ItemSourceButton::fillFeature(button, id);
        }
    }
}

// Runs on the first fill and again on each bag change while a hero is shown, so each step has to
// bear repeating.
void ItemGetPopBox::showHero(CharacterItem* hero) {
    Widget* root = m_root.get();
    m_hero = hero;
    for (const char* name : {"Image_detail", "Image_progress_bg", "Image_37"}) show(root, name, true);
    if (Widget* holder = seek(root, "img_eqiupicon01")) {
        // An icon from an earlier fill is found by its tag and updated; adding a new one each time
        // would stack them in the holder.
        if (auto* icon = dynamic_cast<RoleIconLayer*>(holder->getChildByTag(kRoleIconTag))) {
            icon->updateData(hero);
        } else if (RoleIconLayer* made = RoleIconLayer::create(hero)) {
            made->setScale(kRoleIconScale);
            made->setPosition(centreOf(holder));
            holder->addChild(made, 0, kRoleIconTag);
        }
    }
    setText(seek(root, "frame_rolechip"), "Label_src_name", hero->m_name);
    show(seek(root, "frame_rolechip"), "Label_src_name", true);
    NamedWidgets::loadImage(root, "Image_job", Tools::getFormatString("touxiang/job-s%d.png", hero->m_role));
    show(root, "Image_job", true);
    if (auto* kind = eng::ui::Helper::seekByName<eng::ui::ImageView*>(root, "Image_zy")) {
        // Classes above 2 share picture 3: class 1 loads zy-1.png, class 5 loads zy-3.png.
        kind->loadTexture(Tools::getFormatString("zy-%u.png", hero->m_jobClass > 2 ? 3u : hero->m_jobClass),
                          Widget::TextureResType::PLIST);
        kind->setVisible(true);
    }
    const uint32_t held = hero->getFragmentCount();
    const uint32_t needed = hero->getNextFragmentCount();
    setText(root, "BitmapLabel_num", Tools::getFormatString("%u/%u", held, needed));
    show(root, "BitmapLabel_num", true);
    if (auto* bar = eng::ui::Helper::seekByName<eng::ui::LoadingBar*>(root, "ProgressBar_6"))
        bar->setPercent(static_cast<float>(FragmentBar::percent(held, needed, kBarFloor)));
    setText(root, "Label_36", hero->m_desc);
    // createSkillView takes its skill from m_skills, so the slot is set first. A null skill leaves
    // that view as it was.
    for (int i = 0; i < kSkills; ++i) {
        m_skills[i] = hero->getSkill(i);
        createSkillView(i);
    }
}

void ItemGetPopBox::showItem(ItemValue* entry) {
    Widget* root = m_root.get();
    if (Widget* frame = seek(root, "frame_rolechip")) {
        // The width is kept and the height becomes fixed, as an item shows neither progress nor
        // skills.
        frame->setContentSize(eng::Size(frame->getContentSize().width, kPlainHeight));
        show(frame, "Image_progress_bg", false);
        show(frame, "Label_src_name", false);
    }
    Widget* panel = seek(root, "frame_01");
    if (!panel) return;
    // The percent position takes effect only in this mode; (0.5, 0.5) then centres the panel in
    // its parent.
    panel->setPositionType(Widget::PositionType::PERCENT);
    panel->setPositionPercent(eng::Vec2(0.5f, 0.5f));
    if (auto* icon = dynamic_cast<BagItemIconWidget*>(panel->getChildByTag(kItemIconTag))) {
        icon->updateData(entry);
    } else if (BagItemIconWidget* made = BagItemIconWidget::create(entry)) {
        made->showCount(true);
        // Halfway across and nine tenths up: a panel of 400 by 300 puts the icon at (200, 270).
        made->setPosition(
            eng::Vec2(panel->getContentSize().width * 0.5f, panel->getContentSize().height * 0.9f));
        panel->addChild(made, 0, kItemIconTag);
    }
}

// Draws one skill into Image_jineng1 to Image_jineng4 for index 0 to 3. An index out of range, an
// empty slot or a layout without the view changes nothing.
void ItemGetPopBox::createSkillView(int index) {
    if (index < 0 || index >= kSkills || !m_skills[index]) return;
    Widget* slot = seek(m_root.get(), "Image_jineng" + std::to_string(index + 1));
    if (!slot) return;
    const CSkill* skill = m_skills[index].Get();
    if (Widget* holder = seek(slot, "Image_ji")) {
        // The view is drawn again on each bag change, so the old icon has to go first or the
        // sprites would pile up.
        holder->removeAllChildren();
        if (eng::Sprite* icon =
                eng::Sprite::create(Tools::getFormatString("icon/%s.png", skill->m_image.c_str()))) {
            icon->setPosition(centreOf(holder));
            holder->addChild(icon);
            if (TouchTip* tip = KroUI::createSkillTouchTip(holder, skill, 0)) {
                // Beside the icon, its arrow pointing at it.
                KroUI::aimSkillTipArrow(tip, icon, kTipShift);
                icon->setUserObject(tip);
            }
        }
    }
    setText(slot, "Label_ming", skill->m_name);
    // Names the quality that opens this skill, and is written whether or not the hero has reached
    // it.
    setText(slot, "Label_jiesuo",
            Tools::getFormatString(
                "进阶到%s开启",
                CommonUIS::getCharacterQualityName(CharacterItem::getSkillOpenQuality(index)).c_str()));
    if (Widget* lock = seek(slot, "Label_jiesuo")) lock->setColor(kGray);
}

void ItemGetPopBox::onUpdate(UpdateListenerEvent& event) {
    if (event.type != kBagChanged || !m_entry) return;
    if (m_hero) {
        // A hero is no bag entry: its own fragment count is read again.
        showHero(m_hero);
        return;
    }
    // Looked up by id and main type together. When the bag no longer holds the entry the popup
    // keeps its last contents; otherwise reload clones what was found, so the bag's own object is
    // not kept.
    BagItems* bag = BagItems::peekInstance();
    ItemValue* current =
        bag ? bag->getItemById(m_entry->getItemId(), static_cast<uint32_t>(m_entry->getItemMainType()))
            : nullptr;
    if (current) reload(current);
}

// Points the guide at the close button or the first source button. Any other step type leaves
// target null and shows nothing, and the answer is false in every case.
bool ItemGetPopBox::doGuideStep(GuideStep* step, bool flag) {
    UiGuide* guide = UiGuide::get();
    if (!guide || !step || flag) return false;
    const int type = guide->getStepType(step);
    Widget* target = nullptr;
    if (type == kStepClose) target = seek(m_root.get(), "Button_close");
    if (type == kStepSource) target = seek(m_root.get(), "Button_tz_1");
    if (target) guide->showStep(step, target);
    return false;
}
