#pragma once
// Our Linux stand-in for the NDK log call the Android glue makes (see AndroidNdkShim.cpp).

#ifdef __cplusplus
extern "C" {
#endif

enum { ANDROID_LOG_DEBUG = 3, ANDROID_LOG_INFO = 4, ANDROID_LOG_WARN = 5, ANDROID_LOG_ERROR = 6 };

int __android_log_write(int prio, const char* tag, const char* text);

#ifdef __cplusplus
}
#endif
