#pragma once

#include "framework/core/Ref.h"
#include "framework/gkro/render/GLProgram.h"
#include "framework/gkro/render/Texture.h"

namespace tw {

// What every G2DGraphics of the process shares: the default program, its uniform locations, the
// texture bound for drawing and a white texture for untextured drawing. Made by the first
// Acquire, destroyed by the last Release. GL thread only.
class G2DRenderState {
  public:
    // Attribute indices bound before linking.
    enum Attribute { AttributePosition = 0, AttributeTexCoord = 1, AttributeColor = 2 };

    static G2DRenderState* Acquire();
    void Release();

    // Null when the default program could not be made (then nothing draws).
    GLProgram* GetProgram() const { return program_.Get(); }
    bool IsUsable() const { return program_ && program_->IsLinked(); }
    int GetMvpLocation() const { return mvpLocation_; }
    int GetSamplerLocation() const { return samplerLocation_; }

    // Binds the texture to unit 0 unless it is already the bound one; null unbinds.
    void BindTexture(Texture* texture);
    // Forgets the bound texture (its unit becomes none).
    void ForgetTexture();
    Texture* GetBoundTexture() const { return bound_; }
    Texture2D* GetWhiteTexture() { return &white_; }
    // A texture going away stops being the bound one, so that nothing later touches it or takes
    // a new texture at the same address for the bound one.
    static void OnTextureDestroyed(Texture* texture);
    int GetRefCount() const { return refCount_; }

  private:
    G2DRenderState() = default;
    ~G2DRenderState() = default;
    void LoadDefaultProgram();

    int refCount_ = 0;
    Ref<GLProgram> program_;
    int mvpLocation_ = -1;
    int samplerLocation_ = -1;
    Texture* bound_ = nullptr;  // not owned
    Texture2D white_;
};

}  // namespace tw
