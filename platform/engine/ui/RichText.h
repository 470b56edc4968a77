#pragma once

#include <string>
#include <vector>

#include "platform/engine/base/Vector.h"
#include "platform/engine/ui/Widget.h"

namespace eng {
namespace ui {

// One piece of a rich text.
class RichElement : public Ref {
  public:
    enum class Type { TEXT, IMAGE, CUSTOM, NEWLINE };
    Type getType() const { return _type; }
    int getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    uint8_t getOpacity() const { return _opacity; }

  protected:
    RichElement(Type type, int tag, const Color3B& color, uint8_t opacity)
        : _type(type), _tag(tag), _color(color), _opacity(opacity) {}
    Type _type;
    int _tag;
    Color3B _color;
    uint8_t _opacity;
};

class RichElementText : public RichElement {
  public:
    static RichElementText* create(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                                   const std::string& fontName, float fontSize);
    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }

  private:
    RichElementText(int tag, const Color3B& color, uint8_t opacity, const std::string& text,
                    const std::string& fontName, float fontSize)
        : RichElement(Type::TEXT, tag, color, opacity),
          _text(text),
          _fontName(fontName),
          _fontSize(fontSize) {}
    std::string _text;
    std::string _fontName;
    float _fontSize;
};

class RichElementImage : public RichElement {
  public:
    static RichElementImage* create(int tag, const Color3B& color, uint8_t opacity,
                                    const std::string& filePath);
    const std::string& getFilePath() const { return _filePath; }

  private:
    RichElementImage(int tag, const Color3B& color, uint8_t opacity, const std::string& filePath)
        : RichElement(Type::IMAGE, tag, color, opacity), _filePath(filePath) {}
    std::string _filePath;
};

// A node of the game's own inside the text (retained by the element).
class RichElementCustomNode : public RichElement {
  public:
    static RichElementCustomNode* create(int tag, const Color3B& color, uint8_t opacity, Node* customNode);
    Node* getCustomNode() const { return _node; }
    ~RichElementCustomNode() override;

  private:
    RichElementCustomNode(int tag, const Color3B& color, uint8_t opacity, Node* node);
    Node* _node;
};

// Ends the line being built; what follows starts a new line.
class RichElementNewLine : public RichElement {
  public:
    static RichElementNewLine* create(int tag, const Color3B& color = Color3B::WHITE, uint8_t opacity = 255);

  private:
    RichElementNewLine(int tag, const Color3B& color, uint8_t opacity)
        : RichElement(Type::NEWLINE, tag, color, opacity) {}
};

// Text, images and nodes in lines. By default the rich text is as wide as its longest line
// (lines end only at line-break elements and "\n"); with ignoreContentAdaptWithSize(false) it
// keeps the width given by setContentSize and also wraps a line before the code point (or image,
// or node) that would pass it. Text is measured by TextMetric; a line is as high as its highest
// piece (an empty line as high as the last font size seen), lines are verticalSpace apart, and the
// height is that of all the lines. Layout happens at formatText() or the next visit.
class RichText : public Widget {
  public:
    static RichText* create();

    void pushBackElement(RichElement* element);
    void insertElement(RichElement* element, int index);
    void removeElement(int index);
    void removeElement(RichElement* element);
    const Vector<RichElement*>& getElements() const { return _elements; }
    void setVerticalSpace(float space);
    float getVerticalSpace() const { return _verticalSpace; }
    void formatText();
    // Number of lines of the last layout.
    int getLineCount() const { return _lineCount; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    void sortAllChildren() override;
    std::string getDescription() const override { return "RichText"; }
    std::string getDescriptionDetails() const override;

  protected:
    RichText() { _ignoreSize = true; }
    Widget* createCloneInstance() override { return RichText::create(); }
    void copySpecialProperties(Widget* model) override;

    Vector<RichElement*> _elements;
    std::vector<Node*> _renderers;  // children made by the layout
    float _verticalSpace = 0.0f;
    bool _formatDirty = true;
    int _lineCount = 0;
};

}  // namespace ui
}  // namespace eng
