#pragma once
// The game on show in the window, for a platform's page to ask about (the browser
// build's bridge, web/page_bridge_web.cpp, reads its dump). Null when no window plays.
class GameApp;

GameApp* liveGame();
// The window sets it when its game starts and clears it before the game goes.
void setLiveGame(GameApp* game);
