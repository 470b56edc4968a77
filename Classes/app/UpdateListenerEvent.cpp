/*
 * Maps update codes to their member names and builds the chat message event.
 */
#include "Classes/app/UpdateListenerEvent.h"

#include "Classes/app/ChatMessages.h"

const char* getUpdateCodeName(int32_t code) {
    // Each entry of the .def list expands to one case, so two entries sharing a value would not
    // compile.
    switch (code) {
#define UPDATE_CODE(member, value, meaning) \
    case value:                             \
        return #member;
#include "Classes/app/UpdateListenerEventTypes.def"
        default:
            return "";
    }
}

UpdateTypeRecvChatMessageValue::UpdateTypeRecvChatMessageValue(ChatMessageData* message_)
    : UpdateListenerEvent(kUpdateRecvChatMessage), message(message_) {}

UpdateTypeRecvChatMessageValue::~UpdateTypeRecvChatMessageValue() {}
