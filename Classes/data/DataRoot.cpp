/*
 * Keeps one process-wide root string; a pointer from get() is good only until the next set().
 */
#include "Classes/data/DataRoot.h"

namespace {
std::string s_root;
}  // namespace

const char* DataRoot::get() { return s_root.c_str(); }

void DataRoot::set(const std::string& root) { s_root = root; }
