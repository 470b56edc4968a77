/*
 * Turns dialog text into a list of lines and meters out one line's text step by step. DialogTyping
 * compares a step counter with the line's length in characters; start resets both, step advances
 * the text, and touch only moves the counter, leaving the visible change to the next step.
 */
#include "Classes/battle/popups/DialogLines.h"

#include <rapidjson/document.h>

#include "Classes/data/SubString.h"

namespace {

std::string stringOf(const rapidjson::Value& v, const char* key) {
    return v.HasMember(key) && v[key].IsString() ? std::string(v[key].GetString(), v[key].GetStringLength())
                                                 : "";
}

}  // namespace

bool DialogLines::parse(const std::string& json) {
    // Cleared first, so a failed parse never leaves the previous conversation behind.
    m_lines.clear();
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("dd") || !doc["dd"].IsArray()) return false;
    for (const rapidjson::Value& entry : doc["dd"].GetArray()) {
        if (!entry.IsObject()) continue;
        DialogLine line;
        line.head = stringOf(entry, "head");
        line.name = stringOf(entry, "name");
        line.text = stringOf(entry, "cn");
        line.side = entry.HasMember("side") && entry["side"].IsInt()
                        ? static_cast<uint8_t>(entry["side"].GetInt())
                        : 0;
        m_lines.push_back(line);
    }
    return !m_lines.empty();
}

void DialogTyping::start(const std::string& text) {
    m_full = text;
    m_shown.clear();
    m_count = 0;
    m_length = SubString::getRealStringLength(text);
}

bool DialogTyping::isComplete() const { return SubString::getRealStringLength(m_shown) >= m_length; }

bool DialogTyping::step() {
    if (isComplete()) return false;
    ++m_count;
    // The count reaching the length shows the line whole (a one-character line included).
    m_shown = m_count >= m_length ? m_full : SubString::subString(m_full, 0, m_count);
    if (m_count > m_length) m_count = m_length;
    return true;
}

bool DialogTyping::touch() {
    // With 10 characters, a touch at count 3 sets the count to 8 and returns false; a second touch
    // then returns true. Lines of one or two characters can be passed at once.
    if (m_count >= m_length - 2) return true;
    m_count = m_length - 2;
    return false;
}
