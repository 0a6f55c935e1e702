#pragma once

#include <QLabel>

// The application's label. A plain QLabel guesses from the text itself whether it is markup, so a
// plate number, a name or a message from a server or a user could recolour the label, break its line
// or load a local file as an image. This one shows its text exactly as its characters; the rare caller
// that composes markup sets the rich format itself and escapes every text it embeds.
// Every label the application makes is one of these. Main thread.
class Label : public QLabel
{
    Q_OBJECT
public:
    explicit Label(QWidget *parent = nullptr);
    explicit Label(const QString &text, QWidget *parent = nullptr);
};
