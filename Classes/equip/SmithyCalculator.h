// The smithy's rules without a screen: the cumulative experience of a piece's grade, the
// materials chosen for it, the preview of level and gold cost, and the automatic choice.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The level steps of one equipment grade: the experience and the gold per point of each step.
struct SmithyGrade {
    unsigned maxLevel = 0;        // 0: the grade cannot be upgraded
    std::vector<uint32_t> exps;   // experience of the step from level k to k + 1
    std::vector<uint32_t> costs;  // gold per point of experience at level k
    // The grade's row of the equipment-grade table; an unknown grade gives maximum 0.
    static SmithyGrade fromTable(unsigned grade);
};

// One material of the bag as the smithy offers it.
struct SmithyMaterial {
    uint32_t itemId = 0;
    int32_t mainType = 0;
    int32_t subType = 0;
    uint32_t owned = 0;
    uint32_t exp = 0;  // experience one piece gives
};

// Pieces of one material chosen for the upgrade (one per material with a non-zero count).
struct SmithyChoice {
    uint32_t itemId = 0;
    int32_t mainType = 0;
    uint32_t count = 0;
    uint32_t exp = 0;
};

struct SmithyPreview {
    unsigned level = 0;  // the level the chosen pieces reach
    uint64_t cost = 0;   // gold the server will charge
};

class SmithyCalculator {
  public:
    // Enchant levels 0 to 5: the grade names and the cumulative table are sized for it.
    static constexpr unsigned kLevelLimit = 5;
    // Width of a step the grade does not have.
    static constexpr uint32_t kMissingStepExp = 1000;
    using Cumulative = std::array<uint64_t, kLevelLimit + 2>;

    // The grade names by enchant level; beyond the limit the last one.
    static const char* enchantGradeName(unsigned level);
    // Bag entries the smithy offers: items of sub type 3 and equipment (no fragments or heroes).
    static bool acceptsMaterial(int32_t mainType, int32_t subType);
    // Plain materials first, then the rest, each group by ascending experience per piece.
    static void sortMaterials(std::vector<SmithyMaterial>& materials);

    // Starts over on a piece at `level` with `expInLevel` into it; drops every choice.
    void select(const SmithyGrade& grade, unsigned level, uint32_t expInLevel);
    bool hasPiece() const { return m_selected; }

    unsigned maxLevel() const { return m_max; }
    unsigned startLevel() const { return m_level; }
    // C[k]: the experience from level 0 to level k.
    const Cumulative& cumulative() const { return m_cumulative; }
    // Width of the step from level k (C[k+1] - C[k]); 0 outside the table.
    uint64_t stepWidth(unsigned k) const;
    // Absolute experience of the piece as selected, and with every chosen piece fed to it.
    uint64_t startValue() const { return m_startValue; }
    uint64_t targetValue() const { return m_startValue + pool(); }
    // The level an absolute value falls in (the last level at or past the top).
    unsigned levelOfValue(uint64_t value) const;

    // One piece more or less of a material. Adding stops at the owned count and once the
    // preview reaches the maximum; false when nothing changed.
    bool add(const SmithyMaterial& material);
    bool remove(const SmithyMaterial& material);
    void clearChoices() { m_choices.clear(); }
    // Chosen count of a material (0 when none).
    uint32_t chosenCount(const SmithyMaterial& material) const;
    const std::vector<SmithyChoice>& choices() const { return m_choices; }

    // Takes pieces in the materials' order until the preview reaches the maximum level.
    // Nothing for a piece that is not upgradable. Answers the number of pieces taken.
    unsigned autoChoose(const std::vector<SmithyMaterial>& materials, bool upgradable);

    // Level and cost of the current choice. Experience past the last level is not charged.
    SmithyPreview preview() const;
    // Sum of every chosen piece's experience.
    uint64_t pool() const;

  private:
    SmithyChoice* findChoice(const SmithyMaterial& material);
    const SmithyChoice* findChoice(const SmithyMaterial& material) const;

    bool m_selected = false;
    unsigned m_max = 0;
    unsigned m_level = 0;
    uint32_t m_expInLevel = 0;
    uint64_t m_startValue = 0;
    std::vector<uint32_t> m_costs;
    Cumulative m_cumulative{};
    std::vector<SmithyChoice> m_choices;
};
