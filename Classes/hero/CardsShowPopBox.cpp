/*
 * Lists two groups of cards, each under its own header, and enlarges a card when it is tapped.
 * init takes both headers out of the layout and keeps them; reLoadWithData clears the list and
 * lets appendSection add a header item and one item per card. A tap goes from the list's listener
 * to showInfo, which hides the tapped card and moves a doubled copy from its place to the centre
 * until the next tap sends it back.
 */
#include "Classes/hero/CardsShowPopBox.h"

#include <algorithm>

#include "Classes/battle/scene/CActionCardSprite.h"
#include "Classes/ui/feedback/ScrollBar.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInstant.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {

using eng::ui::Widget;

const char kLayout[] = "mingpaishow.csb";
constexpr float kMargin = 10;
constexpr float kZoom = 2.0f;
constexpr float kZoomSeconds = 0.2f;
// The order matters: the shade covers the popup, the big card lies above it, and the catcher lies
// on top so that a tap anywhere reaches it first.
constexpr int kShadeZ = 100, kBigCardZ = 101, kCatcherZ = 102;
const eng::Color4B kShade(0, 0, 0, 136);

Widget* seek(eng::Node* root, const std::string& name) {
    return root ? eng::ui::Helper::seekByName<Widget*>(root, name) : nullptr;
}

// Takes a header out of the layout, kept for the list's header items.
eng::RefPtr<Widget> takeHeader(eng::Node* root, const std::string& name) {
    // The counted pointer keeps the header alive through removeFromParent, which gives up the
    // parent's reference. A header missing from the layout comes back empty, and appendSection
    // then adds the cards without one.
    eng::RefPtr<Widget> header(seek(root, name));
    if (!header) return header;
    // Anchor and position are both top centre, so the header hangs from the top edge of its list
    // item and the added gap ends up below it.
    header->setNormalizedPosition(eng::Vec2(0.5f, 1.0f));
    header->setAnchorPoint(eng::Vec2(0.5f, 1.0f));
    header->removeFromParent();
    return header;
}

}  // namespace

CardsShowPopBox* CardsShowPopBox::create() {
    auto* box = new CardsShowPopBox();
    if (!box->init()) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

CardsShowPopBox::~CardsShowPopBox() = default;

bool CardsShowPopBox::init() {
    if (!PopBox::init()) return false;
    setName("CardsShowPopBox");
    m_root = dynamic_cast<Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!m_root) return false;
    addChild(m_root.get());
    m_panel = seek(m_root.get(), "Panel_5");
    m_firstHeader = takeHeader(m_root.get(), "Image_4");
    m_secondHeader = takeHeader(m_root.get(), "Image_6");
    m_list = FTableView::create();
    if (!m_list) return false;
    m_list->setName("CardList");
    m_list->setDirection(eng::ui::ScrollView::Direction::VERTICAL);
    m_list->setItemsMargin(eng::Vec2(kMargin, kMargin));
    // Sized as a share of the parent: (1, 1) fills the panel.
    m_list->setSizeType(Widget::SizeType::PERCENT);
    m_list->setSizePercent(eng::Vec2(1, 1));
    if (m_panel) {
        m_list->setContentSize(m_panel->getContentSize());
        m_panel->addChild(m_list);
        ScrollBar::create(m_list);
    }
    m_list->addEventListener([this](eng::Ref* s, FTableViewEventType t) { onFTableListener(s, t); });
    registerBtnClose(seek(m_root.get(), "Button_2"));
    addTouchEventListener(m_root.get(), seek(m_root.get(), "kuang"));
    return true;
}

// Copies the ids without repeats and keeps the order of first appearance: 5, 3, 5 becomes 5, 3. A
// null list adds nothing.
void CardsShowPopBox::resetData(std::vector<unsigned>& out, const std::vector<unsigned>* in) {
    if (!in) return;
    for (unsigned id : *in)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

// Repeats are dropped within a group only, so an id in both lists appears under both headers. A
// group with no cards gets no header either.
void CardsShowPopBox::reLoadWithData(const std::vector<unsigned>* first,
                                     const std::vector<unsigned>* second) {
    std::vector<unsigned> a, b;
    resetData(a, first);
    resetData(b, second);
    if (!m_list) return;
    m_list->removeAllItems();
    if (!a.empty()) appendSection(m_firstHeader.get(), a);
    if (!b.empty()) appendSection(m_secondHeader.get(), b);
}

void CardsShowPopBox::appendSection(Widget* header, const std::vector<unsigned>& ids) {
    if (header) {
        eng::ui::Layout* item = eng::ui::Layout::create();
        const float width = m_panel ? m_panel->getContentSize().width : m_list->getContentSize().width;
        item->setContentSize(eng::Size(width, header->getContentSize().height + kHeaderGap));
        // The header is shared by every fill: it moves into the newest header item.
        header->removeFromParent();
        item->addChild(header);
        m_list->pushBackCustomItem(item);
    }
    for (unsigned id : ids) {
        CActionCardSprite* card = CActionCardSprite::create(static_cast<int>(id));
        // An id for which no card can be created is left out, without an empty place in the list.
        if (!card) continue;
        eng::ui::Layout* item = eng::ui::Layout::create();
        // The item and not the card takes the touch, so that the list can report which item was
        // selected.
        item->setTouchEnabled(true);
        item->setContentSize(card->getContentSize());
        card->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
        // The tag is how onFTableListener gets from the selected item to its card.
        item->addChild(card, 0, kCardTag);
        m_list->pushBackCustomItem(item);
    }
}

void CardsShowPopBox::onFTableListener(eng::Ref*, FTableViewEventType type) {
    if (type != FTableViewEventType::ITEM_TOUCH_ENDED || !m_list) return;
    Widget* item = m_list->getItem(m_list->getCurSelectedIndex());
    // A header item holds no card, so showInfo gets nothing it can use as one and returns.
    showInfo(item ? item->getChildByTag(kCardTag) : nullptr);
}

void CardsShowPopBox::showInfo(eng::Node* node) {
    auto* card = dynamic_cast<CActionCardSprite*>(node);
    Widget* stage = m_root.get();
    if (!card || !stage) return;
    card->setVisible(false);
    const eng::Size size = stage->getContentSize();
    // The place of the card's anchor point, taken through world space into the stage's
    // coordinates. A 100 by 140 card anchored at its middle gives the local point (50, 70);
    // setting the copy to the converted position lays it exactly over the original.
    const eng::Vec2 home = stage->convertToNodeSpace(
        card->convertToWorldSpace(eng::Vec2(card->getContentSize().width * card->getAnchorPoint().x,
                                            card->getContentSize().height * card->getAnchorPoint().y)));
    eng::LayerColor* shade = eng::LayerColor::create(kShade, size.width, size.height);
    shade->setName("CardShade");
    stage->addChild(shade, kShadeZ);
    CActionCardSprite* big = CActionCardSprite::create(card->cardId());
    if (!big) return;
    big->setName("BigCard");
    big->setPosition(home);
    stage->addChild(big, kBigCardZ);
    const eng::Vec2 centre(size.width / 2, size.height / 2);
    // Spawn runs both actions at once, so the card grows while it travels.
    big->runAction(eng::Spawn::create(eng::ScaleTo::create(kZoomSeconds, kZoom),
                                      eng::MoveTo::create(kZoomSeconds, centre), nullptr));
    Widget* catcher = Widget::create();
    catcher->setName("CardCatcher");
    catcher->setContentSize(size);
    // Keeps the size set above; a bare widget has no content of its own to take a size from. With
    // its middle on the stage's centre it then covers the whole stage.
    catcher->ignoreContentAdaptWithSize(false);
    catcher->setPosition(centre);
    catcher->setTouchEnabled(true);
    stage->addChild(catcher, kCatcherZ);
    // A refill of the list could drop the tapped card while the copy is on show, so the listener
    // holds a reference to make it visible again later.
    eng::RefPtr<CActionCardSprite> tapped(card);
    catcher->addTouchEventListener([shade, catcher, big, tapped, home](eng::Ref*, Widget::TouchEventType t) {
        if (t != Widget::TouchEventType::ENDED) return;
        // Switched off at once, because a second tap during the way back would start the return
        // again on a copy about to be removed.
        catcher->setTouchEnabled(false);
        shade->runAction(eng::RemoveSelf::create());
        // Removed through an action, so the catcher goes on a later step and not inside its own
        // touch callback, whose captures are still in use.
        catcher->runAction(eng::RemoveSelf::create());
        big->runAction(
            eng::Sequence::create(eng::Spawn::create(eng::ScaleTo::create(kZoomSeconds, 1.0f),
                                                     eng::MoveTo::create(kZoomSeconds, home), nullptr),
                                  eng::CallFunc::create([big, tapped] {
                                      // The original reappears in the same step in which the copy,
                                      // now back at its size and place, is taken away, so the
                                      // change is not seen.
                                      tapped->setVisible(true);
                                      big->removeFromParent();
                                  }),
                                  nullptr));
    });
}
