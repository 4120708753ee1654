#include "game/services/wallet.h"

#include <algorithm>
#include <cstdint>

#include "game/services/game_save_data.h"

namespace {

// The sum of a balance and a change, held at the top of the 32-bit range; negative
// sums are the caller's to refuse.
long long sum(int balance, int change) {
  return std::min<long long>(static_cast<long long>(balance) + change, INT32_MAX);
}

}  // namespace

WalletResult Wallet::Change(int coin, int gem) {
  const long long coins = sum(GameSaveData::GameCoin(), coin);
  if (coins < 0) return WalletResult::NoCoins;
  const long long gems = sum(GameSaveData::GameGem(), gem);
  if (gems < 0) return WalletResult::NoGems;
  const bool stored = GameSaveData::Together([&] {
    return GameSaveData::GameCoin(static_cast<int>(coins)) &&
           GameSaveData::GameGem(static_cast<int>(gems));
  });
  return stored ? WalletResult::Stored : WalletResult::NotStored;
}

const char* Wallet::Name(WalletResult r) {
  switch (r) {
    case WalletResult::Stored:
      return "Stored";
    case WalletResult::NoCoins:
      return "NoCoins";
    case WalletResult::NoGems:
      return "NoGems";
    case WalletResult::NotStored:
      return "NotStored";
  }
  return "Unknown";
}
