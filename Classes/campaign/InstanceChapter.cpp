/*
 * Makes the reference-counted progress objects and finds a stage by id; both create functions
 * return autoreleased objects, so a caller that keeps one must retain it.
 */
#include "Classes/campaign/InstanceChapter.h"

#include "Classes/data/ChapterData.h"
#include "Classes/data/Tools.h"

ChapterSectionItem* ChapterSectionItem::create(const CChapterSection* section) {
    auto* item = new ChapterSectionItem();
    item->m_section = section;
    item->autorelease();
    return item;
}

// A null row gives id 0. The name counts from 1: position 0 becomes "chapter_01".
InstanceChapter* InstanceChapter::create(const ChapterData* row, int position) {
    auto* chapter = new InstanceChapter();
    chapter->m_row = row;
    chapter->m_id = row ? row->m_id : 0;
    chapter->m_name = Tools::getFormatString("chapter_%02d", position + 1);
    chapter->autorelease();
    return chapter;
}

ChapterSectionItem* InstanceChapter::getChapterSection(unsigned sectionId) const {
    for (ChapterSectionItem* item : m_sections) {
        if (item->m_section && item->m_section->m_id == sectionId) return item;
    }
    return nullptr;
}
