/*
 * Keeps a set of boxes to one choice and lets a press on a caption choose its box. Boxes and
 * captions are added first and init comes after them, since it records the caption strings and
 * hooks up the touches. From then on a press goes through the recorded strings to
 * selectedCheckBox, which updates the boxes and the current choice together.
 */
#include "Classes/social/CheckBoxArray.h"

#include "platform/engine/ui/CheckBox.h"
#include "platform/engine/ui/Text.h"

CheckBoxArray* CheckBoxArray::create() { return new CheckBoxArray(); }

void CheckBoxArray::addCheckBox(eng::ui::CheckBox* box, eng::ui::Text* caption) {
    m_boxes.push_back(box);
    m_captions.push_back(caption);
}

void CheckBoxArray::init() {
    m_captionTexts.clear();
    for (eng::ui::CheckBox* box : m_boxes)
        if (box) box->setSelected(false);
    // A missing caption still gets an empty string, so an index means the same box in all three
    // lists.
    for (eng::ui::Text* caption : m_captions) {
        m_captionTexts.push_back(caption ? caption->getString() : std::string());
        if (!caption) continue;
        caption->setTouchEnabled(true);
        caption->addTouchEventListener([this](eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
            onTextTouchListener(sender, type);
        });
    }
}

void CheckBoxArray::selectedCheckBox(CheckType index) {
    if (index < 0 || static_cast<size_t>(index) >= m_boxes.size()) return;
    for (eng::ui::CheckBox* box : m_boxes)
        if (box) box->setSelected(false);
    if (m_boxes[static_cast<size_t>(index)]) m_boxes[static_cast<size_t>(index)]->setSelected(true);
    m_currentCaption = captionOf(index);
    m_current = index;
}

void CheckBoxArray::onTextTouchListener(eng::Ref* sender, eng::ui::Widget::TouchEventType type) {
    if (type != eng::ui::Widget::TouchEventType::ENDED) return;
    auto* caption = dynamic_cast<eng::ui::Text*>(sender);
    if (!caption) return;
    const std::string pressed = caption->getString();
    // The caption is found by its text, so of two equal captions the later box ends up chosen.
    for (size_t i = 0; i < m_captionTexts.size(); ++i)
        if (m_captionTexts[i] == pressed) selectedCheckBox(static_cast<CheckType>(i));
}

std::string CheckBoxArray::captionOf(CheckType index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_captionTexts.size()) return std::string();
    return m_captionTexts[static_cast<size_t>(index)];
}
