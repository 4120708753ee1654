#pragma once
// Names of objects that code looks up: spelled here once, so that the layout files of
// content/ui/, the stage files, the game, the app and the tests agree. A layout file that
// renames one of these breaks the wiring that finds it (the factory logs the missing
// part), so rename both together.
namespace object_names {

// ---- the main scene's objects built in code
inline constexpr const char* kEnemys = "Enemys";  // the stage's guards move under it
inline constexpr const char* kUImanager = "UImanager";
inline constexpr const char* kMapCreatManager = "MapCreatManager";

// ---- stage objects (the stage files name them)
inline constexpr const char* kExitLift = "ExitLift";  // also the stage kind of the lift

// ---- canvases and screens: the layout files of content/ui/ (file stem = root name)
inline constexpr const char* kCanvas = "Canvas";
inline constexpr const char* kOverlayCanvas = "OverlayCanvas";
inline constexpr const char* kCutsceneCanvas = "CutsceneCanvas";
inline constexpr const char* kLoadingCanvas = "LoadingCanvas";
inline constexpr const char* kMenu = "Menu";
inline constexpr const char* kGameHud = "GameHud";
inline constexpr const char* kWeaponScreen = "WeaponScreen";
inline constexpr const char* kTaskScreen = "TaskScreen";
inline constexpr const char* kCompateScreen = "CompateScreen";
inline constexpr const char* kFailScreen = "FailScreen";
inline constexpr const char* kPostScreen = "PostScreen";
inline constexpr const char* kLevelStrip = "LevelStrip";
inline constexpr const char* kLotter = "Lotter";            // the lottery, on GameHud
inline constexpr const char* kPauseCanvas = "PauseCanvas";  // the pause panel of play
inline constexpr const char* kSign = "Sign";  // one sign of the level strip, made per stage

// ---- elements inside the layouts
inline constexpr const char* kOperating = "Operating";  // the virtual joystick, on GameHud
inline constexpr const char* kBtnStart = "Btn_Start";
inline constexpr const char* kBtnWeapon = "Btn_Weapon";
inline constexpr const char* kBtnPost = "Btn_Post";
inline constexpr const char* kBtnWeaponBack = "Btn_WeaponBack";
inline constexpr const char* kBtnPostBack = "Btn_PostBack";
inline constexpr const char* kBtnRevive = "Btn_Revive";
inline constexpr const char* kBtnNoThanke = "Btn_NoThanke";
inline constexpr const char* kBtnAddGem = "Btn_AddGem";
inline constexpr const char* kBtnNoGem = "Btn_NoGem";
inline constexpr const char* kSetting = "Setting";  // the settings panel's gear, on Menu
inline constexpr const char* kShock = "Shock";
inline constexpr const char* kMusic = "Music";
// The language switch on Menu, and its layout ui/Language.json.
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kNoCoin = "NoCoin";  // the gem offer, on OverlayCanvas
inline constexpr const char* kCoin = "Coin";      // a balance label of coins
inline constexpr const char* kGem = "Gem";        // a balance label of gems
inline constexpr const char* kTips = "Tips";      // the host's tip panel, on OverlayCanvas
inline constexpr const char* kTipsText = "Text";  // the tip panel's text
inline constexpr const char* kVideoAddcoin = "Video_Addcoin";  // the lottery's coin video
inline constexpr const char* kBtnLotterySkip = "Btn_LotterySkip";
inline constexpr const char* kOpen = "Open";  // the chest's buttons, on CompateScreen
inline constexpr const char* kVideoOpen = "VideoOpen";
inline constexpr const char* kNoThanke = "NoThanke";
inline constexpr const char* kBox = "Box";          // the chest's skeleton
inline constexpr const char* kDiguang = "diguang";  // the light under the chest
inline constexpr const char* kAward = "Award";      // where the chest's heaps rest
inline constexpr const char* kFlights = "Flights";  // the chest's coin flights
// the ad widgets' places and the host links, on the screens that show them
inline constexpr const char* kBannerControl = "bannerControl";
inline constexpr const char* kInsterControl = "InsterControl";
inline constexpr const char* kNavdioControl = "navdioControl";
inline constexpr const char* kContanct = "Contanct";
inline constexpr const char* kOpenGame = "openGame";
inline constexpr const char* kOpenProtocol = "openProtocol";
inline constexpr const char* kTaskSign = "TaskSign";      // the board's band track, on TaskScreen
inline constexpr const char* kTaskStack = "Task";         // the board's card stack, on TaskScreen
inline constexpr const char* kRoles = "Roles";            // the roster's card grid, on PostScreen
inline constexpr const char* kPostBack = "Back";          // the roster's scrolling back texture
inline constexpr const char* kPausePanel = "PausePanel";  // on PauseCanvas
inline constexpr const char* kBtnContinue = "PausePanel/Sheet/Btn_Continue";
inline constexpr const char* kBtnPauseMenu = "PausePanel/Sheet/Btn_PauseMenu";

}  // namespace object_names
