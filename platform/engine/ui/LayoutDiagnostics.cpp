/*
 * Collects layout problems in one process-wide store and sorts out those that were not announced.
 * Recording and expecting only append to two lists; the matching happens in unexpected(), so an
 * expectation may be added before or after its message. clear() empties both lists.
 */
#include "platform/engine/ui/LayoutDiagnostics.h"

#include <algorithm>

#include "platform/engine/base/Log.h"

namespace eng {
namespace ui {

namespace {
struct State {
    std::vector<std::string> messages;
    std::vector<std::string> expected;
};
State& state() {
    // Made on first use, so it exists however early a message arrives.
    static State s;
    return s;
}
}  // namespace

void LayoutDiagnostics::record(const std::string& message) {
    std::vector<std::string>& kept = state().messages;
    // The size test comes first, so a full list is not searched.
    if (kept.size() < kMaxMessages && std::find(kept.begin(), kept.end(), message) == kept.end())
        kept.push_back(message);
    // The message is an argument, not the format, because it may contain percent signs.
    log("layout: %s", message.c_str());
}

void LayoutDiagnostics::expect(const std::string& messagePart) { state().expected.push_back(messagePart); }

const std::vector<std::string>& LayoutDiagnostics::all() { return state().messages; }

std::vector<std::string> LayoutDiagnostics::unexpected() {
    std::vector<std::string> out;
    for (const std::string& m : state().messages) {
        bool ok = false;
        // A part matches anywhere in a message and is not used up, so one part can cover several
        // messages.
        for (const std::string& e : state().expected) ok = ok || m.find(e) != std::string::npos;
        if (!ok) out.push_back(m);
    }
    return out;
}

void LayoutDiagnostics::clear() {
    state().messages.clear();
    state().expected.clear();
}

}  // namespace ui
}  // namespace eng
