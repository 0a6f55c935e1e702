/*
 * A QLineEdit with no frame and a transparent base. The placeholder colour is kept in its palette.
 * layoutLeftView runs whenever the left view, its mode or the field's size changes, and sets the
 * left text margin so the text starts past a shown view.
 */
#include "platform/widgets/TextField.h"

TextField::TextField(QWidget *parent) : QLineEdit(parent)
{
    setFrame(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

void TextField::setPlaceholderColor(const QColor &color)
{
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, color);
    setPalette(p);
}

QColor TextField::placeholderColor() const
{
    return palette().color(QPalette::PlaceholderText);
}

void TextField::setLeftView(QWidget *view)
{
    // The previous view is deleted later, unless the same view is set again.
    if (m_leftView && m_leftView != view)
        m_leftView->deleteLater();
    m_leftView = view;
    if (view)
        view->setParent(this);
    layoutLeftView();
}

void TextField::setLeftViewMode(ViewMode mode)
{
    m_leftViewMode = mode;
    layoutLeftView();
}

void TextField::setSecureTextEntry(bool secure)
{
    setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

QVariant TextField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // Virtual keyboards are told Done only for the Done type; any other type gets QLineEdit's
    // answer.
    if (query == Qt::ImEnterKeyType && m_returnKeyType == ReturnKeyType::Done)
        return int(Qt::EnterKeyDone);
    return QLineEdit::inputMethodQuery(query);
}

void TextField::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    layoutLeftView();
}

void TextField::layoutLeftView()
{
    const bool shown = m_leftView && m_leftViewMode == ViewMode::Always;
    if (m_leftView) {
        m_leftView->setGeometry(0, 0, m_leftView->width(), height());
        m_leftView->setVisible(shown);
    }
    QMargins margins = textMargins();
    // The other margins are kept. A shown 24-wide view starts the text at 24, and a hidden view
    // gives a margin of 0.
    margins.setLeft(shown ? m_leftView->width() : 0);
    setTextMargins(margins);
}
