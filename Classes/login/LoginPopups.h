// The login controller's popups by flag, each handed the controller it calls back through.
#pragma once

#include "Classes/login/LoginViewHost.h"

class PopBox;

namespace LoginPopups {

// Null for ViewFlagNone and unknown flags.
PopBox* create(LoginViewHost::ViewFlag flag, LoginViewHost* controller);

}  // namespace LoginPopups
