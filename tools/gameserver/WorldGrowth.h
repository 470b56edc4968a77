#pragma once

#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <vector>

// What hero and equipment growth takes (the world's "growth" object, copied from the sample
// tables): the merge of equipment fragments, the star table, the six pieces of each grade and the
// gold of a skill level. A world without the block refuses merges, grade-ups and star-ups.
namespace gs {

struct WorldFragmentRule {
    uint32_t id = 0, target = 0, pieces = 0, gold = 0;
};

// What summons a hero from its fragments (by the hero's id, which is its fragments' id too).
struct WorldHeroFragmentRule {
    uint32_t heroId = 0, startStar = 0, pieces = 0, gold = 0;
};

struct WorldStarStep {
    uint32_t fragments = 0, gold = 0;  // what raises a hero from this star to the next
};

struct WorldGrowth {
    static constexpr size_t kSlots = 6, kSkills = 4;
    bool present = false;
    std::vector<WorldFragmentRule> equipFragments;
    std::vector<WorldStarStep> stars;                          // by stored star
    std::vector<std::array<uint32_t, kSlots>> gradeEquipment;  // by grade
    // A skill's next level costs its current level times the skill's rate, up to the top level.
    std::array<uint32_t, kSkills> skillGoldPerLevel{};
    uint32_t skillTopLevel = 0;
    std::vector<WorldHeroFragmentRule> heroFragments;

    void Load(const rapidjson::Value& world);
    const WorldFragmentRule* EquipFragment(uint32_t id) const;
    const WorldStarStep* Star(uint32_t star) const;
    const WorldHeroFragmentRule* HeroFragment(uint32_t heroId) const;
    // The gold of raising a skill from `level` by `levels`, in 64 bits; false past the table.
    bool SkillCost(uint32_t skill, uint32_t level, uint32_t levels, uint64_t* gold) const;
};

}  // namespace gs
