/*
 * Tests the conversions of 32-bit colour values: ColorToText writes a name or a $ followed by
 * eight hex digits, TextToColor reads names, hex and decimal back, and ColorToRgb turns a value
 * into the red, green and blue it draws with. Each row of the first table is checked both ways, so
 * every written text must read back to its value. TextToColor has two forms: given an ok flag it
 * returns the default on failure, and without one it throws ConversionError.
 */
#include "model/Colors.h"
#include "text/ColorText.h"

#include "TestSupport.h"

#include <QTest>

// Lets Rgb serve as a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Rgb)

char* toString(const Rgb& rgb) {
    // QCOMPARE prints a failing Rgb through this overload; QTest frees the result with delete[],
    // hence the qstrdup copy.
    return qstrdup(QStringLiteral("(%1, %2, %3)").arg(rgb.r).arg(rgb.g).arg(rgb.b).toUtf8().constData());
}

class TestColorText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestSupport::pinEnvironment(); }

    // The rows fix the byte order: 0x0000FF is red and 0xFF0000 is blue, so red sits in the lowest
    // byte. An unnamed value always shows all eight digits, as $00CCFFCC does, and keeps its tag
    // byte, so 0x04FFFFFF becomes $04FFFFFF rather than a white name.
    void colorsToText_data() {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<QString>("text");
        QTest::newRow("the window colour has its name") << clWindow << QStringLiteral("clWindow");
        QTest::newRow("the window-text colour has its name") << clWindowText << QStringLiteral("clWindowText");
        QTest::newRow("the button-face colour has its name") << clBtnFace << QStringLiteral("clBtnFace");
        QTest::newRow("the grey-text colour has its name") << clGrayText << QStringLiteral("clGrayText");
        QTest::newRow("black has its name") << quint32(0x000000) << QStringLiteral("clBlack");
        QTest::newRow("red is the low byte") << quint32(0x0000FF) << QStringLiteral("clRed");
        QTest::newRow("blue is the third byte") << quint32(0xFF0000) << QStringLiteral("clBlue");
        QTest::newRow("money green has its name") << quint32(0xC0DCC0) << QStringLiteral("clMoneyGreen");
        QTest::newRow("the info background has its name") << quint32(0xFF000018) << QStringLiteral("clInfoBk");
        QTest::newRow("no colour has its name") << quint32(0x1FFFFFFF) << QStringLiteral("clNone");
        QTest::newRow("the default colour has its name") << quint32(0x20000000) << QStringLiteral("clDefault");
        QTest::newRow("a palette colour keeps its tag byte") << quint32(0x04FFCC99) << QStringLiteral("$04FFCC99");
        QTest::newRow("light green without a name is hex") << quint32(0xCCFFCC) << QStringLiteral("$00CCFFCC");
        QTest::newRow("white with a tag byte is not white") << quint32(0x04FFFFFF) << QStringLiteral("$04FFFFFF");
        QTest::newRow("an unnamed system colour is hex") << quint32(0xFF000040) << QStringLiteral("$FF000040");
    }
    void colorsToText() {
        QFETCH(quint32, color);
        QFETCH(QString, text);
        QCOMPARE(ColorToText(color), text);
        // Reading the written text back, with default 0, must give the value itself, so every text
        // ColorToText writes is one that TextToColor accepts.
        QCOMPARE(TextToColor(text, 0), color);
    }

    // The reader takes names in any case, short or full-length hex after $ or 0x ($FF is
    // 0x0000FF), and decimals in the signed 32-bit range. A negative decimal is read as its 32-bit
    // pattern, so -2147483648 gives 0x80000000. Blanks in front are skipped. Empty and null texts
    // succeed with the default.
    void textsToColors_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("color");
        QTest::newRow("names are read in any letter case") << QStringLiteral("CLWINDOW") << clWindow;
        QTest::newRow("lower-case hex digits are read") << QStringLiteral("$04ffcc99") << quint32(0x04FFCC99);
        QTest::newRow("a short hex number is read") << QStringLiteral("$FF") << quint32(0x0000FF);
        QTest::newRow("0x introduces hex as well") << QStringLiteral("0xCCFFCC") << quint32(0xCCFFCC);
        QTest::newRow("a decimal number is read") << QStringLiteral("255") << quint32(0x0000FF);
        QTest::newRow("a negative decimal number is a system colour") << QStringLiteral("-16777211") << clWindow;
        QTest::newRow("the lowest 32-bit decimal is read") << QStringLiteral("-2147483648") << quint32(0x80000000);
        QTest::newRow("blanks in front are skipped") << QStringLiteral("  $10") << quint32(0x10);
        QTest::newRow("the empty text gives the default") << QStringLiteral("") << quint32(0xABCDEF);
        QTest::newRow("a null text gives the default") << QString() << quint32(0xABCDEF);
    }
    void textsToColors() {
        QFETCH(QString, text);
        QFETCH(quint32, color);
        bool ok = false;
        // Both forms must agree, and ok is set even when an empty text falls back to the default.
        QCOMPARE(TextToColor(text, 0xABCDEF, &ok), color);
        QVERIFY(ok);
        QCOMPARE(TextToColor(text, 0xABCDEF), color);
    }

    // Blanks are accepted only in front of a number; a blank after it, a blank in front of a name,
    // or blanks alone fail, though the empty text does not. Nine hex digits and 2147483648, one
    // past the signed 32-bit top, are out of range.
    void badTextsFail_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("an unknown name") << QStringLiteral("clPink");
        QTest::newRow("a hex sign without digits") << QStringLiteral("$");
        QTest::newRow("a letter that is no hex digit") << QStringLiteral("$04FFCG99");
        QTest::newRow("more than 32 bits of hex") << QStringLiteral("$104FFCC99");
        QTest::newRow("a decimal number beyond 32 signed bits") << QStringLiteral("2147483648");
        QTest::newRow("a blank after the number") << QStringLiteral("255 ");
        QTest::newRow("only blanks") << QStringLiteral("  ");
        QTest::newRow("a name with a blank in front") << QStringLiteral(" clWindow");
    }
    void badTextsFail() {
        QFETCH(QString, text);
        // ok starts true, so the check proves that a failing call clears it; the value returned is
        // the default, clWindow.
        bool ok = true;
        QCOMPARE(TextToColor(text, clWindow, &ok), clWindow);
        QVERIFY(!ok);
        try {
            TextToColor(text, clWindow);
            QFAIL("no conversion error");
        } catch (const ConversionError& error) {
            // The thrown message has to quote the text that failed.
            QVERIFY(error.message().contains(text));
        }
    }

    // The second and third arguments of ColorToRgb supply the window and window-text colours, here
    // (1,2,3) and (4,5,6). The button face is a fixed 240 grey, and a palette colour drops its top
    // byte: 0x04FFCC99 draws as red 0x99 = 153, green 0xCC = 204, blue 0xFF = 255.
    void colorsToDraw_data() {
        QTest::addColumn<quint32>("color");
        QTest::addColumn<Rgb>("rgb");
        QTest::newRow("the window colour is the given one") << clWindow << Rgb{1, 2, 3};
        QTest::newRow("the window-text colour is the given one") << clWindowText << Rgb{4, 5, 6};
        QTest::newRow("the button face is light grey") << clBtnFace << Rgb{240, 240, 240};
        QTest::newRow("a palette colour draws its low three bytes") << quint32(0x04FFCC99) << Rgb{153, 204, 255};
        QTest::newRow("fuchsia is red and blue") << quint32(0xFF00FF) << Rgb{255, 0, 255};
        QTest::newRow("an unknown system colour draws black") << quint32(0xFF000040) << Rgb{0, 0, 0};
    }
    void colorsToDraw() {
        QFETCH(quint32, color);
        QFETCH(Rgb, rgb);
        QCOMPARE(ColorToRgb(color, Rgb{1, 2, 3}, Rgb{4, 5, 6}), rgb);
    }
};

QTEST_GUILESS_MAIN(TestColorText)
#include "tst_colortext.moc"
