#pragma once

#include <QColor>

#include <functional>

// A colour that is worked out anew each time it is used, as the mobile platform's dynamic colours
// are, so that what is drawn with it follows a change of appearance (light to dark and back) while
// the application runs. A plain QColor converts to one that never changes.
// Main thread.
class DynamicColor final
{
public:
    DynamicColor(const QColor &color = QColor()) : m_fixed(color) {} // NOLINT: converts on purpose
    explicit DynamicColor(std::function<QColor()> resolver) : m_resolver(std::move(resolver)) {}

    // The colour for the appearance in effect now.
    [[nodiscard]] QColor resolved() const { return m_resolver ? m_resolver() : m_fixed; }

private:
    QColor m_fixed;
    std::function<QColor()> m_resolver;
};
