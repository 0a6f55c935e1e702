#include "platform/reactive/TextSignal.h"

#include <QLineEdit>
#include <QPointer>

Signal<QString> textSignal(QLineEdit *field)
{
    // The signal may be kept longer than the field; a subscription after the field is gone gets nothing.
    QPointer<QLineEdit> weak(field);
    return Signal<QString>([weak](QObject *context, Signal<QString>::Next next) {
        if (!weak)
            return;
        next(weak->text());
        QObject::connect(weak.data(), &QLineEdit::textEdited, context,
                         [next = std::move(next)](const QString &text) { next(text); });
    });
}
