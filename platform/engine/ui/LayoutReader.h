#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Node;

namespace ui {

class ActionTimeline;

// Builds a layout by its ".csb" name from our JSON description of it: "<name>.json" found through
// the file utilities' search paths, or a description registered in memory. The format is in
// LAYOUT.md. A description that is missing or malformed gives null and an error naming the file
// (also recorded as a diagnostic). In record mode (ENG_LAYOUT_RECORD=1, never when CI is set) a
// missing description gives an empty layout, and the names the screen asks of it are kept for
// skeleton().
class LayoutReader {
  public:
    static Node* createNode(const std::string& csbName);
    static Node* createNode(const std::string& csbName, std::string* error);
    // The layout's timeline (its named animations); null when the description does not load.
    static ActionTimeline* createTimeline(const std::string& csbName);
    // Builds from the text as if it were the description of csbName.
    static Node* createNodeFromString(const std::string& csbName, const std::string& json,
                                      std::string* error);

    // Loads the description strictly and frees what it built: also a file or sprite frame the
    // package lacks is an error (a device would show the widget without it), as is a timeline that
    // does not load. Records no diagnostic; true when the description is sound.
    static bool checkDescription(const std::string& csbName, std::string* error);

    // The game's own class for a type of the descriptions: every node of that type is made by the
    // factory (an autoreleased node of the type's class or a subclass, e.g. a button with the
    // game's press feedback). An empty factory restores the engine's class; false for a type the
    // descriptions do not have.
    static bool setNodeFactory(const std::string& type, std::function<Node*()> factory);

    // Descriptions kept in memory win over files.
    static void registerDescription(const std::string& csbName, const std::string& json);
    static void clearRegisteredDescriptions();
    static std::string descriptionFileName(const std::string& csbName) { return csbName + ".json"; }

    static bool isRecordMode();
    static void setRecordMode(bool on);
    static void recordAskedName(const std::string& csbName, const std::string& name, const std::string& type);
    // A description listing the names asked of the layout (in the order first asked), for a new
    // screen to start from.
    static std::string skeleton(const std::string& csbName);
    static std::vector<std::string> recordedLayouts();
    static void clearRecorded();
};

}  // namespace ui
}  // namespace eng
