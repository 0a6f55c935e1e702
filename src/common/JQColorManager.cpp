/*
 * Resolves the application's named colours from light and dark pairs of hexadecimal texts. Each
 * accessor hands its pair to colorWithArray, which picks one by isDarkAppearance and parses it
 * with colorWithHex. Nothing is cached, so every call follows the current application palette.
 */
#include "common/JQColorManager.h"

#include <QGuiApplication>
#include <QPalette>

JQColorManager &JQColorManager::sharedMemory()
{
    // A function-local static, built on first call; the object has no fields, so all instances
    // would behave the same.
    static JQColorManager instance;
    return instance;
}

QColor JQColorManager::JQWhite() const
{
    return colorWithArray({QStringLiteral("#FFFFFF"), QStringLiteral("#000000")});
}

QColor JQColorManager::JQBackgrocolor() const
{
    return colorWithArray({QStringLiteral("#EFEFF4"), QStringLiteral("#000000")});
}

QColor JQColorManager::JQBlackText() const
{
    return colorWithArray({QStringLiteral("#333333"), QStringLiteral("#FFFFFF")});
}

QColor JQColorManager::JQGrayText() const
{
    return colorWithArray({QStringLiteral("#B4B4B4"), QStringLiteral("#FFFFFF")});
}

bool JQColorManager::isDarkAppearance()
{
    const QPalette palette = QGuiApplication::palette();
    // Light palette example: window #FFFFFF has lightness 255 and text #000000 has 0, so 255 < 0
    // is false and the first text is used.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QColor JQColorManager::colorWithArray(const QStringList &colors)
{
    if (colors.isEmpty())
        return Qt::white;
    // With a single entry, first and last are the same text, so both appearances give it.
    return colorWithHex(isDarkAppearance() ? colors.last() : colors.first());
}

QColor JQColorManager::colorWithHex(const QString &text)
{
    QString hex = text.trimmed().toUpper();
    if (hex.startsWith(QLatin1Char('#')))
        hex.remove(0, 1);
    if (hex.size() != 6)
        return Qt::black;
    bool okRed = false, okGreen = false, okBlue = false;
    const int red = hex.mid(0, 2).toInt(&okRed, 16);
    const int green = hex.mid(2, 2).toInt(&okGreen, 16);
    const int blue = hex.mid(4, 2).toInt(&okBlue, 16);
    // A pair that is not hexadecimal reads as 0, as a lenient scanner stops at the first bad digit.
    return QColor(okRed ? red : 0, okGreen ? green : 0, okBlue ? blue : 0);
}
