// The developer's override file "debugUrl.json" ({"url": "host:port", "channel": "...",
// "frameTable": "<32 hex digits>", "channelPassword": "<digits>"}), found along the engine's search paths.
// The network handler reads it once at start-up.
#pragma once

#include <string>

struct DebugUrl {
    // The file exists (turns on the start screen's login-server switch even when it is empty or
    // broken).
    bool present = false;
    // The string values of "url", "channel" and "frameTable"; empty when absent, not strings, or
    // the file does not parse as a JSON object.
    std::string url;
    std::string channel;
    // The frame scrambler's table as 32 hex digits, for servers that use another one than the
    // built-in; checked by its user.
    std::string frameTable;
    // The channel accounts' game password, for servers set up with another one than the built-in;
    // checked by its user.
    std::string channelPassword;

    // The override login server: the url when it is at least 5 bytes long, else "".
    std::string loginServer() const { return url.size() >= 5 ? url : std::string(); }
};

// Reads the override file; a missing, empty, unreadable or malformed file gives what it could
// (see DebugUrl). Never asserts on the document's shape.
DebugUrl readDebugUrl(const char* fileName = "debugUrl.json");
