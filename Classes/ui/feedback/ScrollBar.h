// The thin scroll indicator beside a scroll view: it shows while the content moves, its thumb
// tells where the visible part lies in the whole (shorter while the list is pulled past an end),
// and it fades out half a second after the content stops.
#pragma once

#include <string>

#include "platform/engine/base/RefPtr.h"
#include "platform/engine/scene/Layer.h"
#include "platform/engine/ui/ScrollView.h"

namespace eng {
namespace ui {
class ImageView;
}
}  // namespace eng

class ScrollBar : public eng::Layer {
  public:
    enum Direction { VERTICAL = 1, HORIZONTAL = 2 };
    static constexpr const char* TRACK_IMAGE = "common/scroll_bar_bg.png";
    static constexpr const char* THUMB_IMAGE = "common/scroll_bar.png";
    static constexpr float TRACK_THICKNESS = 2.0f;
    static constexpr float THUMB_THICKNESS = 4.0f;
    // The content resting this long fades the bar out.
    static constexpr float REST_SECONDS = 0.5f;

    // The thumb along a track as long as the view: view and content lengths along the direction
    // and the inner container's position along it (0 … view − content while in range).
    struct Thumb {
        float length = 0.0f;
        float offset = 0.0f;
        float ratio = 0.0f;
    };
    static Thumb thumbFor(float view, float content, float position);

    // Autoreleased; null without a view or when the view has no parent (the bar stands beside it).
    static ScrollBar* create(eng::ui::ScrollView* view);
    using eng::Layer::init;
    bool init(eng::ui::ScrollView* view, bool masks);

    void setDirection(eng::ui::ScrollView::Direction direction);
    int getDirection() const { return m_direction; }
    void setMargin(float margin);
    // The end masks are not drawn: the switch and the texture are kept for the list screens.
    void setMaskEnable(bool enable) { m_maskEnabled = enable; }
    void setOverMaskTexture(const std::string& file) { m_maskTexture = file; }
    // The content overflows the view along the bar's direction.
    bool checkScroll() const;

    void update(float dt) override;

    eng::ui::ImageView* getTrack() const { return m_track; }
    eng::ui::ImageView* getThumb() const { return m_thumb; }

  protected:
    ScrollBar() = default;
    ~ScrollBar() override;

  private:
    eng::RefPtr<eng::ui::ScrollView> m_view;
    eng::ui::ImageView* m_track = nullptr;  // child of the bar
    eng::ui::ImageView* m_thumb = nullptr;  // child of the track
    int m_direction = VERTICAL;
    eng::Size m_lastInnerSize;
    eng::Vec2 m_lastInnerPosition{-100.0f, -100.0f};
    float m_idle = 1.0f;
    bool m_maskEnabled = false;
    std::string m_maskTexture;
    float m_margin = 0.0f;
    bool m_marginApplies = false;
    bool m_scheduled = false;
};
