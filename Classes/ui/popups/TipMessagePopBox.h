// The framed reward window: a title, the glowing header animation and a content panel that the
// caller's factory builds when the popup enters the scene; the frame grows with the content.
#pragma once

#include <functional>

// PopBox.h holds a touch listener that it only declares.
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/input/EventListener.h"
#include "platform/engine/ui/Widget.h"

class TipMessagePopBox : public PopBox {
  public:
    using ContentFactory = std::function<eng::Node*(TipMessagePopBox*, eng::ui::Widget*)>;
    using CloseCallback = std::function<void(TipMessagePopBox*)>;

    static const int kEffectZOrder = 2;
    static constexpr const char* kLayout = "lingqukuang.csb";
    static constexpr const char* kHeaderArmatureFile = "ui_huodejiangli.csb";
    static constexpr const char* kHeaderArmature = "ui_huodejiangli";
    static constexpr const char* kDoubleArmatureFile = "ui_x2.csb";
    static constexpr const char* kDoubleArmature = "ui_x2";
    // Registered by the screens that show it over a reward; let go here.
    static constexpr const char* kGlowArmatureFile = "ui_image_gg.csb";

    // Null when the set-up fails.
    static TipMessagePopBox* create(const char* title, const ContentFactory& content,
                                    const CloseCallback& onClose);
    virtual bool init(const char* title, const ContentFactory& content, const CloseCallback& onClose);
    void onEnter() override;
    void onExit() override;
    // The multiplier mark under the frame; only 1 and 2 show one.
    void showDoubleEffect(int multiple);

    eng::ui::Widget* getLayoutRoot() const { return m_root.get(); }
    std::string getDescription() const override { return "TipMessagePopBox"; }

  protected:
    TipMessagePopBox() = default;
    ~TipMessagePopBox() override;
    using PopBox::init;

  private:
    void buildContent();
    void addHeaderEffects(eng::ui::Widget* frame);

    eng::RefPtr<eng::ui::Widget> m_root;
    ContentFactory m_content;
    CloseCallback m_onClose;
    bool m_contentBuilt = false;
};
