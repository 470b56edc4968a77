#pragma once

namespace tw {

// A view rectangle: origin and size in pixels.
struct NativeViewBounds {
    float x = 0, y = 0, width = 0, height = 0;
};

// The native side of a platform view that an application draws into.
class INativeView {
  public:
    virtual NativeViewBounds GetBounds() const = 0;
    // The same rectangle.
    virtual NativeViewBounds GetDeviceBounds() const { return GetBounds(); }
    virtual ~INativeView() {}
};

}  // namespace tw
