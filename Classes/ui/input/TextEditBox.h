// A layout widget made a text entry: a label and the native edit box over the widget's top left,
// with four optional callbacks for the edit box's events. The edit box holds this object, so it
// lives as long as the edit box does.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/EditBox.h"

namespace eng {
namespace ui {
class Text;
}
}  // namespace eng

class TextEditBox : public eng::Layer, public eng::ui::EditBoxDelegate {
  public:
    using EditBoxFunc = std::function<void(eng::ui::EditBox*)>;
    using EditBoxTextFunc = std::function<void(eng::ui::EditBox*, std::string)>;

    // Null without a parent or when the normal image does not exist. Images are nine-slice files.
    static TextEditBox* create(eng::ui::Widget* parent, const std::string& normal, const std::string& pressed,
                               const std::string& disabled);

    void setEditBoxTextBeginFunc(const EditBoxFunc& f);
    void setEditBoxTextEndFunc(const EditBoxFunc& f);
    void setEditBoxTextReturnFunc(const EditBoxFunc& f);
    void setEditBoxTextChangedFunc(const EditBoxTextFunc& f);

    void editBoxEditingDidBegin(eng::ui::EditBox* box) override;
    void editBoxEditingDidEnd(eng::ui::EditBox* box) override;
    void editBoxReturn(eng::ui::EditBox* box) override;
    void editBoxTextChanged(eng::ui::EditBox* box, const std::string& text) override;

    eng::ui::EditBox* getEditBox() const { return m_editBox; }
    eng::ui::Text* getLabel() const { return m_label; }
    const std::string& getText() const { return m_text; }

  protected:
    TextEditBox() = default;
    using eng::Layer::init;
    bool init(eng::ui::Widget* parent, const std::string& normal, const std::string& pressed,
              const std::string& disabled);

  private:
    eng::ui::EditBox* m_editBox = nullptr;  // the parent widget holds it, and it holds this
    eng::ui::Text* m_label = nullptr;       // held by the parent widget
    std::string m_text;
    EditBoxFunc m_beginFunc;
    EditBoxFunc m_endFunc;
    EditBoxFunc m_returnFunc;
    EditBoxTextFunc m_changedFunc;
    bool m_beginSet = false;
    bool m_endSet = false;
    bool m_returnSet = false;
    bool m_changedSet = false;
};
