#pragma once

#include "platform/engine/scene/Node.h"

namespace eng {

// Shows its children only where the stencil node (or, inverted, outside it) is drawn. Headless:
// the stencil is kept, entered and visited with the node; nothing is cut.
class ClippingNode : public Node {
  public:
    static ClippingNode* create();
    static ClippingNode* create(Node* stencil);

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setAlphaThreshold(float threshold) { _alphaThreshold = threshold; }
    bool isInverted() const { return _inverted; }
    void setInverted(bool inverted) { _inverted = inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(const AffineTransform& parentTransform) override;
    std::string getDescription() const override { return "ClippingNode"; }

  protected:
    ClippingNode() = default;
    ~ClippingNode() override;

    Node* _stencil = nullptr;
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace eng
