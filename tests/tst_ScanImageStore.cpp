/*
 * Tests the scan image store that SvUDIDTools keeps under Paths::documents. Each image is saved
 * per group and name as a name_small.png thumbnail and a name_big.png full image under
 * scanImageRoot. The store can list names, delete one image, a group or everything, report sizes
 * and build a PDF from the stored images. initTestCase fixes the device profile, which sets the
 * thumbnail's pixel size. init wipes the documents folder so that each test and each data row
 * starts empty. refusedNames checks that unsafe group or name strings change nothing on disk.
 */
#include "common/SvUDIDTools.h"
#include "platform/system/Device.h"
#include "platform/system/Paths.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

using namespace TestSupport;

namespace {

// A plain single-colour image with the Up orientation and a scale of 1.0, so that sizes read back
// are easy to predict.
OrientedImage photo(QSize pixels = QSize(300, 400))
{
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    return OrientedImage{image, OrientedImage::Up, 1.0};
}

QString root()
{
    return SvUDIDTools::scanImageRoot();
}

// Creates the parent folders first, so that files can be placed at any depth under the root.
void writeFile(const QString &path, qsizetype bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

// Every file under the documents folder with its size.
QMap<QString, qint64> documentsContent()
{
    QMap<QString, qint64> content;
    const QString documents = Paths::documents();
    // Hidden files are included, so that a stray dotfile written by the store would also show up
    // in the comparison.
    QDirIterator it(documents, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Keys are paths relative to the documents folder, including their leading slash.
        content.insert(path.mid(documents.size()), QFileInfo(path).size());
    }
    return content;
}

// The page boxes of a PDF document, in points.
QList<QSizeF> pageBoxes(const QByteArray &pdf)
{
    QList<QSizeF> boxes;
    // Captures the width and height of each MediaBox that starts at 0 0. Latin-1 decoding keeps
    // binary stream bytes from breaking the scan.
    static const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([\\d.]+) ([\\d.]+)\\]"));
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        boxes.append(QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()));
    }
    return boxes;
}

} // namespace

class tst_ScanImageStore : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The pad profile fixes the scale for every test. A 100 × 140-point thumbnail comes out at 200
    // × 280 pixels, so the scale is 2.
    void initTestCase() { Device::setProfile(Device::pad()); }
    // QTest runs init before every test function and every data row, so files never carry over
    // from one to the next.
    void init() { QDir(Paths::documents()).removeRecursively(); }

    void roundTrip()
    {
        SvUDIDTools::SaveImageBigAndSmal(photo(), QStringLiteral("g"), QStringLiteral("a"));
        const QString small = root() + QStringLiteral("/g/a_small.png");
        const QString big = root() + QStringLiteral("/g/a_big.png");
        QVERIFY(QFile::exists(small));
        QVERIFY(QFile::exists(big));
        // Names are listed without the _small or _big suffix.
        QCOMPARE(SvUDIDTools::ImagenameFromGrop(QStringLiteral("g")), QStringList{"a"});

        // The thumbnail is a PNG of 100 x 140 points at the device's scale; the full image is JPEG.
        const SvUDIDTools::ImageResult thumb = SvUDIDTools::getSamllImageFrompath("g", "a");
        QVERIFY(thumb);
        QCOMPARE(thumb->bitmap.size(), QSize(200, 280));
        QFile bigFile(big);
        QVERIFY(bigFile.open(QIODevice::ReadOnly));
        QVERIFY(bigFile.read(3) == QByteArray("\xff\xd8\xff"));
        const SvUDIDTools::ImageResult full = SvUDIDTools::getBigmageFrompath("g", "a");
        QVERIFY(full);
        QCOMPARE(full->bitmap.size(), QSize(300, 400));
        QCOMPARE(SvUDIDTools::fileSizeAtPath(big), QFileInfo(big).size());

        // Saving again replaces the files; no temporary file is left behind.
        SvUDIDTools::SaveImageBigAndSmal(photo(QSize(30, 40)), "g", "a");
        QCOMPARE(SvUDIDTools::getBigmageFrompath("g", "a")->bitmap.size(), QSize(30, 40));
        QCOMPARE(QDir(root() + "/g").entryList(QDir::Files).size(), 2);

        SvUDIDTools::deleteSmallABigimg("g", "a");
        QVERIFY(SvUDIDTools::ImagenameFromGrop("g").isEmpty());
        QVERIFY(!SvUDIDTools::getSamllImageFrompath("g", "a"));
        QVERIFY(!SvUDIDTools::getBigmageFrompath("g", "a"));
        // A missing file reports a size of 0 rather than failing.
        QCOMPARE(SvUDIDTools::fileSizeAtPath(big), 0);
    }

    void namesComeBackWhole()
    {
        // The names contain or start with "small", yet they come back whole, in sorted order.
        for (const QString name : {"scan_1", "smallcar", "b"})
            SvUDIDTools::SaveImageBigAndSmal(photo(QSize(20, 20)), "g", name);
        // A file of another kind and a folder below do not add names.
        writeFile(root() + "/g/small_notes.txt", 3);
        SvUDIDTools::SaveImageBigAndSmal(photo(QSize(20, 20)), "g2", "inner");
        // Moves a whole group folder into g under a name that starts like a thumbnail, to show
        // that folders are not read as names.
        QDir().rename(root() + "/g2", root() + "/g/sub_small.png.d");
        QCOMPARE(SvUDIDTools::ImagenameFromGrop("g"), (QStringList{"b", "scan_1", "smallcar"}));
        QVERIFY(SvUDIDTools::ImagenameFromGrop("none").isEmpty());
    }

    void deletingGroupsAndAll()
    {
        SvUDIDTools::SaveImageBigAndSmal(photo(QSize(20, 20)), "g1", "a");
        SvUDIDTools::SaveImageBigAndSmal(photo(QSize(20, 20)), "g2", "b");
        SvUDIDTools::deleteALLWithGrop("g1");
        QVERIFY(!QFileInfo::exists(root() + "/g1"));
        QCOMPARE(SvUDIDTools::ImagenameFromGrop("g2"), QStringList{"b"});
        SvUDIDTools::deleteDocumentImages();
        // Deleting everything removes the scan root itself, but the documents folder above it
        // stays.
        QVERIFY(!QFileInfo::exists(root()));
        QVERIFY(SvUDIDTools::ImagenameFromGrop("g2").isEmpty());
        QCOMPARE(SvUDIDTools::folderSizeAtPath(), 0.0f);
        QVERIFY(QFileInfo(Paths::documents()).isDir());
    }

    void refusedNames_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty group") << ""
                                     << "a";
        QTest::newRow("dot group") << "."
                                   << "a";
        QTest::newRow("dot-dot group") << ".."
                                       << "a";
        QTest::newRow("group with a slash") << "../.."
                                            << "a";
        // A NUL in the group name must be refused like the path-like names.
        QTest::newRow("group with NUL") << QStringLiteral("g") + QChar(0) << "a";
        QTest::newRow("empty name") << "g"
                                    << "";
        QTest::newRow("dot-dot name") << "g"
                                      << "..";
        QTest::newRow("name with a slash") << "g"
                                           << "../../pushaccount.data";
        QTest::newRow("name with NUL") << "g" << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    }
    void refusedNames()
    {
        QFETCH(QString, group);
        QFETCH(QString, name);
        // A file outside the scan root, which a name that escapes the root would reach.
        writeFile(Paths::documents() + "/pushaccount.data", 10);
        SvUDIDTools::SaveImageBigAndSmal(photo(QSize(20, 20)), "g", "keep");
        const QMap<QString, qint64> before = documentsContent();

        SvUDIDTools::SaveImageBigAndSmal(photo(QSize(20, 20)), group, name);
        QVERIFY(!SvUDIDTools::getSamllImageFrompath(group, name));
        QVERIFY(!SvUDIDTools::getBigmageFrompath(group, name));
        SvUDIDTools::deleteSmallABigimg(group, name);
        // Group "g" holds the keep image, so deleting that group would change the snapshot.
        if (group != QLatin1String("g")) {
            SvUDIDTools::deleteALLWithGrop(group);
            QVERIFY(SvUDIDTools::ImagenameFromGrop(group).isEmpty());
        }

        // Nothing under the documents folder may be added, removed or resized by the refused
        // calls.
        QCOMPARE(documentsContent(), before);
    }

    void sizes()
    {
        QCOMPARE(SvUDIDTools::folderSizeAtPath(), 0.0f);
        writeFile(root() + "/g/a_big.png", 1048576);
        writeFile(root() + "/h/deeper/b_big.png", 524288);
        // Files only: folders add nothing.
        QCOMPARE(SvUDIDTools::folderSizeAtPath(), 1.5f);
        QCOMPARE(SvUDIDTools::fileSizeAtPath(root() + "/g/a_big.png"), qint64(1048576));
        QCOMPARE(SvUDIDTools::fileSizeAtPath(root() + "/g/missing.png"), qint64(0));
    }

    void pdf_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("pages");
        QTest::newRow("two stored images") << QStringList{"a", "b"} << 2;
        // Each name gets a page, even one with no stored image, so three names give three pages.
        QTest::newRow("a missing image still gets its page") << QStringList{"a", "missing", "b"} << 3;
        QTest::newRow("one name") << QStringList{"b"} << 1;
        // An empty list yields no document at all, rather than an empty one.
        QTest::newRow("no names: no document") << QStringList{} << 0;
    }
    void pdf()
    {
        QFETCH(QStringList, names);
        QFETCH(int, pages);
        SvUDIDTools::SaveImageBigAndSmal(photo(), "g", "a");
        // b is landscape, yet every page box below has the same size.
        SvUDIDTools::SaveImageBigAndSmal(photo(QSize(400, 300)), "g", "b");
        const std::optional<QByteArray> document = SvUDIDTools::createPDFFromImgs(names, "g");
        QCOMPARE(document.has_value(), pages > 0);
        if (!document)
            return;
        QVERIFY(document->startsWith("%PDF-"));
        const QList<QSizeF> boxes = pageBoxes(*document);
        QCOMPARE(boxes.size(), pages);
        for (const QSizeF &box : boxes)
            QCOMPARE(box, QSizeF(1190, 1684));
        // Each stored image is drawn: one image object each.
        QCOMPARE(int(document->count("/Subtype /Image")), int(names.size() - names.count("missing")));
    }
};

PADSIGN_TEST_MAIN(tst_ScanImageStore)
#include "tst_ScanImageStore.moc"
