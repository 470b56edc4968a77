/*
 * Holds the one installed guide as a bare pointer, without owning it.
 */
#include "Classes/ui/base/UiGuide.h"

namespace {
UiGuide* s_guide = nullptr;
}

UiGuide* UiGuide::get() { return s_guide; }

UiGuide* UiGuide::set(UiGuide* guide) {
    UiGuide* previous = s_guide;
    s_guide = guide;
    return previous;
}
