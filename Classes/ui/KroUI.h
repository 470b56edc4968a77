// Static helpers shared by the views of every subsystem: the colour markup and other text helpers,
// the icon, head, armature and shader helpers. No instances, no state.
// (The tip, waiting-layer, edit-box, button and list helpers of the same class are declared in
// KroUIWidgets.h until they are folded in here.)
#pragma once

#include <string>

#include "platform/engine/base/Types.h"

namespace eng {
class Armature;
class Bone;
class GLProgram;
class Node;
class Sprite;
namespace ui {
class ImageView;
class RichText;
class Text;
class Widget;
}  // namespace ui
}  // namespace eng

class CCharacterData;
class CCharacterData;
class ItemValue;

class KroUI {
  public:
    KroUI() = delete;

    // Text ---------------------------------------------------------------------------------------
    // The colour of a hexadecimal colour string; 0xFFFFFFFF when it holds a character other than an
    // ASCII letter or digit.
    static unsigned getStringColor(const char* text);
    // Appends the elements of the colour markup (font "hk.TTF") and lays the widget out at its own
    // width; elements already there stay.
    static void initRichText(eng::ui::RichText* richText, const std::string& markup, unsigned fontSize,
                             int defaultColour);
    // The attribute lines of an equipment item (nothing for other items); not laid out.
    static void getRichElementsByItem(eng::ui::RichText* richText, ItemValue* item);
    // The same in the smithy's layout: label, value, increase at the item's upgrade level.
    static void getRichElementsByItem2Enchat(eng::ui::RichText* richText, ItemValue* item);
    // An outline of four copies one point off, beside the text in its parent.
    static void setTextStroke(eng::ui::Text* text, const eng::Color3B& colour);
    static void setTextShadow(eng::ui::Text* text, const eng::Color4B& colour, const eng::Size& offset,
                              int blur);
    // Nothing when no text of that name is under the root.
    static void setTextShadowByName(const std::string& name, eng::ui::Widget* root,
                                    const eng::Color4B& colour, const eng::Size& offset, int blur);

    // Icons and heads --------------------------------------------------------------------------
    // "icon/item/head-<image>.png" of the hero (ids from 500 name the hero id - 500); "" when the
    // hero has no definition or its image name is no plain file name.
    static std::string pathIconCharacterById(unsigned heroId);
    // Always "": no screen asks for it.
    static std::string pathIconCharacterQuality(unsigned quality);
    // "icon/item/head-p%03d.png"; head 0 stands for 13.
    static std::string pathPlayerHead(int headId);
    // The magnetic-field quality frame of a kind (clamped to 0..4), "common/" included.
    static std::string pathMagneticFrame(int kind);
    // The player head clipped to its frame, framed, in the press-bounce wrapper; kind is not used.
    static eng::ui::Widget* createPlayerHeadImage(int headId, float scale, int kind);
    // The head on the dark magnetic-field backing with the quality frame of kind.
    static eng::ui::ImageView* createPlayerHeadImageForMagnetic(int headId, float scale, int kind);
    // The icon of an item by its main type; null for a null item or a missing picture.
    static eng::Node* createItemIcon(ItemValue* item);
    // Resource-bar icons by currency number and by item main type; "" outside the tables.
    static std::string getMoneyIconWithCurrencyType(int currency);
    static std::string getMoneyIconPath(int itemMainType);

    // The shared hero card ---------------------------------------------------------------------
    // A new "p000" armature (its file loaded by the caller); null when it is not.
    static eng::Armature* createCommonCharacterArm();
    // The card's frame, stars and art for the hero; nothing when the hero's sheet is missing.
    static void updateCommonCharacterArm(eng::Armature* armature, CCharacterData* hero);
    // A rotating glow behind the node, in its parent; null when the node has no parent.
    static eng::Sprite* createGetAnimate(eng::Node* node);
    // A bone that shows the node, or a child armature of that name.
    static eng::Bone* createBone(eng::Node* display, const std::string& name, int zOrder);
    static eng::Bone* createBone(const std::string& armatureName, int zOrder);

    // Shaders ----------------------------------------------------------------------------------
    // Registers the gray program as "gray" in the program cache; once at start-up.
    static void addShader();
    // Gray (a new gray program) or back to the normal program; null does nothing.
    static void setGrayWithNode(eng::Node* node, bool gray);
    static eng::GLProgram* createNormalShader();
    static eng::GLProgram* createGrayShader();
    // From the two files; the standard vertex program when the vertex file is "" (and the standard
    // fragment program when both are); null when a named file is missing.
    static eng::GLProgram* createShaderByFileWithVertFrag(const std::string& vertexFile,
                                                          const std::string& fragmentFile);
    // "<base>.vsh" and "<base>.fsh".
    static eng::GLProgram* createShaderByFileWithVertFrag(const std::string& baseName);
    // The gray fragment program's source.
    static const char* const kGrayFragmentSource;
};
