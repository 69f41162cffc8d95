/*
 * Tests the text forms of page values. readWholeNumber reads text into a 16-bit whole number,
 * readColour reads a signed 32-bit text into a quint32, and readNumber reads a float. Each reader
 * returns an empty optional when it rejects the text. The writers turn values back into text, and
 * writtenNumbersReadBack checks that readNumber accepts writeNumber's output with either decimal
 * separator.
 */
#include "page/value_forms.h"

#include <QtTest>

#include <cmath>
#include <limits>

using namespace ValueForms;

class ValueFormsTest : public QObject
{
    Q_OBJECT

private slots:
    void wholeNumbers_data();
    void wholeNumbers();
    void writtenWholeNumbers();
    void colours_data();
    void colours();
    void writtenColours();
    void numbers_data();
    void numbers();
    void writtenNumbers_data();
    void writtenNumbers();
    void writtenNumbersReadBack_data();
    void writtenNumbersReadBack();
};

void ValueFormsTest::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("plain") << "12" << true << 12;
    QTest::newRow("negative") << "-1" << true << -1;
    QTest::newRow("plus sign") << "+3" << true << 3;
    QTest::newRow("spaces around") << "  7 " << true << 7;
    // Halves round to the nearest even number: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2 and 0.5
    // gives 0, while 2.51 is above half and gives 3.
    QTest::newRow("half down to even") << "2.5" << true << 2;
    QTest::newRow("half up to even") << "3.5" << true << 4;
    QTest::newRow("negative half to even") << "-2.5" << true << -2;
    QTest::newRow("zero point five") << "0.5" << true << 0;
    QTest::newRow("above half") << "2.51" << true << 3;
    // A comma is taken as the decimal separator: "1,5" is 1.5, which rounds to the even 2.
    QTest::newRow("decimal comma") << "1,5" << true << 2;
    QTest::newRow("exponent") << "1e2" << true << 100;
    QTest::newRow("highest") << "32767" << true << 32767;
    QTest::newRow("lowest") << "-32768" << true << -32768;
    // The range check follows rounding: 32767.4 rounds to 32767 and fits, 32767.5 rounds up to the
    // even 32768 and is rejected, and -32768.5 rounds to the even -32768 and fits.
    QTest::newRow("rounds to highest") << "32767.4" << true << 32767;
    QTest::newRow("rounds to lowest") << "-32768.5" << true << -32768;
    QTest::newRow("rounds past highest") << "32767.5" << false << 0;
    QTest::newRow("above range") << "32768" << false << 0;
    QTest::newRow("below range") << "-32769" << false << 0;
    // 1e300 is a valid double that falls outside the range; 1e400 overflows a double and is
    // rejected too; 1e-400 underflows to 0 and is accepted.
    QTest::newRow("far above range") << "1e300" << false << 0;
    QTest::newRow("beyond a double") << "1e400" << false << 0;
    QTest::newRow("below a double") << "1e-400" << true << 0;
    QTest::newRow("many leading zeros") << "0." + QString(400, '0') + "1" << true << 0;
    // Overflow and underflow are treated differently: a huge positive exponent is rejected, while
    // a huge negative one reads as 0.
    QTest::newRow("huge exponent") << "1e99999999999999999999" << false << 0;
    QTest::newRow("huge negative exponent") << "-1e-99999999999999999999" << true << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("only spaces") << "   " << false << 0;
    QTest::newRow("word") << "abc" << false << 0;
    // Text must be only the number, with optional spaces around it: units, hexadecimal, inf, nan
    // and inner spaces are all refused.
    QTest::newRow("trailing letters") << "12px" << false << 0;
    QTest::newRow("two separators") << "1.2.3" << false << 0;
    QTest::newRow("lone point") << "." << false << 0;
    QTest::newRow("lone sign") << "-" << false << 0;
    QTest::newRow("exponent without digits") << "1e" << false << 0;
    QTest::newRow("infinity") << "inf" << false << 0;
    QTest::newRow("not a number") << "nan" << false << 0;
    QTest::newRow("hexadecimal") << "0x10" << false << 0;
    QTest::newRow("inner space") << "1 2" << false << 0;
}

void ValueFormsTest::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // The result is a qint16, widened to int here because the data column is int.
    const std::optional<qint16> read = readWholeNumber(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(int(*read), value);
}

void ValueFormsTest::writtenWholeNumbers()
{
    QCOMPARE(writeWholeNumber(0), QStringLiteral("0"));
    QCOMPARE(writeWholeNumber(-1), QStringLiteral("-1"));
    QCOMPARE(writeWholeNumber(32767), QStringLiteral("32767"));
    QCOMPARE(writeWholeNumber(-32768), QStringLiteral("-32768"));
}

void ValueFormsTest::colours_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("value");

    QTest::newRow("black") << "0" << true << 0u;
    QTest::newRow("red") << "255" << true << 0xFFu;
    QTest::newRow("white") << "16777215" << true << 0xFFFFFFu;
    // The text is a signed 32-bit value whose bits are kept in a quint32: -2147483633 plus 2^32
    // gives 2147483663, which is 0x8000000F.
    QTest::newRow("button face reference") << "-2147483633" << true << 0x8000000Fu;
    QTest::newRow("window text reference") << "-2147483640" << true << 0x80000008u;
    QTest::newRow("highest") << "2147483647" << true << 0x7FFFFFFFu;
    QTest::newRow("lowest") << "-2147483648" << true << 0x80000000u;
    // Half-to-even rounding applies to colours too: 254.5 gives 254.
    QTest::newRow("rounded") << "254.5" << true << 254u;
    // The accepted range is that of a signed 32-bit integer, -2147483648 through 2147483647.
    QTest::newRow("above range") << "2147483648" << false << 0u;
    QTest::newRow("below range") << "-2147483649" << false << 0u;
    QTest::newRow("empty") << "" << false << 0u;
    QTest::newRow("colour name") << "red" << false << 0u;
}

void ValueFormsTest::colours()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, value);
    const std::optional<quint32> read = readColour(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
}

void ValueFormsTest::writtenColours()
{
    QCOMPARE(writeColour(0), QStringLiteral("0"));
    QCOMPARE(writeColour(0xFFFFFFu), QStringLiteral("16777215"));
    // Writing goes the other way: a value with the top bit set is written as its negative signed
    // form.
    QCOMPARE(writeColour(0x8000000Fu), QStringLiteral("-2147483633"));
    QCOMPARE(writeColour(0x80000000u), QStringLiteral("-2147483648"));
}

void ValueFormsTest::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<float>("value");

    QTest::newRow("whole") << "81" << true << 81.0f;
    QTest::newRow("fraction") << "8.25" << true << 8.25f;
    QTest::newRow("decimal comma") << "8,25" << true << 8.25f;
    QTest::newRow("tenth") << "0.1" << true << 0.1f;
    QTest::newRow("negative") << "-149.5" << true << -149.5f;
    QTest::newRow("no leading digit") << ".5" << true << 0.5f;
    QTest::newRow("no trailing digit") << "5." << true << 5.0f;
    // An upper-case E with a signed exponent is accepted.
    QTest::newRow("exponent") << "1.5E+03" << true << 1500.0f;
    // The expected value is a float literal, so the read must round to the nearest float.
    QTest::newRow("more digits than a float keeps") << "0.123456789" << true << 0.123456789f;
    // Values too small for a float read as 0 and are accepted.
    QTest::newRow("too small for a float") << "1e-60" << true << 0.0f;
    QTest::newRow("too small for a double") << "1e-400" << true << 0.0f;
    // Values too large for a float are rejected even when they fit in a double, as 1e39 does.
    QTest::newRow("too large for a double") << "1e400" << false << 0.0f;
    QTest::newRow("too large for a float") << "1e39" << false << 0.0f;
    QTest::newRow("empty") << "" << false << 0.0f;
    QTest::newRow("word") << "wide" << false << 0.0f;
    // A comma followed by a point is refused, so thousands separators cannot be used.
    QTest::newRow("comma and point") << "1,000.5" << false << 0.0f;
    QTest::newRow("infinity") << "infinity" << false << 0.0f;
}

void ValueFormsTest::numbers()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(float, value);
    const std::optional<float> read = readNumber(text);
    QCOMPARE(read.has_value(), valid);
    if (valid)
        QCOMPARE(*read, value);
}

void ValueFormsTest::writtenNumbers_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("point");
    QTest::addColumn<QString>("text");

    // At most seven significant digits are written, with trailing zeros and a bare point dropped.
    QTest::newRow("whole") << 81.0f << "."
                           << "81";
    QTest::newRow("round hundred") << 100.0f << "."
                                   << "100";
    QTest::newRow("fraction") << 8.25f << "."
                              << "8.25";
    QTest::newRow("half") << 149.5f << "."
                          << "149.5";
    QTest::newRow("tenth") << 0.1f << "."
                           << "0.1";
    QTest::newRow("negative") << -12.75f << "."
                              << "-12.75";
    QTest::newRow("zero") << 0.0f << "."
                          << "0";
    QTest::newRow("negative zero") << -0.0f << "."
                                   << "0";
    QTest::newRow("third, seven digits") << 1.0f / 3.0f << "."
                                         << "0.3333333";
    QTest::newRow("seven whole digits") << 1234567.0f << "."
                                        << "1234567";
    // With more than seven whole digits the exponent form is used: 12345678 keeps seven digits as
    // 1.234568, and 1e7 keeps only 1, giving "1E+07".
    QTest::newRow("eight whole digits") << 12345678.0f << "."
                                        << "1.234568E+07";
    QTest::newRow("ten million") << 1e7f << "."
                                 << "1E+07";
    // 0.00001 is still written plainly, but 0.000001 switches to the exponent form, written with a
    // sign and two digits.
    QTest::newRow("small") << 0.00001f << "."
                           << "0.00001";
    QTest::newRow("smaller") << 0.000001f << "."
                             << "1E-06";
    QTest::newRow("sixteenth") << 0.0625f << "."
                               << "0.0625";
    QTest::newRow("negative half") << -0.5f << "."
                                   << "-0.5";
    QTest::newRow("six digits and a half") << 99999.5f << "."
                                           << "99999.5";
    QTest::newRow("seven digits and a half") << 999999.5f << "."
                                             << "999999.5";
    QTest::newRow("five places") << 0.03125f << "."
                                 << "0.03125";
    // The separator written is the character passed in; whole numbers carry none.
    QTest::newRow("decimal comma") << 8.25f << ","
                                   << "8,25";
    QTest::newRow("whole with comma") << 81.0f << ","
                                      << "81";
    // NaN and infinity are both written as "0".
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << "."
                                  << "0";
    QTest::newRow("infinite") << std::numeric_limits<float>::infinity() << "."
                              << "0";
}

void ValueFormsTest::writtenNumbers()
{
    QFETCH(float, value);
    QFETCH(QString, point);
    QFETCH(QString, text);
    // Only the first character of the point column is passed to writeNumber.
    QCOMPARE(writeNumber(value, point.at(0)), text);
}

void ValueFormsTest::writtenNumbersReadBack_data()
{
    QTest::addColumn<float>("value");
    // 3.4e38 lies just below the largest float, about 3.4028e38, so its rounded written form must
    // still read back inside float range.
    for (float value : {0.1f, 8.25f, 69.0f, -32.125f, 1e-6f, 3.4e38f, 123456.7f, 0.3f, 2.0f / 3.0f})
        QTest::newRow(qPrintable(QString::number(double(value)))) << value;
}

void ValueFormsTest::writtenNumbersReadBack()
{
    QFETCH(float, value);
    for (QChar point : {QLatin1Char('.'), QLatin1Char(',')}) {
        // Each value is written with both separators, and readNumber must accept either one.
        const std::optional<float> back = readNumber(writeNumber(value, point));
        QVERIFY(back.has_value());
        // Seven significant digits are what a written number keeps.
        QVERIFY2(std::abs(*back - value) <= std::abs(value) * 1e-6f,
                 qPrintable(writeNumber(value)));
    }
}

QTEST_GUILESS_MAIN(ValueFormsTest)
#include "tst_value_forms.moc"
