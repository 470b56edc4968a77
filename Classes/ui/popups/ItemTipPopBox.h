// The detail tip of one item as a popup: a tap beside the tip closes it, a tap on it does nothing.
#pragma once

#include "Classes/app/ItemValue.h"
// PopBox.h holds a touch listener that it only declares.
#include "Classes/ui/base/PopBox.h"
#include "platform/engine/input/EventListener.h"

class ItemTipPopBox : public PopBox {
  public:
    static ItemTipPopBox* create(ItemValue* item, const char* text);
    virtual bool init(ItemValue* item, const char* text);
    std::string getDescription() const override { return "ItemTipPopBox"; }

  protected:
    ItemTipPopBox() = default;
    ~ItemTipPopBox() override {}
    using PopBox::init;
};
