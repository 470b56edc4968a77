// The folder the table files are read from. The loader sets it from the data version; the table
// readers only read it, so they need nothing of the loader.
#pragma once

#include <string>

class DataRoot {
  public:
    // "" until the loader has read the version.
    static const char* get();
    static void set(const std::string& root);
};
