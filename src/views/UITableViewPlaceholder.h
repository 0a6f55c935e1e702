#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class ImageView;
class QLabel;
class TableView;
class UITableViewPlaceholderView;
class ZXTablePlaceholderConf;

// The placeholder of an empty table: shown behind the rows (as the table's background view) while
// there are none, with the separator lines off; hidden, and the separator style the table had before
// restored, once rows come back. The table keeps the three values below as its own properties.
// Main thread.
class UITableViewPlaceholder final
{
public:
    static constexpr int kPlaceholderTag = 300323;

    using IconConfig = std::function<void(ImageView *)>;
    using TextConfig = std::function<void(QLabel *)>;

    // Either block may be empty.
    static void placeholderBaseOnNumber(TableView *table, int number, const IconConfig &iconConfig,
                                        const TextConfig &textConfig);
    // The same with the image, frames, text, font and colour of the configuration.
    static void placeholderBaseOnNumberWithConf(TableView *table, int number,
                                                const ZXTablePlaceholderConf &conf);
    // Does nothing.
    static void clean(TableView *table);

    [[nodiscard]] static int originalSeparatorStyle(const TableView *table);
    static void setOriginalSeparatorStyle(TableView *table, int style);
    [[nodiscard]] static bool didSetup(const TableView *table);
    static void setDidSetup(TableView *table, bool done);
    // A view of the owner's that the first call also puts on the table's background view when the
    // table has one of its own; null unless set. Held weakly: the view's owner decides when it goes.
    [[nodiscard]] static QWidget *placeholderView(const TableView *table);
    static void setPlaceholderView(TableView *table, QWidget *view);

    UITableViewPlaceholder() = delete;
};
