/*
 * Loads the optional "growth" block, which holds the rules and prices for fragments, stars, grade
 * equipment and skills, and answers lookups on it. Load starts from an empty state and fills the
 * tables from the JSON, after which the const methods only read them. Some tables are searched by
 * id while others are indexed by position, and this decides how a damaged entry is treated.
 * Pointers returned by the lookups lead into the tables and stay valid only until the next Load.
 */
#include "tools/gameserver/WorldGrowth.h"

namespace gs {

namespace {

uint32_t Num(const rapidjson::Value& o, const char* key) {
    auto it = o.FindMember(key);
    return it != o.MemberEnd() && it->value.IsUint() ? it->value.GetUint() : 0;
}

template <class F>
void ForEach(const rapidjson::Value& o, const char* key, F f) {
    // A missing key or a value that is not an array simply means no calls to f, so optional tables
    // need no check by the caller.
    auto it = o.FindMember(key);
    if (it == o.MemberEnd() || !it->value.IsArray()) return;
    for (const auto& v : it->value.GetArray()) f(v);
}

// A fixed-size row of numbers; false unless the value is an array of exactly that many.
template <size_t N>
bool Row(const rapidjson::Value& v, std::array<uint32_t, N>* out) {
    if (!v.IsArray() || v.Size() != N) return false;
    for (rapidjson::SizeType i = 0; i < N; ++i) {
        // Numbers are stored as they are checked, so a failure midway leaves the output partly
        // written. Callers must discard it then.
        if (!v[i].IsUint()) return false;
        (*out)[i] = v[i].GetUint();
    }
    return true;
}

}  // namespace

void WorldGrowth::Load(const rapidjson::Value& world) {
    *this = WorldGrowth();
    auto g = world.FindMember("growth");
    // Without the block the reset state remains, with present left at its default.
    if (g == world.MemberEnd() || !g->value.IsObject()) return;
    const rapidjson::Value& o = g->value;
    present = true;
    ForEach(o, "equipFragments", [&](const rapidjson::Value& v) {
        if (v.IsObject())
            equipFragments.push_back({Num(v, "id"), Num(v, "equipId"), Num(v, "pieces"), Num(v, "gold")});
    });
    ForEach(o, "stars", [&](const rapidjson::Value& v) {
        if (v.IsObject()) stars.push_back({Num(v, "fragments"), Num(v, "gold")});
    });
    // A damaged row ends the table there: the grades and levels after it would be misnumbered.
    bool whole = true;
    ForEach(o, "gradeEquipment", [&](const rapidjson::Value& v) {
        std::array<uint32_t, kSlots> row{};
        // Once one row fails, whole stays false and later rows are not even read. If the third row
        // is bad, the table keeps rows 0 and 1.
        whole = whole && Row(v, &row);
        if (whole) gradeEquipment.push_back(row);
    });
    auto rates = o.FindMember("skillGoldPerLevel");
    // Clears rates that a failed Row may have half filled. They then are all 0, which makes the
    // computed skill cost 0.
    if (rates != o.MemberEnd() && !Row(rates->value, &skillGoldPerLevel)) skillGoldPerLevel = {};
    // A missing top level reads as 0, and SkillCost then refuses any raise.
    skillTopLevel = Num(o, "skillTopLevel");
    ForEach(o, "heroFragments", [&](const rapidjson::Value& v) {
        if (v.IsObject())
            heroFragments.push_back(
                {Num(v, "heroId"), Num(v, "startStar"), Num(v, "pieces"), Num(v, "gold")});
    });
}

// The first entry with the id wins, and null means that no rule exists for it.
const WorldFragmentRule* WorldGrowth::EquipFragment(uint32_t id) const {
    for (const WorldFragmentRule& f : equipFragments)
        if (f.id == id) return &f;
    return nullptr;
}

const WorldHeroFragmentRule* WorldGrowth::HeroFragment(uint32_t heroId) const {
    for (const WorldHeroFragmentRule& f : heroFragments)
        if (f.heroId == heroId) return &f;
    return nullptr;
}

// The star number itself is the index, counted from 0, so a star at or past the table's end has no
// step and gives null.
const WorldStarStep* WorldGrowth::Star(uint32_t star) const {
    return star < stars.size() ? &stars[star] : nullptr;
}

// Each step costs the level it starts from times the skill's rate. Raising from level 3 by 2 at a
// rate of 100 costs 300 + 400 = 700 and needs a top level of at least 5. On refusal gold is left
// unchanged.
bool WorldGrowth::SkillCost(uint32_t skill, uint32_t level, uint32_t levels, uint64_t* gold) const {
    // The sum is made in 64 bits, so a huge number of levels cannot wrap round and slip under the
    // top level.
    if (skill >= kSkills || uint64_t{level} + levels > skillTopLevel) return false;
    uint64_t sum = 0;
    for (uint64_t l = level; l < uint64_t{level} + levels; ++l) sum += l * skillGoldPerLevel[skill];
    *gold = sum;
    return true;
}

}  // namespace gs
