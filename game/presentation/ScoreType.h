#pragma once
// The kinds of score the HUD counts, one score label each.
enum class ScoreType {
    Coin = 0,
    Money = 1,
    Gem = 2,
    Wood = 3,
    Heart = 4,
};
