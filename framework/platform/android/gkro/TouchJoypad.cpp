/*
 * Turns touch snapshots into the state of on-screen sticks and buttons. DispatchTouchEvent gives a
 * point that began to the first item under it, and later points to the item already tracking their
 * id. An item is free while trackedId is 0; Press claims it for a pointer and Release frees it. A
 * stick stores just its origin and current position, and its direction and offset are computed
 * from them on each request.
 */
#include "framework/platform/android/gkro/TouchJoypad.h"

#include <cmath>

namespace tw {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Each axis's share of a diagonal of length 1, the square root of one half, so a snapped diagonal
// keeps its length.
constexpr float kDiagonal = 0.7071f;

}  // namespace

const char* TouchJoypadDirectionName(int direction) {
    switch (direction) {
        case kJoypadUp:
            return "UP";
        case kJoypadRight:
            return "RIGHT";
        case kJoypadRightUp:
            return "RIGHT|UP";
        case kJoypadDown:
            return "DOWN";
        case kJoypadRightDown:
            return "RIGHT|DOWN";
        case kJoypadLeft:
            return "LEFT";
        case kJoypadLeftUp:
            return "LEFT|UP";
        case kJoypadLeftDown:
            return "LEFT|DOWN";
        default:
            return "NONE";
    }
}

// Starting from flags 0x01, a press gives 0x13 and the following release 0x21; the enabled bit and
// the stick's move option pass through both.
void TouchJoypadItem::Press(const TouchPoint& point) {
    trackedId = point.id;
    flags = static_cast<uint8_t>((flags | kPressed | kWentDown) & ~kWentUp);
}

void TouchJoypadItem::Release() {
    trackedId = 0;
    flags = static_cast<uint8_t>((flags & ~(kPressed | kWentDown)) | kWentUp);
}

void TouchJoypadStick::OnTouchBegan(const TouchPoint& point) {
    Press(point);
    // Without a fixed origin the stick centres itself under the finger and starts at offset zero.
    // With one, the first touch may already give a direction.
    if (!(options & kFixedOrigin)) {
        originX = point.x;
        originY = point.y;
    }
    currentX = point.x;
    currentY = point.y;
}

void TouchJoypadStick::OnTouchUpdate(const TouchPoint& point) {
    if (point.state != kTouchMoved) {
        Release();
        return;
    }
    if ((flags & kIgnoreMovesOutside) && !outerArea.Contains(point.x, point.y) &&
        !area.Contains(point.x, point.y))
        return;
    currentX = point.x;
    currentY = point.y;
}

void TouchJoypadStick::GetRawOffset(float* dx, float* dy) const {
    if (trackedId == 0) {
        *dx = *dy = 0;
        return;
    }
    *dx = (currentX - originX) * axisFactorX;
    *dy = (currentY - originY) * axisFactorY;
}

int TouchJoypadStick::GetDirection() const {
    float dx, dy;
    GetRawOffset(&dx, &dy);
    // At rest atan2 would return 0 and read as right, so a zero dx is settled here. Up means
    // positive dy: where screen y grows down, axisFactorY must be negative for a finger above the
    // origin to read as up.
    if (dx == 0) return dy > 0 ? kJoypadUp : dy < 0 ? kJoypadDown : kJoypadNone;
    double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx));
    if (a < 0) a += 2 * kPi;
    const double e = kPi / 8;  // an eighth of a half turn
    // Eight sectors of 45 degrees, each centred on its direction: (10, 10) is at 2e and gives
    // right-up. Right spans the wrap at zero, so it is what remains after the other seven. Analog
    // sticks use the four 90-degree sectors below, where 2e already counts as up.
    if (mode != kAnalog && mode != kFourWay) {
        if (a >= 1 * e && a < 3 * e) return kJoypadRightUp;
        if (a >= 3 * e && a < 5 * e) return kJoypadUp;
        if (a >= 5 * e && a < 7 * e) return kJoypadLeftUp;
        if (a >= 7 * e && a < 9 * e) return kJoypadLeft;
        if (a >= 9 * e && a < 11 * e) return kJoypadLeftDown;
        if (a >= 11 * e && a < 13 * e) return kJoypadDown;
        if (a >= 13 * e && a < 15 * e) return kJoypadRightDown;
        return kJoypadRight;
    }
    if (a >= 2 * e && a < 6 * e) return kJoypadUp;
    if (a < 2 * e || a >= 14 * e) return kJoypadRight;
    if (a >= 6 * e && a < 10 * e) return kJoypadLeft;
    return kJoypadDown;
}

void TouchJoypadStick::GetOffset(float* dx, float* dy) const {
    GetRawOffset(dx, dy);
    if (trackedId == 0 || mode == kAnalog) return;
    // Snapping keeps the distance and changes just the angle. A raw (30, 40) has length 50 and
    // lies at about 53 degrees: eight ways give about (35.4, 35.4), four ways give (0, 50).
    float length = std::sqrt(*dx * *dx + *dy * *dy);
    float sx = *dx < 0 ? -1.0f : 1.0f;
    float sy = *dy < 0 ? -1.0f : 1.0f;
    switch (GetDirection()) {
        case kJoypadRightUp:
        case kJoypadRightDown:
        case kJoypadLeftUp:
        case kJoypadLeftDown:
            *dx = sx * length * kDiagonal;
            *dy = sy * length * kDiagonal;
            break;
        case kJoypadUp:
        case kJoypadDown:
            *dx = 0;
            *dy = sy * length;
            break;
        case kJoypadRight:
        case kJoypadLeft:
            *dx = sx * length;
            *dy = 0;
            break;
        default:
            *dx = *dy = 0;
    }
}

void TouchJoypadButton::OnTouchBegan(const TouchPoint& point) {
    Press(point);
    // The toggle flips on the press, so sliding off the button afterwards does not undo it.
    if (toggle & kToggles) toggle ^= kToggledOn;
}

void TouchJoypadButton::OnTouchUpdate(const TouchPoint& point) {
    if (point.state == kTouchMoved) {
        bool inOuter = !outerArea.IsEmpty() && outerArea.Contains(point.x, point.y);
        if (inOuter || area.Contains(point.x, point.y)) return;
    }
    // Reached when the touch ends or slides out of both areas. Sliding back in does not press
    // again, because the pointer is no longer tracked and only a touch that begins can claim an
    // item.
    Release();
}

TouchJoypadItem* TouchJoypad::FindItemAt(float x, float y) const {
    for (TouchJoypadItem* item : items_) {
        if (item->area.Contains(x, y)) return item;
    }
    return nullptr;
}

void TouchJoypad::DispatchTouchEvent(const TouchEvent& event) {
    int count = event.count < 0                        ? 0
                : event.count > TouchEvent::kMaxPoints ? TouchEvent::kMaxPoints
                                                       : event.count;
    for (int i = 0; i < count; ++i) {
        const TouchPoint& point = event.points[i];
        if (point.state == kTouchBegan) {
            TouchJoypadItem* item = FindItemAt(point.x, point.y);
            // A finger that has not moved can be reported as began in several snapshots; the
            // trackedId check keeps it from restarting its item. A disabled item on top still
            // takes the hit, so the items behind it get nothing.
            if (item && item->IsEnabled() && item->trackedId == 0) item->OnTouchBegan(point);
            continue;
        }
        for (TouchJoypadItem* item : items_) {
            // Free items hold trackedId 0, so a point with id 0 would otherwise match one of them.
            if (point.id == 0 || item->trackedId != point.id) continue;
            if (item->IsEnabled()) item->OnTouchUpdate(point);
            break;
        }
    }
}

}  // namespace tw
