/*
 * Checks the two label factories of UILabelExtension. labelWithText must set exactly the text,
 * font and text colour and leave every other property as a default QLabel has it. labelWithTitle
 * turns an integer alignment code into a horizontal alignment, turns on word wrap and sizes the
 * label to its text. A hostile-text test runs both factories through TestSupport::labelFault.
 * Labels from labelWithText have no parent, so each test owns its labels through a unique_ptr.
 */
#include "category/UILabelExtension.h"
#include "platform/widgets/Font.h"
#include "support/HostileText.h"
#include "support/TestSupport.h"

#include <QFontMetricsF>
#include <QLabel>

#include <memory>

class tst_UILabelExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labelWithText()
    {
        const QFont font = Font::systemFontOfSize(15);
        std::unique_ptr<QLabel> label(
            UILabelExtension::labelWithText("设置服务器地址", font, QColor(51, 51, 51)));
        QCOMPARE(label->text(), QStringLiteral("设置服务器地址"));
        QCOMPARE(label->font(), font);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(51, 51, 51));
        // Everything else stays as a plain label has it.
        const QLabel plain;
        // Comparing with a freshly built QLabel, not with fixed values, keeps these checks true
        // whatever Qt's defaults are.
        QCOMPARE(label->wordWrap(), plain.wordWrap());
        QCOMPARE(label->alignment(), plain.alignment());
        QCOMPARE(label->size(), plain.size());
        QVERIFY(!label->parent());
    }

    // Both factories make labels that draw their text as its characters.
    void outsideTextIsNotMarkup_data() { TestSupport::addHostileTextRows(); }
    void outsideTextIsNotMarkup()
    {
        QFETCH(QString, hostile);
        std::unique_ptr<QLabel> label(
            UILabelExtension::labelWithText(hostile, Font::systemFontOfSize(15), QColor(51, 51, 51)));
        // adjustSize lays the text out at the size it asks for before labelFault inspects it;
        // labelWithTitle sizes its label itself, as labelWithTitle() checks.
        label->adjustSize();
        VERIFY_NO_FAULT(TestSupport::labelFault(label.get(), hostile));
        std::unique_ptr<QLabel> title(UILabelExtension::labelWithTitle(hostile, Qt::black, 15, 1));
        VERIFY_NO_FAULT(TestSupport::labelFault(title.get(), hostile));
    }

    void labelWithTitle_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<int>("horizontal");
        // Codes 0 to 4 give left, centre, right, justified and left again for 4; only the
        // horizontal bits of the alignment are compared.
        QTest::newRow("left") << 0 << int(Qt::AlignLeft);
        QTest::newRow("centre") << 1 << int(Qt::AlignHCenter);
        QTest::newRow("right") << 2 << int(Qt::AlignRight);
        QTest::newRow("justified") << 3 << int(Qt::AlignJustify);
        QTest::newRow("natural") << 4 << int(Qt::AlignLeft);
    }
    void labelWithTitle()
    {
        QFETCH(int, alignment);
        QFETCH(int, horizontal);
        const QString text = QStringLiteral("第一行\n第二行更长一些");
        std::unique_ptr<QLabel> label(UILabelExtension::labelWithTitle(text, Qt::red, 14, alignment));
        QCOMPARE(int(label->alignment() & Qt::AlignHorizontal_Mask), horizontal);
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(label->font(), Font::systemFontOfSize(14));
        QVERIFY(label->wordWrap());
        // Sized to fit: as wide as the longer line, two lines high.
        const QFontMetricsF metrics(label->font());
        // The width must match the longer second line within a pixel, and the height lie between
        // two lines (less a pixel of rounding) and three, so the newline really breaks the text.
        QVERIFY(qAbs(label->width() - metrics.horizontalAdvance(QStringLiteral("第二行更长一些"))) <= 1);
        QVERIFY(label->height() >= 2 * metrics.height() - 1);
        QVERIFY(label->height() < 3 * metrics.height());
    }
};

PADSIGN_TEST_MAIN(tst_UILabelExtension)
#include "tst_UILabelExtension.moc"
