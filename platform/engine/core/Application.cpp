/*
 * Keeps the current Application in a file-level pointer that the constructor sets, getInstance
 * returns (null when there is none) and the destructor clears.
 */
#include "platform/engine/core/Application.h"

#include "platform/engine/base/Assert.h"

namespace eng {
namespace {
Application* s_application = nullptr;
}  // namespace

Application* Application::getInstance() { return s_application; }

Application::Application() {
    ENG_ASSERT(s_application == nullptr, "one application at a time");
    s_application = this;
}

Application::~Application() {
    if (s_application == this) s_application = nullptr;
}

}  // namespace eng
