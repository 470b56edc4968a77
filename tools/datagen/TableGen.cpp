/*
 * Converts table descriptions in JSON to little-endian binary files and back, led by the layouts
 * of the schema. For a build, buildFromDoc checks the top-level keys, writes the header and passes
 * each row to Writer, which goes from record to field to element to scalar and appends bytes.
 * Dumper walks the same layouts over a byte position and builds JSON values, so a change to the
 * format has to be made in both. Files hold no field names or types, only values in layout order.
 * Functions that can fail return false at the first problem, and the error text travels up with
 * it.
 */
#include "tools/datagen/TableGen.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/datagen/Schema.h"

namespace datagen {
namespace {

namespace fs = std::filesystem;
using rapidjson::Value;

// Descriptions may contain comments and trailing commas, which strict JSON forbids.
constexpr unsigned kParseFlags =
    rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag | rapidjson::kParseFullPrecisionFlag;

// Writes the lowest byte first, whatever the byte order of the host: 0x0102 with width 2 becomes
// 02 01. A negative number cast to uint64_t keeps its two's complement bytes, so -1 with width 4
// becomes four ff bytes.
void putLE(std::string& out, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

bool parseDoc(const std::string& json, rapidjson::Document& doc, std::string& error) {
    doc.Parse<kParseFlags>(json.data(), json.size());
    if (doc.HasParseError()) {
        std::ostringstream os;
        os << "JSON error at offset " << doc.GetErrorOffset() << ": "
           << rapidjson::GetParseError_En(doc.GetParseError());
        error = os.str();
        return false;
    }
    // Callers go straight on to FindMember, which RapidJSON allows on objects only.
    if (!doc.IsObject()) {
        error = "the description is not a JSON object";
        return false;
    }
    return true;
}

// ---- writer ----

struct Writer {
    // Refers to the caller's string and is only appended to. After a failure it still holds the
    // bytes written up to that point.
    std::string& out;
    std::string error;

    // Returns false so that a check can report and leave in one statement. The path grows on the
    // way down, giving texts such as "item.rows[2].name: expected a string".
    bool fail(const std::string& path, const std::string& what) {
        error = path + ": " + what;
        return false;
    }

    bool scalar(Kind k, const Value& v, const std::string& path) {
        if (k == Kind::Str) {
            if (!v.IsString()) return fail(path, "expected a string");
            size_t n = v.GetStringLength();
            // The length goes into a 2-byte prefix, so 65535 is the largest it can express. It
            // counts bytes rather than characters, and no terminator is written.
            if (n > 0xffff) return fail(path, "string longer than 65535 bytes");
            putLE(out, n, 2);
            out.append(v.GetString(), n);
            return true;
        }
        // A number written with a fraction or exponent is parsed as a double, so even 1.0 is
        // refused.
        if (!v.IsNumber() || v.IsDouble()) return fail(path, "expected an integer");
        // Handled apart from the other kinds because the upper half of the unsigned 64-bit range
        // does not fit the int64_t used below. Negative values are refused here.
        if (k == Kind::U64) {
            if (!v.IsUint64()) return fail(path, "expected an unsigned 64-bit integer");
            putLE(out, v.GetUint64(), 8);
            return true;
        }
        if (!v.IsInt64()) return fail(path, "integer out of range");
        int64_t x = v.GetInt64();
        int64_t lo = 0, hi = 0;
        // The unsigned kinds also take the negative values of their width. In a u8 field -1 and
        // 255 give the same byte ff, while -129 and 256 are refused. The dumper shows such a byte
        // as 255.
        switch (k) {
            case Kind::U8:
                lo = -128, hi = 0xff;
                break;
            case Kind::U16:
                lo = -32768, hi = 0xffff;
                break;
            case Kind::U32:
                lo = INT32_MIN, hi = 0xffffffffLL;
                break;
            case Kind::I32:
                lo = INT32_MIN, hi = INT32_MAX;
                break;
            default:
                return fail(path, "bad kind");
        }
        if (x < lo || x > hi) return fail(path, "integer out of range");
        putLE(out, static_cast<uint64_t>(x), kindWidth(k));
        return true;
    }

    bool element(const Field& f, const Value& v, const std::string& path) {
        if (f.kind == Kind::Struct) return record(*findStruct(f.structName), v, path);
        return scalar(f.kind, v, path);
    }

    // Writes the value of a missing field. For a struct it runs record on an empty object, where
    // every field is missing in turn, so nested structs, arrays and lists come out as zeros and
    // zero counts. An empty object has no unknown or mistyped member, so this cannot fail and
    // needs no path.
    bool zeroElement(const Field& f) {
        if (f.kind == Kind::Struct) {
            Value empty(rapidjson::kObjectType);
            return record(*findStruct(f.structName), empty, "");
        }
        if (f.kind == Kind::Str)
            putLE(out, 0, 2);
        else
            putLE(out, 0, kindWidth(f.kind));
        return true;
    }

    // A null v means that the JSON has no such member. A fixed array is written without a count, a
    // list with its count first, and anything else as a single element.
    bool field(const Field& f, const Value* v, const std::string& path) {
        if (f.fixed > 0) {
            if (!v) {
                // The file holds no length for a fixed array, so its full size has to be written
                // even when it is missing. A missing u32[13] becomes 52 zero bytes; fewer would
                // shift every field after it.
                for (int i = 0; i < f.fixed; ++i) zeroElement(f);
                return true;
            }
            if (!v->IsArray() || v->Size() != static_cast<unsigned>(f.fixed))
                return fail(path, "expected an array of " + std::to_string(f.fixed));
            for (unsigned i = 0; i < v->Size(); ++i)
                if (!element(f, (*v)[i], path + "[" + std::to_string(i) + "]")) return false;
            return true;
        }
        if (f.list) {
            const Value* items = v;
            uint64_t count = 0;
            bool explicitCount = false;
            // The object form needs "items" even if "count" is given. Without "count" it behaves
            // like a plain array.
            if (v && v->IsObject()) {
                auto c = v->FindMember("count");
                auto it = v->FindMember("items");
                if (it == v->MemberEnd() || !it->value.IsArray()) return fail(path, "expected \"items\"");
                items = &it->value;
                if (c != v->MemberEnd()) {
                    if (!c->value.IsUint64()) return fail(path + ".count", "expected a count");
                    count = c->value.GetUint64();
                    explicitCount = true;
                }
            }
            if (items && !items->IsArray()) return fail(path, "expected an array");
            if (!explicitCount) count = items ? items->Size() : 0;
            int w = kindWidth(f.countKind);
            // Refuses a count that does not fit its width: with u16, 65535 >> 16 is 0 and passes,
            // 65536 >> 16 is 1 and fails. The test for 8 bytes comes first because shifting a
            // 64-bit value by 64 is undefined.
            if (w < 8 && count >> (8 * w)) return fail(path, "list too long for its count");
            // An explicit count is written as given, while the loop below writes the items that
            // are there. A count of 5 with two items gives the number 5 followed by two elements.
            putLE(out, count, w);
            if (items)
                for (unsigned i = 0; i < items->Size(); ++i)
                    if (!element(f, (*items)[i], path + "[" + std::to_string(i) + "]")) return false;
            return true;
        }
        if (!v) return zeroElement(f);
        return element(f, *v, path);
    }

    bool record(const StructDef& def, const Value& v, const std::string& path) {
        if (!v.IsObject()) return fail(path, "expected an object of " + def.name);
        // Unknown names are looked for before anything of the record is written. Otherwise a
        // misspelt field would pass as missing and silently become zero.
        for (auto m = v.MemberBegin(); m != v.MemberEnd(); ++m) {
            std::string key(m->name.GetString(), m->name.GetStringLength());
            bool known = std::any_of(def.fields.begin(), def.fields.end(),
                                     [&](const Field& f) { return f.name == key; });
            if (!known) return fail(path, "unknown field '" + key + "' of " + def.name);
        }
        // Follows the layout, not the order of the JSON members, because position is all that
        // identifies a field in the file.
        for (const Field& f : def.fields) {
            auto m = v.FindMember(f.name.c_str());
            if (!field(f, m == v.MemberEnd() ? nullptr : &m->value, path + "." + f.name)) return false;
        }
        return true;
    }
};

// Reads an optional header number, taking def when the key is absent. A negative value, a fraction
// or one above 4294967295 is an error, and out is then left unset.
bool headerWord(const Value& doc, const char* key, uint64_t def, uint32_t& out, std::string& error) {
    auto m = doc.FindMember(key);
    if (m == doc.MemberEnd()) {
        out = static_cast<uint32_t>(def);
        return true;
    }
    if (!m->value.IsUint()) {
        error = std::string("\"") + key + "\" must be an unsigned 32-bit integer";
        return false;
    }
    out = m->value.GetUint();
    return true;
}

bool buildFromDoc(const Value& doc, std::string& bytes, std::string& file, std::string& error) {
    // After a layout error the registry is incomplete, so this has to come before any table is
    // looked up.
    if (!schemaError().empty()) {
        error = schemaError();
        return false;
    }
    auto t = doc.FindMember("table");
    if (t == doc.MemberEnd() || !t->value.IsString()) {
        error = "missing \"table\"";
        return false;
    }
    const TableDef* table = findTable(t->value.GetString());
    if (!table) {
        error = std::string("unknown table '") + t->value.GetString() + "'";
        return false;
    }
    // Refuses misspelt keys, which would otherwise fall back to their defaults unnoticed.
    // "comment" is accepted and has no effect on the output.
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        std::string key = m->name.GetString();
        if (key != "table" && key != "rows" && key != "reserved" && key != "state" && key != "count" &&
            key != "comment") {
            error = "unknown key '" + key + "'";
            return false;
        }
    }
    auto rows = doc.FindMember("rows");
    if (rows == doc.MemberEnd() || !rows->value.IsArray()) {
        error = "missing \"rows\" array";
        return false;
    }
    // The count defaults to the number of rows but may be set to something else; the loop below
    // writes the rows that are present either way.
    uint32_t reserved, state, count;
    if (!headerWord(doc, "reserved", 0, reserved, error) || !headerWord(doc, "state", 0, state, error) ||
        !headerWord(doc, "count", rows->value.Size(), count, error))
        return false;
    // Earlier contents of bytes go only once the description's own keys are checked. The header is
    // then three 4-byte words, so a table with no rows is 12 bytes long.
    bytes.clear();
    putLE(bytes, reserved, 4);
    putLE(bytes, state, 4);
    putLE(bytes, count, 4);
    Writer w{bytes, {}};
    const StructDef& row = *findStruct(table->row);
    for (unsigned i = 0; i < rows->value.Size(); ++i) {
        if (!w.record(row, rows->value[i], table->name + ".rows[" + std::to_string(i) + "]")) {
            error = w.error;
            return false;
        }
    }
    // Set only on success, so a caller gets no path for a table that failed part way.
    file = table->file;
    return true;
}

// ---- dumper ----

struct Dumper {
    const std::string& in;
    // Next unread byte. It never passes in.size(), which is what keeps the subtraction in.size() -
    // pos from wrapping round.
    size_t pos;
    // Belongs to the document being built. Strings and arrays made here live in its memory and
    // must not outlive it.
    rapidjson::Document::AllocatorType& alloc;
    std::string error;

    bool fail(const std::string& what) {
        error = what + " at byte " + std::to_string(pos);
        return false;
    }

    // Compares with the bytes that are left instead of adding to pos, and moves pos only on
    // success, so the error text names the byte where the number starts.
    bool take(int width, uint64_t& v) {
        if (in.size() - pos < static_cast<size_t>(width)) return fail("file ends");
        v = 0;
        // The cast to unsigned char comes first because plain char may be signed; a byte such as
        // ff would then spread ones over all the higher bits.
        for (int i = 0; i < width; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
        pos += width;
        return true;
    }

    bool scalar(Kind k, Value& out) {
        uint64_t v = 0;
        if (k == Kind::Str) {
            if (!take(2, v)) return false;
            // pos already stands behind the 2-byte length here, so only the text itself has to fit
            // into the rest.
            if (in.size() - pos < v) return fail("string runs past the end");
            out.SetString(in.data() + pos, static_cast<rapidjson::SizeType>(v), alloc);
            pos += v;
            return true;
        }
        if (!take(kindWidth(k), v)) return false;
        // The same four ff bytes read as -1 in an i32 field and as 4294967295 in a u32 field. The
        // writer turns either number back into the same bytes.
        if (k == Kind::I32)
            out.SetInt(static_cast<int32_t>(static_cast<uint32_t>(v)));
        else
            out.SetUint64(v);
        return true;
    }

    bool element(const Field& f, Value& out) {
        if (f.kind == Kind::Struct) return record(*findStruct(f.structName), out);
        return scalar(f.kind, out);
    }

    // Mirrors Writer::field: the same layout order, with a count read only for lists.
    bool record(const StructDef& def, Value& out) {
        out.SetObject();
        for (const Field& f : def.fields) {
            Value v;
            if (f.fixed > 0 || f.list) {
                uint64_t n = static_cast<uint64_t>(f.fixed);
                // n starts as the fixed size, and for a list it is replaced by the count from the
                // file.
                if (f.list && !take(kindWidth(f.countKind), n)) return false;
                v.SetArray();
                for (uint64_t i = 0; i < n; ++i) {
                    // Checked before each element so that a damaged count, say 4294967295, ends
                    // with a clear message as soon as the data is used up.
                    if (pos >= in.size()) return fail("list of " + f.name + " runs past the end");
                    Value e;
                    if (!element(f, e)) return false;
                    v.PushBack(e, alloc);
                }
            } else if (!element(f, v)) {
                return false;
            }
            // The name is copied into the document. AddMember, like PushBack above, moves the
            // value instead of copying it and leaves v null.
            out.AddMember(Value(f.name.c_str(), alloc), v, alloc);
        }
        return true;
    }
};

}  // namespace

bool buildTable(const std::string& json, std::string& bytes, std::string& file, std::string& error) {
    rapidjson::Document doc;
    if (!parseDoc(json, doc, error)) return false;
    return buildFromDoc(doc, bytes, file, error);
}

// For callers that choose the output path themselves; the path from the schema is dropped.
bool buildTable(const std::string& json, std::string& bytes, std::string& error) {
    std::string file;
    return buildTable(json, bytes, file, error);
}

// The inverse of buildTable. It needs the table name from the caller because the file does not
// contain it, and it sets json only when the whole file was read.
bool dumpTable(const std::string& tableName, const std::string& bytes, std::string& json,
               std::string& error) {
    const TableDef* table = findTable(tableName);
    if (!table) {
        error = "unknown table '" + tableName + "'";
        return false;
    }
    rapidjson::Document doc;
    doc.SetObject();
    auto& alloc = doc.GetAllocator();
    Dumper d{bytes, 0, alloc, {}};
    uint64_t reserved = 0, state = 0, count = 0;
    if (!d.take(4, reserved) || !d.take(4, state) || !d.take(4, count)) {
        error = "header: " + d.error;
        return false;
    }
    doc.AddMember("table", Value(table->name.c_str(), alloc), alloc);
    doc.AddMember("reserved", Value(static_cast<unsigned>(reserved)), alloc);
    doc.AddMember("state", Value(static_cast<unsigned>(state)), alloc);
    // No "count" is put into the JSON. The rows are read by that very count, so a rebuild gets the
    // same number from its default.
    Value rows(rapidjson::kArrayType);
    const StructDef& row = *findStruct(table->row);
    for (uint64_t i = 0; i < count; ++i) {
        Value r;
        if (!d.record(row, r)) {
            error = "row " + std::to_string(i) + ": " + d.error;
            return false;
        }
        rows.PushBack(r, alloc);
    }
    // The rows must use up the file exactly. Bytes left over mean that the count or the chosen
    // layout does not match the data.
    if (d.pos != bytes.size()) {
        error = std::to_string(bytes.size() - d.pos) + " bytes after the last row";
        return false;
    }
    doc.AddMember("rows", rows, alloc);
    rapidjson::StringBuffer buf;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
    w.SetIndent(' ', 2);
    w.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    doc.Accept(w);
    json.assign(buf.GetString(), buf.GetSize());
    json.push_back('\n');
    return true;
}

std::string versionBytes(uint32_t version) {
    std::string s;
    putLE(s, version, 4);
    return s;
}

// Binary mode keeps line ends and other bytes unchanged. An empty file succeeds with empty bytes,
// because copying nothing sets a fail bit on os and not on f.
bool readFile(const std::string& path, std::string& bytes) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    std::ostringstream os;
    os << f.rdbuf();
    bytes = os.str();
    return !f.bad();
}

bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
    std::error_code ec;
    fs::path p(path);
    // The result in ec is not looked at, since a folder that could not be made shows as a failed
    // open below.
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closes before the last check because buffered data may reach the disk only now, and a full
    // disk would show only then.
    if (f) f.close();
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// Takes the *.json files directly in srcDir, not those in its subfolders. It stops at the first
// error; files written before that stay in place, and `written` is not filled in.
bool buildWorld(const std::string& srcDir, const std::string& outDir, std::string& error,
                std::vector<std::string>* written) {
    std::error_code ec;
    std::vector<fs::path> sources;
    // The error_code forms do not throw. A failed step ends the loop and is reported after it.
    for (fs::directory_iterator it(srcDir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") sources.push_back(it->path());
    if (ec) {
        error = "cannot list " + srcDir + ": " + ec.message();
        return false;
    }
    // A directory is listed in no fixed order. Sorting makes the sequence of outputs, and the
    // error met first, the same on each run.
    std::sort(sources.begin(), sources.end());
    std::vector<std::string> files;
    for (const fs::path& src : sources) {
        std::string json;
        if (!readFile(src.string(), json)) {
            error = "cannot read " + src.string();
            return false;
        }
        rapidjson::Document doc;
        if (!parseDoc(json, doc, error)) {
            error = src.filename().string() + ": " + error;
            return false;
        }
        std::string bytes, file;
        // The presence of "version" decides the kind of source: such an object never reaches
        // buildFromDoc and needs no "table" or "rows".
        auto ver = doc.FindMember("version");
        if (ver != doc.MemberEnd()) {
            if (!ver->value.IsUint()) {
                error = src.filename().string() + ": \"version\" must be an unsigned 32-bit integer";
                return false;
            }
            bytes = versionBytes(ver->value.GetUint());
            file = "version.dat";
        } else if (!buildFromDoc(doc, bytes, file, error)) {
            error = src.filename().string() + ": " + error;
            return false;
        }
        // Tested before writing, so that a second description of the same table cannot overwrite
        // the file made from the first.
        if (std::find(files.begin(), files.end(), file) != files.end()) {
            error = src.filename().string() + ": a second source for " + file;
            return false;
        }
        files.push_back(file);
        if (!writeFile((fs::path(outDir) / file).string(), bytes, error)) return false;
    }
    if (written) *written = files;
    return true;
}

}  // namespace datagen
