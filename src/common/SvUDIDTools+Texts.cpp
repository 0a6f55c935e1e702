// Text helpers of SvUDIDTools: form strings, escaping, masks, the identity-number pattern, emoji, JSON
// and hex.

#include "common/SvUDIDTools.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace {

QString textOf(const QVariant &value)
{
    return value.toString();
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Compares digit runs by their value and everything else unit by unit, so "k2" sorts before "k10".
bool numericLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            qsizetype iEnd = i;
            qsizetype jEnd = j;
            while (iEnd < a.size() && isAsciiDigit(a[iEnd]))
                ++iEnd;
            while (jEnd < b.size() && isAsciiDigit(b[jEnd]))
                ++jEnd;
            // Leading zeros carry no value.
            while (i < iEnd - 1 && a[i] == QLatin1Char('0'))
                ++i;
            while (j < jEnd - 1 && b[j] == QLatin1Char('0'))
                ++j;
            const QStringView left = QStringView(a).mid(i, iEnd - i);
            const QStringView right = QStringView(b).mid(j, jEnd - j);
            if (left.size() != right.size())
                return left.size() < right.size();
            if (const int order = left.compare(right); order != 0)
                return order < 0;
            i = iEnd;
            j = jEnd;
            continue;
        }
        if (a[i] != b[j])
            return a[i].unicode() < b[j].unicode();
        ++i;
        ++j;
    }
    return a.size() - i < b.size() - j;
}

// The emoji rules on one composed character sequence.
bool sequenceIsEmoji(QStringView sequence)
{
    if (sequence.isEmpty())
        return false;
    const char16_t u0 = sequence[0].unicode();
    if (QChar::isHighSurrogate(u0)) {
        if (sequence.size() < 2 || !sequence[1].isLowSurrogate())
            return false;
        const char32_t code = QChar::surrogateToUcs4(u0, sequence[1].unicode());
        return code >= 0x1D000 && code <= 0x1F77F;
    }
    if (sequence.size() == 1) {
        const auto in = [u0](char16_t from, char16_t to) { return u0 >= from && u0 <= to; };
        return in(0x2100, 0x27FF) || in(0x2B05, 0x2B07) || in(0x2934, 0x2935) || in(0x3297, 0x3299) ||
               u0 == 0x00A9 || u0 == 0x00AE || u0 == 0x303D || u0 == 0x3030 || u0 == 0x2B55 || u0 == 0x2B1C ||
               u0 == 0x2B1B || u0 == 0x2B50;
    }
    return sequence[1].unicode() == 0x20E3;
}

// The composed character sequences (grapheme clusters) of the text, as [start, end) pairs.
QList<std::pair<qsizetype, qsizetype>> sequences(const QString &text)
{
    QList<std::pair<qsizetype, qsizetype>> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (finder.toNextBoundary() >= 0) {
        const qsizetype end = finder.position();
        if (end > start)
            result.append({start, end});
        start = end;
    }
    return result;
}

QString maskPositions(const QString &text, qsizetype from, qsizetype count)
{
    QString masked = text;
    masked.replace(from, count, QString(count, QLatin1Char('*')));
    return masked;
}

} // namespace

QString SvUDIDTools::getFormDataString(const QVariantMap &dictionary)
{
    QStringList pairs;
    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it)
        pairs.append(escapeString(it.key()) + QLatin1Char('=') + escapeString(textOf(it.value())));
    return pairs.join(QLatin1Char('&'));
}

QString SvUDIDTools::escapeString(const QString &text)
{
    if (text.isEmpty())
        return QString(QLatin1String(""));
    // Reserved and otherwise legal URL characters stay; blanks, quotes, "%", brackets of other kinds
    // and everything outside ASCII are escaped.
    QString escaped = QString::fromLatin1(QUrl::toPercentEncoding(text, "!#$&'()*+,/:;=?@[]"));
    escaped = replace(escaped, QStringLiteral("&"), QStringLiteral("%26"));
    escaped = replace(escaped, QStringLiteral("?"), QStringLiteral("%3F"));
    escaped = replace(escaped, QStringLiteral("="), QStringLiteral("%3D"));
    escaped = replace(escaped, QStringLiteral("+"), QStringLiteral("%2B"));
    escaped = replace(escaped, QStringLiteral(";"), QStringLiteral("%3B"));
    return escaped;
}

QString SvUDIDTools::replace(const QString &text, const QString &lookFor, const QString &replaceWith)
{
    if (text.isNull() || lookFor.isEmpty())
        return text;
    QString result = text;
    return result.replace(lookFor, replaceWith.isNull() ? QString(QLatin1String("")) : replaceWith);
}

QString SvUDIDTools::stringWithDict(const QVariantMap &dictionary)
{
    QStringList keys = dictionary.keys();
    std::sort(keys.begin(), keys.end(), numericLess);
    QStringList pairs;
    for (const QString &key : std::as_const(keys)) {
        const QVariant value = dictionary.value(key);
        const QString text =
            value.typeId() == QMetaType::QVariantMap ? stringWithDict(value.toMap()) : textOf(value);
        pairs.append(key + QLatin1Char('=') + text);
    }
    return pairs.join(QLatin1Char('&'));
}

QString SvUDIDTools::removeSpaceAndNewline(const QString &text)
{
    QString result = text;
    result.remove(QLatin1Char(' '));
    result.remove(QLatin1Char('\r'));
    result.remove(QLatin1Char('\n'));
    return result;
}

QJsonValue SvUDIDTools::StringForSomeTagSTAG(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull() || (value.isString() && value.toString().isEmpty()))
        return QStringLiteral("-");
    return value;
}

std::optional<QJsonValue> SvUDIDTools::dictionForSomeTag(const QJsonObject &dictionary, const QString &key)
{
    const QJsonValue value = dictionary.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return value;
}

bool SvUDIDTools::IsEmpty(const QJsonValue &object)
{
    return object.isUndefined() || object.isNull();
}

QString SvUDIDTools::phoneStar(const QString &text)
{
    // The mask covers positions 3 to 6 only, even where the same digits occur elsewhere.
    return text.size() < 7 ? text : maskPositions(text, 3, 4);
}

QString SvUDIDTools::IDNumberStar(const QString &text)
{
    return text.size() == 18 ? maskPositions(text, 6, 8) : text;
}

bool SvUDIDTools::checkUserIdCard(const QString &text)
{
    if (text.isEmpty())
        return false;
    // Day tens digit "[012]": a character class needs no "|" between its members.
    static const QRegularExpression pattern(QStringLiteral(
        "^(^[1-9]\\d{7}((0\\d)|(1[0-2]))(([012]\\d)|3[0-1])\\d{3}$)|"
        "(^[1-9]\\d{5}[1-9]\\d{3}((0\\d)|(1[0-2]))(([012]\\d)|3[0-1])((\\d{4})|\\d{3}[Xx])$)$"));
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() && match.capturedStart() == 0 && match.capturedLength() == text.size();
}

bool SvUDIDTools::stringContainsEmoji(const QString &text)
{
    const auto all = sequences(text);
    return std::any_of(all.cbegin(), all.cend(), [&text](const auto &range) {
        return sequenceIsEmoji(QStringView(text).mid(range.first, range.second - range.first));
    });
}

QString SvUDIDTools::converStrEmoji(const QString &text)
{
    // Unit by unit: an emoji is recognised when its last unit arrives and leaves with all its units.
    // A new unit changes only the end of the result: it joins the last sequence, starts one of its own,
    // or (completing a surrogate pair) joins the one before. So only the result from the start of the
    // sequence before the last is segmented again, and never more than kReach units of it, which keeps
    // the work linear in the text. Only sequences longer than that (hundreds of combining marks, never
    // real text) may be cut where a whole-text segmentation would not.
    constexpr qsizetype kReach = 64;
    QString result;
    result.reserve(text.size());
    QList<qsizetype> starts; // where the result's sequences start, in order
    for (const QChar unit : text) {
        result.append(unit);
        qsizetype from = starts.size() >= 2 ? starts[starts.size() - 2] : 0;
        from = std::max(from, result.size() - kReach);
        while (!starts.isEmpty() && starts.last() >= from)
            starts.removeLast();
        const QString tail = result.sliced(from);
        for (const auto &[start, end] : sequences(tail))
            starts.append(from + start);
        if (starts.isEmpty())
            continue;
        const qsizetype last = starts.last();
        if (sequenceIsEmoji(QStringView(result).sliced(last))) {
            result.truncate(last);
            starts.removeLast();
        }
    }
    return result;
}

QString SvUDIDTools::filterEmoji(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray kept;
    kept.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (static_cast<quint8>(utf8[i]) == 0xF0) {
            i += 3;
            continue;
        }
        kept.append(utf8[i]);
    }
    // Sized by its bytes, not cut at a zero: a U+0000 in the text keeps what follows it.
    return QString::fromUtf8(kept.constData(), kept.size());
}

std::optional<QJsonValue> SvUDIDTools::dictionaryWithJsonString(const QString &json)
{
    if (json.isNull())
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (document.isArray())
        return QJsonValue(document.array());
    return QJsonValue(document.object());
}

QString SvUDIDTools::DataToHexStr(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

std::optional<QByteArray> SvUDIDTools::convertHexStrToData(const QString &hex)
{
    if (hex.isEmpty())
        return std::nullopt;
    // Anything else would be read as a zero byte or skipped, changing what the text meant.
    const bool allHex = std::all_of(hex.cbegin(), hex.cend(), [](QChar c) {
        return isAsciiDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    });
    if (!allHex)
        return std::nullopt;
    const QString whole = hex.size() % 2 ? QLatin1Char('0') + hex : hex;
    return QByteArray::fromHex(whole.toLatin1());
}
