/*
 * Finds an asset under the :/images/ resources by trying the name as given and then with each
 * known extension. It loads the asset with a device pixel ratio set and caches the result per name
 * and screen scale.
 */
#include "platform/widgets/Image.h"

#include "platform/system/Device.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace {

QString resourcePath(const QString &name)
{
    // The bare name is tried first, so a name that already carries its extension matches directly.
    static const char *const extensions[] = {"", ".png", ".svg", ".jpg", ".jpeg"};
    for (const char *extension : extensions) {
        const QString path = QStringLiteral(":/images/") + name + QLatin1String(extension);
        if (QFile::exists(path))
            return path;
    }
    return {};
}

QImage load(const QString &path)
{
    const qreal scale = Screen::scale();
    if (path.endsWith(QLatin1String(".svg"))) {
        QSvgRenderer renderer(path);
        const QSizeF size = renderer.defaultSize();
        // Rendered at scale pixels a point so that, once the ratio is set, the point size equals
        // the SVG's default size; at scale 3 a 24×24 SVG becomes 72×72 pixels.
        QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        image.setDevicePixelRatio(scale);
        return image;
    }
    QImage image(path);
    // Bitmaps are drawn at two pixels a point, as their names carry no scale suffix.
    image.setDevicePixelRatio(2.0);
    return image;
}

} // namespace

QImage Image::named(const QString &name)
{
    static QHash<QString, QImage> cache;
    // The scale is part of the key, so a change of screen scale renders vector art again instead
    // of reusing the old pixels.
    const QString key = name + QLatin1Char('@') + QString::number(Screen::scale());
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const QString path = resourcePath(name);
    QImage image = path.isEmpty() ? QImage() : load(path);
    // A missing asset is cached as a null image, so it is not searched for again.
    cache.insert(key, image);
    return image;
}

QSizeF Image::pointSize(const QImage &image)
{
    return QSizeF(image.size()) / image.devicePixelRatio();
}
