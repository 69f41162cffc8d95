#include "page/value_forms.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// A decimal number as a page file or a panel holds it: an optional sign, digits with at most one
// decimal separator ("." or ","), and an optional exponent. Spaces around it are allowed. Anything
// else (empty text, letters, "inf", a second separator) is not a number. The result is the plain
// text that std::from_chars takes: no "+" sign and "." as the separator.
std::optional<std::string> normalisedNumber(QStringView text)
{
    text = text.trimmed();
    std::string result;
    result.reserve(std::size_t(text.size()));
    qsizetype at = 0;
    const auto peek = [&] { return at < text.size() ? text.at(at).unicode() : char16_t(0); };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };

    if (peek() == u'+' || peek() == u'-') {
        if (peek() == u'-')
            result += '-';
        ++at;
    }
    int digits = 0;
    while (isDigit(peek())) {
        result += char(peek());
        ++at;
        ++digits;
    }
    if (peek() == u'.' || peek() == u',') {
        result += '.';
        ++at;
        while (isDigit(peek())) {
            result += char(peek());
            ++at;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (peek() == u'e' || peek() == u'E') {
        result += 'e';
        ++at;
        if (peek() == u'+' || peek() == u'-') {
            result += char(peek());
            ++at;
        }
        int exponentDigits = 0;
        while (isDigit(peek())) {
            result += char(peek());
            ++at;
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (at != text.size())
        return std::nullopt;
    return result;
}

// The power of ten of the leading digit of a normalised number that is not zero: 2 for "123",
// -3 for "0.00456e0", 4 for "1.5e4". The exponent saturates, so that huge exponents stay huge.
long long leadingPowerOfTen(const std::string &plain)
{
    const std::size_t exponentAt = plain.find('e');
    const std::string mantissa = plain.substr(0, exponentAt);
    long long exponent = 0;
    if (exponentAt != std::string::npos) {
        const bool negative = plain[exponentAt + 1] == '-';
        for (std::size_t i = exponentAt + 1; i < plain.size(); ++i) {
            if (plain[i] >= '0' && plain[i] <= '9')
                exponent = std::min(exponent * 10 + (plain[i] - '0'), 1'000'000'000LL);
        }
        if (negative)
            exponent = -exponent;
    }
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstDigit = mantissa.find_first_of("123456789");
    if (firstDigit == std::string::npos)
        return 0;
    const long long lead =
        firstDigit < point ? (long long)(point - firstDigit) - 1 : -(long long)(firstDigit - point);
    return lead + exponent;
}

// The common case, a number with no sign but "-" and "." as the point (81, -6.5, 8.25,
// -2147483633), read at once; nothing for any other text. A decimal's digits make a whole number
// below 2^24 and the places a power of ten, both exact in a double, so their quotient is the
// correctly rounded double; and no such decimal lies near enough to a midpoint between two floats
// for the float rounded from that double to differ from the one rounded from the decimal itself.
std::optional<double> plainDecimal(QStringView text)
{
    constexpr double PowersOfTen[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    const bool negative = !text.isEmpty() && text.front() == QLatin1Char('-');
    qint32 digits = 0;
    qint64 value = 0;
    int places = -1;
    for (qsizetype at = negative ? 1 : 0; at < text.size(); ++at) {
        const char16_t c = text.at(at).unicode();
        if (c == u'.' && places < 0) {
            places = 0;
            continue;
        }
        if (c < u'0' || c > u'9' || ++digits > 15)
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (places >= 0)
            ++places;
    }
    // Whole numbers of up to 15 digits are exact in a double; decimals are taken at once only with
    // up to seven digits.
    if (digits == 0 || (places >= 0 && digits > 7))
        return std::nullopt;
    const double result = double(value) / PowersOfTen[qMax(places, 0)];
    return negative ? -result : result;
}

template <typename Number> std::optional<Number> parseDecimal(QStringView text)
{
    if (const std::optional<double> plain = plainDecimal(text))
        return Number(*plain);

    const std::optional<std::string> plain = normalisedNumber(text);
    if (!plain)
        return std::nullopt;
    Number value{};
    const char *end = plain->data() + plain->size();
    const auto [stop, error] = std::from_chars(plain->data(), end, value);
    // Out of range is an overflow, an error, or an underflow: a value too close to 0 to be held,
    // which is 0 for every use here.
    if (error == std::errc::result_out_of_range && leadingPowerOfTen(*plain) < 0)
        return Number(0);
    if (error != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// To the nearest whole number, halves to the even one, within [low, high].
std::optional<qint64> wholeWithin(QStringView text, qint64 low, qint64 high)
{
    const std::optional<double> value = parseDecimal<double>(text);
    if (!value)
        return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (!(rounded >= double(low) && rounded <= double(high)))
        return std::nullopt;
    return qint64(rounded);
}

} // namespace

namespace ValueForms {

std::optional<qint16> readWholeNumber(QStringView text)
{
    const std::optional<qint64> value =
        wholeWithin(text, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max());
    if (!value)
        return std::nullopt;
    return qint16(*value);
}

QString writeWholeNumber(qint16 value)
{
    return QString::number(value);
}

std::optional<quint32> readColour(QStringView text)
{
    const std::optional<qint64> value =
        wholeWithin(text, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    if (!value)
        return std::nullopt;
    return quint32(qint32(*value));
}

QString writeColour(quint32 value)
{
    return QString::number(qint32(value));
}

std::optional<float> readNumber(QStringView text)
{
    return parseDecimal<float>(text);
}

QString writeNumber(float value, QChar decimalPoint)
{
    // Nothing the reader accepts is infinite or not a number, so such a value has no written form
    // that reads back; it is written as 0 rather than as text no reader takes.
    if (!std::isfinite(value) || value == 0.0f)
        return QStringLiteral("0");
    char shortForm[16];
    if (const int length = writeShortNumber(value, shortForm)) {
        QString text = QString::fromLatin1(shortForm, length);
        text.replace(QLatin1Char('.'), decimalPoint);
        return text;
    }

    // The fewest significant digits, up to seven, that read back as the same value.
    char buffer[32];
    int length = 0;
    for (int digits = 1; digits <= 7; ++digits) {
        length = std::snprintf(buffer, sizeof buffer, "%.*E", digits - 1, double(value));
        float back = 0;
        std::from_chars(buffer, buffer + length, back);
        if (back == value)
            break;
    }

    // buffer holds "-d.dddE+xx"; lay the digits out without an exponent where seven digits reach.
    const std::string scientific(buffer, std::size_t(length));
    const std::size_t exponentAt = scientific.find('E');
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < exponentAt; ++i) {
        if (scientific[i] != '.')
            digits += scientific[i];
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::stoi(scientific.substr(exponentAt + 1));

    const QString point(decimalPoint);
    QString text = negative ? QStringLiteral("-") : QString();
    const QString allDigits = QString::fromLatin1(digits.data(), qsizetype(digits.size()));
    if (exponent >= 7 || exponent < -5) {
        text += allDigits.left(1);
        if (allDigits.size() > 1)
            text += point + allDigits.mid(1);
        text += QStringLiteral("E%1%2")
                    .arg(exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(std::abs(exponent), 2, 10, QLatin1Char('0'));
    } else if (exponent < 0) {
        text += QLatin1Char('0') + point + QString(-exponent - 1, QLatin1Char('0')) + allDigits;
    } else if (allDigits.size() <= qsizetype(exponent) + 1) {
        text += allDigits + QString(exponent + 1 - int(allDigits.size()), QLatin1Char('0'));
    } else {
        text += allDigits.left(exponent + 1) + point + allDigits.mid(exponent + 1);
    }
    return text;
}

int writeShortNumber(float value, char *buffer)
{
    if (!std::isfinite(value) || std::abs(value) >= 1e7f)
        return 0;
    // A whole number of up to seven digits is written as it is.
    if (value == std::trunc(value))
        return int(std::to_chars(buffer, buffer + 16, qint32(value)).ptr - buffer);
    // A value that is exactly a decimal of up to six significant digits and four places (6.5,
    // 8.25, 0.0625), as the places and sizes people give mostly are. No other text of as few
    // digits reads back as the same value, so it is the shortest one.
    double scaled = std::abs(double(value));
    for (int places = 1; places <= 4; ++places) {
        scaled *= 10;
        if (scaled >= 1e6)
            return 0;
        if (scaled != std::trunc(scaled))
            continue;
        char digits[8];
        const int count =
            int(std::to_chars(digits, digits + sizeof digits, qint32(scaled)).ptr - digits);
        char *out = buffer;
        if (value < 0)
            *out++ = '-';
        const int whole = count - places;
        if (whole <= 0) {
            *out++ = '0';
            *out++ = '.';
            for (int zero = whole; zero < 0; ++zero)
                *out++ = '0';
            out = std::copy(digits, digits + count, out);
        } else {
            out = std::copy(digits, digits + whole, out);
            *out++ = '.';
            out = std::copy(digits + whole, digits + count, out);
        }
        return int(out - buffer);
    }
    return 0;
}

} // namespace ValueForms
