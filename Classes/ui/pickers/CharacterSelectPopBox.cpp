/*
 * Lets the player pick one hero from a grid of icons. The init method keeps references to the
 * heroes, builds the shared layout and hooks into the guide, while the icons are made later, in
 * onPopboxEnterTransitionDidFinish. A touch comes back from the list as an index, which
 * onFTableViewTouchListener looks up in m_heroes. This works only while list item i stands for
 * m_heroes[i], so both must keep the same length and order.
 */
#include "Classes/ui/pickers/CharacterSelectPopBox.h"

#include "Classes/data/Tools.h"
#include "Classes/ui/base/UiGuide.h"
#include "Classes/ui/icons/RoleIconLayer.h"
#include "Classes/ui/pickers/PickerLayout.h"

CharacterSelectPopBox* CharacterSelectPopBox::create(const std::vector<CCharacterData*>& heroes,
                                                     const ChoiceCallback& callback, int recommendedCount) {
    auto* box = new CharacterSelectPopBox();
    if (!box->init(heroes, callback, recommendedCount)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool CharacterSelectPopBox::init(const std::vector<CCharacterData*>& heroes, const ChoiceCallback& callback,
                                 int recommendedCount) {
    if (!PopBox::init()) return false;
    m_startMillis = Tools::getCurrentTime();
    m_recommendedCount = recommendedCount;
    m_callback = callback;
    for (CCharacterData* hero : heroes) {
        // Null heroes are dropped here, before positions count. From A, null, B with a recommended
        // count of 2, both A and B get the badge.
        if (hero) m_heroes.emplace_back(hero);
    }
    PickerLayout layout;
    if (!PickerLayout::build(
            this,
            [this](eng::Ref* sender, FTableViewEventType type) { onFTableViewTouchListener(sender, type); },
            &layout)) {
        return false;
    }
    m_root = layout.root;
    m_list = layout.list;
    Tools::LOG("CharacterSelectPopBox::init = %llu",
               static_cast<unsigned long long>(Tools::getCurrentTime() - m_startMillis));

    if (UiGuide* guide = UiGuide::get()) {
        guide->pushListener(
            this, [](NewhandGuide*) { return false; },
            [this](GuideStep* step, bool flag) {
                UiGuide* g = UiGuide::get();
                // Until the enter animation is over the list is empty and getItem(0) is null, so
                // the step is not shown on a missing icon.
                if (g && g->getStepType(step) == kGuideStepChooseHero && !flag && m_list &&
                    m_list->getItem(0)) {
                    g->showStep(step, m_list->getItem(0));
                }
                return false;
            });
        m_guideListener = true;
    }
    return true;
}

CharacterSelectPopBox::~CharacterSelectPopBox() {
    // The listener's lambdas capture this popup, so they must be gone before it is. The guide is
    // fetched again because it may no longer exist by now.
    if (m_guideListener) {
        if (UiGuide* guide = UiGuide::get()) guide->removeListener(this);
    }
}

void CharacterSelectPopBox::onPopboxEnterTransitionDidFinish() {
    PopBox::onPopboxEnterTransitionDidFinish();
    if (!m_list) return;
    // Starts from an empty list, so a second run of this method would not add the heroes twice.
    m_list->removeAllItems();
    for (size_t i = 0; i < m_heroes.size(); ++i) {
        RoleIconLayer* icon = RoleIconLayer::create(m_heroes[i].Get());
        if (!icon) {
            // An empty place keeps the items in step with the heroes they choose.
            m_list->pushBackCustomItem(eng::ui::Widget::create());
            continue;
        }
        icon->setTouchEnabled(true);
        // The table places items by their bottom-left corner; another anchor would shift the icon
        // off its cell.
        icon->setAnchorPoint(eng::Vec2::ZERO);
        if (!m_showLevel) icon->showLevel(false);
        if (m_showTips) icon->showTouchTip(true, false);
        // A count of 3 marks positions 0, 1 and 2. The comparison is done in int, so a negative
        // count marks none instead of turning into a huge unsigned number.
        if (static_cast<int>(i) < m_recommendedCount) icon->showRecommended(true);
        m_list->pushBackCustomItem(icon);
    }
    Tools::LOG("CharacterSelectPopBox::onPopboxEnterTransitionDidFinish = %llu",
               static_cast<unsigned long long>(Tools::getCurrentTime() - m_startMillis));
}

void CharacterSelectPopBox::onFTableViewTouchListener(eng::Ref* sender, FTableViewEventType type) {
    (void)sender;
    if (type != FTableViewEventType::ITEM_TOUCH_ENDED || !m_list) return;
    const int i = m_list->getCurSelectedIndex();
    if (i < 0 || static_cast<size_t>(i) >= m_heroes.size() || !m_callback) return;
    // The close first, then the choice (the callback may open the next screen).
    tw::Ref<CCharacterData> hero = m_heroes[static_cast<size_t>(i)];
    // Hero and callback are local copies because close may release the popup along with m_heroes
    // and m_callback; nothing after it may read a member.
    ChoiceCallback callback = m_callback;
    close(false);
    callback(hero.Get());
}
