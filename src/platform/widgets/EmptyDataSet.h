#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

class QLabel;
class ImageView;

// What a list shows in place of its rows when it has none: an image and a description below it,
// centred in the list's viewport. The list asks its source again every time it reloads.
class EmptyDataSetSource
{
public:
    struct Description
    {
        QString text;
        QFont font;
        QColor color;
    };

    virtual ~EmptyDataSetSource() = default;
    // A null image shows no image.
    [[nodiscard]] virtual QImage imageForEmptyDataSet(QWidget *scrollView)
    {
        Q_UNUSED(scrollView);
        return {};
    }
    // An empty text shows no description.
    [[nodiscard]] virtual Description descriptionForEmptyDataSet(QWidget *scrollView)
    {
        Q_UNUSED(scrollView);
        return {};
    }
    // Whether the overlay may show at all (it shows only while the list has no rows).
    [[nodiscard]] virtual bool emptyDataSetShouldDisplay(QWidget *scrollView)
    {
        Q_UNUSED(scrollView);
        return true;
    }
};

// The overlay itself: lies over the list's viewport and lets pointer input through, so an empty list
// can still be pulled to refresh. The description wraps at word boundaries and is centred.
// Main thread.
class EmptyDataSetView final : public QWidget
{
    Q_OBJECT
public:
    static constexpr qreal kImageToTextSpacing = 11.0;

    explicit EmptyDataSetView(QWidget *parent = nullptr);

    // Takes what the source says now.
    void fill(const QImage &image, const EmptyDataSetSource::Description &description);

    [[nodiscard]] ImageView *imageView() const { return m_image; }
    [[nodiscard]] QLabel *detailLabel() const { return m_detail; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    ImageView *m_image = nullptr;
    QLabel *m_detail = nullptr;
};
