// The stage background named by a battle record.
#pragma once

#include <string>

// The stage background a name stands for: its number when the name is only digits (a name from a
// server record is trusted for nothing else) and the background image exists; 0 otherwise.
int backgroundFromName(const std::string& name);
