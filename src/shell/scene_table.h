// The scene numbers of content/build.json that code loads directly, and the
// names the shell loads by name. The numbers are fixed: the menu, the map and
// the places' buttons load by position in the build list.
#pragma once

#include <string_view>

namespace lantern {

namespace scene {
inline constexpr int kMainMenu = 0;
inline constexpr int kLoadingSplash = 1;
inline constexpr int kLevelSelection = 2;
inline constexpr int kHouse = 3;
inline constexpr int kUpstairs = 4;
inline constexpr int kDressUp = 5;
inline constexpr int kRobotFactory = 6;
inline constexpr int kCarShowroom = 7;
inline constexpr int kGroceryStore = 8;
inline constexpr int kRocketStation = 9;

inline constexpr std::string_view kMainMenuName = "1.MainScene";
inline constexpr std::string_view kLevelSelectionName = "2.SelectionScene";
inline constexpr std::string_view kLoadingScreenName = "LoadingScene";
}  // namespace scene

}  // namespace lantern
