// Static helpers shared by the views of every subsystem: the colour markup and other text helpers,
// the icon, head, armature and shader helpers, the tips, the waiting layer and the widget helpers.
// No instances; the one setting is the tips' icon maker.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroPlayerItem.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
class Armature;
class Bone;
class GLProgram;
class Layer;
class Node;
class Sprite;
namespace ui {
class EditBox;
class ImageView;
class ListView;
class RichText;
class Text;
class TextField;
class Widget;
}  // namespace ui
}  // namespace eng

class CCharacterData;
class CSkill;
class TouchTip;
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
    // Every display of the armature's bone that is a sprite takes the sprite frame (a card's art).
    static void setBoneSpriteFrame(eng::Armature* armature, const std::string& bone,
                                   const std::string& frame);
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

    // Tips, waiting layer and widgets -----------------------------------------------------------
    // The item icon the tips show: BagItemIconWidget::create, unless a maker is set (null: again).
    using ItemIconMaker = std::function<eng::ui::Widget*(ItemValue*)>;
    static void setItemIconMaker(const ItemIconMaker& maker);

    // A full-window layer that takes every touch, with the loading spinner in its middle.
    static eng::Layer* netWaittingLayerCreate();

    // The item tip panel (null for a null item); the extra text, when given, is a line of its own
    // under the description.
    static eng::ui::Widget* createItemTip(ItemValue* item, const std::string& extra);
    static eng::ui::Widget* createItemTip(ItemValue* item);
    // The reward preview of a box: one row per reward, one step apart.
    static eng::ui::Widget* createBoxItemTip(std::vector<tw::Kro::KroMailAttachment>& rewards);
    // The skill tip a press-and-hold tip shows (the factory of createSkillTouchTip); null for a
    // null skill.
    static eng::Node* createSkillTip(const CSkill* skill);
    // Attaches a press-and-hold tip showing the skill's tip to the widget (autoreleased: the caller
    // keeps it while the widget can be touched). The level rides along with the factory, unused.
    static TouchTip* createSkillTouchTip(eng::ui::Widget* widget, const CSkill* skill, int level);
    // Where a shown skill tip stands: moved right by shiftX, its arrow "Image_16" then moved right by
    // the icon's world x minus the tip's x, so that it points at the icon.
    static void aimSkillTipArrow(TouchTip* tip, eng::Node* icon, float shiftX);

    // A native edit box in the text field's place (the field leaves its parent).
    static eng::ui::EditBox* createEditBox(eng::ui::TextField* field);

    // The first direct child whose name contains the text, or null.
    static eng::ui::Widget* findChildByLastString(eng::ui::Widget* widget, std::string text);
    // Shows the "selected" child and hides the "normal" one, or the reverse.
    static void selectedBtn(eng::ui::Widget* widget, bool selected);
    // A tab bar: the button at the index selected, every other one not.
    static void checkInButton(int index, const std::vector<eng::ui::Widget*>& buttons);

    // Lays the list out again a moment later (after a row was appended); one such refresh waits at
    // a time.
    static void listFreshInsertItem(eng::ui::ListView* list);
    // Appends a touchable 30-point row holding the empty text "loadName"; its index.
    static uint16_t listPushBackLoadingItem(eng::ui::ListView* list,
                                            const eng::ui::Widget::ccWidgetTouchCallback& callback);
};
