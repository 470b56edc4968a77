#pragma once

namespace tw {

// Version text of the framework library, e.g. "tw-framework 0.1.0".
const char* FrameworkVersion();

}  // namespace tw
