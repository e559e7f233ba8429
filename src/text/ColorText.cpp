#include "text/ColorText.h"

#include "model/Colors.h"

#include <array>
#include <optional>

namespace {

struct NamedColor {
    quint32 value;
    const char* name;
};

constexpr std::array<NamedColor, 47> NamedColors{{
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {0xFF000000, "clScrollBar"},
    {0xFF000001, "clBackground"},
    {0xFF000002, "clActiveCaption"},
    {0xFF000003, "clInactiveCaption"},
    {0xFF000004, "clMenu"},
    {clWindow, "clWindow"},
    {0xFF000006, "clWindowFrame"},
    {0xFF000007, "clMenuText"},
    {clWindowText, "clWindowText"},
    {0xFF000009, "clCaptionText"},
    {0xFF00000A, "clActiveBorder"},
    {0xFF00000B, "clInactiveBorder"},
    {0xFF00000C, "clAppWorkSpace"},
    {0xFF00000D, "clHighlight"},
    {0xFF00000E, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {0xFF000010, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {0xFF000012, "clBtnText"},
    {0xFF000013, "clInactiveCaptionText"},
    {0xFF000014, "clBtnHighlight"},
    {0xFF000015, "cl3DDkShadow"},
    {0xFF000016, "cl3DLight"},
    {0xFF000017, "clInfoText"},
    {0xFF000018, "clInfoBk"},
    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
}};

// Stand-ins for the system colours other than the window's two, by system colour number (r, g, b).
constexpr std::array<Rgb, 25> SystemRgb{{
    {200, 200, 200}, // scroll bar
    {0, 0, 0},       // desktop background
    {153, 180, 209}, // active caption
    {191, 205, 219}, // inactive caption
    {240, 240, 240}, // menu
    {255, 255, 255}, // window
    {100, 100, 100}, // window frame
    {0, 0, 0},       // menu text
    {0, 0, 0},       // window text
    {0, 0, 0},       // caption text
    {180, 180, 180}, // active border
    {244, 247, 252}, // inactive border
    {171, 171, 171}, // application workspace
    {0, 120, 215},   // highlight
    {255, 255, 255}, // highlight text
    {240, 240, 240}, // button face
    {160, 160, 160}, // button shadow
    {109, 109, 109}, // grey text
    {0, 0, 0},       // button text
    {67, 78, 84},    // inactive caption text
    {255, 255, 255}, // button highlight
    {105, 105, 105}, // 3D dark shadow
    {227, 227, 227}, // 3D light
    {0, 0, 0},       // tooltip text
    {255, 255, 225}, // tooltip background
}};

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// An integer as colour texts write it: blanks in front, a sign, then "$"/"0x" and hex digits or decimal
// digits. Hex takes any 32-bit pattern; decimal the signed 32-bit range.
std::optional<quint32> parseInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < text.size() && text.at(i) == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text.at(i) == QLatin1Char('0') &&
               (text.at(i + 1) == QLatin1Char('x') || text.at(i + 1) == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return std::nullopt;
    const quint64 limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = hexDigit(text.at(i));
        if (digit < 0 || digit >= base)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    const auto result = static_cast<quint32>(value);
    return negative ? 0u - result : result;
}

} // namespace

QString ColorToText(quint32 color) {
    for (const NamedColor& named : NamedColors) {
        if (named.value == color)
            return QString::fromLatin1(named.name);
    }
    return QLatin1Char('$') + QStringLiteral("%1").arg(color, 8, 16, QLatin1Char('0')).toUpper();
}

quint32 TextToColor(const QString& text, quint32 defaultColor, bool* ok) {
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return defaultColor;
    for (const NamedColor& named : NamedColors) {
        if (text.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    }
    if (const std::optional<quint32> value = parseInteger(text))
        return *value;
    if (!ok)
        throw ConversionError(QStringLiteral("'%1' is not a valid color value").arg(text));
    *ok = false;
    return defaultColor;
}

Rgb ColorToRgb(quint32 color, Rgb windowColor, Rgb windowTextColor) {
    if ((color & clSystemColor) == clSystemColor) {
        if (color == clWindow)
            return windowColor;
        if (color == clWindowText)
            return windowTextColor;
        const quint32 index = color & 0xFFu;
        // An unknown system colour number draws black.
        return index < SystemRgb.size() ? SystemRgb[index] : Rgb{};
    }
    return Rgb{static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
               static_cast<int>((color >> 16) & 0xFF)};
}
