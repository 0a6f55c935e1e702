#pragma once

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QWidget>

class QTimer;
class QVariantAnimation;

// The application's one progress overlay: a box in the middle of the key window showing a success,
// information or error toast, an indefinite spinner or a progress ring, each with an optional text.
// While anything shows, the overlay covers the whole window with a clear mask that swallows every
// touch and click (a toast releases it when another screen comes on top, see topScreenChanged()). Each show
// replaces what was showing. Toasts hide themselves after displayDurationForString(text); the spinner and the
// ring stay until dismissed or replaced. Main thread.
class ProgressHUD final : public QWidget
{
    Q_OBJECT
public:
    enum class Form
    {
        None,
        Success,
        Info,
        Error,
        Loading,
        Progress
    };

    // The look, set once before the first show. Sizes in points.
    struct Style
    {
        QColor backgroundColor = QColor(255, 255, 255, 240);
        QColor foregroundColor = Qt::black;
        QFont font;
        qreal minimumDismissTimeInterval = 5.0; // seconds
        qreal cornerRadius = 14.0;
        QPointF offsetFromCenter;
    };
    [[nodiscard]] static Style &style();

    // The shared overlay, over the current key window when there is one; made on first use.
    [[nodiscard]] static ProgressHUD *shared();

    void showSuccess(const QString &text);
    void showInfo(const QString &text);
    void showError(const QString &text);
    void showLoading(const QString &text);
    // fraction from 0 to 1; values outside are drawn clamped.
    void showProgress(const QString &text, float fraction);
    void dismiss();

    // Another screen has taken the top of the window. A toast shown before stays in sight until its
    // time is up but lets the touches through: it spoke of the screen that was there, and holding the
    // new screen's first tap (a document the server pushes as the pad connects, under "connected")
    // would lose it. The spinner and the ring keep the mask, as work is still under way.
    static void topScreenChanged();

    // How long a toast with this text stays: max(minimum, 0.5 s + 0.06 s per UTF-16 unit), in seconds.
    [[nodiscard]] static qreal displayDurationForString(const QString &text);

    // What the overlay shows now, for tests and tools.
    [[nodiscard]] Form form() const { return m_form; }
    [[nodiscard]] QString text() const { return m_text; }
    [[nodiscard]] float progress() const { return m_progress; }
    [[nodiscard]] bool isShowing() const { return m_form != Form::None; }
    // Whether touches on the window reach the overlay (and so go nowhere).
    [[nodiscard]] bool holdsTouches() const
    {
        return isShowing() && !testAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The box in the overlay's (= the window's) coordinates; empty when nothing shows.
    [[nodiscard]] QRectF boxRect() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    explicit ProgressHUD(QWidget *parent);

    void present(Form form, const QString &text, float fraction);
    void attachToKeyWindow();
    void keepOnTopOf(QWidget *window);
    [[nodiscard]] QSizeF textSize() const;
    void drawIcon(QPainter &painter, const QRectF &area) const;

    Form m_form = Form::None;
    QString m_text;
    float m_progress = 0.0f;
    qreal m_spinAngle = 0.0;
    QTimer *m_dismissTimer = nullptr;
    QVariantAnimation *m_spin = nullptr;
    // The window the overlay lies over; it owns the overlay.
    QPointer<QWidget> m_window;
};
