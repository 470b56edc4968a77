/*
 * Loads guide rows and cuts each one's single text into steps at the semicolons, so that callers
 * get ready pieces by guide id.
 */
#include "Classes/data/NewhandGuideData.h"

#include <cstring>
#include <utility>

#include "Classes/data/TableReader.h"

namespace {
DataList<NewhandGuideData> s_datas;
}

void NewhandGuideData::splitSteps(TableText& text, RowVector<TableText>& steps) {
    steps.clear();
    // An upper bound for the reserve: "a;;b" counts 3 and gives a, an empty step and b; "a;"
    // counts 2 and gives one step.
    size_t parts = 1;  // the ';' found a word at a time (a guide's text runs to kilobytes)
    const char* end = text.end();
    for (const char* p = text.begin();
         (p = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(end - p)))); ++p)
        ++parts;
    steps.reserve(parts);
    TableText rest;
    while (text.find(';') != TableText::npos) {
        text.splitAt(';', rest);
        steps.push_back(std::move(text));
        text = std::move(rest);
        rest.clear();
    }
    if (!text.empty()) steps.push_back(std::move(text));
    text.clear();
}

bool NewhandGuideData::load(const std::string& name) {
    return loadList(name, s_datas, 8, [](TableReader& r, NewhandGuideData& d) {
        d.m_id = r.u32();
        TableText text;
        r.str(text);
        splitSteps(text, d.m_steps);
        // The row's second string is not kept, but must be passed over to reach the next row.
        r.skipStr();
    });
}

const DataList<NewhandGuideData>& NewhandGuideData::getDatas() { return s_datas; }

NewhandGuideData* NewhandGuideData::getData(unsigned id) {
    return findFirstRecord(s_datas, [&](const NewhandGuideData& d) { return d.m_id == id; });
}
