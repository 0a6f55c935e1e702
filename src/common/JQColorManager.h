#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The application's named colours, each a light and dark pair of hexadecimal texts, resolved on every
// read for the current appearance.
// Main thread.
class JQColorManager final
{
public:
    [[nodiscard]] static JQColorManager &sharedMemory();

    [[nodiscard]] QColor JQWhite() const;
    [[nodiscard]] QColor JQBackgrocolor() const;
    [[nodiscard]] QColor JQBlackText() const;
    [[nodiscard]] QColor JQGrayText() const;

    // Empty: white. Otherwise the first text in light appearance, the last in dark.
    [[nodiscard]] static QColor colorWithArray(const QStringList &colors);
    // "#RRGGBB", blanks around it and lower case accepted; any other length gives black.
    [[nodiscard]] static QColor colorWithHex(const QString &text);

    // Dark appearance: the platform palette's window colour is darker than its text colour.
    [[nodiscard]] static bool isDarkAppearance();

private:
    JQColorManager() = default;
};
