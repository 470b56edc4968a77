#include "Classes/data/NewhandGuideData.h"

#include <algorithm>

#include "Classes/data/TableReader.h"

namespace {
DataList<NewhandGuideData> s_datas;
}

std::vector<std::string> NewhandGuideData::splitSteps(const std::string& text) {
    std::vector<std::string> steps;
    steps.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), ';')) + 1);
    size_t start = 0;
    for (size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1)
        steps.emplace_back(text, start, semi - start);
    if (start < text.size()) steps.emplace_back(text, start, std::string::npos);
    return steps;
}

bool NewhandGuideData::load(const std::string& name) {
    return loadList(name, s_datas, 8, [](TableReader& r, NewhandGuideData& d) {
        d.m_id = r.u32();
        d.m_steps = splitSteps(r.str());
        r.skipStr();
    });
}

const DataList<NewhandGuideData>& NewhandGuideData::getDatas() { return s_datas; }

NewhandGuideData* NewhandGuideData::getData(unsigned id) {
    return findFirstRecord(s_datas, [&](const NewhandGuideData& d) { return d.m_id == id; });
}
