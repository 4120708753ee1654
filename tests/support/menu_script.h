#pragma once
// Script lines that bring a headless game to its menu, shared by the scenario tests.
#include <string>
#include <vector>

// Waits (10 s at most) for the menu of a fresh start: GStat OnMenu, the "Menu" screen.
inline constexpr const char* kMenu =
    R"({"until": {"GStat": "OnMenu", "screens": ["Menu"]}, "timeout": 10})";
// The menu of the repository's first stage, "Level_01_O".
inline constexpr const char* kMenuOverFirstStage =
    R"({"until": {"GStat": "OnMenu", "screens": ["Menu"], "stage": "Level_01_O"}, "timeout": 10})";

// Lines that reach the menu over stage `index` (0-based) of `chapter`: the menu of a
// fresh start over its first stage, then each stage finished by MapFinish.
std::string menuAt(const std::vector<std::string>& chapter, int index);

// From the chapter-complete chest to the next menu as a player goes: open the free
// chest, close its interstitial, decline the video chest, close the board's
// interstitial, wait for the board's start button and press it.
inline constexpr const char* kChestThroughBoard = R"({"click": "Open"}
{"until": {"chest": {"NoThanke": true}}, "timeout": 5}
{"click": "AdInterClose"}
{"click": "NoThanke"}
{"until": {"screens": ["TaskScreen"]}, "timeout": 3}
{"wait": 1}
{"click": "AdInterClose"}
{"until": {"board": {"start": true}}, "timeout": 6}
{"click": "TaskScreen/Btn_Start"}
)";

// From the menu over the first stage to the first chapter's chest: each of its four
// stages finished by MapFinish.
inline constexpr const char* kFirstChapterToItsChest = R"({"call": "MapCreatManager.MapFinish"}
{"until": {"stage": "Level_02_O"}, "timeout": 5}
{"call": "MapCreatManager.MapFinish"}
{"until": {"stage": "Level_03_S"}, "timeout": 5}
{"call": "MapCreatManager.MapFinish"}
{"until": {"stage": "Level_04_O"}, "timeout": 5}
{"call": "MapCreatManager.MapFinish"}
{"until": {"GStat": "OnCompate", "screens": ["CompateScreen"]}, "timeout": 5}
)";
// Waits for the menu of the second chapter's first stage, "Level_05_O".
inline constexpr const char* kMenuOverSecondChapter =
    R"({"until": {"GStat": "OnMenu", "stage": "Level_05_O"}, "timeout": 5})";

// From a fresh start to the menu of the second chapter, as a player goes through the
// first chapter's chest and the bounty board.
inline const std::string kToSecondChapter = std::string(kMenuOverFirstStage) + "\n" +
                                            kFirstChapterToItsChest + kChestThroughBoard +
                                            kMenuOverSecondChapter;
