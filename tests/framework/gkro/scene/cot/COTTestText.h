#pragma once

// Writes a parse result as the fields that differ from the defaults, in one short line, so that a
// table of texts can say what each must give:
//   columns=4 size=64,64 refp=0.5,1 nq loop=0 seq=[0@100,1@0.1] fs.hit=[3@50] v.a=[1.5] v4.b=[10%,0,1,2]

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "framework/gkro/scene/cot/COTParseResult.h"

namespace tw {
namespace GKro {

// Failures print by name in test messages.
inline void PrintTo(COTError error, std::ostream* os) { *os << COTErrorName(error); }

inline std::string COTNumber(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", static_cast<double>(v));
    return b;
}

inline std::string COTFrames(const std::vector<COTFrame>& frames) {
    std::string out = "[";
    for (const COTFrame& f : frames)
        out += (out.size() > 1 ? "," : "") + std::to_string(f.index) + "@" + COTNumber(f.duration);
    return out + "]";
}

inline std::string DescribeCOT(const COTParseResult& r) {
    const COTParseResult d;
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
    if (r.columns != d.columns) add("columns=" + std::to_string(r.columns));
    if (r.rows != d.rows) add("rows=" + std::to_string(r.rows));
    if (r.sizeWidth != d.sizeWidth || r.sizeHeight != d.sizeHeight)
        add("size=" + COTNumber(r.sizeWidth) + "," + COTNumber(r.sizeHeight));
    if (r.scaleX != d.scaleX || r.scaleY != d.scaleY)
        add("scale=" + COTNumber(r.scaleX) + "," + COTNumber(r.scaleY));
    if (r.anchorX != d.anchorX || r.anchorY != d.anchorY || !r.anchorIsProportional)
        add((r.anchorIsProportional ? "refp=" : "ref=") + COTNumber(r.anchorX) + "," + COTNumber(r.anchorY));
    if (r.nearestFiltering) add("nq");
    if (r.loopCount != d.loopCount) add("loop=" + std::to_string(r.loopCount));
    if (!r.defaultSequence.empty()) add("seq=" + COTFrames(r.defaultSequence));
    for (const auto& s : r.sequences) add("fs." + s.first + "=" + COTFrames(s.second));
    for (const auto& l : r.numberLists) {
        std::string list;
        for (float v : l.second) list += (list.empty() ? "" : ",") + COTNumber(v);
        add("v." + l.first + "=[" + list + "]");
    }
    for (const auto& l : r.rectLists) {
        std::string list;
        for (const ValueORProportion& v : l.second)
            list += (list.empty() ? "" : ",") + COTNumber(v.value) + (v.proportion ? "%" : "");
        add("v4." + l.first + "=[" + list + "]");
    }
    return out;
}

}  // namespace GKro
}  // namespace tw
