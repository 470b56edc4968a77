/*
 * Turns a layout name into a node tree or a timeline. The JSON text comes from findDescription, or
 * straight from the caller, and a Builder must parse it before it builds. Nodes asked for by name
 * go through loadLayout, which leaves diagnostics to its callers: createNode records the error,
 * checkDescription does not. Registered texts, file texts already read and node factories live in
 * function-local statics, so they last from one call to the next.
 */
#include "platform/engine/ui/LayoutReader.h"

#include <map>
#include <utility>

#include "platform/engine/base/AutoreleasePool.h"
#include "platform/engine/resources/FileUtils.h"
#include "platform/engine/ui/ActionTimeline.h"
#include "platform/engine/ui/Layout.h"
#include "platform/engine/ui/LayoutBuilder.h"
#include "platform/engine/ui/LayoutDiagnostics.h"

namespace eng {
namespace ui {

namespace {

std::map<std::string, std::string>& registered() {
    static std::map<std::string, std::string> descriptions;
    return descriptions;
}

// The description's text; false when there is none.
bool findDescription(const std::string& csbName, std::string* text) {
    // Tested before the file cache, so a text registered after its file was read takes effect at
    // once, and the file counts again once the registration is cleared.
    auto it = registered().find(csbName);
    if (it != registered().end()) {
        *text = it->second;
        return true;
    }
    // A screen that builds the same layout again (a row per list item, a popup reopened) reads its
    // file once, until the look-ups change.
    static std::map<std::string, std::string> read;
    static uint64_t readGeneration = 0;
    FileUtils* fu = FileUtils::getInstance();
    if (readGeneration != fu->lookupGeneration()) {
        read.clear();
        readGeneration = fu->lookupGeneration();
    }
    auto kept = read.find(csbName);
    if (kept != read.end()) {
        *text = kept->second;
        return true;
    }
    std::string file = LayoutReader::descriptionFileName(csbName);
    // A miss is not kept, so the next call looks for the file again.
    if (!fu->isFileExist(file)) return false;
    *text = fu->getStringFromFile(file);
    read.emplace(csbName, *text);
    return true;
}

// Keyed by the type name as the description spells it: a factory set for "Layout" does not serve
// "Panel", though both are KIND_LAYOUT.
std::map<std::string, std::function<Node*()>>& factories() {
    static std::map<std::string, std::function<Node*()>> byType;
    return byType;
}

std::string missingDescription(const std::string& csbName) {
    return LayoutReader::descriptionFileName(csbName) + ": no description of the layout \"" + csbName + "\"";
}

}  // namespace

namespace layout {

// Without a factory the type's own create runs, so the type must have one, which a ProjectNode
// does not. A factory's node that is null or of another class becomes null, because the key
// setters rely on the class.
Node* makeNode(const NodeType& type) {
    auto it = factories().find(type.name);
    if (it == factories().end()) return type.create();
    Node* node = it->second();
    return node && type.accepts(node) ? node : nullptr;
}

Node* loadLayout(const std::string& csbName, int depth, std::string* error, bool strict) {
    std::string text;
    if (!findDescription(csbName, &text)) {
        if (LayoutReader::isRecordMode() && !strict) {
            Layout* l = Layout::create();
            l->setContentSize(Size(640, 1136));
            l->setLayoutFile(csbName);
            // The empty name lists the layout itself, so it is recorded even if nothing is looked
            // up in it.
            LayoutReader::recordAskedName(csbName, "", "");
            return l;
        }
        *error = missingDescription(csbName);
        return nullptr;
    }
    Builder b(csbName, strict);
    Node* n = b.parse(text) ? b.build(depth) : nullptr;
    if (!n) *error = b.error();
    return n;
}

}  // namespace layout

Node* LayoutReader::createNode(const std::string& csbName) { return createNode(csbName, nullptr); }

Node* LayoutReader::createNode(const std::string& csbName, std::string* error) {
    std::string err;
    Node* n = layout::loadLayout(csbName, 0, &err);
    if (!n) {
        LayoutDiagnostics::record(err);
        if (error) *error = err;
    }
    return n;
}

Node* LayoutReader::createNodeFromString(const std::string& csbName, const std::string& json,
                                         std::string* error) {
    layout::Builder b(csbName);
    Node* n = b.parse(json) ? b.build(0) : nullptr;
    if (!n) {
        LayoutDiagnostics::record(b.error());
        if (error) *error = b.error();
    }
    return n;
}

ActionTimeline* LayoutReader::createTimeline(const std::string& csbName) {
    std::string text;
    if (!findDescription(csbName, &text)) {
        if (isRecordMode()) return ActionTimeline::create();
        LayoutDiagnostics::record(missingDescription(csbName));
        return nullptr;
    }
    layout::Builder b(csbName);
    ActionTimeline* t = b.parse(text) ? b.buildTimeline() : nullptr;
    if (!t) LayoutDiagnostics::record(b.error());
    return t;
}

bool LayoutReader::checkDescription(const std::string& csbName, std::string* error) {
    AutoreleasePoolScope scope;  // what was built goes at once
    std::string err;
    Node* n = layout::loadLayout(csbName, 0, &err, true);
    if (n) {
        // The strict load gives a node only when a description was found, so the result of
        // findDescription needs no test here. The timeline takes a Builder of its own.
        layout::Builder b(csbName);
        std::string text;
        findDescription(csbName, &text);
        if (!b.parse(text) || !b.buildTimeline()) err = b.error();
    }
    if (!err.empty() && error) *error = err;
    return err.empty();
}

bool LayoutReader::setNodeFactory(const std::string& type, std::function<Node*()> factory) {
    const layout::NodeType* t = layout::findNodeType(type);
    // A ProjectNode is refused along with unknown names, as it has no create to fall back on.
    if (!t || !t->create) return false;
    if (factory) {
        factories()[type] = std::move(factory);
    } else {
        factories().erase(type);
    }
    return true;
}

void LayoutReader::registerDescription(const std::string& csbName, const std::string& json) {
    registered()[csbName] = json;
}

void LayoutReader::clearRegisteredDescriptions() { registered().clear(); }

}  // namespace ui
}  // namespace eng
