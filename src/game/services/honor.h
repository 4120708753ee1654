#pragma once
// The distribution channels the game tells apart; OTHER stands for any other one.
#include <cstdint>

enum class Honor : std::int32_t { XIAOMI = 0, OPPO = 1, VIVO = 2, HUAWEI = 3, OTHER = 4 };
