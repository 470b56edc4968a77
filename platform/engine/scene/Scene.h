#pragma once

#include "platform/engine/scene/Node.h"

namespace eng {

// The root of a screen: window-sized, its origin at the window's corner.
class Scene : public Node {
  public:
    static Scene* create();
    bool init() override;
    std::string getDescription() const override { return "Scene"; }

  protected:
    Scene() = default;
};

}  // namespace eng
