#include "Classes/battle/controller/FighterMovement.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "Classes/data/TextTables.h"

namespace {

// Every name given a number, in number order; the list's names first. Names stay where they are
// once added (a deque grows without moving them), so a thread may keep a pointer to one.
struct Registry {
    std::mutex lock;
    std::deque<std::string> names;
    std::unordered_map<std::string_view, FighterMovement> numbers;  // views of `names`
    Registry() {
        for (const char* name : g_strAnimationNames) add(name);
    }
    FighterMovement add(std::string_view name) {
        names.emplace_back(name);
        const auto number = static_cast<FighterMovement>(names.size() - 1);
        // A name listed twice keeps its first number.
        numbers.emplace(names.back(), number);
        return number;
    }
};

Registry& registry() {
    static Registry r;
    return r;
}

// A name's first eight bytes as one number that tells apart any two names of one length up to
// eight bytes: a few whole loads, none past the name's end, whatever its length.
uint64_t headOf(std::string_view name) {
    const char* p = name.data();
    const size_t n = name.size();
    uint32_t lo = 0, hi = 0;
    if (n >= 8) {
        uint64_t head;
        std::memcpy(&head, p, sizeof head);
        return head;
    }
    if (n >= 4) {
        // Two loads that overlap: bytes 0-3 and n-4 to n-1 cover all of them.
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + n - 4, 4);
    } else if (n > 0) {
        lo = static_cast<unsigned char>(p[0]) |
             static_cast<uint32_t>(static_cast<unsigned char>(p[n / 2])) << 8 |
             static_cast<uint32_t>(static_cast<unsigned char>(p[n - 1])) << 16;
    }
    return static_cast<uint64_t>(hi) << 32 | lo;
}

// A few names are asked for again and again (a card's movement at each play): each thread keeps
// the last answers by length and head, the rest of a longer name compared.
struct Answer {
    uint64_t head = 0;
    size_t size = ~size_t{0};  // no name
    const std::string* name = nullptr;
    FighterMovement number = MoveNormal;
};
constexpr unsigned kAnswerBits = 6;
constexpr size_t kAnswers = size_t{1} << kAnswerBits;

// A name longer than its head, or one this thread has not asked for lately (from the registry,
// kept as the slot's answer). Out of the quick path, which then saves no registers.
__attribute__((noinline)) FighterMovement lookUp(std::string_view name, uint64_t head, Answer& answer) {
    const size_t n = name.size();
    if (answer.size == n && answer.head == head &&
        std::memcmp(answer.name->data() + sizeof head, name.data() + sizeof head, n - sizeof head) == 0)
        return answer.number;
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    auto found = r.numbers.find(name);
    const FighterMovement number = found != r.numbers.end() ? found->second : r.add(name);
    answer = Answer{head, name.size(), &r.names[static_cast<size_t>(number)], number};
    return number;
}

}  // namespace

FighterMovement movementCode(std::string_view name) {
    thread_local Answer answers[kAnswers];
    const uint64_t head = headOf(name);
    const size_t n = name.size();
    Answer& answer = answers[((head ^ n) * 0x9E3779B97F4A7C15ull) >> (64 - kAnswerBits)];
    if (answer.size == n && answer.head == head && n <= sizeof head) return answer.number;
    return lookUp(name, head, answer);
}

const std::string& movementName(FighterMovement movement) {
    static const std::string none;
    Registry& r = registry();
    std::lock_guard<std::mutex> hold(r.lock);
    return movement >= 0 && static_cast<size_t>(movement) < r.names.size()
               ? r.names[static_cast<size_t>(movement)]
               : none;
}

bool isInjuryMovement(FighterMovement movement) {
    if (movement >= MoveInjury1 && movement <= MoveInjury9) return true;
    if (movement < kro::kAnimationNamesCount) return false;
    const std::string& name = movementName(movement);
    return name.compare(0, 6, "injury") == 0;
}
