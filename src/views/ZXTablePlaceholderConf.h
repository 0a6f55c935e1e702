#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>

// What a table's placeholder shows: a text in a font and colour, an image, animation frames and
// whether data is loading (the frames play and the text hides then).
// Main thread.
class ZXTablePlaceholderConf final
{
public:
    QString placeholderText;
    QFont placeholderFont;
    QColor placeholderColor;
    QImage placeholderImage;
    QList<QImage> animImages;
    qreal animDuration = 0; // seconds
    bool loadingData = false;

    // The one shared configuration, made and filled with the defaults on first use. It is mutable: a
    // change made through it holds for every later user.
    [[nodiscard]] static ZXTablePlaceholderConf *defaultConf();

private:
    void _setupDefaultValue();
};
