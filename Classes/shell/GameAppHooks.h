// What the shell asks of the subsystems above it that are not built into it: the login controller,
// the campaign progress, the newbie guide, the hero roster, the activities view and a few views the
// network handler opens. Each is a plain function the owning subsystem installs at start-up; an
// empty one does nothing (and answers "none", "false" or null), so the shell runs without them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/protocol/KroLoginEvents.h"

class ChapterSectionItem;
namespace eng {
class Node;
class Scene;
}  // namespace eng
class PopBox;
namespace tw {
namespace Kro {
class KroOtherPlayerMagneticData;
class KroPlayerInfo;
class KroPvpPlayerInfo;
}  // namespace Kro
}  // namespace tw

class ItemValue;

struct GameAppHooks {
    // The login controller: whether one exists, entering the game once the staged entering is
    // over (it opens the first game scene), and what the network handler tells it.
    struct Login {
        std::function<bool()> exists;
        std::function<void(tw::Kro::KroPlayerInfo*)> onLogin;
        std::function<void(const std::vector<tw::Kro::KroServerInfo>&)> onServerList;
        std::function<void(uint16_t)> onRegisterSuc;
        // The token is a secret: hand it on, never log it.
        std::function<void(const std::string&, const void*, uint32_t)> onGameServerToken;
        std::function<void(int)> onNetCallback;
    };
    // The campaign progress model, and the campaign map's chapter kind (GameInstanceView).
    struct Campaign {
        std::function<void()> create;
        std::function<void()> destroy;
        std::function<void()> loadInstances;
        std::function<ChapterSectionItem*(uint32_t)> getInstanceSection;
        std::function<void(eng::Scene*, int)> changeInstance;
        // Opens a stage's popup from elsewhere (item sources), or says it is not open yet.
        std::function<void(uint32_t)> jumpToSection;
    };
    // The newbie guide service.
    struct Guide {
        std::function<void()> load;
        std::function<void()> destroy;
        std::function<bool(int)> isOverWithType;
        std::function<void(int step, int value)> doStep;
        // Marks a guide finished here, asks the server to finish it, and the current guide's type
        // (-1 when none runs).
        std::function<void(int)> finishWithType;
        std::function<void(int)> reqOver;
        std::function<int()> currentGuideType;
        std::function<void()> closeCurrentGuide;
    };
    // The broadcast banner's texts.
    struct Banner {
        std::function<void()> cleanTexts;
        // Moves the banner to the top of a scene that has just entered.
        std::function<void(eng::Node*)> attach;
    };
    struct Views {
        std::function<bool()> activitiesViewOpen;
        std::function<bool()> vipViewOpen;  // a VIP popup stands
        std::function<void()> showDownloadView;
        std::function<void(tw::Kro::KroPvpPlayerInfo*)> showArenaPlayerInfo;
        std::function<void(tw::Kro::KroOtherPlayerMagneticData*)> showOtherPlayerMagnetic;
        // The activity page the activities view opens on next (0 none).
        std::function<void(int)> setActivityType;

        // The battle record of a shared replay (its answer arrived), and the red bonus of a chat
        // line by its 64-bit id: each a popup of another subsystem that the chat window opens.
        std::function<void()> showReplayRecord;
        std::function<void(uint64_t)> showRedBonus;
        // The opponent line-up popup in its friend-fight mode, once a friend fight was accepted.
        std::function<void()> showFriendFight;

        // Where an item comes from, for the popup's own copy of the entry (equipment screens).
        std::function<void(ItemValue*)> showItemSource;
        // The action-card overview of these card ids (hero screens), and a guild stage's damage
        // ranking with its title (guild screens): popups the stage popup opens.
        std::function<void(const std::vector<unsigned>& cardIds)> showActionCards;
        std::function<void(int chapter, int section, const std::string& title)> showStageDamageRanking;
        // The action-card overview in two lists, each under its own header (hero screens): the live
        // lobby's deck and the record's further cards.
        std::function<void(const std::vector<unsigned>& first, const std::vector<unsigned>& second)>
            showActionCardLists;
    };

    Login login;
    Campaign campaign;
    Guide guide;
    Banner banner;
    Views views;

    // The installed hooks; assign to a member to install one, reset empties them all.
    static GameAppHooks& get();
    static void reset();

    // The calls the shell makes, each a no-op without its hook.
    static bool loginControllerExists();
    static bool guideOver(int guideType);
    static bool activitiesViewOpen();
    // Moves the broadcast banner onto a full-screen scene as it enters the stage.
    static void attachBanner(eng::Node* scene);
};
