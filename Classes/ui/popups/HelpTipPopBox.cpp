/*
 * Builds a help window from a title and either a markup text or nodes supplied by the caller. Both
 * kinds meet in the factory form of init: the text form stores the text and passes layOutText as
 * the factory, which runs during init and reads the stored copy. A failed set-up makes create
 * return null.
 */
#include "Classes/ui/popups/HelpTipPopBox.h"

#include "Classes/data/HelperInfo.h"
#include "Classes/ui/KroUI.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/Helper.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/RichText.h"
#include "platform/engine/ui/Text.h"

namespace {

const eng::Color4B kTitleShadow(0, 0, 0, 150);
const eng::Size kTitleShadowOffset(0, -2);
const int kTitleShadowBlur = -2;
const int kWhite = 0xFFFFFF;

}  // namespace

HelpTipPopBox* HelpTipPopBox::create(const char* title, const char* text) {
    auto* box = new HelpTipPopBox();
    if (!box->init(title, text)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

// The row's strings are passed on as C pointers, and the body is copied into m_text during create.
HelpTipPopBox* HelpTipPopBox::createForHelp(unsigned helpKey) {
    const HelperInfo* row = HelperInfo::getData(helpKey);
    return row ? create(row->m_title.c_str(), row->m_text.c_str()) : nullptr;
}

// m_text has to be filled before the other init runs, since that call invokes the lambda at once.
// A null text becomes an empty body.
bool HelpTipPopBox::init(const char* title, const char* text) {
    m_text = text ? text : "";
    return init(title, [this](eng::ui::Widget* panel) { return layOutText(panel); });
}

bool HelpTipPopBox::init(const char* title, const ContentFactory& content) {
    if (!PopBox::init()) return false;
    auto* root = dynamic_cast<eng::ui::Widget*>(eng::ui::LayoutReader::createNode(kLayout));
    if (!root) return false;
    addChild(root);
    // A null or empty title leaves Image_title as the layout has it; a given one replaces that
    // picture with the label.
    if (title && *title) {
        if (auto* label = eng::ui::Helper::seekByName<eng::ui::Text*>(root, "Label_24")) {
            label->setVisible(true);
            label->setString(title);
            KroUI::setTextShadow(label, kTitleShadow, kTitleShadowOffset, kTitleShadowBlur);
        }
        if (eng::ui::Widget* image = eng::ui::Helper::seekWidgetByName(root, "Image_title"))
            image->setVisible(false);
    }
    if (content) {
        if (eng::ui::Widget* panel = eng::ui::Helper::seekWidgetByName(root, "Panel-hero")) {
            if (eng::Node* node = content(panel)) panel->addChild(node);
        }
        if (eng::ui::Widget* back = eng::ui::Helper::seekWidgetByName(root, "Button_back"))
            registerBtnClose(back);
    }
    return true;
}

eng::Node* HelpTipPopBox::layOutText(eng::ui::Widget* panel) {
    const eng::Size panelSize = panel->getContentSize();
    eng::ui::RichText* rich = eng::ui::RichText::create();
    rich->ignoreContentAdaptWithSize(false);
    // kMargin is taken off both sides: a panel 600 wide gives the text 560.
    rich->setContentSize(eng::Size(panelSize.width - 2 * kMargin, panelSize.height));
    rich->setNormalizedPosition(eng::Vec2(0.5f, 0.5f));
    KroUI::initRichText(rich, m_text, kFontSize, kWhite);
    rich->formatText();
    // The text starts kMargin from the panel's top-left corner.
    const eng::Size size = rich->getContentSize();
    eng::Layer* layer = eng::Layer::create();
    layer->setContentSize(size);
    // The y coordinate counts upward, so the top margin is subtracted: panel height 400 and text
    // height 100 give 400 - 100 - 20 = 280.
    layer->setPosition(eng::Vec2(kMargin, panelSize.height - size.height - kMargin));
    layer->addChild(rich);
    return layer;
}
