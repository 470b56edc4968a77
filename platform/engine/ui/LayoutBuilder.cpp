/*
 * Turns the JSON text of a layout into a node tree and, separately, into a timeline. parse must
 * succeed first, because build and buildTimeline read the document it fills. build walks the tree
 * from the root: each node is checked, made, given its keys, and then given its children by
 * recursion. Errors go to one shared sink, and a null or false result carries the stop up through
 * all callers.
 */
#include "platform/engine/ui/LayoutBuilder.h"

#include <rapidjson/error/en.h>

#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/LayoutReader.h"
#include "platform/engine/ui/ListView.h"
#include "platform/engine/ui/PageView.h"

namespace eng {
namespace ui {
namespace layout {

namespace {
// Depth 32 is still accepted and 33 is refused. Both child levels and nested layout files count,
// so the limit bounds the recursion of the two together.
constexpr int MAX_DEPTH = 32;
}

Builder::Builder(const std::string& csbName, bool strict) : _csb(csbName), _strict(strict) {
    _sink.file = LayoutReader::descriptionFileName(csbName);
}

bool Builder::parse(const std::string& text) {
    // The length is passed along, so the parser does not have to look for the end of the text.
    _doc.Parse(text.c_str(), text.size());
    if (_doc.HasParseError()) {
        return _sink.fail("not valid JSON at offset " + std::to_string(_doc.GetErrorOffset()) + ": " +
                          rapidjson::GetParseError_En(_doc.GetParseError()));
    }
    if (!_doc.IsObject()) return _sink.fail("the description must be an object");
    // Unknown keys are errors rather than ignored, so a misspelt "animations" is reported instead
    // of giving an empty timeline.
    for (auto it = _doc.MemberBegin(); it != _doc.MemberEnd(); ++it) {
        std::string k = it->name.GetString();
        if (k != "root" && k != "animations" && k != "duration")
            return _sink.fail("unknown key \"" + k + "\"");
    }
    if (!_doc.HasMember("root") || !_doc["root"].IsObject()) return _sink.fail("\"root\" must be an object");
    return true;
}

Node* Builder::build(int depth) {
    // parse has made sure that "root" exists and is an object; indexing a missing member would
    // break rapidjson's precondition.
    Node* root = buildNode(_doc["root"], "/root", depth);
    if (!root) return nullptr;
    // Only widgets record which layout they came from; a root that is a plain node is returned
    // without it.
    if (auto* w = dynamic_cast<Widget*>(root)) w->setLayoutFile(_csb);
    return root;
}

// Without "animations" this still gives a timeline, with duration 0 unless "duration" says
// otherwise. The first bad entry ends the work with null.
ActionTimeline* Builder::buildTimeline() {
    ActionTimeline* t = ActionTimeline::create();
    int duration = 0;
    if (_doc.HasMember("animations")) {
        const Value& list = _doc["animations"];
        if (!list.IsArray()) return failNull<ActionTimeline>("\"animations\" must be an array");
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            const Value& a = list[i];
            std::string where = "/animations/" + std::to_string(i);
            if (!a.IsObject() || !a.HasMember("name") || !a["name"].IsString()) {
                return failNull<ActionTimeline>(where + ": an animation needs a \"name\"");
            }
            AnimationInfo info;
            info.name = a["name"].GetString();
            if (!readInt(_sink, a, "start", where, &info.startIndex) ||
                !readInt(_sink, a, "end", where, &info.endIndex)) {
                return nullptr;
            }
            // Equal values pass, so an animation may start and end on the same frame index.
            if (info.endIndex < info.startIndex)
                return failNull<ActionTimeline>(where + ": \"end\" before \"start\"");
            for (auto it = a.MemberBegin(); it != a.MemberEnd(); ++it) {
                std::string k = it->name.GetString();
                if (k != "name" && k != "start" && k != "end") {
                    return failNull<ActionTimeline>(where + ": unknown key \"" + k + "\"");
                }
            }
            t->addAnimationInfo(info);
            // The default duration is the greatest end index: animations ending at 30 and 45 give
            // 45.
            if (info.endIndex > duration) duration = info.endIndex;
        }
    }
    if (_doc.HasMember("duration")) {
        // A "duration" given replaces the computed value even when it is smaller.
        if (!readInt(_sink, _doc, "duration", "", &duration)) return nullptr;
    }
    t->setDuration(duration);
    return t;
}

// Makes one node with everything below it. The order is fixed: key names, type, creation, keys,
// children, and last the arranging of lists and pages.
Node* Builder::buildNode(const Value& v, const std::string& where, int depth) {
    if (depth > MAX_DEPTH) return failNull<Node>(where + ": layouts nest too deep");
    if (!v.IsObject()) return failNull<Node>(where + ": a node must be an object");
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        std::string k(it->name.GetString(), it->name.GetStringLength());
        // Checked before anything is made; applyKeys later relies on each key being in the table.
        if (!findLayoutKey(k)) return failNull<Node>(where + ": unknown key \"" + k + "\"");
    }
    std::string typeName;
    if (!readString(_sink, v, "type", where, &typeName)) return nullptr;
    if (typeName.empty()) return failNull<Node>(where + ": \"type\" is missing");
    std::string name;
    if (!readString(_sink, v, "name", where, &name)) return nullptr;
    // Where errors point: built in one piece (a layout builds one per node).
    std::string at;
    at.reserve(where.size() + name.size() + 4);
    at += where;
    if (!name.empty()) {
        // The name makes errors easier to find: a root named main becomes /root ("main"), and its
        // third child starts at /root ("main")/children/2.
        at += " (\"";
        at += name;
        at += "\")";
    }

    const NodeType* type = findNodeType(typeName);
    if (!type) return failNull<Node>(at + ": unknown type \"" + typeName + "\"");
    Node* node = nullptr;
    if (type->kind == KIND_PROJECT_NODE) {
        std::string file;
        if (!readString(_sink, v, "file", at, &file)) return nullptr;
        if (file.empty()) return failNull<Node>(at + ": a ProjectNode needs a \"file\"");
        std::string err;
        // The root of the other file becomes this node, and the keys given here are then applied
        // on top of it. The strict flag and the depth go along, so nested files follow the same
        // rules.
        node = loadLayout(file, depth + 1, &err, _strict);
        // The inner error is put behind this node's path, so the message shows the whole chain of
        // files.
        if (!node) return failNull<Node>(at + ": " + err);
    } else {
        node = makeNode(*type);
        if (!node)
            return failNull<Node>(at + ": the game's factory for " + typeName + " made no " + typeName);
    }
    // Until the parent takes it, the node is held by the pool, so an error frees it.
    if (!applyKeys(node, type->kind, typeName, v, at)) return nullptr;
    // Children come after the keys, because addChildren hands them this node's content size, which
    // "size" may just have set.
    if (!addChildren(node, v, at, depth)) return nullptr;
    // Arranged once here, when all items are in, rather than after each one.
    if (auto* lv = dynamic_cast<ListView*>(node)) lv->forceDoLayout();
    if (auto* pv = dynamic_cast<PageView*>(node)) pv->forceDoLayout();
    return node;
}

bool Builder::addChildren(Node* node, const Value& v, const std::string& at, int depth) {
    if (!v.HasMember("children")) return true;
    const Value& kids = v["children"];
    if (!kids.IsArray()) return _sink.fail(at + ": \"children\" must be an array");
    for (rapidjson::SizeType i = 0; i < kids.Size(); ++i) {
        std::string where;
        where.reserve(at.size() + 20);
        where += at;
        where += "/children/";
        where += std::to_string(i);
        // The child comes back complete, with its own children, before it is attached.
        Node* c = buildNode(kids[i], where, depth + 1);
        if (!c) return false;
        // A list view's widget children are its items, a page view's its pages.
        if (auto* lv = dynamic_cast<ListView*>(node); lv && dynamic_cast<Widget*>(c)) {
            // The cast is sure here, as the condition has just tested it. A child that is not a
            // widget falls through to addChild.
            lv->pushBackCustomItem(static_cast<Widget*>(c));
        } else if (auto* pv = dynamic_cast<PageView*>(node); pv && dynamic_cast<Widget*>(c)) {
            pv->addPage(static_cast<Widget*>(c));
        } else {
            // Passes on the order that the child's "zOrder" key has already set.
            node->addChild(c, c->getLocalZOrder());
        }
        // Done after attaching, with the parent's size as the base for the widget's size and
        // position.
        if (auto* w = dynamic_cast<Widget*>(c)) w->updateSizeAndPosition(node->getContentSize());
    }
    return true;
}

bool Builder::applyKeys(Node* node, NodeKind kind, const std::string& type, const Value& v,
                        const std::string& at) {
    for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it) {
        std::string k(it->name.GetString(), it->name.GetStringLength());
        // The look-up cannot give null, since buildNode has refused unknown keys. The test is a
        // bit mask: "percent" on a button shares no bit and fails.
        if ((findLayoutKey(k)->kinds & kind) == 0)
            return _sink.fail(at + ": \"" + k + "\" does not apply to a " + type);
    }
    KeyContext c(_sink, node, kind, type, v, at, _strict);
    // The table sets the order, not the description: with "position" written before "size", the
    // size is still set first.
    for (const LayoutKey& key : layoutKeys()) {
        // Skips keys without a setter, keys of other kinds, and absent keys unless they are marked
        // always. The kind is tested again because an always key need not be in the description.
        if (!key.set || (key.kinds & kind) == 0 || (!key.always && !v.HasMember(key.name))) continue;
        c.setKey(key.name);
        if (!key.set(c)) return false;
    }
    return true;
}

}  // namespace layout
}  // namespace ui
}  // namespace eng
