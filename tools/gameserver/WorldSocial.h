#pragma once

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

// The social part of a world description (its "social" object): the mails, the friends, the
// players a search finds, the friend requests, the chat lines the server keeps and the player's
// earlier customer feedback. A world without it is served the generated mail and friend lists.
namespace gs {

struct WorldReward {
    uint32_t kind = 0, id = 0, count = 0;
};

struct WorldMail {
    uint32_t id = 0, kind = 0, state = 0, icon = 0;
    uint64_t time = 0;
    std::string title, sender, body;
    std::vector<WorldReward> items;
    uint32_t gold = 0, diamonds = 0, energy = 0;
};

// A player as the friend pages show one.
struct WorldPlayer {
    uint32_t id = 0, head = 0, level = 0, figure = 0, power = 0, box = 0;
    uint64_t offline = 0;  // milliseconds since last seen
    std::string name, guild;
    bool fought = false;
};

struct WorldChatLine {
    uint32_t channel = 0, senderId = 0, head = 0, level = 0, subType = 0;
    uint64_t time = 0, link = 0;
    std::string sender, text;
};

struct WorldFeedback {
    uint32_t category = 0;
    uint64_t time = 0;
    std::string text;
    std::vector<std::string> replies;
};

struct WorldSocial {
    bool present = false;
    std::vector<WorldMail> mails;
    std::vector<WorldPlayer> friends, players, requests;
    std::vector<WorldChatLine> chat;
    std::vector<WorldFeedback> feedback;
    std::vector<WorldReward> friendBonus;
    uint32_t friendFights = 0;

    // Reads the "social" object of a description; values of the wrong type count as missing.
    void Load(const rapidjson::Value& description);
};

}  // namespace gs
