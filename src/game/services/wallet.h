#pragma once
// The wallet: the player's coins and gems as the preference store keeps them. One change
// moves both balances together or neither:
//   - refused when either balance would go below zero (nothing is written);
//   - a balance that would pass the 32-bit range is held at INT32_MAX, never wrapped;
//   - both values are written in one transaction, so a failed write leaves both as
//     they were.
// The wallet only counts: what the player is shown (the shortage pop-up, the labels'
// notification) is the screen manager's, in UImanager::AddCoinOrGem.

// What became of a change. A caller grants what was paid for only on Stored.
enum class WalletResult {
  Stored,     // both balances changed and committed to the store
  NoCoins,    // refused: the coins would go below zero; nothing changed
  NoGems,     // refused: the gems would go below zero (the coins were enough); nothing changed
  NotStored,  // the sums were fine but the store did not commit them; nothing changed
};

class Wallet {
 public:
  // Adds `coin` and `gem` (either may be negative) to the stored balances.
  [[nodiscard]] static WalletResult Change(int coin, int gem);
  // True for the two refusals: the player is short of money.
  static bool Refused(WalletResult r) {
    return r == WalletResult::NoCoins || r == WalletResult::NoGems;
  }
  static const char* Name(WalletResult r);
};
