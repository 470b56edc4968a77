#pragma once
// Test hooks of the Linux stand-in for the NDK calls; not part of the NDK.

namespace tw {
namespace platform {
namespace android {

// Sees every line written to the stand-in's log (it is also written to stderr); null to stop.
using AndroidLogObserver = void (*)(int priority, const char* tag, const char* text);
void SetAndroidLogObserver(AndroidLogObserver observer);

}  // namespace android
}  // namespace platform
}  // namespace tw
