/*
 * Turns a list of elements into child nodes arranged in lines. Changes to the list or the settings
 * only mark the format dirty, and sortAllChildren runs formatText before the base class sorts.
 * formatText first splits the elements into lines of measured pieces, then adds up line heights
 * and widths, and only then positions the nodes, because the first line's place depends on the
 * total height. The nodes it adds are remembered so that the next run can remove them.
 */
#include "platform/engine/ui/RichText.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/scene/Sprite.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextMetric.h"

namespace eng {
namespace ui {

RichElementText* RichElementText::create(int tag, const Color3B& color, uint8_t opacity,
                                         const std::string& text, const std::string& fontName,
                                         float fontSize) {
    auto* e = new RichElementText(tag, color, opacity, text, fontName, fontSize);
    e->autorelease();
    return e;
}

RichElementImage* RichElementImage::create(int tag, const Color3B& color, uint8_t opacity,
                                           const std::string& filePath) {
    auto* e = new RichElementImage(tag, color, opacity, filePath);
    e->autorelease();
    return e;
}

RichElementCustomNode::RichElementCustomNode(int tag, const Color3B& color, uint8_t opacity, Node* node)
    : RichElement(Type::CUSTOM, tag, color, opacity), _node(node) {
    // The reference keeps the node alive when formatText removes it from the rich text, so the
    // next layout can add it again.
    safeRetain(_node);
}

RichElementCustomNode::~RichElementCustomNode() { safeRelease(_node); }

RichElementCustomNode* RichElementCustomNode::create(int tag, const Color3B& color, uint8_t opacity,
                                                     Node* customNode) {
    auto* e = new RichElementCustomNode(tag, color, opacity, customNode);
    e->autorelease();
    return e;
}

RichElementNewLine* RichElementNewLine::create(int tag, const Color3B& color, uint8_t opacity) {
    auto* e = new RichElementNewLine(tag, color, opacity);
    e->autorelease();
    return e;
}

RichText* RichText::create() {
    auto* r = new RichText();
    r->init();
    r->autorelease();
    return r;
}

void RichText::pushBackElement(RichElement* element) {
    if (!element) return;
    _elements.pushBack(element);
    _formatDirty = true;
}

void RichText::insertElement(RichElement* element, int index) {
    if (!element) return;
    // A negative index inserts at the front and one past the end appends: with three elements, 7
    // becomes 3.
    size_t i = index < 0 ? 0 : std::min(static_cast<size_t>(index), _elements.size());
    _elements.insert(i, element);
    _formatDirty = true;
}

void RichText::removeElement(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _elements.size()) return;
    _elements.erase(static_cast<size_t>(index));
    _formatDirty = true;
}

void RichText::removeElement(RichElement* element) {
    _elements.eraseObject(element);
    _formatDirty = true;
}

void RichText::setVerticalSpace(float space) {
    _verticalSpace = space;
    _formatDirty = true;
}

void RichText::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // The flag decides whether formatText has a width limit, so the lines have to be built again.
    _formatDirty = true;
}

void RichText::sortAllChildren() {
    // Formatting first lets the base class sort the newly added nodes in the same pass.
    if (_formatDirty) formatText();
    Widget::sortAllChildren();
}

namespace {
// A node waiting for its position, with the size the layout counts for it. For text that size
// comes from TextMetric, not from the label.
struct Piece {
    Node* node;
    float width;
    float height;
};
}  // namespace

void RichText::formatText() {
    _formatDirty = false;
    // Custom nodes are detached here too; with a parent still set they would be skipped further
    // down.
    for (Node* r : _renderers) removeChild(r, true);
    _renderers.clear();

    // A limit of 0 means no wrapping, which also covers a custom width of 0.
    const float limit = _ignoreSize ? 0.0f : _customSize.width;
    std::vector<std::vector<Piece>> lines(1);
    float x = 0.0f;
    float lastFontSize = 0.0f;
    // Runs parallel to lines: entry i is the height line i gets if it ends up without pieces. For
    // "A\n\nB" in size 20 the middle line is 20 high. Before the first text element the height is
    // 0.
    std::vector<float> emptyLineHeights(1, 0.0f);
    auto newLine = [&]() {
        lines.emplace_back();
        emptyLineHeights.push_back(lastFontSize);
        x = 0.0f;
    };
    auto place = [&](Node* n, float w, float h) {
        // Wraps only if something already stands on the line, so a node wider than the limit gets
        // a line to itself with no empty one before it. With a limit of 200, x at 150 and a width
        // of 60, 210 is too wide and the node moves down.
        if (limit > 0.0f && x > 0.0f && x + w > limit) newLine();
        lines.back().push_back(Piece{n, w, h});
        x += w;
    };

    for (RichElement* e : _elements) {
        switch (e->getType()) {
            case RichElement::Type::TEXT: {
                auto* t = static_cast<RichElementText*>(e);
                float size = t->getFontSize();
                lastFontSize = size;
                // A line without pieces takes at least this element's font size; a line that has
                // some keeps its value.
                emptyLineHeights.back() =
                    std::max(emptyLineHeights.back(), lines.back().empty() ? size : 0.0f);
                std::string run;
                float runWidth = 0.0f;
                // Makes one label of the code points collected so far and puts it on the current
                // line. It has to run before newLine, or the text would land on the line below.
                auto flush = [&]() {
                    if (run.empty()) return;
                    Text* label = Text::create(run, t->getFontName(), size);
                    label->setTextColor(Color4B(t->getColor(), t->getOpacity()));
                    label->setColor(t->getColor());
                    label->setOpacity(t->getOpacity());
                    lines.back().push_back(Piece{label, runWidth, TextMetric::lineHeight(size)});
                    x += runWidth;
                    run.clear();
                    runWidth = 0.0f;
                };
                const std::string& s = t->getText();
                for (size_t i = 0; i < s.size();) {
                    unsigned char c = static_cast<unsigned char>(s[i]);
                    // The length of a UTF-8 sequence, read from the top bits of its first byte:
                    // 0xC3 >> 5 is 6, so two bytes; 0xE4 >> 4 is 14, so three. A stray
                    // continuation byte counts as one.
                    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
                    // A sequence cut off by the end of the string is taken one byte at a time.
                    if (i + n > s.size()) n = 1;
                    const unsigned code = TextMetric::firstCodePoint(s.substr(i, n));  // a short string
                    if (code == '\n') {
                        flush();
                        newLine();
                    } else {
                        float a = TextMetric::advance(code, size);
                        // The middle test keeps the first code point on its line even if it alone
                        // passes the limit. With a limit of 100, x at 40, a run of 55 and an
                        // advance of 10, the sum is 105: the run stays on this line and the code
                        // point starts the next.
                        if (limit > 0.0f && x + runWidth > 0.0f && x + runWidth + a > limit) {
                            flush();
                            newLine();
                        }
                        run.append(s, i, n);
                        runWidth += a;
                    }
                    i += n;
                }
                // A run can't go on into the next element, which has its own font and colour, but
                // x stays, so that element continues on the same line.
                flush();
                break;
            }
            case RichElement::Type::IMAGE: {
                auto* im = static_cast<RichElementImage*>(e);
                Sprite* sp = Sprite::create();
                sp->setTexture(im->getFilePath());
                sp->setColor(im->getColor());
                sp->setOpacity(im->getOpacity());
                const Size& s = sp->getContentSize();
                place(sp, s.width, s.height);
                break;
            }
            case RichElement::Type::CUSTOM: {
                Node* n = static_cast<RichElementCustomNode*>(e)->getCustomNode();
                // A node that already has a parent stays where it is and takes no room in the
                // line.
                if (!n || n->getParent()) break;
                Rect box = n->getBoundingBox();
                place(n, box.size.width, box.size.height);
                break;
            }
            case RichElement::Type::NEWLINE:
                newLine();
                break;
        }
    }

    std::vector<float> heights;
    float width = 0.0f;
    float total = 0.0f;
    for (size_t i = 0; i < lines.size(); ++i) {
        float h = 0.0f;
        float w = 0.0f;
        for (const Piece& p : lines[i]) {
            h = std::max(h, p.height);
            w += p.width;
        }
        if (lines[i].empty()) h = emptyLineHeights[i];
        heights.push_back(h);
        width = std::max(width, w);
        total += h;
    }
    // The space goes between lines only: three lines of 20 with a space of 5 make 60 + 10 = 70.
    if (lines.size() > 1) total += _verticalSpace * static_cast<float>(lines.size() - 1);
    _lineCount = static_cast<int>(lines.size());
    // The line list starts with one empty line, which must not be counted when there are no
    // elements.
    if (_elements.empty()) {
        _lineCount = 0;
        total = 0.0f;
    }
    // With a limit the width is the limit itself, even if the lines are shorter or one piece is
    // wider.
    Size size(limit > 0.0f ? limit : width, total);
    applySize(size);

    // Top line first; each piece stands on its line's base.
    float top = total;
    // Y grows upwards, so the walk starts at the total height and goes down. Heights of 20 and 30
    // with a space of 5 give a total of 55 and bases at 35 and 0.
    for (size_t i = 0; i < lines.size(); ++i) {
        float base = top - heights[i];
        float px = 0.0f;
        for (const Piece& p : lines[i]) {
            Node* n = p.node;
            Vec2 a = n->getAnchorPoint();
            // A position places the anchor point, so its share of the piece is added: at px 100, a
            // piece 40 wide with anchor 0.5 goes to x = 120.
            n->setPosition(Vec2(px + p.width * a.x, base + p.height * a.y));
            addChild(n);
            _renderers.push_back(n);
            px += p.width;
        }
        top = base - _verticalSpace;
    }
}

std::string RichText::getDescriptionDetails() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "lines=%d", _lineCount);
    return buf;
}

void RichText::copySpecialProperties(Widget* model) {
    auto* m = dynamic_cast<RichText*>(model);
    if (!m) return;
    // Only the elements are taken over, not the nodes laid out from them; the dirty flag makes the
    // copy build its own.
    _elements = m->_elements;
    _verticalSpace = m->_verticalSpace;
    _formatDirty = true;
}

}  // namespace ui
}  // namespace eng
