#pragma once
// The two question texts of a stage.

enum class TypeTextQuest { WhoDieFirst = 0, WhoWon = 1 };
