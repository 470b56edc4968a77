// The bag's details of a piece of equipment or a hero fragment: the heroes who wear it, two a
// row, and the campaign stages where it drops, two a row (or the definition's note without any).
#pragma once

#include <string>

#include "Classes/app/model/ItemValue.h"
#include "Classes/ui/base/PopBox.h"
#include "framework/core/Ref.h"
#include "platform/engine/base/RefPtr.h"
#include "platform/engine/ui/Widget.h"

class ItemDetailsPopBox : public PopBox {
  public:
    static ItemDetailsPopBox* create(ItemValue* entry);
    bool init(ItemValue* entry);
    // One wearer's head, cloned from the template; null when the hero has no definition.
    eng::ui::Widget* createHeroHead(ItemWornHero* wearer);
    // Fills a clone of the stage template; a stage the tables lack keeps the template's contents.
    void createEquipFrom(int stageId, eng::ui::Widget* widget);
    std::string getDescription() const override { return "ItemDetailsPopBox"; }

  protected:
    ItemDetailsPopBox() = default;
    ~ItemDetailsPopBox() override;

  private:
    void addWearers();
    void addStages();

    eng::RefPtr<eng::ui::Widget> m_root;
    eng::ui::Widget* m_head = nullptr;
    tw::Ref<ItemValue> m_entry;
};
