/*
 * Supplies the version text as a string literal; callers must not free it.
 */
#include "framework/core/Version.h"

namespace tw {

const char* FrameworkVersion() { return "tw-framework 0.1.0"; }

}  // namespace tw
