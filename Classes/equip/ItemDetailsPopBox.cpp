/*
 * Popup listing the heroes that wear an item and the stages it comes from. init loads the layout
 * and the map sheets, clones the entry and lets addWearers and addStages fill one list each. Both
 * use a widget from the layout as a template: they clone it for each element, place the clones in
 * rows of two through addPairRow and hide the template at the end. An item without listed stages
 * gets a text note instead.
 */
#include "Classes/equip/ItemDetailsPopBox.h"

#include <vector>

#include "Classes/battle/model/CCharacterData.h"
#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"
#include "Classes/equip/ItemSources.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/widgets/NamedWidgets.h"
#include "platform/engine/resources/SpriteFrameCache.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/Text.h"

namespace {

using eng::ui::Widget;
using NamedWidgets::setText;

const char kLayout[] = "ItemDetail.csb";
const char* const kMapSheets[] = {"chapter/map1.plist", "chapter/map2.plist"};
constexpr int kNoteFontSize = 25;

Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

// A row of the list's width holding up to two widgets at a quarter and three quarters.
void addPairRow(eng::ui::ListView* list, float height, Widget* left, Widget* right) {
    // In a list 400 wide the two widgets sit at x 100 and 300.
    const float w = list->getContentSize().width;
    eng::ui::Layout* row = eng::ui::Layout::create();
    row->setContentSize(eng::Size(w, height));
    // Either side may be null, which leaves its half of the row empty and does not move the other
    // widget.
    if (left) {
        left->setPosition(eng::Vec2(w * 0.25f, 0));
        row->addChild(left);
    }
    if (right) {
        right->setPosition(eng::Vec2(w * 0.75f, 0));
        row->addChild(right);
    }
    list->pushBackCustomItem(row);
}

}  // namespace

ItemDetailsPopBox* ItemDetailsPopBox::create(ItemValue* entry) {
    auto* box = new ItemDetailsPopBox();
    if (!box->init(entry)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

ItemDetailsPopBox::~ItemDetailsPopBox() {
    for (const char* sheet : kMapSheets)
        eng::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet);
}

bool ItemDetailsPopBox::init(ItemValue* entry) {
    if (!PopBox::init()) return false;
    setName("ItemDetailsPopBox");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    for (const char* sheet : kMapSheets) eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
    // Without an entry or its record the popup still opens, and just the two lists are skipped.
    if (entry && entry->m_item) {
        m_entry = entry->clone();
        // The clone leaves the wearers behind: they are the definition's.
        m_entry->m_item->m_wornHeroes = entry->m_item->m_wornHeroes;
        // Has to follow the copy of the wearers, since it reads them from the clone.
        addWearers();
        addStages();
    }
    registerBtnClose(seek(m_root.get(), "Button_close"));
    return true;
}

void ItemDetailsPopBox::addWearers() {
    auto* list = eng::ui::Helper::seekByName<eng::ui::ListView*>(m_root.get(), "ListView_30");
    // Kept in a member because createHeroHead clones it for each wearer.
    m_head = seek(m_root.get(), "head");
    if (!list || !m_head) return;
    const std::vector<tw::Ref<ItemWornHero>>& wearers = m_entry->m_item->m_wornHeroes;
    // Takes two wearers per row: five give three rows, the last with only its left side filled.
    for (size_t i = 0; i < wearers.size(); i += 2) {
        Widget* left = createHeroHead(wearers[i].Get());
        Widget* right = i + 1 < wearers.size() ? createHeroHead(wearers[i + 1].Get()) : nullptr;
        addPairRow(list, m_head->getContentSize().height, left, right);
    }
    // Hidden only now that the cloning is done; each clone sets its own visibility.
    m_head->setVisible(false);
}

void ItemDetailsPopBox::addStages() {
    auto* list = eng::ui::Helper::seekByName<eng::ui::ListView*>(m_root.get(), "ListView_3e");
    Widget* section = seek(m_root.get(), "section");
    if (!list || !section) return;
    std::vector<uint32_t> stages;
    // Source ids above the last detail stage are left out, so an item with only such sources ends
    // up with the note below.
    for (uint32_t id : m_entry->m_item->m_sources)
        if (id <= ItemSources::kLastDetailStage) stages.push_back(id);
    // Builds one stage widget from the template. The bottom-centre anchor fits addPairRow, which
    // places widgets at height 0.
    auto cloneFor = [this, section](uint32_t id) {
        Widget* w = section->clone();
        w->setVisible(true);
        w->setAnchorPoint(eng::Vec2(0.5f, 0));
        createEquipFrom(static_cast<int>(id), w);
        return w;
    };
    for (size_t i = 0; i < stages.size(); i += 2)
        addPairRow(list, section->getContentSize().height, cloneFor(stages[i]),
                   i + 1 < stages.size() ? cloneFor(stages[i + 1]) : nullptr);
    // With no stages the list gets a single row holding the item's second description.
    if (stages.empty()) {
        auto* sizeOf = seek(m_root.get(), "ListView_30");
        eng::ui::Layout* holder = eng::ui::Layout::create();
        // The row takes the size of the wearers list when that exists, else that of the stage
        // list. The note is positioned as a fraction of the row, so it follows either size.
        holder->setContentSize(sizeOf ? sizeOf->getContentSize() : list->getContentSize());
        eng::ui::Text* note = eng::ui::Text::create(m_entry->m_item->m_desc2, "hk.TTF", kNoteFontSize);
        note->setName("Label_note");
        note->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        note->setNormalizedPosition(eng::Vec2(0.5f, 0.6f));
        holder->addChild(note);
        list->pushBackCustomItem(holder);
    }
    section->setVisible(false);
}

// Returns null for a missing wearer or an unknown hero, which addPairRow accepts as an empty
// place.
Widget* ItemDetailsPopBox::createHeroHead(ItemWornHero* wearer) {
    if (!wearer || !m_head) return nullptr;
    tw::Ref<CCharacterData> hero = CCharacterData::createRoleById(static_cast<int>(wearer->m_heroId));
    if (!hero) return nullptr;
    // The character object is created only to draw this icon, so it gets the wearer's grade and a
    // level of 0, which the icon is told not to show.
    hero->m_grade = wearer->m_gradeIndex;
    hero->m_level = 0;
    Widget* head = m_head->clone();
    head->setVisible(true);
    if (Widget* holder = seek(head, "hero_0"))
        if (RoleIconLayer* icon = RoleIconLayer::create(hero.Get())) {
            icon->showLevel(false);
            icon->setPosition(
                eng::Vec2(holder->getContentSize().width / 2, holder->getContentSize().height / 2));
            holder->addChild(icon);
        }
    setText(head, "Label_heroname", hero->m_name);
    // A step of 2 is written as +2, while 0 leaves the label blank.
    const int step = hero->getQualityGrade();
    setText(head, "Label_pinzhi", step == 0 ? "" : Tools::getFormatString("+%d", step));
    return head;
}

void ItemDetailsPopBox::createEquipFrom(int stageId, Widget* widget) {
    const CChapterSection* stage = ChapterData::getSection(stageId);
    // The name and picture are filled in only when both the stage and the chapter it belongs to
    // are known.
    if (!widget || !stage || !ChapterData::getChapter(static_cast<int>(stage->m_chapterId))) return;
    setText(widget, "Label_37_0", stage->m_name);
    NamedWidgets::loadImage(widget, "section_0", "chapter/" + stage->m_icon);
}
