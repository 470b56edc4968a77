#pragma once

#include <string>

#include "platform/engine/base/Ref.h"
#include "platform/engine/base/Types.h"

namespace eng {

enum class ResolutionPolicy {
    // Stretch the design size over the frame.
    EXACT_FIT,
    // Fill the frame, cutting what overflows.
    NO_BORDER,
    // Show all of the design size, with borders.
    SHOW_ALL,
    // Keep the full design height; the design width follows the frame's shape.
    FIXED_HEIGHT,
    // Keep the full design width; the design height follows the frame's shape.
    FIXED_WIDTH,
};

// The window. Headless: it has a frame size (the screen, in pixels) and maps the design size onto
// it; nothing is drawn.
class GLView : public Ref {
  public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect);

    const std::string& getViewName() const { return _viewName; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return _frameSize; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    const Size& getDesignResolutionSize() const { return _designSize; }
    ResolutionPolicy getResolutionPolicy() const { return _policy; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

  private:
    GLView() = default;
    void updateDesignResolution();

    std::string _viewName;
    Size _frameSize{640.0f, 1136.0f};
    Size _requestedDesign;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::SHOW_ALL;
    bool _hasDesign = false;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

}  // namespace eng
