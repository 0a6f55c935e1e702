/*
 * Checks UIViewExtension's frame helpers on a child widget placed at (10, 20, 100, 50). The
 * getters return its origin, size and centre as doubles. Each setter changes one part of the frame
 * and keeps the rest, with one data row per setter naming the part, the value and the rect
 * expected afterwards. The widget has a parent, so its geometry is relative to that parent.
 */
#include "category/UIViewExtension.h"
#include "support/TestSupport.h"

class tst_UIViewExtension : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void getters()
    {
        QWidget parent;
        QWidget view(&parent);
        view.setGeometry(10, 20, 100, 50);
        QCOMPARE(UIViewExtension::x(&view), 10.0);
        QCOMPARE(UIViewExtension::y(&view), 20.0);
        QCOMPARE(UIViewExtension::width(&view), 100.0);
        QCOMPARE(UIViewExtension::height(&view), 50.0);
        // The centre is origin plus half the size: 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
        QCOMPARE(UIViewExtension::centerX(&view), 60.0);
        QCOMPARE(UIViewExtension::centerY(&view), 45.0);
        QCOMPARE(UIViewExtension::size(&view), QSizeF(100, 50));
    }

    void setters_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<double>("value");
        QTest::addColumn<QRect>("expected");
        // Every row starts from the frame (10, 20, 100, 50), centre (60, 45).
        QTest::newRow("x moves the origin") << "x" << 30.0 << QRect(30, 20, 100, 50);
        QTest::newRow("y moves the origin") << "y" << 5.0 << QRect(10, 5, 100, 50);
        QTest::newRow("width keeps the origin") << "width" << 30.0 << QRect(10, 20, 30, 50);
        QTest::newRow("height keeps the origin") << "height" << 80.0 << QRect(10, 20, 100, 80);
        // Keeping the width of 100, a centre x of 100 puts the left edge at 100 - 50 = 50, and y
        // stays 20.
        QTest::newRow("centerX keeps the centre's y") << "centerX" << 100.0 << QRect(50, 20, 100, 50);
        // A centre y of 100 with a height of 50 puts the top at 75.
        QTest::newRow("centerY keeps the centre's x") << "centerY" << 100.0 << QRect(10, 75, 100, 50);
        // setSize is given the same value for both sides, so 40 gives a 40 x 40 frame at the
        // unchanged origin.
        QTest::newRow("size keeps the origin") << "size" << 40.0 << QRect(10, 20, 40, 40);
    }
    void setters()
    {
        QFETCH(QString, part);
        QFETCH(double, value);
        QFETCH(QRect, expected);
        QWidget parent;
        QWidget view(&parent);
        view.setGeometry(10, 20, 100, 50);
        if (part == "x")
            UIViewExtension::setX(&view, value);
        else if (part == "y")
            UIViewExtension::setY(&view, value);
        else if (part == "width")
            UIViewExtension::setWidth(&view, value);
        else if (part == "height")
            UIViewExtension::setHeight(&view, value);
        else if (part == "centerX")
            UIViewExtension::setCenterX(&view, value);
        else if (part == "centerY")
            UIViewExtension::setCenterY(&view, value);
        else if (part == "size")
            UIViewExtension::setSize(&view, QSizeF(value, value));
        // Exact integer comparison: every value in the rows is a whole number, so no rounding is
        // involved.
        QCOMPARE(view.geometry(), expected);
    }
};

PADSIGN_TEST_MAIN(tst_UIViewExtension)
#include "tst_UIViewExtension.moc"
