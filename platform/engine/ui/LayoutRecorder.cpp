// Record mode of the layout reader: the names a screen asks of layouts that have no description
// yet, kept to print skeleton descriptions.
#include <cstdlib>
#include <map>
#include <utility>

#include "platform/engine/ui/LayoutReader.h"

namespace eng {
namespace ui {

namespace {

// A map sorts its keys, so askedOrder keeps the order in which layouts were first asked for. A
// layout is in both or in neither.
struct Recorder {
    int mode = -1;  // -1: from the environment
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> asked;
    std::vector<std::string> askedOrder;
};

Recorder& recorder() {
    static Recorder r;
    return r;
}

// Cuts the namespaces, so "eng::ui::Button" gives "Button". Widget is no type of the descriptions
// and becomes Layout.
std::string typeForSkeleton(const std::string& cppType) {
    size_t p = cppType.rfind("::");
    std::string t = p == std::string::npos ? cppType : cppType.substr(p + 2);
    if (t == "Widget") return "Layout";
    return t;
}

}  // namespace

// The environment is read on the first call only and the answer kept in mode; a setRecordMode
// before that skips the reading, CI included. An empty CI counts as unset.
bool LayoutReader::isRecordMode() {
    Recorder& r = recorder();
    if (r.mode < 0) {
        const char* rec = std::getenv("ENG_LAYOUT_RECORD");
        const char* ci = std::getenv("CI");
        r.mode = rec && std::string(rec) == "1" && !(ci && *ci) ? 1 : 0;
    }
    return r.mode == 1;
}

void LayoutReader::setRecordMode(bool on) { recorder().mode = on ? 1 : 0; }

void LayoutReader::recordAskedName(const std::string& csbName, const std::string& name,
                                   const std::string& type) {
    Recorder& r = recorder();
    // Must come before the operator[] below, which creates the entry and would make the layout
    // look already listed.
    if (!r.asked.count(csbName)) r.askedOrder.push_back(csbName);
    auto& list = r.asked[csbName];
    if (name.empty()) return;
    for (const auto& e : list) {
        if (e.first == name) return;
    }
    list.emplace_back(name, type);
}

std::string LayoutReader::skeleton(const std::string& csbName) {
    std::string out = "{\n  \"root\": {\"type\": \"Layout\", \"size\": [640, 1136], \"children\": [";
    // find adds no entry for an unknown layout; with such an entry, recordAskedName would not list
    // the layout later.
    auto it = recorder().asked.find(csbName);
    bool first = true;
    if (it != recorder().asked.end()) {
        for (const auto& e : it->second) {
            out += first ? "\n" : ",\n";
            first = false;
            out += "    {\"type\": \"" + typeForSkeleton(e.second) + "\", \"name\": \"" + e.first + "\"}";
        }
    }
    out += first ? "]}\n}\n" : "\n  ]}\n}\n";
    return out;
}

std::vector<std::string> LayoutReader::recordedLayouts() { return recorder().askedOrder; }

// Clears both together and leaves the mode as it is.
void LayoutReader::clearRecorded() {
    recorder().asked.clear();
    recorder().askedOrder.clear();
}

}  // namespace ui
}  // namespace eng
