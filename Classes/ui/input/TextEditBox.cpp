/*
 * Puts a label and an edit box over a parent widget and passes the edit box's events on to stored
 * callbacks. init sizes both by the normal image and adds them to the parent; the object itself is
 * not added, and lives on through the edit box's user object. Each event handler calls its
 * callback only if one was set.
 */
#include "Classes/ui/input/TextEditBox.h"

#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"

TextEditBox* TextEditBox::create(eng::ui::Widget* parent, const std::string& normal,
                                 const std::string& pressed, const std::string& disabled) {
    if (!parent) return nullptr;
    auto* box = new TextEditBox();
    if (!box->init(parent, normal, pressed, disabled)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool TextEditBox::init(eng::ui::Widget* parent, const std::string& normal, const std::string& pressed,
                       const std::string& disabled) {
    (void)pressed;  // the headless edit box draws one background
    (void)disabled;
    if (!Layer::init()) return false;
    // Only measures the image. A failed load returns before anything has been added to the parent.
    eng::Sprite* probe = eng::Sprite::create();
    if (!eng::ui::loadImageInto(probe, normal, eng::ui::Widget::TextureResType::LOCAL)) return false;
    const eng::Size size = probe->getContentSize();
    // In a parent 60 high this is the point (0, 60), and with the anchor at (0, 1) both children
    // hang down from it.
    const eng::Vec2 topLeft(0.0f, parent->getContentSize().height);

    m_label = eng::ui::Text::create();
    m_label->setTextAreaSize(size);
    m_label->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
    m_label->setPosition(topLeft);
    parent->addChild(m_label);

    m_editBox = eng::ui::EditBox::create(size, normal);
    m_editBox->setDelegate(this);
    m_editBox->setAnchorPoint(eng::Vec2(0.0f, 1.0f));
    m_editBox->setPosition(topLeft);
    // Keeps this object alive after create's autorelease; the delegate pointer above is not meant
    // to hold it.
    m_editBox->setUserObject(this);
    parent->addChild(m_editBox);
    return true;
}

void TextEditBox::setEditBoxTextBeginFunc(const EditBoxFunc& f) {
    m_beginFunc = f;
    m_beginSet = true;
}

void TextEditBox::setEditBoxTextEndFunc(const EditBoxFunc& f) {
    m_endFunc = f;
    m_endSet = true;
}

void TextEditBox::setEditBoxTextReturnFunc(const EditBoxFunc& f) {
    m_returnFunc = f;
    m_returnSet = true;
}

void TextEditBox::setEditBoxTextChangedFunc(const EditBoxTextFunc& f) {
    m_changedFunc = f;
    m_changedSet = true;
}

void TextEditBox::editBoxEditingDidBegin(eng::ui::EditBox* box) {
    // The function is tested as well as the flag, because a setter may have been given an empty
    // one, and calling that would throw.
    if (m_beginSet && m_beginFunc) m_beginFunc(box);
}

void TextEditBox::editBoxEditingDidEnd(eng::ui::EditBox* box) {
    if (m_endSet && m_endFunc) m_endFunc(box);
}

void TextEditBox::editBoxReturn(eng::ui::EditBox* box) {
    if (m_returnSet && m_returnFunc) m_returnFunc(box);
}

void TextEditBox::editBoxTextChanged(eng::ui::EditBox* box, const std::string& text) {
    // Stored before the callback and even without one, so getText already gives the new text
    // inside the callback.
    m_text = text;
    if (m_changedSet && m_changedFunc) m_changedFunc(box, text);
}
