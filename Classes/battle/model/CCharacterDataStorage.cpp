// The storage of fighters. In a file of its own: inlined into the new-expression, the kept-block
// path looks to the compiler like a block from the global allocator freed by another function.
#include "Classes/battle/model/CCharacterData.h"
#include "Classes/battle/model/KeptBlocks.h"

namespace {
// Two lines of three, their helpers and a battle's spare copies.
KeptBlocks<sizeof(CCharacterData), 16> s_keptFighters;
}  // namespace

void* CCharacterData::operator new(size_t size) { return s_keptFighters.take(size); }
void CCharacterData::operator delete(void* block, size_t size) { s_keptFighters.give(block, size); }
