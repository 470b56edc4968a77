/*
 * Pairs each text array with a count constant that is also the bound in its extern declaration, so
 * a loop or index check written against the constant agrees with the declared size. A definition
 * that sees this header must use the same bound or it does not compile. A list with too many texts
 * does not compile either, but one with too few does, and its last entries are null pointers.
 * Change a count and its list together.
 */
#pragma once

// Texts compiled into the program, read by index by the battle, the views and the network handler.
// Constant for the whole run; a reader stays below the array's count (the arrays do not check).
// Printf placeholders are filled by the readers with the C library's rules.

namespace kro {

// Counts, not last indices: with 16 entries the valid indices are 0 to 15.
constexpr int kIconIdsCount = 16;
constexpr int kAnimationNamesCount = 40;
constexpr int kMessagesCount = 52;
constexpr int kGuildMessagesCount = 11;
constexpr int kGuildPostsCount = 3;
constexpr int kShopTitlesCount = 5;
constexpr int kAttributeFormatsCount = 13;
constexpr int kFriendMessagesCount = 2;
constexpr int kFriendEditLabelsCount = 2;
// The time helpers of Tools use fixed positions up to index 7, so this count cannot drop below 8
// without changing them.
constexpr int kOnlineTimeLabelsCount = 8;
constexpr int kBagTabsCount = 4;
constexpr int kHeroFragmentLabelsCount = 2;
constexpr int kMailLabelsCount = 3;
constexpr int kEnchantGradesCount = 6;
constexpr int kQualityColoursCount = 5;
constexpr int kStoreNamesCount = 7;
constexpr int kNameFirstPartsCount = 659;
constexpr int kNameSecondPartsCount = 333;
constexpr int kGuildJoinModesCount = 2;
constexpr int kTaskQuestionsCount = 2;
constexpr int kAuctionSharesCount = 2;
constexpr int kRedBonusKindsCount = 2;
constexpr int kRedBonusTextsCount = 6;
constexpr int kAttributeIconsCount = 4;
constexpr int kFightStyleMottosCount = 4;
constexpr int kShopKeeperLinesCount = 8;

}  // namespace kro

// The extern is needed because a const array at namespace scope otherwise has internal linkage,
// and its definition would not be visible to other source files.
extern const char* const g_strIconIds[kro::kIconIdsCount];
extern const char* const g_strAnimationNames[kro::kAnimationNamesCount];
extern const char* const g_strMessages[kro::kMessagesCount];
extern const char* const g_strGuildMessages[kro::kGuildMessagesCount];
extern const char* const g_strGuildPosts[kro::kGuildPostsCount];
extern const char* const g_strShopTitles[kro::kShopTitlesCount];
extern const char* const g_strAttributeFormats[kro::kAttributeFormatsCount];
extern const char* const g_strFriendMessages[kro::kFriendMessagesCount];
extern const char* const g_strFriendEditLabels[kro::kFriendEditLabelsCount];
// The order is part of the meaning: Tools::getDateString takes entries 0 to 4, getCostTimeString 5
// and 6, and getTimeDownString 7. Entries 2, 3, 4 and 7 are used as formats with one int argument,
// so their placeholder must fit an int.
extern const char* const g_strOnlineTimeLabels[kro::kOnlineTimeLabelsCount];
extern const char* const g_strBagTabs[kro::kBagTabsCount];
extern const char* const g_strHeroFragmentLabels[kro::kHeroFragmentLabelsCount];
extern const char* const g_strMailLabels[kro::kMailLabelsCount];
extern const char* const g_strEnchantGrades[kro::kEnchantGradesCount];
extern const char* const g_strQualityColours[kro::kQualityColoursCount];
extern const char* const g_strStoreNames[kro::kStoreNamesCount];
extern const char* const g_strNameFirstParts[kro::kNameFirstPartsCount];
extern const char* const g_strNameSecondParts[kro::kNameSecondPartsCount];
extern const char* const g_strGuildJoinModes[kro::kGuildJoinModesCount];
extern const char* const g_strTaskQuestions[kro::kTaskQuestionsCount];
extern const char* const g_strAuctionShares[kro::kAuctionSharesCount];
extern const char* const g_strRedBonusKinds[kro::kRedBonusKindsCount];
extern const char* const g_strRedBonusTexts[kro::kRedBonusTextsCount];
extern const char* const g_strAttributeIcons[kro::kAttributeIconsCount];
extern const char* const g_strFightStyleMottos[kro::kFightStyleMottosCount];
extern const char* const g_strShopKeeperLines[kro::kShopKeeperLinesCount];
