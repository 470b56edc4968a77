// The icon of one inventory entry: the item picture in its quality frame, the count, a press
// bounce and an optional press-and-hold tip. Its templates are cloned from CommonUIS. Subclasses
// attach the picture: list icons, a hero's equipment slot and the enchanting material slots.
#pragma once

#include "Classes/app/ItemValue.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/ImageView.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Widget.h"

class TouchTip;

class ItemIconWidget : public eng::ui::Widget {
  public:
    // Where the picture sits in the cell (normalized).
    static constexpr float kIconY = 0.51f;
    // The user data the item tip's TouchTip carries.
    static const unsigned kTipUserData = 10;

    virtual bool init(ItemValue* item);
    virtual void updateData(ItemValue* item);
    virtual void showCount(bool show);
    // The picture of the item, or null without one.
    virtual eng::Node* createIcon();
    // Whether the quality frame is drawn: items that are not currencies.
    virtual bool showQualityBg();
    virtual void setCustomScale(float scale);
    virtual ItemValue* getItemValue() { return m_item.Get(); }

    // onlyIfChanged: nothing when the icon already is as asked.
    void setIconGray(bool gray, bool onlyIfChanged);
    void showTouchTip(bool enable);

    eng::Node* getIconNode() const { return m_icon.get(); }
    eng::ui::ImageView* getFrame() const { return m_frame.get(); }
    eng::ui::TextBMFont* getCountLabel() const { return m_countLabel.get(); }
    bool isIconGray() const { return m_gray; }
    float getCustomScale() const { return m_baseScale; }
    std::string getDescription() const override { return "ItemIconWidget"; }

  protected:
    ItemIconWidget();
    ~ItemIconWidget() override;
    using eng::ui::Widget::init;

    void onPressStateChangedToNormal(bool byTouch) override;
    void onPressStateChangedToPressed(bool byTouch) override;
    void onPressStateChangedToDisabled() override;
    // The count label is visible when it is asked for and the rule of the icon allows it.
    virtual bool isCountShown(bool show, unsigned count) const;

    tw::Ref<ItemValue> m_item;
    eng::RefPtr<eng::Node> m_icon;
    eng::RefPtr<eng::ui::TextBMFont> m_countLabel;
    eng::RefPtr<eng::ui::ImageView> m_frame;
    eng::RefPtr<TouchTip> m_touchTip;
    bool m_countShown = false;
    bool m_gray = false;
    float m_baseScale = 1.0f;
};

// A list icon: the picture sits on the widget.
class BagItemIconWidget : public ItemIconWidget {
  public:
    static BagItemIconWidget* create(ItemValue* item);
    bool init(ItemValue* item) override;
    void updateData(ItemValue* item) override;
    std::string getDescription() const override { return "BagItemIconWidget"; }

  protected:
    BagItemIconWidget() = default;
    ~BagItemIconWidget() override {}
};

// A material slot of equipment upgrade: the count reads used/owned.
class EnchanningItemIcon : public ItemIconWidget {
  public:
    static EnchanningItemIcon* create(ItemValue* item);
    bool init(ItemValue* item) override;
    void updateData(ItemValue* item) override;
    void showCount(bool show) override;
    void setUsedCount(unsigned used);
    unsigned getUsedCount() const { return m_usedCount; }
    std::string getDescription() const override { return "EnchanningItemIcon"; }

  protected:
    EnchanningItemIcon() = default;
    ~EnchanningItemIcon() override {}
    bool isCountShown(bool show, unsigned count) const override;

    unsigned m_usedCount = 0;
};
