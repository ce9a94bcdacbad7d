/*
 * Supplies the constant movement and timing blocks of four squad kinds as positional lists, so
 * every value must keep the struct's field order.
 */
#include "SRCGAME/enemies/enemyHumanoidParams.h"

const EnemyHumanoidParams enemyHumanoidParamsKind0 = {
    900,  150,  150,    1.8518518f, 2.3148148f, 0.2777778f, 0.0462963f, 0.0305556f, 40.0f, 20.0f, 20.0f, 10.0f,
    3.0f, 5.0f, 100.0f, 300.0f,     600.0f,     0.0925926f, 2.7777777f, 80.0f,      24,    5461,  910,   0};

// Differs from kind 0's block in attack speed alone: 2.78 against 2.31.
const EnemyHumanoidParams enemyHumanoidParamsKind1 = {
    900,  150,  150,    1.8518518f, 2.7777777f, 0.2777778f, 0.0462963f, 0.0305556f, 40.0f, 20.0f, 20.0f, 10.0f,
    3.0f, 5.0f, 100.0f, 300.0f,     600.0f,     0.0925926f, 2.7777777f, 80.0f,      24,    5461,  910,   0};

const EnemyHumanoidParams enemyHumanoidParamsKind3 = {
    900,  105,  150,    2.3148148f, 2.5f,   0.2777778f, 0.1546296f, 0.0925926f, 40.0f, 20.0f, 20.0f, 10.0f,
    3.0f, 5.0f, 100.0f, 300.0f,     600.0f, 0.0925926f, 2.7777777f, 80.0f,      24,    5461,  910,   0};

// Attack range and target slow-down distance are both 100 here, against 40 and 10 in the other
// three blocks.
const EnemyHumanoidParams enemyHumanoidParamsKind4 = {
    900,  150,  150,    2.3148148f, 2.5f,   0.2777778f, 0.0925926f, 0.0925926f, 100.0f, 20.0f, 20.0f, 100.0f,
    3.0f, 5.0f, 100.0f, 300.0f,     600.0f, 0.2f,       2.7777777f, 100.0f,     30,     5461,  910,   0};
