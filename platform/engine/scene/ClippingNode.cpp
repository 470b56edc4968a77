/*
 * Keeps a stencil node in step with a node without making it a child: the stencil is retained
 * here, and the enter, exit, cleanup and visit calls are forwarded to it by hand. On entering, the
 * node goes first; on leaving, the stencil does.
 */
#include "platform/engine/scene/ClippingNode.h"

namespace eng {

ClippingNode* ClippingNode::create() { return create(nullptr); }

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* c = new ClippingNode();
    if (!c->init()) {
        delete c;
        return nullptr;
    }
    c->setStencil(stencil);
    c->autorelease();
    return c;
}

ClippingNode::~ClippingNode() {
    if (_stencil) {
        if (_stencil->isRunning()) _stencil->onExit();
        _stencil->release();
    }
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // The old stencil leaves the stage while it is still retained; the new one then catches up
    // with whichever enter calls this node has already had.
    if (_stencil && _stencil->isRunning()) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    setRetained(_stencil, stencil);
    if (_stencil && _running) {
        _stencil->onEnter();
        if (_isTransitionFinished) _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(const AffineTransform& parentTransform) {
    if (!_visible) return;
    // The stencil gets the same parent transform as the children, so its position is in this
    // node's space.
    if (_stencil) _stencil->visit(parentTransform * getNodeToParentTransform());
    Node::visit(parentTransform);
}

}  // namespace eng
