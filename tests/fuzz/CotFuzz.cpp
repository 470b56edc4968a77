// The composed-object template descriptors and their template text: game data names them.
//   input: the descriptor, whole
// The read must end within its bounds, give a result the descriptor could hold (or leave the
// output alone), and agree with the parser run on the same bytes as a template text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "framework/gkro/scene/cot/COTParser.h"
#include "framework/gkro/scene/cot/ComposedObjectDescriptor.h"
#include "tests/fuzz/FuzzInput.h"

using tw::GKro::ComposedObjectDescriptor;
using tw::GKro::COTError;
using tw::GKro::COTFrame;
using tw::GKro::COTParseResult;

namespace {

void CheckText(const COTParseResult& r, size_t size) {
    size_t frames = r.defaultSequence.size();
    for (const auto& s : r.sequences) frames += s.second.size();
    KRO_FUZZ_CHECK(frames <= static_cast<size_t>(tw::GKro::kCOTMaxFrames));
    auto checkDurations = [](const std::vector<COTFrame>& sequence) {
        for (const COTFrame& f : sequence) KRO_FUZZ_CHECK(f.duration >= 0);
    };
    checkDurations(r.defaultSequence);
    for (const auto& s : r.sequences) checkDurations(s.second);
    for (const auto& l : r.rectLists) {
        KRO_FUZZ_CHECK(l.second.size() % 4 == 0);
        KRO_FUZZ_CHECK(l.second.size() <= size);
    }
    for (const auto& l : r.numberLists) KRO_FUZZ_CHECK(l.second.size() <= size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    ComposedObjectDescriptor d;
    d.imageName = "untouched";
    const COTError e = tw::GKro::ReadComposedObjectDescriptor(input, &d);
    if (e != COTError::None) {
        KRO_FUZZ_CHECK(d.imageName == "untouched");
    } else {
        KRO_FUZZ_CHECK(!d.imageName.empty() && d.imageName.size() <= size);
        KRO_FUZZ_CHECK(d.imageName.find(';') == std::string::npos);
        if (d.form == ComposedObjectDescriptor::Form::Text) {
            CheckText(d.text, size);
        } else {
            KRO_FUZZ_CHECK(d.imageName.find('#') == std::string::npos);
            KRO_FUZZ_CHECK(d.frameCount >= 1 && d.frameCount <= tw::GKro::kCOTMaxFrames);
            KRO_FUZZ_CHECK(d.frameDurationMs >= 0);
        }
    }

    // The same bytes as a template text: behind an image name they must read the same way.
    tw::GKro::COTParser parser(input);
    const int parsed = parser.Parse();
    KRO_FUZZ_CHECK((parsed == 1) == (parser.Error() == COTError::None));
    if (parsed == 1) CheckText(parser.Result(), size);
    if (size + 2 <= tw::GKro::kCOTMaxTextBytes) {
        ComposedObjectDescriptor named;
        const COTError namedError = tw::GKro::ReadComposedObjectDescriptor("x;" + std::string(input), &named);
        KRO_FUZZ_CHECK(namedError == parser.Error());
        if (parsed == 1) {
            KRO_FUZZ_CHECK(named.text.columns == parser.Result().columns);
            KRO_FUZZ_CHECK(named.text.defaultSequence.size() == parser.Result().defaultSequence.size());
            KRO_FUZZ_CHECK(named.text.sequences.size() == parser.Result().sequences.size());
        }
    }
    return 0;
}
