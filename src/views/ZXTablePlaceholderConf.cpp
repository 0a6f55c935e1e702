/*
 * Holds the one default placeholder configuration, built lazily and filled by _setupDefaultValue.
 */
#include "views/ZXTablePlaceholderConf.h"

#include "platform/widgets/Font.h"

ZXTablePlaceholderConf *ZXTablePlaceholderConf::defaultConf()
{
    // A function-local static, so the lambda runs once, on the first call; nothing here deletes
    // the object.
    static ZXTablePlaceholderConf *shared = [] {
        auto *conf = new ZXTablePlaceholderConf;
        conf->_setupDefaultValue();
        return conf;
    }();
    return shared;
}

void ZXTablePlaceholderConf::_setupDefaultValue()
{
    placeholderText = QStringLiteral("没有发现数据");
    placeholderImage = QImage();
    animImages.clear();
    loadingData = false;
    placeholderFont = Font::systemFontOfSize(15);
    placeholderColor = QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f); // light grey
    animDuration = 2.0;
}
