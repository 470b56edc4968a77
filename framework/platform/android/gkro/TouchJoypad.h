#pragma once

#include <cstdint>
#include <vector>

#include "framework/gkro/scene/TouchEvent.h"

namespace tw {

class Texture;

// Directions of a stick, as bits.
enum TouchJoypadDirection : int {
    kJoypadNone = 0,
    kJoypadUp = 1,
    kJoypadRight = 2,
    kJoypadDown = 4,
    kJoypadLeft = 8,
    kJoypadRightUp = kJoypadRight | kJoypadUp,
    kJoypadRightDown = kJoypadRight | kJoypadDown,
    kJoypadLeftUp = kJoypadLeft | kJoypadUp,
    kJoypadLeftDown = kJoypadLeft | kJoypadDown,
};

// "UP", "RIGHT|DOWN", ...; "NONE" for anything that is not one of the eight directions.
const char* TouchJoypadDirectionName(int direction);

// A screen rectangle (x0, y0, x1, y1); holds x0 <= x < x1 and y0 <= y < y1.
struct TouchJoypadRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(float x, float y) const { return x0 <= x && x < x1 && y0 <= y && y < y1; }
    bool IsEmpty() const { return x0 == x1 || y0 == y1; }
};

// One stick or button of the on-screen joypad: it tracks at most one pointer at a time.
class TouchJoypadItem {
  public:
    enum Type { kStick = 0, kButton = 1 };
    enum Flags : uint8_t {
        kEnabled = 0x1,
        kPressed = 0x2,
        kIgnoreMovesOutside = 0x4,  // sticks: a move outside both areas leaves the knob where it was
        kWentDown = 0x10,
        kWentUp = 0x20,
    };

    virtual ~TouchJoypadItem() {}
    // A move or end of the tracked pointer.
    virtual void OnTouchUpdate(const TouchPoint& point) = 0;
    // A pointer that went down inside the area.
    virtual void OnTouchBegan(const TouchPoint& point) = 0;
    virtual int GetType() const = 0;

    TouchJoypadRect area;
    TouchJoypadRect outerArea;
    int64_t trackedId = 0;
    uint8_t flags = kEnabled;

    bool IsEnabled() const { return (flags & kEnabled) != 0; }
    bool IsPressed() const { return (flags & kPressed) != 0; }

  protected:
    // The two transitions; each clears the other's bit.
    void Press(const TouchPoint& point);
    void Release();
};

class TouchJoypadStick : public TouchJoypadItem {
  public:
    enum Mode { kAnalog = 0, kFourWay = 2 };  // any other value with a bit beside 2: eight ways
    enum Options : uint8_t { kFixedOrigin = 0x1, kKnobFollowsDistance = 0x2 };

    void OnTouchUpdate(const TouchPoint& point) override;
    void OnTouchBegan(const TouchPoint& point) override;
    int GetType() const override { return kStick; }

    // (current − origin) × axis factor while a pointer is tracked, else (0, 0).
    void GetRawOffset(float* dx, float* dy) const;
    // The raw offset, or in the digital modes the raw offset snapped to its direction.
    void GetOffset(float* dx, float* dy) const;
    int GetDirection() const;

    float originX = 0, originY = 0;
    float currentX = 0, currentY = 0;
    float axisFactorX = 1, axisFactorY = 1;
    int32_t mode = kAnalog;
    uint8_t options = 0;
};

class TouchJoypadButton : public TouchJoypadItem {
  public:
    enum Toggle : uint8_t { kToggles = 0x1, kToggledOn = 0x2 };

    void OnTouchUpdate(const TouchPoint& point) override;
    void OnTouchBegan(const TouchPoint& point) override;
    int GetType() const override { return kButton; }

    bool IsToggledOn() const { return (toggle & kToggledOn) != 0; }

    // Faces drawn by the renderer; not owned, either may be null.
    Texture* pressedFace = nullptr;
    Texture* normalFace = nullptr;
    uint8_t toggle = 0;
};

// The joypad's items in hit and drawing order; the items are not owned.
class TouchJoypad {
  public:
    void DispatchTouchEvent(const TouchEvent& event);
    // The first item whose area holds the point, or null.
    TouchJoypadItem* FindItemAt(float x, float y) const;

    void AddItem(TouchJoypadItem* item) { items_.push_back(item); }
    const std::vector<TouchJoypadItem*>& Items() const { return items_; }

  private:
    std::vector<TouchJoypadItem*> items_;
};

}  // namespace tw
