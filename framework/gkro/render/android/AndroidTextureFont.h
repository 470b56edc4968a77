#pragma once

#include <jni.h>

#include "framework/gkro/render/DynamicCachedTextureFontBase.h"

// The glyph cache whose glyphs the application's Java font helper draws
// ("com/tarnwick/android/framework/game/NativeFontHelper").
class AndroidTextureFont : public tw::DynamicCachedTextureFontBase {
  public:
    static const char kHelperClass[];
    enum { kTextureSize = 1024, kBatch = 32 };

    // A font of `size` pixels by name (null: the default) on the thread's Java environment. When
    // the Java font cannot be made (the exception is described and cleared) the font draws nothing.
    AndroidTextureFont(JNIEnv* env, float size, const char* fontName);
    // The same on the framework's Java environment.
    AndroidTextureFont(float size, const char* fontName);
    ~AndroidTextureFont() override;

    bool HasJavaFont() const { return helper_ != nullptr; }

  protected:
    void RenderGlyphs(const uint32_t* codePoints, const uint16_t* cells, int count) override;

  private:
    JNIEnv* Env() const;
    void RenderBatch(JNIEnv* env, const uint32_t* codePoints, const uint16_t* cells, int count);

    JavaVM* vm_ = nullptr;
    jobject helper_ = nullptr;
    jobject bitmap_ = nullptr;
    jcharArray chars_ = nullptr;
    jmethodID fillCache_ = nullptr;
};
