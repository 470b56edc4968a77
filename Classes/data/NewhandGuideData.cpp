#include "Classes/data/NewhandGuideData.h"

#include <algorithm>
#include <utility>

#include "Classes/data/TableReader.h"

namespace {
DataList<NewhandGuideData> s_datas;
}

void NewhandGuideData::splitSteps(TableText& text, RowVector<TableText>& steps) {
    steps.clear();
    steps.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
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
        r.skipStr();
    });
}

const DataList<NewhandGuideData>& NewhandGuideData::getDatas() { return s_datas; }

NewhandGuideData* NewhandGuideData::getData(unsigned id) {
    return findFirstRecord(s_datas, [&](const NewhandGuideData& d) { return d.m_id == id; });
}
