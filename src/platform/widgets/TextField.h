#pragma once

#include <QColor>
#include <QLineEdit>
#include <QPointer>

// A borderless, transparent one-line text field in the mobile style: a placeholder colour, a left view
// (shown always or never) that keeps the text clear of it, a return-key type for virtual keyboards,
// secure entry.
// Main thread.
class TextField : public QLineEdit
{
    Q_OBJECT
public:
    enum class ReturnKeyType
    {
        Default,
        Done
    };
    enum class ViewMode
    {
        Never,
        Always
    };

    explicit TextField(QWidget *parent = nullptr);

    void setPlaceholderColor(const QColor &color);
    [[nodiscard]] QColor placeholderColor() const;

    // Takes the view over (it becomes the field's child) and places it at the left edge, as wide as
    // it is and as high as the field.
    void setLeftView(QWidget *view);
    [[nodiscard]] QWidget *leftView() const { return m_leftView; }
    void setLeftViewMode(ViewMode mode);
    [[nodiscard]] ViewMode leftViewMode() const { return m_leftViewMode; }

    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    [[nodiscard]] ReturnKeyType returnKeyType() const { return m_returnKeyType; }

    void setSecureTextEntry(bool secure);
    [[nodiscard]] bool isSecureTextEntry() const { return echoMode() == QLineEdit::Password; }

    [[nodiscard]] QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutLeftView();

    QPointer<QWidget> m_leftView;
    ViewMode m_leftViewMode = ViewMode::Never;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
};
