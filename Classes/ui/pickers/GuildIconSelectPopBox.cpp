/*
 * Lets the player pick an emblem from a grid of pictures. The ids are laid down once in m_ids and
 * one icon is pushed for each, so the index the list reports on a touch is also the index into
 * m_ids. Unlike a list filled after the enter animation, this one is complete when init returns.
 */
#include "Classes/ui/pickers/GuildIconSelectPopBox.h"

#include <cstdio>

#include "Classes/ui/pickers/PickerLayout.h"
#include "platform/engine/ui/ImageView.h"

namespace {
const int kFirstRange[2] = {1, 43};
const int kSecondRange[2] = {1001, 1093};
}  // namespace

std::vector<int> GuildIconSelectPopBox::emblemIds() {
    std::vector<int> ids;
    // Each range decays to a pointer to its two bounds, both included. That gives 43 + 93 = 136
    // ids: index 42 is id 43 and index 43 is id 1001.
    for (const int* range : {kFirstRange, kSecondRange}) {
        for (int id = range[0]; id <= range[1]; ++id) ids.push_back(id);
    }
    return ids;
}

std::string GuildIconSelectPopBox::emblemImage(int id) {
    // Room for any int: 12 characters before the number, at most 11 for it, 4 after it and the
    // terminator make 28.
    char name[32];
    std::snprintf(name, sizeof name, "icon/skill/s%d.png", id);
    return name;
}

GuildIconSelectPopBox* GuildIconSelectPopBox::create(const ChoiceCallback& callback) {
    auto* box = new GuildIconSelectPopBox();
    if (!box->init(callback)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool GuildIconSelectPopBox::init(const ChoiceCallback& callback) {
    if (!PopBox::init()) return false;
    m_callback = callback;
    m_ids = emblemIds();
    PickerLayout layout;
    if (!PickerLayout::build(
            this,
            [this](eng::Ref* sender, FTableViewEventType type) { onFTableViewTouchListener(sender, type); },
            &layout)) {
        return false;
    }
    m_root = layout.root;
    m_list = layout.list;
    for (int id : m_ids) {
        auto* icon = eng::ui::ImageView::create(emblemImage(id), eng::ui::Widget::TextureResType::LOCAL);
        icon->setTouchEnabled(true);
        icon->setAnchorPoint(eng::Vec2::ZERO);
        m_list->pushBackCustomItem(icon);
    }
    return true;
}

void GuildIconSelectPopBox::onFTableViewTouchListener(eng::Ref* sender, FTableViewEventType type) {
    (void)sender;
    if (type != FTableViewEventType::ITEM_TOUCH_ENDED || !m_list) return;
    const int i = m_list->getCurSelectedIndex();
    // Rejects -1, which the list reports for a touched widget that is not one of its items.
    if (i < 0 || static_cast<size_t>(i) >= m_ids.size() || !m_callback) return;
    // The choice first, then the close: the caller may still read the popup.
    m_callback(m_ids[static_cast<size_t>(i)]);
    close(false);
}
