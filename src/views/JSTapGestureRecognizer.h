#pragma once

#include "platform/input/TapGestureRecognizer.h"

#include <QMutex>
#include <QVariant>

// The row a gesture belongs to: section and row, -1 while none is set.
struct IndexPath
{
    int section = -1;
    int row = -1;
    [[nodiscard]] bool isValid() const { return section >= 0 && row >= 0; }
    friend bool operator==(const IndexPath &, const IndexPath &) = default;
};

// A tap recogniser that carries the context of the row it was put on: its index path and any value.
// The recogniser reports on the main thread; path and dic may be read and written from any thread.
class JSTapGestureRecognizer final : public TapGestureRecognizer
{
    Q_OBJECT
public:
    explicit JSTapGestureRecognizer(QWidget *view, int numberOfTapsRequired = 1);

    // Thread-safe.
    [[nodiscard]] IndexPath path() const;
    void setPath(const IndexPath &path);
    [[nodiscard]] QVariant dic() const;
    void setDic(const QVariant &dic);

private:
    mutable QMutex m_lock;
    IndexPath m_path;
    QVariant m_dic;
};
