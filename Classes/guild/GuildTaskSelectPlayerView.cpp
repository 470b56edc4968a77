/*
 * Lets the player pick heroes for one guild task and sends the start command. sortRole fixes the
 * hero order once, and from then on a hero is known by its position in m_order: cells carry it as
 * their tag and m_selected stores it. Taps on the grid and on the row of chosen heroes both end in
 * onClickHead, which keeps m_selected and the marks in step, then has the row, the preview and the
 * go button rebuilt. m_order must therefore not change while anything is selected.
 */
#include "Classes/guild/GuildTaskSelectPlayerView.h"

#include <algorithm>

#include "Classes/app/model/CharacterItem.h"
#include "Classes/app/model/Characters.h"
#include "Classes/app/net/KroNetworkHandler.h"
#include "Classes/city/CityWidgets.h"
#include "Classes/data/Tools.h"
#include "Classes/guild/GuildNet.h"
#include "Classes/guild/GuildRules.h"
#include "Classes/protocol/KroGameServerCompositeCommands.h"
#include "Classes/protocol/KroPlayerInfo.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/list/FTableView.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/PageView.h"

namespace {

constexpr float kCellSize = 110;
constexpr float kIconScale = 0.85f;
constexpr float kPageMargin = 10;
constexpr float kSelectedMargin = 4;

// Null when there is no roster or the player doesn't have the hero; callers have to check.
CharacterItem* owned(uint32_t heroId) {
    Characters* roster = Characters::getInstance();
    return roster ? roster->getHasCharacter(heroId) : nullptr;
}

// Visibility and touch change together, so a hidden button can't take taps. A widget absent from
// the layout is ignored.
void setActive(eng::ui::Widget* w, bool on) {
    if (!w) return;
    w->setVisible(on);
    w->setTouchEnabled(on);
}

}  // namespace

GuildTaskSelectPlayerView* GuildTaskSelectPlayerView::create(const tw::Ref<tw::Kro::KroGuildTask>& task) {
    auto* view = new GuildTaskSelectPlayerView();
    if (!view->init(task)) {
        delete view;
        return nullptr;
    }
    view->autorelease();
    return view;
}

bool GuildTaskSelectPlayerView::init(const tw::Ref<tw::Kro::KroGuildTask>& task) {
    // A null task is refused up front, because the other methods dereference m_task without
    // checking.
    if (!task || !PopBox::init()) return false;
    setName("GuildTaskSelectPlayerView");
    m_root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root);
    m_task = task;
    // May be null without failing init; onClickHead then marks the cell with an empty node.
    m_mark = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kMarkLayout));
    m_pages = dynamic_cast<eng::ui::PageView*>(CityWidgets::seek(m_root, "PageView_heads"));
    if (!m_pages) return false;
    m_pages->addEventListener([this](eng::Ref*, eng::ui::PageView::EventType) {
        onPageTo(static_cast<int>(m_pages->getCurrentPageIndex()));
    });
    m_pages->setClippingEnabled(true);
    if (eng::ui::Widget* close = CityWidgets::seek(m_root, "Button_guanbi")) registerBtnClose(close);
    m_left = CityWidgets::seek(m_root, "Button_left");
    m_right = CityWidgets::seek(m_root, "Button_right");
    m_go = CityWidgets::seek(m_root, "Button_go");
    for (eng::ui::Widget* b : {m_left, m_right, m_go}) {
        if (!b) continue;
        // The buttons start hidden: onPageTo reveals the arrows, and reLoadSelectHeads reveals the
        // go button once enough heroes are chosen.
        setActive(b, false);
        b->addTouchEventListener([this, b](eng::Ref*, eng::ui::Widget::TouchEventType type) {
            if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(b);
        });
    }
    const std::string level = GuildRules::taskLevelPicture(task->grade);
    if (auto* image = dynamic_cast<eng::ui::ImageView*>(CityWidgets::seek(m_root, "Image_task_lv")))
        if (!level.empty()) image->loadTexture(level);
    CityWidgets::setText(m_root, "Label_title", task->title.c_str());
    CityWidgets::setText(m_root, "Label_task_info", task->description.c_str());
    // Goes first of the three calls: it fills m_recommended, which reLoadTime passes to the
    // preview, and sets m_pageCount, which onPageTo checks against.
    initHeadIcon();
    reLoadTime();
    onPageTo(0);
    return true;
}

// GuildRules decides the order; this method only supplies the data through two callbacks, one
// describing a hero by id and one comparing two. Without a player record it works from an empty
// hero list.
void GuildTaskSelectPlayerView::sortRole() {
    KroNetworkHandler* handler = KroNetworkHandler::getInstance();
    tw::Kro::KroPlayerInfo* record = handler ? handler->getKroPlayerInfo() : nullptr;
    const std::vector<uint32_t> none;
    const GuildRules::PickerOrder sorted = GuildRules::pickerOrder(
        *m_task, record ? record->guildTaskCharacters : none,
        [](uint32_t id) {
            // A hero missing from the roster keeps the default values.
            GuildRules::PickerHero hero;
            if (CharacterItem* item = owned(id)) {
                hero.owned = true;
                hero.job = item->m_jobClass;
                hero.star = item->m_star;
                // The hero's level stands for the roster figure the level kind compares.
                hero.level = item->m_level;
                hero.type = static_cast<uint32_t>(item->m_attackKind);
            }
            return hero;
        },
        [](uint32_t a, uint32_t b) {
            CharacterItem* ia = owned(a);
            CharacterItem* ib = owned(b);
            // Gives 1 only when both heroes are owned and compare says yes; every other case gives
            // 0.
            return ia && ib && ia->compare(ib, false) ? 1 : 0;
        });
    m_recommended = sorted.recommended;
    m_order = sorted.order;
}

// Builds a cell for the grid or for the chosen row. The name decides how onButton treats a tap and
// the tag holds the position in m_order. Returns null for a hero no longer owned, so callers may
// end up with fewer cells than positions.
eng::ui::Widget* GuildTaskSelectPlayerView::headCell(uint32_t heroId, int position, const char* name,
                                                     bool recommended) {
    CharacterItem* hero = owned(heroId);
    if (!hero) return nullptr;
    eng::ui::Layout* cell = eng::ui::Layout::create();
    cell->setContentSize(eng::Size(kCellSize, kCellSize));
    cell->setName(name);
    cell->setTag(position);
    cell->setTouchEnabled(true);
    cell->addTouchEventListener([this, cell](eng::Ref*, eng::ui::Widget::TouchEventType type) {
        if (type == eng::ui::Widget::TouchEventType::ENDED) onButton(cell);
    });
    if (RoleIconLayer* icon = RoleIconLayer::create(hero)) {
        icon->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        icon->setPosition(eng::Vec2(kCellSize / 2, kCellSize / 2));
        // Touch is turned off on the icon so that the tap goes to the cell around it.
        icon->setTouchEnabled(false);
        icon->setScale(kIconScale);
        if (recommended) icon->showRecommended(true);
        cell->addChild(icon);
    }
    return cell;
}

void GuildTaskSelectPlayerView::initHeadIcon() {
    sortRole();
    // Rounds up: 12 heroes give 11 / 12 + 1 = 1 page, 13 give 2. With none, -1 / 12 truncates to
    // 0, leaving one empty page.
    m_pageCount = (static_cast<int>(m_order.size()) - 1) / kPerPage + 1;
    if (m_pageCount < 1) m_pageCount = 1;
    m_pages->removeAllPages();
    m_cells.clear();
    for (int p = 0; p < m_pageCount; ++p) {
        FTableView* page = FTableView::create();
        page->setTag(p);
        page->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
        page->setContentSize(m_pages->getContentSize());
        page->setItemsMargin(kPageMargin);
        m_pages->addPage(page);
        for (int i = p * kPerPage; i < (p + 1) * kPerPage && i < static_cast<int>(m_order.size()); ++i) {
            // Relies on the recommended heroes standing at the front of m_order: with 3 of them,
            // positions 0 to 2 get the badge.
            const bool recommended = i < static_cast<int>(m_recommended.size());
            if (eng::ui::Widget* cell = headCell(m_order[i], i, "character_item", recommended)) {
                page->pushBackCustomItem(cell);
                // Kept in one list across pages, so a tap in the chosen row can find its grid cell
                // whichever page is showing.
                m_cells.push_back(cell);
            }
        }
    }
}

// Reached from the arrows and from the page view's own event; a page out of range is ignored.
void GuildTaskSelectPlayerView::onPageTo(int page) {
    if (page < 0 || page >= m_pageCount) return;
    m_page = page;
    // When the event made the call the two pages already agree, so no second scroll starts.
    if (m_pages->getCurrentPageIndex() != page) m_pages->scrollToPage(page);
    // With three pages, page 0 shows only the right arrow, page 1 both and page 2 only the left.
    setActive(m_left, page > 0);
    setActive(m_right, page < m_pageCount - 1);
}

// Toggles a grid cell. The child tagged kMarkTag is what says the cell is chosen, so it is added
// and removed together with the entry in m_selected.
void GuildTaskSelectPlayerView::onClickHead(eng::ui::Widget* cell) {
    if (!cell) return;
    const int position = cell->getTag();
    if (eng::Node* mark = cell->getChildByTag(kMarkTag)) {
        auto it = std::find(m_selected.begin(), m_selected.end(), position);
        if (it != m_selected.end()) m_selected.erase(it);
        mark->removeFromParent();
    } else if (static_cast<int>(m_selected.size()) >= m_task->heroCountB) {
        CityWidgets::toast(kFull);
        return;
    } else {
        eng::Node* mark = m_mark ? m_mark->clone() : nullptr;
        if (mark) {
            mark->setTag(kMarkTag);
            mark->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
            mark->setPosition(eng::Vec2(cell->getContentSize().width / 2, cell->getContentSize().height / 2));
            cell->addChild(mark);
        } else {
            // No mark layout: an empty node still says the cell is chosen.
            eng::Node* empty = eng::Node::create();
            empty->setTag(kMarkTag);
            cell->addChild(empty);
        }
        m_selected.push_back(position);
    }
    reLoadSelectHeads();
}

// Rebuilds the chosen row from m_selected in the order of picking. The preview and the go button
// are refreshed even if the layout has no such row.
void GuildTaskSelectPlayerView::reLoadSelectHeads() {
    if (auto* row = dynamic_cast<eng::ui::ListView*>(CityWidgets::seek(m_root, "ListView_selected"))) {
        row->removeAllItems();
        row->setItemsMargin(kSelectedMargin);
        for (int position : m_selected)
            if (eng::ui::Widget* cell = headCell(m_order[position], position, "selected_item", false))
                row->pushBackCustomItem(cell);
    }
    reLoadTime();
    setActive(m_go, static_cast<int>(m_selected.size()) >= m_task->heroCountA);
}

// Translates positions into hero ids: with m_order 40, 12, 7 and m_selected 2, 0 the result is 7,
// 40.
std::vector<uint32_t> GuildTaskSelectPlayerView::chosenHeroes() const {
    std::vector<uint32_t> heroes;
    for (int position : m_selected) heroes.push_back(m_order[position]);
    return heroes;
}

// Also runs before anything is picked, so the preview has to work with an empty choice.
void GuildTaskSelectPlayerView::reLoadTime() {
    const GuildRules::TaskPreview preview = GuildRules::taskPreview(*m_task, chosenHeroes(), m_recommended);
    CityWidgets::setText(m_root, "Label_times",
                         Tools::getCostTimeString(static_cast<unsigned>(preview.minutes)));
    CityWidgets::setText(m_root, "Label_chance", preview.chanceText);
}

void GuildTaskSelectPlayerView::onButton(eng::ui::Widget* sender) {
    if (!sender) return;
    const std::string& name = sender->getName();
    if (name == "character_item") {
        onClickHead(sender);
    } else if (name == "selected_item") {
        // After the touch in hand: the row it stands in is rebuilt.
        const int position = sender->getTag();
        // The position is copied into the action, so nothing is needed from the tapped cell later.
        // Cells are matched by tag, not by index, because headCell may have skipped some heroes.
        // The matching cell is marked, so onClickHead deselects it.
        runAction(eng::CallFunc::create([this, position] {
            for (const eng::RefPtr<eng::ui::Widget>& cell : m_cells)
                if (cell->getTag() == position) {
                    onClickHead(cell.get());
                    return;
                }
        }));
    } else if (sender == m_left) {
        onPageTo(m_page - 1);
    } else if (sender == m_right) {
        onPageTo(m_page + 1);
    } else if (sender == m_go) {
        // Repeats the condition that reveals the button, so a command never leaves with fewer than
        // heroCountA heroes.
        if (static_cast<int>(m_selected.size()) < m_task->heroCountA) {
            CityWidgets::toast(kTooFew);
            return;
        }
        auto* command = new tw::Kro::KroGameServerGuildTaskActionCommand(
            tw::Kro::KroGameServerGuildTaskActionCommand::TaskStart, m_task->taskId);
        // The heroes are filled in before sending, in the order they were picked.
        command->heroes = chosenHeroes();
        GuildNet::send(command);
        close(true);
    }
}
