/*
 * Sets plain text before the first setText, so no text is ever read as markup.
 */
#include "platform/widgets/Label.h"

Label::Label(QWidget *parent) : Label(QString(), parent) {}

Label::Label(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}
