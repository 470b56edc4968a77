// kro-headless: the game's headless client. For now it proves the build and
// the framework core; it grows into the scripted client as subsystems land.
#include <cstdio>

#include "framework/core/Version.h"

int main() {
    std::printf("%s\n", tw::FrameworkVersion());
    return 0;
}
