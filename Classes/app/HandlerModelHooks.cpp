#include "Classes/app/HandlerModelHooks.h"

#include "Classes/app/PlayerDatas.h"

namespace handler_model {
void setNewEmail(bool value) {
    if (PlayerDatas* player = PlayerDatas::getInstance()) player->setNewEmail(value);
}
}  // namespace handler_model
