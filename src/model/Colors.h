#pragma once

#include <QtGlobal>

// Colour values as the budget file's colour texts describe them: 0x00BBGGRR, or a system colour, which sets
// the top byte and carries the system colour's number in the low byte.
constexpr quint32 clSystemColor = 0xFF000000;
constexpr quint32 clWindow = 0xFF000005;
constexpr quint32 clWindowText = 0xFF000008;
constexpr quint32 clBtnFace = 0xFF00000F;
constexpr quint32 clGrayText = 0xFF000011;
