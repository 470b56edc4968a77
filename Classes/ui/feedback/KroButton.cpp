/*
 * Gives a layout button its press feedback by switching between normal, pressed and disabled
 * images and scaling them. Once installed as the factory for "Button", it is what the layout
 * reader creates for such nodes. Each state change first sets which images are visible, then works
 * from the scale that fits an image to the button. Without a pressed image the normal one is
 * tinted or bounced; with one, the two images zoom in step if the pressed action is on.
 */
#include "Classes/ui/feedback/KroButton.h"

#include "Classes/app/SoundService.h"
#include "platform/engine/actions/ActionComposite.h"
#include "platform/engine/actions/ActionInterval.h"
#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/LayoutReader.h"

namespace {

const eng::Color3B kPressedTint(128, 128, 128);
const float kZoomSeconds = 0.05f;
const float kReleaseSeconds = 0.1f;

// Scale that stretches an image over the button: an image of 100x50 on a button of 200x75 gives
// (2, 1.5). A missing image, or a side of zero, gives 1 and so avoids a division by zero.
eng::Vec2 fitScale(const eng::Sprite* image, const eng::Size& size) {
    if (!image) return eng::Vec2(1.0f, 1.0f);
    const eng::Size& own = image->getContentSize();
    return eng::Vec2(own.width > 0 ? size.width / own.width : 1.0f,
                     own.height > 0 ? size.height / own.height : 1.0f);
}

eng::ScaleTo* scaleTo(float seconds, const eng::Vec2& scale, float factor = 1.0f) {
    return eng::ScaleTo::create(seconds, scale.x * factor, scale.y * factor);
}

}  // namespace

KroButton* KroButton::create() {
    auto* b = new KroButton();
    b->init();
    b->autorelease();
    return b;
}

KroButton* KroButton::create(const std::string& normal, const std::string& selected,
                             const std::string& disabled, TextureResType type) {
    KroButton* b = create();
    b->loadTextures(normal, selected, disabled, type);
    return b;
}

void KroButton::installInLayouts() {
    eng::ui::LayoutReader::setNodeFactory("Button", []() -> eng::Node* { return KroButton::create(); });
}

void KroButton::uninstallFromLayouts() { eng::ui::LayoutReader::setNodeFactory("Button", nullptr); }

eng::Vec2 KroButton::getNormalFitScale() const { return fitScale(_normalRenderer, _contentSize); }
eng::Vec2 KroButton::getPressedFitScale() const { return fitScale(_pressedRenderer, _contentSize); }

void KroButton::showImages(bool normal, bool pressed, bool disabled) {
    _normalRenderer->setVisible(normal);
    _pressedRenderer->setVisible(pressed);
    _disabledRenderer->setVisible(disabled);
}

void KroButton::onPressStateChangedToPressed(bool byTouch) {
    if (!_normalRenderer) return;  // during set-up
    const eng::Vec2 s = getNormalFitScale();
    if (!_pressedLoaded) {
        showImages(true, true, false);
        if (_scale9) {
            _normalRenderer->setColor(kPressedTint);
        } else if (byTouch) {
            SoundService::getInstance()->playEffect(CLICK_SOUND, false);
            // Ends a release still running from the last tap, which would otherwise fight the
            // bounce over the scale.
            _normalRenderer->stopAllActions();
            // The factors multiply the fit scale, so the bounce keeps the image's proportions:
            // from 0.5 it goes to 0.6, 0.525, 0.575 and back to 0.6 within 0.2 seconds, and stays
            // enlarged until release.
            _normalRenderer->runAction(
                eng::Sequence::create(scaleTo(0.08f, s, 1.2f), scaleTo(0.04f, s, 1.05f),
                                      scaleTo(0.04f, s, 1.15f), scaleTo(0.04f, s, 1.2f), nullptr));
        } else {
            _normalRenderer->setScale(s.x + PRESS_GROWTH, s.y + PRESS_GROWTH);
        }
        return;
    }
    showImages(false, true, false);
    if (_pressedActionEnabled) {
        const eng::Vec2 ps = getPressedFitScale();
        const eng::Vec2 zoomed(ps.x + PRESS_GROWTH, ps.y + PRESS_GROWTH);
        _pressedRenderer->stopAllActions();
        _pressedRenderer->runAction(scaleTo(kZoomSeconds, zoomed));
        _normalRenderer->stopAllActions();
        // The hidden normal image takes the zoomed size at once, so that on release it appears
        // enlarged and shrinks back from there.
        _normalRenderer->setScale(zoomed.x, zoomed.y);
    }
}

void KroButton::onPressStateChangedToNormal(bool byTouch) {
    if (!_normalRenderer) return;  // during set-up
    showImages(true, false, false);
    const eng::Vec2 s = getNormalFitScale();
    if (!_pressedLoaded) {
        if (_scale9) {
            _normalRenderer->setColor(eng::Color3B::WHITE);
        } else if (byTouch) {
            _normalRenderer->stopAllActions();
            // Shrinks from whatever size the bounce had reached, so a quick tap does not jump.
            _normalRenderer->runAction(scaleTo(kReleaseSeconds, s));
        } else {
            _normalRenderer->stopAllActions();
            _normalRenderer->setScale(s.x, s.y);
        }
        return;
    }
    if (_pressedActionEnabled) {
        const eng::Vec2 ps = getPressedFitScale();
        _normalRenderer->stopAllActions();
        _normalRenderer->runAction(scaleTo(kZoomSeconds, s));
        _pressedRenderer->stopAllActions();
        // Hidden by now, so it is reset without animation and the next press zooms from the fit
        // scale again.
        _pressedRenderer->setScale(ps.x, ps.y);
    }
}

void KroButton::onPressStateChangedToDisabled() {
    if (!_normalRenderer) return;  // during set-up
    showImages(false, false, true);
    const eng::Vec2 s = getNormalFitScale();
    const eng::Vec2 ps = getPressedFitScale();
    // Actions are stopped before the scales are set; one still running would overwrite them and
    // leave an image enlarged when the button is enabled again.
    _normalRenderer->stopAllActions();
    _pressedRenderer->stopAllActions();
    _normalRenderer->setScale(s.x, s.y);
    _pressedRenderer->setScale(ps.x, ps.y);
}
