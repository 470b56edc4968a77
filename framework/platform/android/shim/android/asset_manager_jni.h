#pragma once
// Our Linux stand-in (see asset_manager.h).

#include <jni.h>

#include "android/asset_manager.h"

#ifdef __cplusplus
extern "C" {
#endif

AAssetManager* AAssetManager_fromJava(JNIEnv* env, jobject assetManager);

#ifdef __cplusplus
}
#endif
