/*
 * Checks the thin wrappers over GL objects against a live context, mostly at the points where they
 * must refuse to work: before a shader is loaded, before a program is linked, after an object is
 * deleted. The wrappers share one convention, a name or location of -1 when there is nothing
 * behind it. The renderer tests go on to draw with vertex buffers and an offscreen target and read
 * the pixels back, since binding mistakes show there and not in return values. The texture unit
 * pool is tested alone, as plain index bookkeeping.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/gkro/render/BufferObject.h"
#include "framework/gkro/render/GLProgram.h"
#include "framework/gkro/render/GLShader.h"
#include "framework/gkro/render/TextureUnitPool.h"
#include "platform/host/HostPlatform.h"
#include "tests/framework/gkro/render/RendererFixture.h"
#include "tests/support/TempDir.h"

namespace tw {
namespace test {
namespace {

TEST(GLShaderTest, LoadingFailuresAreLogged) {
    REQUIRE_GL_CONTEXT();
    TempDir dir;
    TempDir::WriteFile(dir / "empty.vsh", "");
    // This one can be read but uses an undeclared name, so it gets past loading and fails in the
    // compiler, unlike the other two cases.
    TempDir::WriteFile(dir / "bad.fsh", "precision mediump float; void main() { gl_FragColor = nothing; }");
    TestResFolder res({dir.Path()});
    struct Case {
        const char* url;
        int kind;
        const char* logged;
    };
    const Case cases[] = {
        {"res://missing.fsh", GLShader::KindFragment,
         "Failed to load fragment shader file res://missing.fsh"},
        {"res://empty.vsh", GLShader::KindVertex, "Failed to read vertex shader file res://empty.vsh size=0"},
        {"res://bad.fsh", GLShader::KindFragment, "fragment shader does not compile"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture for each case keeps a message logged by an earlier one from satisfying
        // this check.
        platform::host::LogCapture log(false);
        Ref<GLShader> shader = new GLShader(c.kind);
        EXPECT_FALSE(shader->LoadFromFile(c.url));
        EXPECT_EQ(shader->GetName(), -1);
        EXPECT_TRUE(log.Contains(c.logged)) << log.GetText().c_str();
    }
    platform::host::LogCapture log(false);
    Ref<GLShader> unloaded = new GLShader(GLShader::KindVertex);
    // No source was ever given, so compiling must fail before there is anything to hand to GL.
    EXPECT_FALSE(unloaded->Compile());
    EXPECT_TRUE(log.Contains("Failed to load vertex shader"));
    // Made by its class record, counted from 0 and owned by the first holder.
    Ref<GLShader> made = DynamicCast<GLShader>(GLShader::StaticClassInfo()->CreateObject());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRefCount(), 1);
    EXPECT_STREQ(made->GetClassInfo()->name, "tw::GLShader");
    EXPECT_STREQ(GLProgram::StaticClassInfo()->name, "tw::GLProgram");
}

TEST(GLProgramTest, AnUnlinkedProgramIsInert) {
    REQUIRE_GL_CONTEXT();
    TestResFolder res;
    Ref<GLProgram> program = new GLProgram();
    EXPECT_FALSE(program->Use());
    EXPECT_EQ(program->GetUniformLocation("u_mat4MVP"), -1);
    EXPECT_FALSE(program->Link());  // nothing made yet

    Ref<GLShader> vertex = new GLShader(GLShader::KindVertex);
    Ref<GLShader> fragment = new GLShader(GLShader::KindFragment);
    ASSERT_TRUE(vertex->LoadFromFile("res://gkro_default.vsh"));
    ASSERT_TRUE(fragment->LoadFromFile("res://gkro_default.fsh"));
    EXPECT_TRUE(program->Attach(vertex.Get()));
    EXPECT_TRUE(program->Attach(fragment.Get()));
    // GL applies attribute bindings at link time, so this has to come before Link; the location
    // read back below shows that it took effect.
    program->BindAttribLocation(1, "a_vec2UV");
    ASSERT_TRUE(program->Link());
    EXPECT_TRUE(program->IsLinked());
    EXPECT_EQ(program->GetAttribLocation("a_vec2UV"), 1);
    EXPECT_NE(program->GetUniformLocation("u_s2dTexture"), -1);
    EXPECT_EQ(program->GetUniformLocation("u_absent"), -1);
    EXPECT_TRUE(program->Use());
    program->Delete();
    EXPECT_FALSE(program->IsLinked());
    EXPECT_EQ(program->GetName(), -1);
    EXPECT_EQ(program->GetAttribLocation("a_vec2UV"), -1);
    // GL keeps a deleted program alive while it is current. Making none current lets it go and
    // leaves no stale program for later tests.
    glUseProgram(0);
    EXPECT_EQ(DrainGlErrors(), GLenum(GL_NO_ERROR));
}

TEST(TextureUnitPoolTest, HandsOutReleasedIndicesFirst) {
    TextureUnitPool pool;
    // A fresh pool counts upwards from 0 until its capacity is used up.
    for (int i = 0; i < TextureUnitPool::Capacity; ++i) EXPECT_EQ(pool.Acquire(), i);
    EXPECT_EQ(pool.Acquire(), TextureUnitPool::None);
    pool.Release(5);
    pool.Release(9);
    pool.Release(9);   // twice: still handed out once
    pool.Release(40);  // never handed out
    // Released indices come back last in, first out: 5 then 9 went in, so 9 then 5 come out. The
    // None after them proves that neither the repeated 9 nor the 40 was stored.
    EXPECT_EQ(pool.Acquire(), 9);
    EXPECT_EQ(pool.Acquire(), 5);
    EXPECT_EQ(pool.Acquire(), TextureUnitPool::None);

    TextureUnitPool fresh;
    // Were this release accepted, 0 would be handed out twice, once from the released indices and
    // once from the count.
    fresh.Release(0);  // not handed out yet
    EXPECT_EQ(fresh.Acquire(), 0);
    EXPECT_EQ(fresh.Acquire(), 1);
}

TEST_F(RendererTest, VertexBufferDrawsWithTheDefaultProgram) {
    // The white texture is what untextured drawing uses: bind something of our own.
    auto texture = Solid(2, 2, {255, 255, 255, 255});
    texture->BindToUnit(0);
    // Corners of an 8 x 8 square in strip order, giving triangles 0-1-2 and 1-2-3. The last four
    // values are the colour, here opaque red.
    G2DVertex strip[4] = {{0, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 1},
                          {8, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 1},
                          {0, 8, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 1},
                          {8, 8, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 1}};
    Ref<VertexBufferObject> other = new VertexBufferObject(kG2DVertexAttributes);
    Ref<VertexBufferObject> vbo = new VertexBufferObject(kG2DVertexAttributes);
    // All-zero vertices make triangles without area, so drawing from this buffer by mistake would
    // leave the checked square without its red.
    const G2DVertex junk[4] = {};
    ASSERT_TRUE(other->BufferData(sizeof(junk), junk));
    // Another buffer is bound: the upload must still land in this one.
    ASSERT_TRUE(vbo->BufferData(sizeof(strip), strip));
    // Puts the wrong buffer in place again, this time to show that DrawArrays binds its own before
    // setting up the attributes.
    other->Bind(GL_ARRAY_BUFFER);
    vbo->DrawArrays(DrawModeTriangleStrip, 0, 4);
    EXPECT_TRUE(Region(0, 0, 8, 8, {255, 0, 0, 255}));

    // Moves the square to x 16-24 and turns it green, so the second draw can't be mistaken for
    // what the first one left.
    for (G2DVertex& v : strip) v.x += 16, v.r = 0, v.g = 1;
    ASSERT_TRUE(vbo->BufferSubData(0, sizeof(strip), strip));
    // The same square as two separate triangles that share the 1-2 diagonal.
    const uint8_t indices[] = {0, 1, 2, 1, 3, 2};
    vbo->DrawElements(DrawModeTriangles, 1, indices, 6);
    EXPECT_TRUE(Region(16, 0, 24, 8, {0, 255, 0, 255}));
    // The attribute arrays still refer to this buffer, so they are switched off before it is
    // deleted.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    DisableAttributes(kG2DVertexAttributes);
    vbo->Delete();
    EXPECT_EQ(vbo->GetName(), -1);

    EXPECT_EQ(DrawModeToGL(DrawModeLineLoop), GLenum(GL_LINE_LOOP));
    // A value outside the enumeration falls back to a default, triangles here and float for
    // attribute types below.
    EXPECT_EQ(DrawModeToGL(42), GLenum(GL_TRIANGLES));
    EXPECT_EQ(AttributeTypeToGL(VertexAttributeDesc::TypeUnsignedShort), GLenum(GL_UNSIGNED_SHORT));
    EXPECT_EQ(AttributeTypeToGL(99), GLenum(GL_FLOAT));
}

TEST_F(RendererTest, FrameBufferTargetIsValidOnceMadeAndItsTextureDraws) {
    Ref<GLFrameBufferObject> offscreen = new GLFrameBufferObject();
    EXPECT_FALSE(offscreen->IsValid());
    EXPECT_FALSE(offscreen->Bind());
    ASSERT_TRUE(offscreen->Create(4, 4));
    EXPECT_TRUE(offscreen->IsValid());
    EXPECT_EQ(offscreen->GetLogicalRect().x1, 4);

    // Draw into the small target, then draw its texture into the main one.
    ASSERT_TRUE(offscreen->Bind());
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLint stencilBits = 0;
    // The query answers for the framebuffer bound at that moment, so it must run before the main
    // target is bound again.
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 8);
    ASSERT_TRUE(target_->Bind());
    // Stretches the 4 x 4 texture to 8 x 8 at (4, 4), which is why the yellow it was cleared to is
    // expected from 4 to 12 on both axes.
    g_->DrawTexture(offscreen->GetTexture(), RectF(0, 0, 4, 4), 4, 4, 8, 8, 1, 0);
    EXPECT_TRUE(Region(4, 4, 12, 12, {255, 255, 0, 255}));
    offscreen->Delete();
    EXPECT_FALSE(offscreen->IsValid());
}

}  // namespace
}  // namespace test
}  // namespace tw
