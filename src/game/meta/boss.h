#pragma once
// One contract of the bounty board: its number, the boss's name and portrait, and the
// bounty, which is only shown.
#include <string>

struct Boss {
  std::string _Num;   // decimal, "0" for the first contract of a board
  std::string _Name;  // one of the board's boss names
  int _Avatar = 0;    // index of the portrait (see boss_portrait.h)
  int _value = 0;     // 100..500

  Boss() = default;
  Boss(std::string Num, std::string Name, int Avatar, int value)
      : _Num(std::move(Num)), _Name(std::move(Name)), _Avatar(Avatar), _value(value) {}
};
