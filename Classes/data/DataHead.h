// The three-word header every table file starts with.
#pragma once

#include <string>

#include "Classes/data/DataRecord.h"

namespace tw {
class FileStream;
}

class DataHead : public DataRecordBase {
  public:
    DataHead() = default;
    ~DataHead() override {}

    // Opens the data root + name for reading on the caller's stream and reads the header. True when
    // the file opened, all 12 bytes arrived and the state word is 0; the stream then stands on the
    // first row. The row count is kept only then.
    bool read(tw::FileStream& stream, const std::string& name);
    // The same rule over the header's 12 bytes already read.
    bool parse(const unsigned char* bytes);

    unsigned m_state = 0;
    unsigned m_count = 0;
};
