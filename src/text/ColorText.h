#pragma once

#include "model/Failure.h"

#include <QString>
#include <QtGlobal>

// Category colours are stored as text: a standard colour name ("clWindow", "clRed") or "$" and eight
// upper-case hexadecimal digits of the 32-bit value (0x00BBGGRR, the top byte kept as it is).

// A text that does not describe a value of the kind asked for. Not a database failure, so not a DbError.
class ConversionError : public Failure {
public:
    using Failure::Failure;
};

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb& other) const { return r == other.r && g == other.g && b == other.b; }
    bool operator!=(const Rgb& other) const { return !(*this == other); }
};

// The standard name of the colour, else "$" + 8 upper-case hex digits ($04FFCC99).
QString ColorToText(quint32 color);

// Reads a standard name (any letter case), "$" or "0x" followed by hex digits, or a decimal integer
// (optionally signed). An empty or null text gives defaultColor. Any other text throws ConversionError, unless
// ok is given: then *ok becomes false and defaultColor is returned.
quint32 TextToColor(const QString& text, quint32 defaultColor, bool* ok = nullptr);

// The red, green and blue to draw the colour with: for a system colour the given window and window-text
// colours or a fixed stand-in for the others; for any other value its low three bytes.
Rgb ColorToRgb(quint32 color, Rgb windowColor, Rgb windowTextColor);
