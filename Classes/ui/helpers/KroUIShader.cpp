/*
 * Builds the GL programs that draw nodes in their normal colours or in gray, and puts them on
 * nodes. Sources come from the built-in strings or from shader files, depending on which file
 * names are empty. A program is then prepared in a fixed order: attribute slots, link, uniforms.
 * The cached gray program and the ones given to single nodes take this step here, while the public
 * create functions return their program without it.
 */
#include <string>

#include "Classes/ui/KroUI.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/resources/GLProgram.h"
#include "platform/engine/resources/GLProgramCache.h"
#include "platform/engine/scene/Node.h"

using eng::GLProgram;

namespace {

const char kGrayProgramKey[] = "gray";
const char kGrayFragmentFile[] = "shaders/sprite_gray.fsh";

// Ready to draw: the attribute slots of the position-texture-colour vertex program, linked.
GLProgram* prepared(GLProgram* program) {
    if (!program) return nullptr;
    // Attribute slots take effect only at the next link, and uniform locations are known only
    // after it, so these calls must keep their order.
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_POSITION, GLProgram::VERTEX_ATTRIB_POSITION);
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_COLOR, GLProgram::VERTEX_ATTRIB_COLOR);
    program->bindAttribLocation(GLProgram::ATTRIBUTE_NAME_TEX_COORD, GLProgram::VERTEX_ATTRIB_TEX_COORD);
    program->link();
    program->updateUniforms();
    return program;
}

GLProgram* grayProgram() {
    return GLProgram::createWithByteArrays(GLProgram::DEFAULT_VERTEX_SOURCE, KroUI::kGrayFragmentSource);
}

}  // namespace

// The luminance of the texture colour in all three channels, the texture's alpha kept; the node's
// own colour and opacity are not applied.
const char* const KroUI::kGrayFragmentSource =
    "#ifdef GL_ES\n"
    "precision mediump float;\n"
    "#endif\n"
    "varying vec4 v_fragmentColor;\n"
    "varying vec2 v_texCoord;\n"
    "uniform sampler2D CC_Texture0;\n"
    "void main() {\n"
    "    vec4 c = texture2D(CC_Texture0, v_texCoord);\n"
    "    float grey = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
    "    gl_FragColor = vec4(grey, grey, grey, c.a);\n"
    "}\n";

void KroUI::addShader() {
    // If the program cannot be built, nothing is stored under the key.
    if (GLProgram* gray = prepared(grayProgram())) {
        eng::GLProgramCache::getInstance()->addGLProgram(gray, kGrayProgramKey);
    }
}

void KroUI::setGrayWithNode(eng::Node* node, bool gray) {
    if (!node) return;
    // A new program every time: the node holds its only reference.
    GLProgram* program = gray ? grayProgram() : createNormalShader();
    // On failure the node keeps the program it had.
    if (!program) return;
    node->setGLProgram(program);
    // The node already holds this same object, so preparing it now also readies what the node
    // draws with.
    prepared(program);
}

GLProgram* KroUI::createNormalShader() {
    // Two empty names select the built-in vertex and fragment sources.
    return createShaderByFileWithVertFrag(std::string(), std::string());
}

GLProgram* KroUI::createGrayShader() {
    return createShaderByFileWithVertFrag(std::string(), kGrayFragmentFile);
}

GLProgram* KroUI::createShaderByFileWithVertFrag(const std::string& vertexFile,
                                                 const std::string& fragmentFile) {
    // A vertex file name sends both names straight to the engine; the lookup and the fallback
    // below serve only an empty vertex name.
    if (!vertexFile.empty()) return GLProgram::createWithFilenames(vertexFile, fragmentFile);
    if (fragmentFile.empty()) {
        return GLProgram::createWithByteArrays(GLProgram::DEFAULT_VERTEX_SOURCE,
                                               GLProgram::DEFAULT_FRAGMENT_SOURCE);
    }
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string full = files->fullPathForFilename(fragmentFile);
    // The fragment file could not be found, so there is no program and the caller gets null.
    if (full.empty()) return nullptr;
    const std::string source = files->getStringFromFile(full);
    return GLProgram::createWithByteArrays(GLProgram::DEFAULT_VERTEX_SOURCE, source.c_str());
}

GLProgram* KroUI::createShaderByFileWithVertFrag(const std::string& baseName) {
    // The base name "shaders/wave" reads shaders/wave.vsh and shaders/wave.fsh. The vertex name is
    // never empty here, so the built-in sources are not used.
    return createShaderByFileWithVertFrag(baseName + ".vsh", baseName + ".fsh");
}
