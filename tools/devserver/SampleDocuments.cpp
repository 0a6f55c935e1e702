/*
 * Draws sample documents on demand and returns them as bytes. drawPage paints one page in a fixed
 * 840 x 1188 frame, and pagePng and pdf both use it, so a page's PNG and its PDF page show the
 * same content. The two HTML builders wrap their markup in the shared htmlDocument shell. Every
 * function is stateless and writes into an in-memory QBuffer rather than a file.
 */
#include "devserver/SampleDocuments.h"

#include <QBuffer>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr QSize kPagePixels(840, 1188); // A4 portrait, 297 / 210

// The page's content in a 840 x 1188 frame: a heading, a table of lines and a signature box.
void drawPage(QPainter &painter, int fileId, int page, int pages)
{
    painter.fillRect(QRect(QPoint(0, 0), kPagePixels), Qt::white);
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.drawRect(QRect(40, 40, kPagePixels.width() - 80, kPagePixels.height() - 80));

    QFont heading = painter.font();
    heading.setPixelSize(40);
    heading.setBold(true);
    painter.setFont(heading);
    painter.drawText(QRect(40, 70, kPagePixels.width() - 80, 60), Qt::AlignCenter,
                     QStringLiteral("Work order file %1").arg(fileId));

    QFont body = painter.font();
    body.setPixelSize(24);
    body.setBold(false);
    painter.setFont(body);
    painter.drawText(QRect(40, 140, kPagePixels.width() - 80, 40), Qt::AlignCenter,
                     QStringLiteral("Page %1 / %2").arg(page).arg(pages));

    painter.setPen(QPen(QColor(180, 180, 180), 1));
    // Eighteen rules but only seventeen items, so each item sits between two rules: row 0's text
    // baseline at 262 lies between the rules at 230 and 275.
    for (int row = 0; row < 18; ++row) {
        const int y = 230 + row * 45;
        painter.drawLine(80, y, kPagePixels.width() - 80, y);
    }
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    for (int row = 0; row < 17; ++row)
        painter.drawText(QPoint(90, 262 + row * 45), QStringLiteral("Item %1.%2").arg(page).arg(row + 1));

    painter.setPen(QPen(QColor(200, 0, 40), 2, Qt::DashLine));
    painter.drawRect(QRect(kPagePixels.width() - 380, kPagePixels.height() - 200, 300, 110));
    painter.drawText(QRect(kPagePixels.width() - 380, kPagePixels.height() - 240, 300, 36), Qt::AlignLeft,
                     QStringLiteral("Signature"));
}

QByteArray htmlDocument(const QString &title, const QString &content)
{
    // A single two-argument arg() fills %1 and %2 in one pass, so a "%2" inside the title is not
    // replaced by the content. The title is escaped, but the content goes in as markup.
    return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                          "<title>%1</title></head>\n<body style=\"font-family: sans-serif; margin: 24px\">\n"
                          "%2\n</body></html>\n")
        .arg(title.toHtmlEscaped(), content)
        .toUtf8();
}

} // namespace

QByteArray SampleDocuments::pagePng(int fileId, int page, int pages)
{
    QImage image(kPagePixels, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        drawPage(painter, fileId, page, pages);
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QByteArray SampleDocuments::pdf(int fileId, int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        writer.setTitle(QStringLiteral("Work order file %1").arg(fileId));
        QPainter painter(&writer);
        const QRect target = painter.viewport();
        for (int page = 1; page <= pages; ++page) {
            // The writer already holds a first page, so newPage is needed only between pages.
            if (page > 1)
                writer.newPage();
            // save and restore keep each page's scale from compounding with the previous page's
            // scale.
            painter.save();
            // Maps the 840 x 1188 frame onto the writer's viewport, so drawPage needs no
            // PDF-specific coordinates.
            painter.scale(qreal(target.width()) / kPagePixels.width(),
                          qreal(target.height()) / kPagePixels.height());
            drawPage(painter, fileId, page, pages);
            painter.restore();
        }
    }
    return bytes;
}

QByteArray SampleDocuments::pushedPage(const QString &title)
{
    // The title is escaped here for the heading and escaped again separately by htmlDocument for
    // the title element.
    return htmlDocument(
        title, QStringLiteral("<h2>%1</h2>\n<p>请阅读以下条款，完成后点击“完成”。</p>\n"
                              "<ol><li>车辆交接检查</li><li>维修项目确认</li><li>费用说明</li></ol>\n"
                              "<p><a id=\"done\" href=\"notaryCallback://close\" "
                              "style=\"display:inline-block;padding:12px 32px;background:#de002b;"
                              "color:#fff;text-decoration:none;border-radius:4px\">完成</a></p>")
                   .arg(title.toHtmlEscaped()));
}

QByteArray SampleDocuments::webSystemPage()
{
    return htmlDocument(QStringLiteral("4S 店管理系统"),
                        QStringLiteral("<h2>4S 店管理系统</h2>\n<p>欢迎使用车间管理系统。</p>\n"
                                       "<ul><li><a href=\"/samples/page.html\">待签署文件</a></li>"
                                       "<li><a href=\"notaryCallback://close\">返回</a></li></ul>"));
}
