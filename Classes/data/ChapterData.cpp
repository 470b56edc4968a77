/*
 * Turns the chapter, trial-stage and star-condition files into four private tables and answers
 * lookups from them. Chapter and trial stages share one reader for their common fields and
 * battles; chapter stages then get their position, icon and star-condition ids. A condition's text
 * joins its own row, the format row of its type, and names from the hero or skill tables, so those
 * must be loaded before getPassDesc can name heroes or skills. Returned pointers refer to the
 * tables' own records.
 */
#include "Classes/data/ChapterData.h"

#include <cstdio>

#include "Classes/data/CCharacterDataBase.h"
#include "Classes/data/CSkill.h"
#include "Classes/data/TableReader.h"
#include "Classes/data/TextFormatter.h"

namespace {

DataList<ChapterData> s_chapters;
DataList<CChapterSection> s_trials;
DataList<SectionPassInfo> s_passInfos;
DataList<SectionPass> s_passes;

const unsigned kMinBattleBytes = 4 * 4 + 2 * 3;
// The size of a stage with empty strings and no battles: 13 values of 32 bits, the battle count
// included, and five strings at 2 bytes each, 62 bytes. Change it together with readSectionHead.
const unsigned kMinSectionBytes = 4 * 13 + 2 * 5;

void readBattles(TableReader& r, CChapterSection& s) {
    s.m_battleCount = r.count32(kMinBattleBytes);
    s.m_battles.reserve(r.reservable(s.m_battleCount));
    for (uint32_t b = 0; b < s.m_battleCount && r.ok(); ++b) {
        tw::Ref<CBattle> battle(newRecord<CBattle>());
        battle->m_id = r.u32();
        r.str(battle->m_name);
        battle->m_a = r.u32();
        r.str(battle->m_text2);
        r.str(battle->m_text3);
        battle->m_cardCount = r.u32();
        uint32_t e = r.count32(4);
        // The whole list is consumed even past four ids, so the next battle starts at the right
        // place. With 6 ids the first four are kept; with 2, entries 2 and 3 stay 0.
        for (uint32_t k = 0; k < e && r.ok(); ++k) {
            unsigned id = r.u32();
            if (k < 4) battle->m_enemies[k] = id;  // further ones are read and dropped
        }
        if (r.ok()) s.m_battles.push_back(std::move(battle));
    }
}

// The fields of a stage up to its battles; trial stages keep field 2 as their index.
void readSectionHead(TableReader& r, CChapterSection& s, bool trial) {
    s.m_id = r.u32();
    unsigned second = r.u32();
    if (trial) s.m_index = second;
    s.m_needLevel = r.u32();
    r.str(s.m_name);
    r.str(s.m_info);
    r.str(s.m_text3);
    r.str(s.m_text4);
    s.m_kind = r.u32();
    s.m_energy = r.u32();
    r.str(s.m_text5);
    r.u32();
    s.m_rewardId = r.u32();
    r.u32();
    s.m_cardGroupId = r.u32();
    s.m_b = r.u32();
    s.m_c = r.u32();
    s.m_d = r.u32();
    readBattles(r, s);
}

// The section's icon "s<n>.png" into buf (empty when it has none); the length written.
size_t sectionIcon(unsigned chapterIndex, unsigned id, unsigned j, char (&buf)[16]) {
    // Ids 1000 to 4999 get a picture for each stage, others for every third one. In chapter row 1,
    // c is 201: stage id 12 at j 3 gives s202.png and at j 4 nothing, while id 1012 at j 4 gives
    // s205.png.
    const unsigned c = 101 + 100 * chapterIndex;
    unsigned n;
    if (id >= 1000 && id < 5000)
        n = c + j;
    else if (j % 3 == 0)
        n = c + j / 3;
    else
        return 0;
    // A 32-bit number has at most 10 digits, so the 's', the digits and the extension fill at most
    // 15 of buf's 16 characters. No terminator is written: the returned length is what delimits
    // the text.
    char digits[10];
    size_t k = 0;
    do {
        digits[k++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    size_t at = 0;
    buf[at++] = 's';
    while (k) buf[at++] = digits[--k];
    for (char ch : {'.', 'p', 'n', 'g'}) buf[at++] = ch;
    return at;
}

const char* heroName(unsigned heroId) {
    CCharacterDataBase* h = CCharacterDataBase::getCharacterBase(static_cast<int>(heroId));
    return h ? h->m_name.c_str() : "";
}

}  // namespace

bool ChapterData::loadChapters(const std::string& name) {
    s_chapters.clear();
    // Rows gather in a local list and reach the table only by the swap below, so a file that fails
    // midway never leaves part of its chapters visible.
    DataList<ChapterData> chapters;
    bool good = readTableFile(name, 4 * 10 + 2 * 3, [&](TableReader& r, uint32_t n) {
        chapters.reserve(r.reservable(n));
        for (uint32_t row = 0; row < n && r.ok(); ++row) {
            tw::Ref<ChapterData> ch(newRecord<ChapterData>());
            ch->m_id = r.u32();
            r.str(ch->m_name);
            r.str(ch->m_text2);
            ch->m_a = r.u32();
            r.str(ch->m_text3);
            r.u32();
            // Set before the stages are read, because their icon names are computed from it.
            ch->m_index = row;
            for (int list = 0; list < ListCount && r.ok(); ++list) {
                uint32_t count = r.count32(kMinSectionBytes);
                if (list == NormalList) ch->m_sectionCount = count;
                ch->m_sections[list].reserve(r.reservable(count));
                for (uint32_t j = 0; j < count && r.ok(); ++j) {
                    tw::Ref<CChapterSection> s(newRecord<CChapterSection>());
                    s->m_chapterId = ch->m_id;
                    readSectionHead(r, *s, false);
                    s->m_index = j;
                    char icon[16];
                    r.placeText(s->m_icon, icon, sectionIcon(ch->m_index, s->m_id, j, icon));
                    uint32_t k = r.count32(4);
                    s->m_passIds.reserve(r.reservable(k));
                    for (uint32_t p = 0; p < k && r.ok(); ++p) s->m_passIds.push_back(r.u32());
                    s->m_sourceMark = CChapterSection::SourceChapter;
                    if (r.ok()) ch->m_sections[list].push_back(std::move(s));
                }
            }
            r.u32s(ch->m_group1);
            r.u32s(ch->m_group2);
            if (r.ok()) chapters.push_back(std::move(ch));
        }
    });
    if (!good) return false;  // stays empty
    s_chapters.swap(chapters);
    return true;
}

bool ChapterData::loadTrialSection(const std::string& name) {
    return loadList(name, s_trials, kMinSectionBytes, [](TableReader& r, CChapterSection& s) {
        readSectionHead(r, s, true);
        s.m_sourceMark = CChapterSection::SourceTrial;
    });
}

bool ChapterData::loadPassConditionsInfo(const std::string& name) {
    return loadList(name, s_passInfos, 6, [](TableReader& r, SectionPassInfo& p) {
        p.m_type = r.u32();
        r.str(p.m_format);
    });
}

bool ChapterData::loadPassConditionsData(const std::string& name) {
    return loadList(name, s_passes, 16, [](TableReader& r, SectionPass& p) {
        p.m_id = r.u32();
        p.m_type = r.u32();
        p.m_param1 = r.u32();
        p.m_param2 = r.u32();
    });
}

DataList<ChapterData> ChapterData::getChapters() { return s_chapters; }

ChapterData* ChapterData::getChapter(int id) {
    return findFirstRecord(s_chapters,
                           [&](const ChapterData& c) { return c.m_id == static_cast<unsigned>(id); });
}

CChapterSection* ChapterData::getSection(int id) {
    // Trial stages are not searched here. If two stages share an id, the first met hides the
    // other.
    for (const tw::Ref<ChapterData>& c : s_chapters)
        for (const RowList<CChapterSection>& list : c->m_sections)
            if (CChapterSection* s = findFirstRecord(
                    list, [&](const CChapterSection& x) { return x.m_id == static_cast<unsigned>(id); }))
                return s;
    return nullptr;
}

CChapterSection* ChapterData::getTrialSection(unsigned id) {
    return findFirstRecord(s_trials, [&](const CChapterSection& s) { return s.m_id == id; });
}

const DataList<CChapterSection>& ChapterData::getTrialSections() { return s_trials; }

SectionPass* ChapterData::getPassData(unsigned id) {
    return findFirstRecord(s_passes, [&](const SectionPass& p) { return p.m_id == id; });
}

SectionPassInfo* ChapterData::getPassInfo(unsigned type) {
    return findFirstRecord(s_passInfos, [&](const SectionPassInfo& p) { return p.m_type == type; });
}

std::string ChapterData::getPassDesc(unsigned id) {
    SectionPass* pass = getPassData(id);
    if (!pass) return std::string();
    SectionPassInfo* info = getPassInfo(pass->m_type);
    if (!info) return std::string();
    // The format comes from a downloadable table: it only ever sees the arguments its type gives.
    std::vector<TextFormatter::Arg> args;
    // Types 8 to 11 give a skill name and a number: param1 7 and param2 2 pass skill 7's name and
    // 2. An unknown hero or skill becomes an empty string, and a type with no case, such as 16,
    // passes no arguments.
    switch (pass->m_type) {
        case 0:
            args = {heroName(pass->m_param1), heroName(pass->m_param2)};
            break;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 12:
        case 13:
        case 14:
        case 15:
        case 17:
        case 20:
            args = {static_cast<int>(pass->m_param1)};
            break;
        case 8:
        case 9:
        case 10:
        case 11: {
            CSkill* skill = CSkill::getSkill(static_cast<int>(pass->m_param1));
            args = {skill ? skill->m_name : std::string(), static_cast<int>(pass->m_param2)};
            break;
        }
        case 19:
            args = {heroName(pass->m_param1)};
            break;
        default:
            break;
    }
    return TextFormatter::format(info->m_format, args);
}

unsigned ChapterData::getInstanceTypeById(unsigned id) {
    // The middle band is the same id range sectionIcon tests for; m_kind is read from the file
    // separately and is not checked against these bands.
    if (id < 1000) return 0;
    if (id < 5000) return 1;
    return 2;
}
