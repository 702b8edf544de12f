#pragma once
// The index of a message of the mock phone chat: which of the chat's messages is the newest.

enum class MessageChat { Mess0 = 0, Mess1 = 1, Mess2 = 2, Mess3 = 3, Mess4 = 4, Mess5 = 5, Mess6 = 6, Mess7 = 7 };
