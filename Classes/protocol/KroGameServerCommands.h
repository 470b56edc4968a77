/*
 * Generates request classes from rows: a row gives its class name, codes, typed fields and body to
 * the KRO_COMMAND macro for its field count, and gets a class whose constructor stores the fields
 * and whose WritePacket sends them. The macros have to be defined before the .def is included, and
 * the undefs at the end keep their names out of files that include this header. The friend classes
 * follow the include because their base is a generated class.
 */
#pragma once

// The request command classes, expanded from KroGameServerCommands.def (one row per class), and the
// two friend-request classes that fix their kind.

#include <cstdint>

#include "Classes/protocol/KroGameServerCommand.h"
#include "Classes/protocol/KroMessageCodes.h"
#include "Classes/protocol/KroPlayerItem.h"
#include "framework/core/StringT.h"
#include "framework/net/PacketWriter.h"

// Body writers used by the rows: one wire field each, cut to the field's width.
#define KRO_U8(v) w.WriteU8(static_cast<uint8_t>(v));
// The cast drops the high bits, so 70000 goes out as 4464 (70000 - 65536); a row whose values can
// pass 65535 needs KRO_U32.
#define KRO_U16(v) w.WriteU16(static_cast<uint16_t>(v));
#define KRO_U32(v) w.WriteU32(static_cast<uint32_t>(v));
#define KRO_U64(v) w.WriteU64(static_cast<uint64_t>(v));
// The argument is expanded twice, so it should be a plain field and not a call with side effects.
// The 16-bit length is written even when the string is empty.
#define KRO_STR(s) w.WriteString((s).c_str(), (s).Length(), tw::PacketWriter::kPrefixU16);

// Leaves the class open in its public section; the macros below add the constructor and fields,
// and KRO_COMMAND_CLASS_END has to follow to close it.
#define KRO_COMMAND_CLASS_BEGIN(C)          \
    class C : public KroGameServerCommand { \
      public:
// The parameter must stay named w, because the writers above expand to calls on w. A row with an
// empty body leaves it unused, hence maybe_unused. The semicolon after the brace ends the class,
// so rows need none.
#define KRO_COMMAND_CLASS_END(C, BODY)                                       \
    void WritePacket([[maybe_unused]] tw::PacketWriter& w) override { BODY } \
                                                                             \
  protected:                                                                 \
    ~C() override {}                                                         \
    }                                                                        \
    ;

// What a row passes after BODY lands at the top of the class, ahead of the constructor, so an enum
// declared there can serve as a parameter type. A comma outside parentheses in BODY would end that
// argument early and push the rest into this part.
#define KRO_COMMAND0(C, REQ, RES, BODY, ...) \
    KRO_COMMAND_CLASS_BEGIN(C)               \
    __VA_ARGS__                              \
    C() : KroGameServerCommand(REQ, RES) {}  \
    KRO_COMMAND_CLASS_END(C, BODY)

// The parameter gets a trailing underscore: for N1 = level the constructor takes level_ and the
// member is level. BODY therefore names the member, and a change made to it after construction is
// what gets written.
#define KRO_COMMAND1(C, REQ, RES, T1, N1, BODY, ...)                    \
    KRO_COMMAND_CLASS_BEGIN(C)                                          \
    __VA_ARGS__                                                         \
    explicit C(T1 N1##_) : KroGameServerCommand(REQ, RES), N1(N1##_) {} \
    T1 N1;                                                              \
    KRO_COMMAND_CLASS_END(C, BODY)

// Members are declared in the order of the initialiser list, which is the order C++ initialises
// them in. The wire order comes from BODY alone and can differ.
#define KRO_COMMAND2(C, REQ, RES, T1, N1, T2, N2, BODY, ...)                        \
    KRO_COMMAND_CLASS_BEGIN(C)                                                      \
    __VA_ARGS__                                                                     \
    C(T1 N1##_, T2 N2##_) : KroGameServerCommand(REQ, RES), N1(N1##_), N2(N2##_) {} \
    T1 N1;                                                                          \
    T2 N2;                                                                          \
    KRO_COMMAND_CLASS_END(C, BODY)

#define KRO_COMMAND3(C, REQ, RES, T1, N1, T2, N2, T3, N3, BODY, ...)                                     \
    KRO_COMMAND_CLASS_BEGIN(C)                                                                           \
    __VA_ARGS__                                                                                          \
    C(T1 N1##_, T2 N2##_, T3 N3##_) : KroGameServerCommand(REQ, RES), N1(N1##_), N2(N2##_), N3(N3##_) {} \
    T1 N1;                                                                                               \
    T2 N2;                                                                                               \
    T3 N3;                                                                                               \
    KRO_COMMAND_CLASS_END(C, BODY)

#define KRO_COMMAND4(C, REQ, RES, T1, N1, T2, N2, T3, N3, T4, N4, BODY, ...)            \
    KRO_COMMAND_CLASS_BEGIN(C)                                                          \
    __VA_ARGS__                                                                         \
    C(T1 N1##_, T2 N2##_, T3 N3##_, T4 N4##_)                                           \
        : KroGameServerCommand(REQ, RES), N1(N1##_), N2(N2##_), N3(N3##_), N4(N4##_) {} \
    T1 N1;                                                                              \
    T2 N2;                                                                              \
    T3 N3;                                                                              \
    T4 N4;                                                                              \
    KRO_COMMAND_CLASS_END(C, BODY)

#define KRO_COMMAND5(C, REQ, RES, T1, N1, T2, N2, T3, N3, T4, N4, T5, N5, BODY, ...)               \
    KRO_COMMAND_CLASS_BEGIN(C)                                                                     \
    __VA_ARGS__                                                                                    \
    C(T1 N1##_, T2 N2##_, T3 N3##_, T4 N4##_, T5 N5##_)                                            \
        : KroGameServerCommand(REQ, RES), N1(N1##_), N2(N2##_), N3(N3##_), N4(N4##_), N5(N5##_) {} \
    T1 N1;                                                                                         \
    T2 N2;                                                                                         \
    T3 N3;                                                                                         \
    T4 N4;                                                                                         \
    T5 N5;                                                                                         \
    KRO_COMMAND_CLASS_END(C, BODY)

namespace tw {
namespace Kro {

#include "Classes/protocol/KroGameServerCommands.def"

// The friend-request view sends one of these two; the reply parser tells them apart by `kind`.
class KroGameServerAcceptFriendCommand : public KroGameServerAcceptOrDeclineFriendCommand {
  public:
    // Fixes the second constructor argument and inherits the codes and WritePacket, so the bytes
    // match those of the base class built with the same two values.
    explicit KroGameServerAcceptFriendCommand(uint32_t playerId)
        : KroGameServerAcceptOrDeclineFriendCommand(playerId, Accept) {}

  protected:
    // Protected like the other command destructors, so a command can't live on the stack or be
    // deleted directly.
    ~KroGameServerAcceptFriendCommand() override {}
};

class KroGameServerDeclineFriendCommand : public KroGameServerAcceptOrDeclineFriendCommand {
  public:
    explicit KroGameServerDeclineFriendCommand(uint32_t playerId)
        : KroGameServerAcceptOrDeclineFriendCommand(playerId, Decline) {}

  protected:
    ~KroGameServerDeclineFriendCommand() override {}
};

}  // namespace Kro
}  // namespace tw

#undef KRO_COMMAND0
#undef KRO_COMMAND1
#undef KRO_COMMAND2
#undef KRO_COMMAND3
#undef KRO_COMMAND4
#undef KRO_COMMAND5
#undef KRO_COMMAND_CLASS_BEGIN
#undef KRO_COMMAND_CLASS_END
#undef KRO_U8
#undef KRO_U16
#undef KRO_U32
#undef KRO_U64
#undef KRO_STR
