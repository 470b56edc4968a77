// The layout both pickers stand on ("selecthero.csb"): a grid list with its scroll indicator in
// the panel "Panel_16", and the frame "Image_kuang" as the part a tap does not close.
#pragma once

#include <functional>

#include "Classes/ui/list/FTableView.h"

class PopBox;

struct PickerLayout {
    static constexpr const char* LAYOUT = "selecthero.csb";
    static constexpr const char* LIST_PANEL = "Panel_16";
    static constexpr const char* FRAME = "Image_kuang";

    // Loads the layout into the popup and sets the list up; false when the layout or its panel
    // does not load (the popup is then left without a list).
    static bool build(PopBox* box, const FTableView::ccFTableViewCallback& onSelect, PickerLayout* out);

    eng::ui::Widget* root = nullptr;  // held by the popup
    FTableView* list = nullptr;       // held by the panel
};
