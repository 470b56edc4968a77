// The broadcast banner: a dark strip 30 units tall at the top of the current scene, a horn on the
// left and, to its right, a clipped area in which the server's roll notices scroll from right to
// left one at a time. One banner for the process, moved from scene to scene with its running text.
#pragma once

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Vector.h"
#include "platform/engine/scene/Node.h"

namespace eng {
namespace ui {
class Layout;
class RichText;
}  // namespace ui
}  // namespace eng

// One scrolling text: the widget, the distance still to travel and its horizontal position.
class BarrageAnimate : public eng::Ref {
  public:
    ~BarrageAnimate() override;
    void setText(eng::ui::RichText* text);
    eng::ui::RichText* getText() const { return m_text; }

    float m_remaining = 0;
    float m_x = 0;

  private:
    eng::ui::RichText* m_text = nullptr;
};

class Barrage : public eng::Node {
  public:
    static constexpr const char* kName = "Kro_Barrage";
    static constexpr float kHeight = 30;
    static constexpr int kZOrder = 9000200;
    enum State { StateNew = 0, StateScrolling = 1, StateTextLeft = 2, StateHidden = 3 };

    // The banner, built over the running scene's width on the first call; null when that fails.
    static Barrage* getInstance();
    // Moves the banner, with its running text, to the top of the parent (once per parent).
    static void create(eng::Node* parent);
    // cleanTexts on the banner when one was built; else only the waiting notices are dropped.
    static void cleanAll();
    // Drops the banner (tests; the program keeps it to the end).
    static void destroyInstance();

    bool init(eng::Node* referenceParent);
    void update(float dt) override;

    // The hide check: no notice waiting collapses the strip. The show check: a waiting notice
    // restores it and starts when no text is scrolling. The flags are not used.
    void chechOut(bool unused);
    void checkAdd(bool unused);
    void addText();
    void onActionFinished();
    // Leaving the game world: the texts go, waiting notices are dropped; the strip keeps its scale.
    void cleanTexts();

    int getState() const { return m_state; }
    eng::ui::Layout* getTextArea() const { return m_textArea; }
    const eng::Vector<BarrageAnimate*>& getItems() const { return m_items; }

    std::string getDescription() const override { return "Barrage"; }

  protected:
    Barrage() = default;
    ~Barrage() override;

  private:
    float m_idle = 0;
    int m_state = StateNew;
    eng::ui::Layout* m_textArea = nullptr;
    eng::Vector<BarrageAnimate*> m_items;
};
