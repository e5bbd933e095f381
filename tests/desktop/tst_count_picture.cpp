// The count as the taskbar's overlay icon draws it, drawn here on every platform.
#include "desktop/qt/count_picture.h"

#include <QImage>
#include <QTest>

using namespace Qt::StringLiterals;

// Each case runs once per row of its _data function. The label is compared as text; the picture is
// judged by reading its raw pixels back.
class TestCountPicture : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void label_data();
    void label();
    void pictureIsADiscWithTheLabelInside_data();
    void pictureIsADiscWithTheLabelInside();
};

void TestCountPicture::label_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << 1 << u"1"_s;
    QTest::newRow("99") << 99 << u"99"_s;
    QTest::newRow("100") << 100 << u"99+"_s;
    // The largest int: a label worked out by adding to the count would overflow here.
    QTest::newRow("the largest") << 2147483647 << u"99+"_s;
}

void TestCountPicture::label() {
    QFETCH(int, count);
    QFETCH(QString, label);
    QCOMPARE(platform::countLabel(count), label);
}

void TestCountPicture::pictureIsADiscWithTheLabelInside_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("size");
    QTest::newRow("one digit, 16 px") << 3 << 16;
    QTest::newRow("99+, 16 px") << 150 << 16;
    QTest::newRow("99+, 32 px") << 150 << 32;
}

void TestCountPicture::pictureIsADiscWithTheLabelInside() {
    QFETCH(int, count);
    QFETCH(int, size);
    const QByteArray pixels = platform::countPicture(count, size);
    // Four bytes a pixel and no padding between rows, so 16 px gives 1024 bytes. Checked first,
    // because QImage reads that much from the buffer without knowing its length.
    QCOMPARE(pixels.size(), qsizetype(size) * size * 4);
    // QImage uses these bytes in place and copies nothing, so `pixels` has to outlive `picture`.
    const QImage picture(reinterpret_cast<const uchar *>(pixels.constData()), size, size,
                         QImage::Format_ARGB32);
    // Outside the disc: nothing.
    QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
    QCOMPARE(qAlpha(picture.pixel(size - 1, size - 1)), 0);
    // The label is drawn, light on the red, and stays off the disc's rim.
    int light = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = picture.pixel(x, y);
            // The red disc has little green and the light label much, so green tells them apart.
            // Half-transparent edge pixels are left out.
            if (qAlpha(pixel) == 255 && qGreen(pixel) > 200) {
                ++light;
                // At 16 px the label may use columns 1 to 14.
                QVERIFY2(x > 0 && x < size - 1, qPrintable(u"label at the rim: x %1"_s.arg(x)));
            }
        }
    }
    // Without this, a disc with no label at all would pass the loop.
    QCOMPARE_GT(light, 0);
}

QTEST_MAIN(TestCountPicture)
#include "tst_count_picture.moc"
