/*
 * Shows a placeholder behind a table while it has no rows and hides it once rows arrive, keeping
 * its per-table state in the table's dynamic properties. placeholderBaseOnNumber finds or makes
 * the tagged view and lets the caller's blocks fill it. It saves the separator style once,
 * attaches the view, then switches visibility and separators by the count.
 * placeholderBaseOnNumberWithConf builds those blocks from a configuration.
 */
#include "views/UITableViewPlaceholder.h"

#include "platform/widgets/ImageView.h"
#include "platform/widgets/TableView.h"
#include "views/UITableViewPlaceholderView.h"
#include "views/ZXTablePlaceholderConf.h"

#include <QLabel>

namespace {

// A property never set reads as an invalid value, so on a fresh table didSetup is false and the
// saved style reads as 0.
constexpr char kOriginalSeparatorStyle[] = "originalSeparatorStyle";
constexpr char kDidSetup[] = "didSetup";
constexpr char kPlaceholderView[] = "placeholderView";

} // namespace

void UITableViewPlaceholder::placeholderBaseOnNumber(TableView *table, int number,
                                                     const IconConfig &iconConfig,
                                                     const TextConfig &textConfig)
{
    if (!table)
        return;
    auto *placeholder = qobject_cast<UITableViewPlaceholderView *>(View::viewWithTag(table, kPlaceholderTag));
    // Only a view made in this call is attached below, so repeated calls reuse one placeholder and
    // never stack copies.
    const bool made = !placeholder;
    if (made) {
        placeholder = new UITableViewPlaceholderView;
        placeholder->setTag(kPlaceholderTag);
    }
    if (iconConfig)
        iconConfig(placeholder->placeholderImageView());
    if (textConfig)
        textConfig(placeholder->placeholderLabel());

    QWidget *background = table->backgroundView();
    // Runs once per table, so the style saved is the one in force before any placeholder turned
    // the separators off; later calls restore that style, not SeparatorStyleNone.
    if (!didSetup(table)) {
        setOriginalSeparatorStyle(table, table->separatorStyle());
        setDidSetup(table, true);
        if (background) {
            if (QWidget *own = placeholderView(table)) {
                own->setParent(background);
                own->show();
            }
        }
    }
    if (made) {
        // A table with a background of its own gets the placeholder on that background, where the next
        // call finds it again; otherwise the placeholder is the background.
        if (background) {
            placeholder->setParent(background);
            placeholder->raise();
        } else {
            table->setBackgroundView(placeholder);
        }
    }

    // Any count other than zero, negative included, counts as rows. Example: 0 turns the
    // separators off and shows the placeholder; 5 restores the saved style and hides it.
    if (number != 0) {
        table->setSeparatorStyle(TableView::SeparatorStyle(originalSeparatorStyle(table)));
        placeholder->hide();
    } else {
        table->setSeparatorStyle(TableView::SeparatorStyleNone);
        placeholder->show();
    }
    // The explicit layout covers a call where the size is unchanged but the label's text changed,
    // which no resize event would catch.
    placeholder->setGeometry(QRect(QPoint(0, 0), table->viewport()->size()));
    placeholder->layoutSubviews();
}

void UITableViewPlaceholder::placeholderBaseOnNumberWithConf(TableView *table, int number,
                                                             const ZXTablePlaceholderConf &conf)
{
    // Both blocks run inside placeholderBaseOnNumber before it returns, so capturing conf by
    // reference never outlives the call.
    placeholderBaseOnNumber(
        table, number,
        [&conf](ImageView *imageView) {
            imageView->setAnimationImages(conf.animImages);
            imageView->setAnimationDuration(conf.animDuration);
            imageView->setImage(conf.placeholderImage);
            // While data is loading the frames play and the label hides; otherwise the animation
            // stops and the text shows again.
            if (conf.loadingData)
                imageView->startAnimating();
            else
                imageView->stopAnimating();
        },
        [&conf](QLabel *label) {
            label->setText(conf.placeholderText);
            label->setFont(conf.placeholderFont);
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, conf.placeholderColor);
            label->setPalette(palette);
            label->setHidden(conf.loadingData);
        });
}

void UITableViewPlaceholder::clean(TableView *table)
{
    Q_UNUSED(table);
}

int UITableViewPlaceholder::originalSeparatorStyle(const TableView *table)
{
    return table->property(kOriginalSeparatorStyle).toInt();
}

void UITableViewPlaceholder::setOriginalSeparatorStyle(TableView *table, int style)
{
    table->setProperty(kOriginalSeparatorStyle, style);
}

bool UITableViewPlaceholder::didSetup(const TableView *table)
{
    return table->property(kDidSetup).toBool();
}

void UITableViewPlaceholder::setDidSetup(TableView *table, bool done)
{
    table->setProperty(kDidSetup, done);
}

QWidget *UITableViewPlaceholder::placeholderView(const TableView *table)
{
    // Held weakly: the view belongs to whoever made it, or to the background it was put on.
    return qobject_cast<QWidget *>(table->property(kPlaceholderView).value<QPointer<QObject>>().data());
}

void UITableViewPlaceholder::setPlaceholderView(TableView *table, QWidget *view)
{
    table->setProperty(kPlaceholderView, QVariant::fromValue(QPointer<QObject>(view)));
}
